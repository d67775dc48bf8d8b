#pragma once
// Backups: the local backup of the "data" folder (all companies) on a chosen drive, the restore of
// the product family's backup from a chosen drive, and the online backup of the current company,
// packed next to the program and sent to the maker's server by FTP.
//
// The archivers are programs of the installation: "rar32" or "rar64" (by Windows32) in the program
// folder, "arjl" in the base folder's "bin". The local backup and the online backup pack a copy of
// their folder taken at one moment (pel::db::copyFolderAtOneMoment), so that tables that other
// workstations write meanwhile reach the archive whole; they wait for the archiver and report when
// it could not be started or ended with an error, and a failed packing leaves no archive (the local
// backup packs under a name of its own and keeps the previous backup until the new one is whole).
// The restore is refused while another process uses the data; else it closes the databases, waits
// for "arjl" and ends the program, so that it starts again on the restored tables.
//
// The online backup's settings are keys of [BACKUP] in "Ruvo.ini" (FTPSERVER, FTPGEBRUIKER,
// KLANTNUMMER, PLATFTP, CABESTAND); the password lives only in the credentials file
// "Backup.wachtwoord" beside it, readable by its owner alone, and is never written, logged or
// shown anywhere else.
#include "platform/widgets/form.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
namespace pel::ui {
class PanelStatusBar;
}

struct TOnlineBackupInstellingen {
    QString Server;      // [BACKUP] FTPSERVER: address, optionally ":port"
    QString Gebruiker;   // [BACKUP] FTPGEBRUIKER
    QString KlantNummer; // [BACKUP] KLANTNUMMER: the customer's folder under "Backup"
    bool PlatFtp = false; // [BACKUP] PLATFTP "JA": the server may speak plain FTP when it offers no TLS
    QString CaBestand;   // [BACKUP] CABESTAND: certificates to trust instead of the system's
    QString Wachtwoord;  // from the credentials file
};

// The customer's number names a folder of its own on the backup server: no "/", "\\" or "..".
// kKlantNummerRegel says so after the words that name it ("Het klantnummer ...").
bool KlantNummerToegestaan(const QString& klantNummer);
extern const QString kKlantNummerRegel;

// The credentials file beside "Ruvo.ini".
QString BackupWachtwoordBestand(const QString& programmaMap);
// Reads the settings of the installation in programmaMap (the program folder).
TOnlineBackupInstellingen LeesOnlineBackupInstellingen(const QString& programmaMap);
// Writes the keys of [BACKUP] (not the password) into "Ruvo.ini", leaving the rest as it was.
void SchrijfOnlineBackupInstellingen(const QString& programmaMap, const TOnlineBackupInstellingen& instellingen);
// Writes the password into the credentials file, created with mode 0600 before a byte is written;
// false (with a Dutch reason) when it cannot be written.
bool SchrijfBackupWachtwoord(const QString& programmaMap, const QString& wachtwoord, QString* fout = nullptr);

// Starts the command line (its first argument is the program) in the working folder and waits until
// it ends; meanwhile the program's windows are painted but take no input and its timers do not
// fire. True when the program started; afsluitcode gets its exit code (-1 when it crashed), and
// foutUitvoer, when given, what it wrote on its error output.
bool StartEnWacht(const QString& opdrachtRegel, const QString& werkmap, int* afsluitcode = nullptr,
                  QString* foutUitvoer = nullptr);

// The program folder as it begins a command line: with its closing separator.
QString ProgrammaMapVoorOpdracht();
// The archiver of the program folder by Windows32: "rar32" or "rar64".
QString InpakProgramma();

class TBackupMakenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TBackupMakenForm(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void BackupMakenBitBtnClick();
    void AfsluitenBitBtnClick();

    QLabel* Label1;
    QComboBox* DriveComboBox1;
    QPushButton* BackupMakenBitBtn;
    QPushButton* AfsluitenBitBtn;
};

class TBackupOphalenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TBackupOphalenForm(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void BackupOphalenOkBitBtnClick();
    void AfsluitenBitBtnClick();

    // Ends the program after the restore; by default the event loops end.
    std::function<void()> BeeindigProgramma;

    QLabel* Label1;
    QComboBox* DriveComboBox1;
    QPushButton* BackupOphalenOkBitBtn;
    QPushButton* AfsluitenBitBtn;
};

class TBackupOnlineForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TBackupOnlineForm(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void BackupStartenBitBtnClick();
    void AfsluitenBitBtnClick();

    QPushButton* BackupStartenBitBtn;
    QPushButton* AfsluitenBitBtn;
    pel::ui::PanelStatusBar* StatusBar1;

    // Every status text in order, for whoever watches (tests); the bar itself shows the last one.
    std::function<void(const QString&)> StatusGezet;

private:
    void ZetStatus(const QString& tekst);
    bool VerzendArchief(const TOnlineBackupInstellingen& instellingen, const QString& archief);
};

// Puts the three windows into the register of screens.
class TSchermen;
void ZetBackupSchermen(TSchermen& schermen);
