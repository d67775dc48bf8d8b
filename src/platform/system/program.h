#pragma once
// Starting programs and documents, and waiting without spinning.
//
// A file (Windows or host path, mapped by PathMapper; a bare name is looked up in the working
// folder, then on PATH; a name without extension that does not exist also finds name.exe, .com,
// .bat or .cmd, as the Windows shell did) runs as:
// - a native executable, or a script whose first line is "#!": directly, whatever its extension;
// - a Windows program or batch file (".exe", ".com", ".bat", ".cmd" without the above): through
//   the compatibility runner of the platform settings. When that is wine (wine.h), in the prefix
//   the settings name, with quiet debug output, in the started process's environment only; the
//   file goes as its drive path where it lies on a drive (its host path elsewhere); a batch file
//   runs through wine's "cmd /c" and a console program through "start /wait", which gives it a
//   console window titled with its path, as on Windows. Another runner gets the file's host path
//   as its first argument;
// - anything else, and URLs: opened with the desktop (desktop.h).
// A name without extension finds name.exe, .com, .bat or .cmd first, so that a real program is
// taken over a substitute of the same name without one.
// The parameter string is split by Windows' rules and passed as arguments; no shell sees it.
// The working folder is mapped too; empty means the current one.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace pel::sys {

enum class ShowMode { Hidden = 0, Normal = 1 };

// CommandLineToArgvW: blanks and tabs separate arguments outside quotes; 2n backslashes before a
// quote give n backslashes and the quote toggles quoting; 2n+1 give n backslashes and a literal
// quote; backslashes elsewhere are literal; "" inside quotes is one literal quote. The first
// argument (the program) takes everything up to the next blank or quote pair literally.
QStringList splitWindowsCommandLine(const QString& commandLine);
// Arguments without the program rule, as a program's parameter string is split.
QStringList splitWindowsArguments(const QString& parameters);

// How a start would run: the program and arguments handed to the operating system. Empty
// program for a document or URL, which goes to the desktop.
struct LaunchPlan {
    QString program;
    QStringList arguments;
    QString workDir;
    QStringList environment; // NAME=value pairs set for the started process only
    QString document; // host path or URL to open with the desktop
    QString error;    // set when it cannot be started
};
struct LaunchOptions {
    // Where the caller asks for a path's 8.3 form: under wine the program goes on the command line
    // in wine's short form (wineShortPath); the file itself is found by its long path.
    bool shortProgramPath = false;
};
LaunchPlan planLaunch(const QString& file, const QString& params, const QString& workDir,
                      const LaunchOptions& options = {});
// The environment a planned program starts with: this process's, with the plan's pairs.
QProcessEnvironment launchEnvironment(const LaunchPlan& plan);

// Starts without waiting. A failure is logged (qWarning) and gives false; when error is given it
// receives the reason (naming the runner where that is what failed). When pid is given it
// receives the started process's id (0 for a document handed to the desktop).
bool startProgram(const QString& file, const QString& params, const QString& workDir,
                  ShowMode mode = ShowMode::Normal, qint64* pid = nullptr, QString* error = nullptr,
                  const LaunchOptions& options = {});

// True while the process with this id exists (a program started with startProgram, or any other).
bool processRunning(qint64 pid);

// True while a program started with startProgram runs, or any program it started, directly or
// through others that have ended (a batch file's "start", a driver that hands its work to another
// program): each carries its start's mark in its environment. Wine's own programs (those in
// C:\windows, and its server), which outlive a start, do not count. For any other process the
// same as processRunning.
bool programAtWork(qint64 pid);

// How a program started with startProgram ended; `ended` false while it runs, or for a process
// this one did not start.
struct ProcessEnd {
    bool ended = false;
    bool crashed = false;
    int exitCode = 0;
    QString program;   // the program that was started (the runner for a Windows program)
    QString describe() const; // "'/usr/bin/wine' eindigde met afsluitcode 1" (Dutch, for the log)
};
ProcessEnd processEnd(qint64 pid);

// Starts and waits while processing events; returns the exit code, or -1 when the program could
// not be started, crashed or ran past timeoutMs (then it is killed). A document opened with the
// desktop gives 0. timeoutMs < 0 waits for ever. With errorOutput the program's error output is
// also kept there (its last 64 KB), so that the caller can tell why it failed.
int startAndWait(const QString& file, const QString& params, const QString& workDir,
                 ShowMode mode = ShowMode::Normal, int timeoutMs = -1, QString* errorOutput = nullptr);
// The same for one command line: its first argument is the program; it runs in workDir (mapped;
// empty: the current folder).
int startAndWaitCommandLine(const QString& commandLine, ShowMode mode = ShowMode::Normal, int timeoutMs = -1,
                            const QString& workDir = QString(), QString* errorOutput = nullptr);

// Calls done() until it returns true (true) or timeoutMs has passed (false); between calls the
// event loop runs for pollMs, so the caller's windows stay alive and no processor time is
// burnt. timeoutMs < 0 means no time-out.
bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 50);

} // namespace pel::sys
