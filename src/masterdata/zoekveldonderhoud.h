#pragma once
// The maintenance screens with a search field: a code table of the data module (main groups,
// subgroups, till groups, payment methods) kept through one screen. The current record's code stands
// in the search field; typing a code there finds it; changes start with Nieuw or Wijzigen, lock the
// record first and end with Opslaan or Annuleren; while browsing F2 opens the search window, Insert
// is Nieuw, Enter is Wijzigen, Up goes to the next record and Down to the previous one, and Escape
// goes back to the search field; while a record is new or being edited only Escape (Annuleren) works.
//
// TZoekveldOnderhoudForm is the screen; the members differ only in what TZoekveldSoort holds, and the
// subgroup screen adds its main group.
#include "core/onderhoudsvenster.h"
#include "platform/db/table.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class QFormLayout;
class QHBoxLayout;
class THoofdDataModule;
class TZoekLijstForm;
namespace pel::db {
class EngineError;
}
namespace pel::ui {
class DataSource;
class DBComboBox;
class DBEdit;
class DBNavigator;
class MaskEdit;
} // namespace pel::ui

struct TZoekveldSoort {
    // How the typed code becomes the record's code.
    enum class Kode {
        Tekst,         // a text, as typed
        GeheelGetal,   // a whole number; another text is refused with the duplicate message
        GeheelStreng,  // a whole number; another text is a conversion error for the program's handler
    };

    const char* objectNaam;                   // "OnderhoudProduktieGroepenForm"
    QString titel;                            // "Onderhoud hoofdgroepen"
    pel::db::Table THoofdDataModule::*tabel;  // &THoofdDataModule::ProduktieGroepenTabel
    QString kodeVeld;                         // "Kode"
    Kode kode;
    QString verwijderVraag;                   // "Wilt U deze Produktiegroep verwijderen ?"
    QString afsluitMelding;                   // "U heeft het Record niet opgeslagen"
    // The error box of a code that exists already (or, for GeheelGetal, is no whole number).
    std::function<QString(const QString& kode)> dubbelMelding;
    // The member's search window on the screen's table.
    std::function<std::unique_ptr<TZoekLijstForm>(QWidget* ouder, pel::db::Table& tabel)> zoekVenster;
    // Opslaan with an empty search field.
    QString geenKodeMelding = QStringLiteral("U moet een kode invullen!");
};

class TZoekveldOnderhoudForm : public TOnderhoudsVenster {
    Q_OBJECT
public:
    enum class Modus { Bladeren, Nieuw, Wijzigen };

    TZoekveldOnderhoudForm(QWidget* parent, TZoekveldSoort soort);
    ~TZoekveldOnderhoudForm() override;

    void FormCreate() override;
    void FormKeyDown(QKeyEvent* event) override;
    void FormClose(pel::ui::CloseAction& action) override;

    // A member may do more around these (the article screen does).
    virtual void ZoekenBitBtnClick();
    void NieuwBitBtnClick() override;
    void WijzigenBitBtnClick() override;
    void VerwijderenBitBtnClick() override;
    void OpslaanBitBtnClick() override;
    void AnnulerenBitBtnClick() override;
    void AfsluitenBitBtnClick() override;
    virtual void ZoekEditChange();
    virtual void ZoekEditExit();

    Modus modus() const { return FModus; }
    pel::db::Table& Tabel() const;

    pel::ui::DataSource* TabelDS = nullptr;
    pel::ui::DBNavigator* TabelDBNavigator = nullptr;
    pel::ui::MaskEdit* ZoekEdit = nullptr;
    QLineEdit* OmschrijvingEdit = nullptr; // the plain description; null on the subgroup screen
    QPushButton* ZoekenBitBtn = nullptr;

protected:
    // What the subgroup screen does its own way.
    virtual void ToonRecord();                // the current record on the screen (browsing)
    virtual bool ControleerVelden() { return true; } // the checks after the code's; false: refused
    virtual void SchrijfVelden();             // the screen's fields into the record
    virtual QWidget* FocusNaOnbekendeKode();  // Wijzigen on a code that does not exist
    // Wijzigen on a code that does not exist: a new record with the typed code, without asking.
    virtual void OnbekendeKode(const QString& getypt);
    virtual void ZetBewerken(bool bewerken);  // the controls for browsing or editing
    // Opslaan's post, after the checks and the fields; an EngineError leaves the mode and the input.
    virtual void Plaats();
    // Verwijderen after the lock check and before the question; false: refused (and said why).
    virtual bool MagVerwijderen() { return true; }
    // Verwijderen's delete of the current record, once the question is answered Yes.
    virtual void VerwijderRecord();

    bool Bewerken() const { return FModus != Modus::Bladeren; }
    // Finds the record whose code equals `tekst` without regard to case; false leaves the record.
    bool ZoekKode(const QString& tekst);
    void NaarBladeren();
    QFormLayout* PanelVelden() const { return FPanelVelden; }
    QHBoxLayout* ZoekRij() const { return FZoekRij; }   // search label, field, Zoeken, navigator
    QLabel* KodeLabel() const { return FKodeLabel; }

    QWidget* FOmschrijvingVeld = nullptr; // gets the focus after Wijzigen
    bool FNieuwHoudtKode = false;         // Nieuw leaves the last code in the search field
    bool FZoekveldUitBijWijzigen = false; // the code cannot change while editing
    bool FEscapeSelecteertZoekveld = false;

private:
    bool SchrijfKode(const QString& kode);
    void MeldPostFout(const pel::db::EngineError& fout, const QString& kode);

    const TZoekveldSoort FSoort;
    Modus FModus = Modus::Bladeren;
    QFormLayout* FPanelVelden = nullptr;
    QHBoxLayout* FZoekRij = nullptr;
    QLabel* FKodeLabel = nullptr;
};

// "Onderhoud hoofdgroepen" on prdgpn.DB.
class TOnderhoudProduktieGroepenForm : public TZoekveldOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudProduktieGroepenForm(QWidget* parent = nullptr);
};

// "Onderhoud kassagroepen" on ArtGpnK.db (whole-number codes).
class TOnderhoudKassaGroepenForm : public TZoekveldOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudKassaGroepenForm(QWidget* parent = nullptr);
};

// "Onderhoud afrekenwijzen" on Afreken.db (whole-number codes); the other fields stay as they are.
class TOnderhoudAfrekenwijzenForm : public TZoekveldOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudAfrekenwijzenForm(QWidget* parent = nullptr);
};

// "Onderhoud omzetgroepen" on artgpn.db: the description and the main group are bound to the record;
// the main group is picked from prdgpn.DB (its description beside it) and must exist there.
class TOnderhoudArtikelgroepenForm : public TZoekveldOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudArtikelgroepenForm(QWidget* parent = nullptr);
    ~TOnderhoudArtikelgroepenForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void ProduktieGroepDBComboBoxEnter();
    void ProduktieGroepDBComboBoxChange();

    pel::db::Table ProduktieGroepenLijst; // the main groups, in table order
    pel::ui::DBEdit* OmschrijvingDBEdit = nullptr;
    pel::ui::DBComboBox* ProduktieGroepDBComboBox = nullptr;
    QLabel* ProduktieGroepOmschrijvingLabel = nullptr;

protected:
    void ToonRecord() override;
    bool ControleerVelden() override;
    void SchrijfVelden() override;
    QWidget* FocusNaOnbekendeKode() override;

private:
    void ToonHoofdgroep();
    bool FHoofdletters = false;
};
