#pragma once
// Small stateless helpers that many windows share: paths for driver command lines, starting programs,
// week numbers, the 64-bit test, the file-deleting callback of a folder walk, the text viewer and
// the joining of a text's parts between separators.
#include <QDate>
#include <QDateTime>
#include <QString>

// Show modes of a started program, as the callers pass them.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// The short form of a path for a driver's command line. This platform has no short names, so the
// path comes back unchanged; the drivers' own folders are kept free of spaces instead.
QString KortPad(const QString& pad);

// Starts a program or document without waiting; false when it could not be started (also logged).
// File, parameters and working folder go whole to the program, whatever their length: this
// platform has no short names to bring a deep installation under the old starter's 79 characters,
// and a cut path or argument would start the wrong program or hand a driver the wrong file.
// File and folder may be Windows paths; they are mapped to the host, while the parameters go to
// the program as they are, split as Windows splits a command line.
// When proces is given it receives the started program's process id (0 for a document).
bool StartProgramma(const QString& bestand, const QString& parameters, const QString& werkmap, int toonModus,
                    qint64* proces = nullptr);

// Starts the command line (program first, split as Windows splits it) and waits until the program
// has ended, keeping the window responsive and sleeping between checks. A command line that cannot
// be started returns at once.
void WinExecAndWait(const QString& opdrachtRegel, int toonModus);

// ISO 8601 week number (1 to 53), except that 29, 30 and 31 December 2008 give 52.
int WeekNummer(const QDate& datum);
int WeekNummer(const QDateTime& moment);
// The year that the week of WeekNummer belongs to: the calendar year, one less for a January day
// still in week 52 or 53, one more for a December day already in week 1. A year and a week so hold
// seven days (29-31 December 2008 close 2008's week 52, whose days are then ten).
int WeekJaar(const QDate& datum);

// True on a 64-bit system (the old program was a 32-bit one running there).
bool IsWow64();

// Folder-walk callback: deletes folder + name; always answers 1 (go on), whether or not the delete
// worked, so that the walk visits every file. The folder may end in "\" or "/".
int WisBestand(const QString& map, const QString& bestandsnaam);

// Shows the text file in the desktop's text viewer (the path passed as one argument), or the
// message in a plain box when the file is not there. Where nothing can show it, a box says where
// the file is.
void ToonBestand(const QString& bestand, const QString& melding);

// Of the VervangScheiding routine: the trimmed parts of the text between the separators, joined
// by voeg ("\"12 \" ,\" a b\"" with '"' and "" gives "12,a b").
QString VervangScheiding(QString tekst, const QString& scheiding, const QString& voeg);
