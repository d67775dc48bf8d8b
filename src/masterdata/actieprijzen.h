#pragma once
// "Onderhoud actieprijzen": the promotion prices of the current company (artprsac.db), per article
// one or more numbered promotions with a price, a date range, the weekdays they hold on and two
// tilt prices. A grid with the article's description and normal price beside each promotion, an
// input panel for the promotion being added or changed, and the overview report.
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
namespace pel::ui {
class DataSource;
class DateEdit;
class DBEdit;
class DBGrid;
class DBNavigator;
} // namespace pel::ui

class TOnderhoudActiePrijzenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TOnderhoudActiePrijzenForm(QWidget* parent = nullptr);
    ~TOnderhoudActiePrijzenForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    void NieuwBitBtnClick();
    void WijzigenBitBtnClick();
    void VerwijderenBitBtnClick();
    void OverzichtBitBtnClick();
    void AfsluitenBitBtnClick();
    void OpslaanBitBtnClick();
    void AnnulerenBitBtnClick();
    void ZoekenBitBtnClick();
    void ZoekenOpTekstBitBtnClick();
    // The article number in the panel changed (typed, or another promotion became current).
    void ArtikelKodeDBEditChange();

    bool Bewerken() const { return bewerken_; }

    pel::db::Table ActiePrijsTabel; // artprsac.db in key order
    pel::db::Table ArtikelTabel;    // the screen's own view of art.DB, for descriptions and prices
    pel::ui::DataSource* ActiePrijsDS = nullptr;

    QWidget* GridPanel = nullptr;
    pel::ui::DBGrid* ActiePrijsDBGrid = nullptr;
    pel::ui::DBNavigator* ActiePrijsDBNavigator = nullptr;
    QPushButton* NieuwBitBtn = nullptr;
    QPushButton* WijzigenBitBtn = nullptr;
    QPushButton* VerwijderenBitBtn = nullptr;
    QPushButton* OverzichtBitBtn = nullptr;
    QPushButton* AfsluitenBitBtn = nullptr;

    QWidget* InvoerPanel = nullptr;
    pel::ui::DBEdit* ArtikelKodeDBEdit = nullptr;
    pel::ui::DBEdit* VolgNrDBEdit = nullptr;
    pel::ui::DBEdit* PrijsDBEdit = nullptr;
    pel::ui::DateEdit* VanDateEdit = nullptr;
    pel::ui::DateEdit* TotEnMetDateEdit = nullptr;
    std::array<QCheckBox*, 7> DagCheckBoxen{}; // "Ma" (Dag1) ... "Zo" (Dag7)
    QLineEdit* OmschrijvingEdit = nullptr;      // read-only
    QLineEdit* NormPrijsEdit = nullptr;         // read-only
    pel::ui::DBEdit* KantelPrijs1DBEdit = nullptr;
    pel::ui::DBEdit* KantelAantal1DBEdit = nullptr;
    pel::ui::DBEdit* KantelPrijs2DBEdit = nullptr;
    pel::ui::DBEdit* KantelAantal2DBEdit = nullptr;
    QPushButton* OpslaanBitBtn = nullptr;
    QPushButton* AnnulerenBitBtn = nullptr;
    QPushButton* ZoekenBitBtn = nullptr;
    QPushButton* ZoekenOpTekstBitBtn = nullptr;

private:
    void zetBewerken(bool bewerken, bool zoeken);
    void naarBladeren();
    void laadDatumsEnDagen();
    void toonArtikel(const QString& kode);
    void zoekArtikel(bool opTekst);

    bool bewerken_ = false;
};
