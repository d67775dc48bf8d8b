#pragma once
// The grid maintenance screens of the small master-data tables: a read-only grid of the table with
// its navigator and the buttons Nieuw, Wijzigen, Verwijderen, Afsluiten and Zenden above, an entry
// panel with one bound edit per field and Opslaan and Annuleren below, and a status bar. Each screen
// works on its table of the data module and says in a TRasterOpzet what it shows; the clerk screen
// adds its checks, the VAT-code and department screens their send to the Mettler scales.
//
// Two states: browsing (the upper panel and its buttons usable, the entry panel not) and entering
// (the reverse). While a send runs, or an export window opened by Zenden is open, Zenden and
// Afsluiten stay disabled, and the window refuses to close; both come back with the end of the send
// (in the browsing state; while the user is entering they come back with the return to browsing).
#include "core/hoofddatamodule.h"
#include "core/onderhoudsvenster.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DriverCommunicatie;
class QPushButton;
class QWidget;
namespace pel::db {
class Table;
}
namespace pel::ui {
class DataSource;
class DBEdit;
class DBGrid;
class DBNavigator;
class PanelStatusBar;
} // namespace pel::ui

// One edit of the entry panel.
struct TRasterVeld {
    const char* edit;  // the edit's object name
    const char* label; // its label
    const char* veld;  // the field it is bound to
    int lengte = 0;    // at most so many characters (0: as the field allows)
    bool hoofdletters = false; // typed letters in upper case
    const char* hint = nullptr; // a hint label beside the edit
    bool komma = false; // a '.' typed becomes ','
    const char* formaat = nullptr; // the field's display format ("0.00")
};

struct TRasterOpzet {
    const char* formNaam;   // the form's object name, as registered
    QString titel;
    const char* gridNaam;   // the grid's object name
    pel::db::Table THoofdDataModule::*tabel; // the data module's table
    QStringList kolommen;   // the grid's columns
    QList<TRasterVeld> velden; // the key's edit first
    const char* wijzigVeld; // the field Wijzigen puts the focus on
    QString verwijderVraag; // the delete question, without its leading line break
    bool mettler = false;   // Zenden sends the table to the Mettler scales itself
};

class TRasterOnderhoudForm : public TOnderhoudsVenster {
    Q_OBJECT
public:
    TRasterOnderhoudForm(const TRasterOpzet& opzet, QWidget* parent);
    ~TRasterOnderhoudForm() override;

    void FormCreate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(pel::ui::CloseAction& action) override;

    void NieuwBitBtnClick() override;
    void WijzigenBitBtnClick() override;
    void VerwijderenBitBtnClick() override;
    void OpslaanBitBtnClick() override;
    void AnnulerenBitBtnClick() override;
    void DBGridDblClick();
    virtual void ZendenBitBtnClick() = 0;

    pel::db::Table& Tabel() const;
    bool Bewerken() const { return bewerken_; }
    // A send, or the export window that Zenden opened, is in progress.
    bool Zendt() const { return zendt_; }
    // The entry panel's edit of the field.
    pel::ui::DBEdit* Edit(const QString& veld) const;

    pel::ui::DataSource* DS = nullptr;
    QWidget* BovenPanel = nullptr;
    pel::ui::DBGrid* DBGrid = nullptr;
    pel::ui::DBNavigator* DBNavigator = nullptr;
    QPushButton* ZendenBitBtn = nullptr;
    QWidget* InvoerPanel = nullptr; // the screen's data panel
    QList<pel::ui::DBEdit*> Edits;  // in the order of the TRasterOpzet
    pel::ui::PanelStatusBar* StatusBar = nullptr;

    // The senders' run state (its status bar is the window's); null on the other screens.
    DriverCommunicatie* Communicatie = nullptr;
    QString MettlerDriverPad; // [METTLER] DRIVERPAD, read when the window opens

protected:
    // After the append of Nieuw (the record is in insert).
    virtual void NaNieuw() {}
    // Before the post of Opslaan; false refuses it (the screen stays entering).
    virtual bool MagOpslaan() { return true; }

    // Runs stap with Zenden and Afsluiten disabled and the close refused; both come back at its
    // end, also when it throws.
    void TerwijlZenden(const std::function<void()>& stap);
    // Shows the export window of that name modally while Zenden and Afsluiten are disabled.
    void OpenExportVenster(const QString& naam);
    // The send to the Mettler scales: under the run guard, one line per row of the table in its
    // index order (regel returns the line, or sets fout when the row does not fit its record, which
    // stops the send before anything is written) into "C:\Mettler\" + bestand, then TransLR.
    using TMettlerRegel = std::function<QString(pel::db::Table& rij, QString& fout)>;
    void ZendNaarMettler(const QString& bestand, const QString& foutBestand, const TMettlerRegel& regel);

private:
    void zetStaat(bool bewerken);

    TRasterOpzet opzet_;
    bool bewerken_ = false;
    bool zendt_ = false;
    bool tabelGeopend_ = false; // the screen opened the table, so it closes it
};
