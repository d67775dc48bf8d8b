#pragma once
// The scenario a test gives tillsim (file named by TILLSIM_SCENARIO), in our own ini form:
//
//   ; comment
//   [default]              applies to every profile
//   outcome = ok           ok | fail | short | missing | unreadable | never-writes | stale
//   delay = 200            ms before anything is written (a reading batch: before its first window)
//   linger = 0             ms the window stays after writing
//   hold = 60000           ms a never-writes run stays before it gives up (at most 60000)
//   exit = 0               exit code
//   title = ...            window title instead of the profile's
//   result = C:\x\y.log    place of the first result file instead of the profile's
//   sales = till1.sales    the till's register (tools/tillsim/register.h), relative to the scenario;
//                          the makes that answer from a register render their files from it
//   answer = rx1.asc       the data a driver-library command that fetches writes into the file its
//                          command names (relative to the scenario)
//   leave-out = Bed_x.dat  answer files of the register not written (comma-separated)
//   trailing-empty-line = yes   every answer file of the register ends with an empty line
//   window = 300           ms a reading batch's window steps take (batch.h); 0: the batch opens
//                          no window and answers at once
//   [default.files]        files written with the result (before it); a result file named here
//   C:\Weda\total.txt = line 1\r\nline 2\r\n        replaces the generated one
//   out\receive.dat = @fixtures/receive.dat          (@: copy of a file, relative to the scenario)
//
// Later sections override earlier ones key by key: [default], [<make letter>], [<make
// letter>@<request>], [<profile>], [<profile>@<request>] for a run that asks that request (the
// newer DIGI driver: the code its request file asks first, [digidrv@0390] for a send.dat that
// begins with a transaction request; DCombe32cmd: its function code, [dcombe32cmd@26]; the Maxima
// programs: the department, the till's address, [n@3]; TransLR: the command file's name without
// extension, [translr@nul-trans]), and [<profile>#<n>] for the profile's n-th run in the journal;
// each has its own ".files" section.
// File contents know the escapes \r \n \t \\ and \xHH (a byte); other text is written as
// Windows-1252; %VANDAAG% is today's date as ddmmyyyy (a till's receipts are of the day it is read).
// Section and key names are case-insensitive, file names keep their case.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tillsim {

enum class Outcome { Ok, Fail, Short, Missing, Unreadable, NeverWrites, Stale };

struct FileToWrite {
    QString name;     // Windows path, or relative to the working folder
    QByteArray bytes; // content (after escapes or from the fixture)
};

struct RunSettings {
    Outcome outcome = Outcome::Ok;
    int delayMs = 0;
    int lingerMs = 0;
    int holdMs = 60000;
    int exitCode = 0;
    QString title;
    QString resultFile;
    QString salesFile; // host path; empty: an empty register
    QString answerFile; // host path; empty: none
    QStringList leaveOut;
    bool trailingEmptyLine = false;
    int windowMs = 300;
    QList<FileToWrite> files;
};

class Scenario {
public:
    // No file: every run is a plain "ok" without delay.
    Scenario() = default;
    // Throws std::runtime_error on an unreadable file, a bad line, value or fixture.
    static Scenario load(const QString& path);

    // request: the code of the run's first request, or empty.
    RunSettings settingsFor(const QString& profileKey, QChar make, int profileRun, const QString& request = {}) const;

    static QByteArray unescape(const QString& value);

private:
    struct Section {
        QHash<QString, QString> values;       // lower-case keys
        QList<QPair<QString, QString>> files; // name, raw value
    };
    QHash<QString, Section> sections_; // lower-case section names without ".files"
    QString folder_;
};

} // namespace tillsim
