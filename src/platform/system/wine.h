#pragma once
// Windows programs under wine: whether a runner is wine, the environment a Windows program is
// started with, whether a program file is a console program, and one long-lived wine command
// interpreter per process. That helper gives wine's own short (8.3) names of paths on a drive, and
// as a client of the wine server it keeps the server of the prefix running between the starts of
// a run, so that each start after the first is a warm one.
#include <QChar>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>

namespace pel::sys {

struct PlatformSettings;

// True when the program (a path or a bare name) is wine's loader: "wine", "wine64",
// "wine-stable", ...
bool runnerIsWine(const QString& runnerProgram);

// The current environment with WINEPREFIX (when the settings name a prefix), WINEDEBUG=-all and
// the DLL overrides that keep wine from installing Mono or Gecko and from writing menu entries
// into the user's home. Meant for the started process only.
QProcessEnvironment wineEnvironment(const PlatformSettings& settings);

// True when the file is a Windows console program (its PE header's subsystem).
bool isConsoleProgram(const QString& hostPath);

// Wine's short form of a Windows path on a drive ("C:\PROG~FBU\Tec\DCOMbe32\DCOM~NZQ.EXE"; wine's
// short names are hashed, unlike Windows' PROGRA~1), for a command line only. The path itself
// when wine gives none: it does not exist, it has letters the interpreter cannot be asked
// about (quotes, %, ^, &, |, <, >, wildcards, non-ASCII), or the helper does not answer. Answers
// are kept for the life of the process.
QString wineShortPath(const QString& windowsPath);

// Starts the helper when it does not run, without waiting for it.
void keepWineWarm();

// Ends the helper (its answers are kept); the next use starts it again.
void stopWineHelper();

// A prefix of an installation: its drive_c is the installation's drive C folder (a link, made
// before wine first runs in the prefix) and its dosdevices hold every other drive.
struct WinePrefixLayout {
    QString prefix;
    QString driveC;
    QMap<QChar, QString> otherDrives; // upper-case letter -> host folder
};
// Makes or checks the layout (wine is not needed). False with a Dutch message when the prefix is
// a file, its drive_c is another folder than driveC, or a drive cannot be linked. A drive link
// that points elsewhere is pointed at the drive's folder.
bool layOutWinePrefix(const WinePrefixLayout& layout, QString* error);
// True when wine has initialised the prefix (its registry is there).
bool winePrefixInitialised(const QString& prefix);
// Initialises the prefix with "wineboot --init" through the runner (wine), once: no prompts, no
// Mono or Gecko, no menu entries. False with a Dutch message naming the runner when it fails.
bool initialiseWinePrefix(const QString& runner, const QString& prefix, QString* error, int timeoutMs = 600000);

} // namespace pel::sys
