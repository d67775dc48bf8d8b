#pragma once
// The installation tool's work: lays out a Pelmora installation from the table definitions, and the
// demo installation on top of it. The program itself never runs this.
//
// An installation in folder B (the base folder, BasisDirectory):
//   B/Kassa.ini, B/Ruvo.ini       the program's settings (B is the program folder)
//   B/engine.cfg                  the engine configuration with the aliases RuvoDatabase (B/Data/Default),
//                                 RuvoBedrijven (B/Data) and ZovReken (B/ZovReken)
//   B/platform.ini                drive C (B/C), B itself on a drive of its own (P: where free), the
//                                 runner wine with its prefix B/Wine; the drivers' windows are found
//                                 on the X11 display
//   B/Wine/                       the wine prefix: drive_c is a link to B/C, dosdevices hold every
//                                 other drive (MaakWinePrefix)
//   B/Data/bdrksn.DB              the company list
//   B/Data/Kassa.ini              the date of the last turnover import
//   B/Data/Default/               the template company with every company table
//   B/bin/, B/Kassa/              tools and the older DIGI driver
//   B/ZovReken/Systeem.db         the sibling program's table
//   B/Plaatjes/                   the main window's background (JPEG) and logos (GIF, JPEG, PNG),
//                                 drawn by the installation; needs a QGuiApplication
// The demo adds company 1 with its folder B/Data/1 and a handful of articles, groups, VAT codes
// and tills, the window-title registry B/Titels that the substitute drivers write, and B/Tillsim
// with their scenario and journal.
//
// Making an installation again over an existing one refreshes it without losing anything: missing
// folders, tables, settings and pictures are added, existing tables, rows, setting values and
// pictures (a user's own under any of the names the program reads) are kept, and the aliases are
// pointed at this folder.
#include <QString>
#include <optional>
#include <stdexcept>

struct InstallatieFout : std::runtime_error {
    explicit InstallatieFout(const QString& melding) : std::runtime_error(melding.toStdString()) {}
};

struct InstallatiePaden {
    QString basis;        // B
    QString programma;    // folder of Kassa.ini and Ruvo.ini
    QString engineConfig; // value for PELMORA_ENGINE_CONFIG
    QString platformIni;  // value for PELMORA_PLATFORM_INI
    QString data;         // B/Data
    QString template_;    // B/Data/Default
    QString zovReken;     // B/ZovReken
    QString plaatjes;     // B/Plaatjes: the pictures of the main window
    QString titels;       // B/Titels: the demo's window-title registry
    QString tillsimScenario; // B/Tillsim/scenario.ini: what the demo's substitute drivers answer
    QString tillsimJournaal; // B/Tillsim/journaal: their journal
    QString winePrefix;      // B/Wine: the wine prefix of the drivers (its drive_c is B/C)
};

InstallatiePaden PadenVanInstallatie(const QString& basisMap);

// Makes or refreshes the installation in basisMap (created when missing). Throws InstallatieFout with
// a Dutch message when a folder or file cannot be written.
InstallatiePaden MaakInstallatie(const QString& basisMap);

// Lays out the wine prefix that platform.ini names (drive_c the installation's drive C, every other
// drive in dosdevices) and, with initialiseren, has wine initialise it once, when the runner is
// wine and wine is installed. Returns what it did, for the user; throws InstallatieFout with a
// Dutch message for a prefix that is a file, a drive_c that is another folder, or wine failing.
QString MaakWinePrefix(const InstallatiePaden& p, bool initialiseren);

// Makes or refreshes the installation and the demo company. The demo rows are written only into a
// company that does not exist yet, so a refresh never overwrites what the user changed. With a
// tillsim program, it is linked under every driver's path, except where a real program of the name
// is (with an extension); the Macchi till's address becomes the loopback listener's (127.0.0.1)
// unless one is set. Over an existing installation its title back end and runner stay as they are;
// a new demo reads the title registry alone.
InstallatiePaden MaakDemoInstallatie(const QString& basisMap, const QString& tillsim = QString());

// Links the installation's archivers to the given program: "rar32" and "rar64" in the program
// folder, "arjl" in "bin". A file there that is no link (a real archiver) is left alone.
void InstalleerInpakProgrammas(const InstallatiePaden& p, const QString& archiver);

// Links the database programs into "bin": "Tabelkijk" (the table browser) and "Tabelherstel" (the
// table rebuilder), each to the given program; an empty program leaves its name alone, and so does a
// file there that is no link (the installation's own program).
void InstalleerDatabaseProgrammas(const InstallatiePaden& p, const QString& tabelkijk, const QString& tabelherstel);

// Changes the online backup's settings: each given value replaces the old one ([BACKUP] of
// "Ruvo.ini"; the password goes into the credentials file "Backup.wachtwoord", mode 0600).
struct OnlineBackupWijziging {
    std::optional<QString> server, gebruiker, klantNummer, caBestand, wachtwoord;
    std::optional<bool> platFtp;
};
// A value that would be refused when the backup runs is refused here, before anything is written.
void ZetOnlineBackup(const InstallatiePaden& p, const OnlineBackupWijziging& wijziging);
// Why the change cannot be made (a customer number that is no folder name of its own); empty when it can.
QString OnlineBackupWijzigingFout(const OnlineBackupWijziging& wijziging);

// Creates every company table that is missing in folder map (the template company's tables).
void MaakBedrijfsTabellen(const QString& map);
