#pragma once
// The company maintenance ("Onderhouden stamgegevens"): browse, add, change and delete the companies
// of the company list. A new company gets its own data folder with a copy of the template company's
// tables; deleting a company removes its folder.
#include "core/onderhoudsvenster.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace pel::ui {
class DataSource;
class DBComboBox;
class DBEdit;
class DBNavigator;
class DBText;
} // namespace pel::ui

class TOnderhoudBedrijfsKonstantenForm : public TOnderhoudsVenster {
    Q_OBJECT
public:
    explicit TOnderhoudBedrijfsKonstantenForm(QWidget* parent = nullptr);
    ~TOnderhoudBedrijfsKonstantenForm() override;

    void FormCreate() override;
    void FormActivate() override;
    void FormKeyDown(QKeyEvent* event) override;
    void FormClose(pel::ui::CloseAction& action) override;

    void InvoegenBitBtnClick();
    void WijzigenBitbtnClick();
    void VerwijderenBitBtnClick() override;
    void OpslaanBitBtnClick() override;
    void AnnulerenBitBtnClick() override;
    void AfsluitenBitBtnClick() override;
    void ZoekEditChange();
    void ZoekEditExit();
    void BedrijfsKonstantenNummerDBEditChange();
    void PrijsExclusiefBTWKeuzeDBComboBoxChange();
    void PrijsExclusiefBTWKeuzeDBComboBoxExit();
    void PrijsExclusiefBTWKeuzeDBComboBoxDblClick();

    bool Nieuw() const { return nieuw_; }
    bool Wijzigen() const { return wijzigen_; }

    QString BasisDir;
    pel::ui::DataSource* BedrijfsKonstantenDS = nullptr;
    pel::ui::DBNavigator* BedrijfsKonstantenDBNavigator = nullptr;
    pel::ui::DBText* BedrijfsKonstantenNummerDBEdit = nullptr; // number and name of the record, on top
    pel::ui::DBText* BedrijfsKonstantenNaamDBText = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* AlgemeenTabSheet = nullptr;
    QWidget* FinancieelTabSheet = nullptr;
    QLineEdit* ZoekEdit = nullptr;
    pel::ui::DBEdit* NaamDBEdit = nullptr;
    pel::ui::DBEdit* AdresDBEdit = nullptr;
    pel::ui::DBEdit* PostcodeDBEdit = nullptr;
    pel::ui::DBEdit* WoonplaatsDBEdit = nullptr;
    pel::ui::DBEdit* TelefoonDBEdit = nullptr;
    pel::ui::DBEdit* FaxDBEdit = nullptr;
    pel::ui::DBEdit* LaatsteFaktuurNummerDBEdit = nullptr;
    pel::ui::DBEdit* LaatsteOrderNummerDBEdit = nullptr;
    QLineEdit* EMailEdit = nullptr;
    pel::ui::DBEdit* BedrijfsKonstantenBTWHoogDBEdit = nullptr;
    pel::ui::DBEdit* BedrijfsKonstantenBTWLaagDBEdit = nullptr;
    pel::ui::DBComboBox* PrijsExclusiefBTWKeuzeDBComboBox = nullptr;
    pel::ui::DBEdit* ProduktieLoonPerMinuutDBEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The base's Nieuw and Wijzigen, under this screen's names.
    void NieuwBitBtnClick() override { InvoegenBitBtnClick(); }
    void WijzigenBitBtnClick() override { WijzigenBitbtnClick(); }
    void zetStaat(bool bewerken);
    void naarBladeren();
    bool controleerKeuze();
    bool maakBedrijfsMap(const QString& map);
    bool isBedrijfInGebruik(int nummer) const;

    bool nieuw_ = false;
    bool wijzigen_ = false;
    bool geactiveerd_ = false;
    bool keuzeMelden_ = true;
};
