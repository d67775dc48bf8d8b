#pragma once
// The makes' driver programs that tillsim stands in for: which name selects which profile, the
// files each driver reads and writes, the place and text of its result test, and its window title.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tillsim {

// How the system tests a result file, which decides what tillsim writes for each outcome.
enum class ResultTest {
    None,             // never tested; written only to look like the driver
    SuccessAt,        // `text` at `line`, `column` means success
    FailureAt,        // `text` at `line`, `column` means failure
    FailureOnAnyLine, // `text` at `column` of any line means failure
    EveryLineBegins,  // every line must begin with `text`
};

// A file named by a profile. `where` is one of
//   "work:NAME"    relative to the working folder
//   "driver:NAME"  relative to the folder the driver is installed in
//   "opt:-x"       the file named by option -x (glued "-xNAME" or separate "-x NAME")
//   "arg:N"        the file named by the N-th argument (from 1)
//   "ctl:WHERE"    the data file named by the first line of the control file at WHERE
//   "kassaini:SECTION:KEY:NAME"  NAME in the folder the key of the installation's "Kassa.ini"
//                  ($PELMORA_PROGRAM_DIR) names; absent when the key is missing
//   a Windows path ("C:\...") mapped through the drive mapping
// with a fallback after '|' when an option or argument is absent ("opt:-l|work:digiulog.txt").
struct ResultFile {
    QString where;
    ResultTest test = ResultTest::None;
    int line = 1;
    int column = 1;
    QString text;      // the text the system looks for
    QString otherText; // what stands there otherwise (success for failure tests and the reverse)
    bool onlyWhereFolderExists = false; // written only when its folder is already there
};

struct Profile {
    QString key;       // scenario section and journal name
    QChar make;        // KassaMerk letter
    QStringList names; // installed names, lower case, no extension; "folder/name" needs that parent folder
    QString title;     // window title registered while it runs
    QList<ResultFile> results; // the first is the one whose old copy the journal reports
    QStringList inputs;        // files the driver reads (same forms as ResultFile::where)
    QString startFile;         // removed when the driver has taken its data (empty: none)
};

// The reading batch file a profile stands for ("omzet", "omzetl" or "winkel" of Bizerba, Macchi or
// CAS; batch.h), empty for every other profile.
QString readingBatch(const Profile& profile);

const QList<Profile>& profiles();

// The profile for a program file name (extension ignored, case ignored) installed in a folder
// whose last component is parentFolder. Names that several makes share need the folder.
std::optional<Profile> profileFor(const QString& programFileName, const QString& parentFolder);

} // namespace tillsim
