#pragma once
// "Onderhoud actieprijzen": the promotion prices of the current company (artprsac.db), per article
// one or more numbered promotions with a price, a date range, the weekdays they hold on and two
// tilt prices. A grid with the article's description and normal price beside each promotion, an
// input panel for the promotion being added or changed, and the overview report.
#include "core/onderhoudsvenster.h"
#include "platform/db/table.h"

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

class TOnderhoudActiePrijzenForm : public TOnderhoudsVenster {
    Q_OBJECT
public:
    explicit TOnderhoudActiePrijzenForm(QWidget* parent = nullptr);
    ~TOnderhoudActiePrijzenForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    void NieuwBitBtnClick() override;
    void WijzigenBitBtnClick() override;
    void VerwijderenBitBtnClick() override;
    void OpslaanBitBtnClick() override;
    void AnnulerenBitBtnClick() override;
    void OverzichtBitBtnClick();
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
    QPushButton* OverzichtBitBtn = nullptr;

    QWidget* InvoerPanel = nullptr; // the screen's data panel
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
