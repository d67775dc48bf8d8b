#pragma once
// Running a make's driver program: every exchange with a till or scale writes its files, starts the
// driver, waits until it is done, tests its result file and logs what happened. A run is described
// as data (DriverAanroep) and carried out by the run state that every window that runs drivers
// holds (DriverCommunicatie), so the windows only say which runs they make.
//
// Unlike the drivers' own convention every wait ends: after [COMMUNICATIE] MAXWACHTTIJD seconds a
// driver that has not answered counts as a failed communication (the driver is left running), and
// every wait keeps the window alive, sleeping between polls. A run is over only when the driver it
// started has ended and no window of its title is left, so a driver that starts slowly is waited
// for; a driver that has ended with no window of its title left and without its result file fails
// the run a few seconds later instead of after MAXWACHTTIJD, naming its exit code when it is not 0.
#include "platform/system/windowtitles.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QTimer;
class QWidget;
class TColorBtn;

namespace pel::ui {
class PanelStatusBar;
}

// What a run waits for before its title wait.
enum class DriverWacht {
    Geen,            // nothing (MX100 waits a fixed delay instead)
    BestandBestaat,  // until the result file exists
    StartBestandWeg, // until the driver has removed its start file (newer DIGI driver)
    ProgrammaKlaar,  // until the started program has ended (Bizerba's batch file)
};

// How the result of a run is judged.
enum class DriverToets {
    Geen,        // not tested
    TekstOp,     // line `regel`, from column `kolom`, holds `tekst`: success
    TekstNietOp, // line 1 begins with `tekst`: failure; an empty file passes (Maxima)
    CommLog,     // ControleerCommLog (newer DIGI driver)
    DigiLog,     // ControleerDigiLog (older DIGI driver's readings): every line begins with "SOK"
    MettlerLog,  // ControleCommunicatieMettlerDriver
    WedaFout,    // ControleerWedaFoutbestand: line 2 of the error file begins with "OK"
};

inline const QString kCommunicatieAfgebroken = QStringLiteral("COMMUNICATIE AFGEBROKEN!!");

// Old files that a reading step deletes before its run, with the log lines around them. A missing
// file, or a drive that is not mapped, is no error: it holds no old file.
struct DriverOpruiming {
    QString melding;       // log line before (empty: none)
    QStringList bestanden;
    QString klaarMelding;  // log line after (empty: none)
    bool metTijd = true;   // false: the two lines without the time, also where the log has it
};

// One run of a driver program. Paths are Windows paths (or host paths) as the drivers see them.
struct DriverAanroep {
    // The reading steps' clean-ups, in order, before anything else of the run (its delay, its
    // setting check and the clean-up below).
    QList<DriverOpruiming> opruimingenVooraf;
    QString fout; // set when the run cannot be made (a bad setting): logged, failed, nothing started

    int vertraagVooraf = 0;           // ms before anything (the TEC ingredient run)
    QString statusNaVertraagVooraf;   // status text after that delay
    QString macchiAdres;        // with macchiProbe: the till's address ([MACCHI] ADRES)
    bool macchiProbe = false;   // first a bare connection to the Macchi till
    QString opruimMelding;      // log line before the old result files are deleted (empty: none)
    QString opruimKlaarMelding; // log line after it
    QStringList oudeBestanden;  // deleted before the start; a missing file is no error

    QString programma; // through KortPad
    QString parameters; // never through KortPad
    QString werkmap;   // through KortPad
    bool toonIndicator = true; // ActiefColorBtn shown while the driver runs
    int vertraagNaStart = 0;   // ms after the start, before the wait (newer DIGI driver)

    DriverWacht wacht = DriverWacht::Geen;
    QString wachtBestand;

    int vertraagVoorTitel = 0;         // ms (MX100)
    QString statusNaVertraagVoorTitel; // status text after that delay (or after the wait above)
    QString meldingVoorTitel;          // log line before the title wait (empty: none)
    QString titel;                     // title text the wait looks for; empty: no title wait
    QString titelBezigStatus;          // status text while such a window is still there (MX100)
    QString meldingNaTitel;            // log line once the windows are gone (empty: none)
    QString statusNaTitel;             // status text after the title wait
    int vertraagNaTitel = 0;           // ms (TEC, Mettler)
    QString statusNaVertraagNaTitel;   // status text after that delay

    DriverToets toets = DriverToets::Geen;
    QString resultaatBestand;
    int regel = 1;
    int kolom = 1;
    QString tekst;
    bool eindeCommunicatie = false; // MettlerLog: the senders' variant, "einde communicatie" after the check

    QString succesMelding; // log line when the communication went well (empty: none)
    QString afgebrokenMelding = kCommunicatieAfgebroken; // log line when it failed (empty: none; the caller logs)
    bool uitkomstZonderTijd = false; // those two lines without the time, also where the log has it
};

// The titles of the top-level windows that begin with tekst (begin true) or contain it, compared
// with case; each is added to lijst with its window's handle. The list is not cleared first. With
// an empty text every window is added, an untitled one as "Window Nr. <handle> (Zonder Titel)".
// Returns the list's count afterwards; without a list 0, and no window is looked at.
int VensterLijst(const QString& tekst, bool begin, QList<pel::sys::WindowInfo>* lijst);

// The line-th line of a Windows-1252 text file (lines from 1), or "Communicatie niet gelukt" when
// the file cannot be opened or read; a line past the end reads as empty.
QString LeesResultaatRegel(const QString& bestand, int regel);

inline const QString kCommunicatieMislukt =
    QStringLiteral("Communicatie met de kassa niet gelukt; procedure wordt afgebroken");

// The run state of a window that runs drivers, with its indicator, memos, status bar and delay
// timer (children of the window, which places them).
class DriverCommunicatie : public QObject {
    Q_OBJECT
public:
    explicit DriverCommunicatie(QWidget* venster);

    bool CommunicatieOK = true;
    bool VertraagActief = false;
    bool FoutGemeld = false;
    QString ResultaatRegel;   // the line last read from a result file
    QString ResultaatBestand; // the file the log checks read

    QTimer* VertraagTimer;
    TColorBtn* ActiefColorBtn;
    QPlainTextEdit* LogMemo;
    QPlainTextEdit* TotaalMemo;
    pel::ui::PanelStatusBar* StatusBar;
    QString Logfile; // "pelmora.log" in the program folder

    int MaxWachttijd = 600;      // seconds, [COMMUNICATIE] MAXWACHTTIJD
    quint16 MacchiPoort = 1234;  // the Macchi till's port

    // Carries out one run; false when it failed (its test, a time-out, a start or a setting).
    bool Voer(const DriverAanroep& aanroep);
    // One clean-up of a step whose run does not follow at once (the steps in between log or
    // depend on it), as Voer makes those of opruimingenVooraf.
    void RuimOp(const DriverOpruiming& opruiming);

    void VertraagTimerTimer();
    // Waits ms (scaled by the clock's delay factor) with "Even wachten!" in the status bar.
    void Vertraag(int ms);
    // The newer DIGI driver's log in ResultaatBestand: every line must begin with "0;OK".
    void ControleerCommLog();
    // The older DIGI driver's log in ResultaatBestand: every line must begin with "SOK".
    void ControleerDigiLog();
    // The Mettler driver log in ResultaatBestand: a line with "Error" at characters 46 to 50
    // fails. eindeCommunicatie: the senders' variant that ends with "einde communicatie".
    void ControleCommunicatieMettlerDriver(bool eindeCommunicatie = false);
    // The Weda program's error file in ResultaatBestand: its second line must begin with "OK" (a
    // file of one line fails).
    void ControleerWedaFoutbestand();

    // The window wait of a run, for the steps that make their own sequence of waits: CommunicatieOK
    // is false until no top-level window title begins with titel (bezigStatus in the status bar
    // while one does) and the program the steps started (proces, when given) has ended, so that a
    // program that has not shown its window yet is waited for. False when that has not happened
    // after MaxWachttijd seconds; the run has then failed (Mislukt) and CommunicatieOK stays false.
    bool WachtOpVensters(const QString& titel, const QString& bezigStatus = QString(), qint64 proces = 0);
    // A run that failed, as Voer reports it: the indicator hidden, the line (when given), the error
    // box, CommunicatieOK false and the failure line "COMMUNICATIE AFGEBROKEN!!".
    void Mislukt(const QString& regel);
    void ToonLogBitBtnClick();

    // Clears the on-screen log and writes its header with the window's opening line.
    void LogKop(const QString& openingsRegel);
    // With LogMetTijd every line of Log begins with the time (hh:mm:ss) and a blank, as in the
    // import windows; LogZonderTijd writes a line as it stands.
    bool LogMetTijd = false;
    void Log(const QString& regel);
    void LogZonderTijd(const QString& regel);
    void Status(const QString& tekst);
    // Appends the on-screen log and one empty line to the Logfile (created when absent).
    void BewaarLog();

private:
    void meldFout(); // the error box once per check and CommunicatieOK false
    void elkeRegelBegintMet(const QString& begin); // every line of ResultaatBestand
    void faal(const QString& regel);
    bool wacht(const std::function<bool()>& klaar, bool rood);
    // The title wait: CommunicatieOK false while it lasts, true once the windows are gone and the
    // started program (proces, when given) has ended. Throws pel::sys::WindowListError.
    bool wachtOpTitel(const QString& titel, const QString& bezigStatus, qint64 proces = 0);
    void toets(const DriverAanroep& a);
    // The result file's lines; when it is missing or cannot be read, a line saying so and the error box.
    std::optional<QStringList> leesResultaat(const QString& bestand);

    QWidget* venster_;
    QString wachttijdMelding_;
    QString afgebroken_ = kCommunicatieAfgebroken; // the failure line of the run in hand
    bool uitkomstZonderTijd_ = false;
    void logUitkomst(const QString& regel);
};
