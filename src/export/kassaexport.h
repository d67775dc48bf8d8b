#pragma once
// The base of the till export windows (PLU changes, customers, clerks, LED-display texts): the till
// check list from the Update marks of Kassa.db, "Exporteren" with "&Afsluiten" disabled while a run
// goes (both back at every end of it, also after an error), the marks written back before the run,
// the walk over the ticked tills in table order with each till marked handled (Result 1) and
// counted, the log's header and closing lines, "Geen kassa geselecteerd !" and the log appended to
// the Logfile.
//
// Every run holds the company's run guard of the readings and exports (CommunicatieSlot), so a
// timed reading never starts inside it, and the window refuses to close while it runs.
//
// The windows of one kind of master data (customers, clerks, LED texts; TKassaGegevensExportForm)
// say per till, as data, what its export is (KassaExportStap): the files written, the driver run,
// and the confirmation after a run whose check passed.
#include "export/driveraanroep.h"
#include "export/driverinstellingen.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CommunicatieSlot;
struct KassaMerk;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pel::ui {
class CheckListBox;
}

class TKassaExportForm : public pel::ui::Form {
    Q_OBJECT
public:
    // Reads the driver settings and BasisDirectory, opens Kassa.db and fills the till list.
    void FormCreate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(pel::ui::CloseAction& action) override;

    // One export: the run guard, both buttons off, VoorExport, the marks saved, UpdateKassas, both
    // buttons on again whatever happened.
    void ExportBitBtnClick();
    // The run over the ticked tills.
    virtual void UpdateKassas() = 0;
    void VulKassaLijst();
    void BewaarKassaKeuze();
    void CloseBitBtnClick();
    void ToonLogBitBtnClick();

    pel::ui::CheckListBox* KassaCheckListBox;
    QPushButton* ExportBitBtn;
    QPushButton* CloseBitBtn;
    QPushButton* ToonLogBitBtn;
    QLabel* FileLabel;   // "bestandsnaam", hidden unless the window shows FileEdit
    QLineEdit* FileEdit; // the data file name of the window's first make
    DriverCommunicatie* Communicatie; // LogMemo, TotaalMemo, ActiefColorBtn, StatusBar, VertraagTimer

    pel::db::Table KassaTable;
    DriverInstellingen Instellingen; // "Kassa.ini", read when the window opens
    QString BasisDirectory;
    int AantalKassas = 0; // tills handled by the last run
    // A run that made this window to export within it: the export passes through that run's
    // guard instead of taking its own.
    const CommunicatieSlot* LopendeRun = nullptr;

    // Whether a run is going.
    bool Loopt() const { return loopt_; }

protected:
    // The window's parts, without a layout (the window lays them out). bestandsnaam: FileEdit's text.
    TKassaExportForm(QWidget* parent, const QString& naam, const QString& titel, const QString& bestandsnaam);

    // A run without the user (a timed follow-up): the guard's notice is not shown.
    virtual bool StilleRun() const { return false; }
    // Between the buttons going off and the marks being saved; false ends the export there.
    virtual bool VoorExport() { return true; }

    // The walk: for every till of Kassa.db in table order whose Update is set, `perKassa` with the
    // till's make letter (trimmed, upper case) and its make's row under the DIGI driver setting
    // (null for a letter no make has) on KassaTable's row, then Result 1 and the count.
    void LoopKassas(const std::function<void(const QString& merk, const KassaMerk* rij)>& perKassa);
    // Runs the body of a run, whose block still goes into the Logfile, closed by the error's line,
    // when an error ends it (the error goes on).
    void MetLogfile(const std::function<void()>& run);
    // The closing part of a run: status "Einde", the time + eindeRegel, an empty line, "Export naar
    // N Kassa(s)", the box when no till was ticked, and the Logfile.
    void SluitRun(const QString& eindeRegel);
    // "Kassa <number>" of KassaTable's row, for log lines.
    QString KassaNaam() const;

private:
    bool loopt_ = false;
    bool bewaard_ = false;
};

// A file of a till's export: written anew, one line per entry, each ended by CR LF.
struct KassaExportBestand {
    QString pad; // Windows path
    QStringList regels;
};

// What one till's export is.
struct KassaExportStap {
    // The till cannot get this data (a row that does not fit its record): the message is shown and
    // logged, nothing is written or run, and the till is not confirmed.
    QString fout;
    QList<KassaExportBestand> bestanden; // in this order, before the run
    DriverAanroep aanroep;
};

// MX100's run of the master-data exports (customers, clerks, LED texts) on the control file
// written before it: the old "status.log" deleted with its log lines, rt_comms started, the wait
// for the new "status.log" and for the MX100 windows ("MX100 is nog bezig!" meanwhile), then
// "Communicatie controleren" and the test of "OK" at characters 2 and 3 of its first line.
DriverAanroep Mx100GegevensAanroep(const QString& succesMelding);

// An export window of one kind of master data: per ticked till the make's files and driver run,
// the confirmation "<bevestiging><number> <location>; druk op OK om door te gaan" after a passed
// check. A till of a make the window has no format for is logged as skipped: no file, no run, no
// confirmation, and still Result 1.
class TKassaGegevensExportForm : public TKassaExportForm {
    Q_OBJECT
public:
    void UpdateKassas() override;

    // "klantgegevens", "bediendes", "lichtkranten": what the skipped line says the till gets not.
    QString Soort;
    QString OpeningsRegel; // after the time: " KLANTEN EXPORTEREN"
    QString Bevestiging;   // "Klantgegevens zijn verzonden naar kassa "

protected:
    using TKassaExportForm::TKassaExportForm;
    // Lays the parts out (the file name row shown or not) with the window's size.
    void Indelen(bool metBestandsnaam);

    // Before the first and after the last till (also after an error): the data opened and closed.
    virtual void VoorKassas() {}
    virtual void NaKassas() {}
    // The export to the till on KassaTable's row, of the make's row `rij`; nothing when the window
    // has no format for the make.
    virtual std::optional<KassaExportStap> StapVoor(const KassaMerk& rij) = 0;
};
