// The shared helpers: week numbers, paths, program starts, the delete callback and the text viewer.
#include "core/hulpfuncties.h"
#include "platform/system/paths.h"
#include "platform/system/program.h"
#include "support/files.h"
#include "support/recordingdesktop.h"
#include "support/scripteddialogs.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A temporary folder that stands in for drive C.
class Sandbox {
public:
    // Drive C is set up along two ways. The ini file is found through an environment variable,
    // which programs started by a test inherit; reload and setDrive change the mapper of the
    // running test process itself.
    Sandbox() {
        EXPECT_TRUE(dir_.isValid());
        QDir().mkpath(c());
        QFile ini(dir_.path() + "/platform.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Drives]\nC=" + c() + "\n").toUtf8());
        // Closed before the reload below, so that the text is on disk and not still in the buffer
        // when the file is read.
        ini.close();
        qputenv("PELMORA_PLATFORM_INI", (dir_.path() + "/platform.ini").toUtf8());
        pel::sys::PathMapper::instance().reload();
        pel::sys::PathMapper::instance().setDrive('C', c());
    }
    QString root() const { return dir_.path(); }
    QString c() const { return dir_.path() + "/c"; }

    // Writes an executable shell script at the host path.
    void script(const QString& host, const QByteArray& body) const {
        file(host, "#!/bin/sh\n" + body);
        // Adds the owner's execute right to the rights the file already has; without it the system
        // refuses to start the script.
        QFile::setPermissions(host, QFile::permissions(host) | QFileDevice::ExeOwner);
    }
    // Makes the missing folders on the way. The default content is for tests in which only the
    // file's existence counts.
    void file(const QString& host, const QByteArray& bytes = "x") const {
        QDir().mkpath(QFileInfo(host).absolutePath());
        pel::test::writeAll(host, bytes);
    }

private:
    QTemporaryDir dir_;
};

// Records the files it is asked to show instead of opening a viewer.
QStringList readLines(const QString& path) {
    // A file that can't be opened gives an empty list, so a caller can poll with this until a
    // program has written something.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The final line end leaves one empty piece after the split, and just that one is dropped.
    // "los\n\n" splits into "los", "" and "", and comes back as "los" and "", so an empty last
    // argument survives.
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Sees that the file exists, not that it is complete. The writer has to put it in place whole, as
// kArgScript does by renaming uit.tmp at the end.
bool waitForFile(const QString& path, int ms = 10000) {
    return pel::sys::waitUntil([&] { return QFileInfo::exists(path); }, ms, 20);
}

// Writes its working folder and then each argument on a line of "uit.txt" in that folder.
const QByteArray kArgScript = "pwd > uit.tmp\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> uit.tmp; done\n"
                              "mv uit.tmp uit.txt\n";

} // namespace

// The dates sit around the turn of the year, where week and year part ways: Sunday 3 January 2010
// still belongs to week 53, and Monday the 4th starts week 1. The last three days of 2008 are
// expected in week 52, although ISO counts them in week 1.
TEST(WeekNummer, KnownDates) {
    struct Geval {
        int j, m, d, week;
    } gevallen[] = {
        {2008, 12, 28, 52}, {2008, 12, 29, 52}, {2008, 12, 30, 52}, {2008, 12, 31, 52}, {2009, 1, 1, 1},
        {2012, 12, 31, 1},  {2010, 1, 1, 53},   {2010, 1, 3, 53},   {2010, 1, 4, 1},    {2015, 12, 31, 53},
        {2021, 1, 3, 53},   {2022, 1, 2, 52},   {2024, 12, 30, 1},  {2026, 12, 31, 53}, {2027, 1, 1, 53},
    };
    for (const auto& g : gevallen) {
        const QDate d(g.j, g.m, g.d);
        EXPECT_EQ(WeekNummer(d), g.week) << d.toString(QStringLiteral("dd-MM-yyyy")).toStdString();
    }
    // A time of day changes nothing.
    EXPECT_EQ(WeekNummer(QDateTime(QDate(2010, 1, 3), QTime(23, 59, 59))), 53);
    EXPECT_EQ(WeekNummer(QDateTime(QDate(2008, 12, 29), QTime(0, 0, 1))), 52);
}

// Qt's own ISO week number is the reference for every day in these 51 years. Inside the exception
// both numbers are checked, so the test also shows that the two really differ there.
TEST(WeekNummer, IsoWeeksFrom1990To2040ExceptTheLastDaysOf2008) {
    int afwijkend = 0;
    for (QDate d(1990, 1, 1); d <= QDate(2040, 12, 31); d = d.addDays(1)) {
        const bool uitzondering = d >= QDate(2008, 12, 29) && d <= QDate(2008, 12, 31);
        if (uitzondering) {
            EXPECT_EQ(WeekNummer(d), 52);
            EXPECT_EQ(d.weekNumber(), 1);
            ++afwijkend;
        } else if (WeekNummer(d) != d.weekNumber()) {
            // Reports a differing day and goes on, so one run shows all the dates that are off.
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << ": " << WeekNummer(d) << " instead of "
                          << d.weekNumber();
        }
    }
    // Guards the loop itself: all three exceptional days must have been visited.
    EXPECT_EQ(afwijkend, 3);
}

// The paths cover an existing file, a missing one, a host path and an empty string, so neither the
// disk nor the notation may influence the result.
TEST(KortPad, ReturnsEveryPathUnchanged) {
    Sandbox sb;
    sb.file(sb.c() + "/Lange Map Naam/bestand met spaties.txt");
    for (const QString& pad :
         {QStringLiteral("C:\\Lange Map Naam\\bestand met spaties.txt"),
          QStringLiteral("C:\\bestaat\\niet.txt"), sb.c() + "/Lange Map Naam", QString()})
        EXPECT_EQ(KortPad(pad), pad);
}

TEST(StartProgramma, MappedProgramAndFolderWithParametersSplitAsWindowsDoes) {
    struct Geval {
        QString parameters;
        QStringList verwacht;
    } gevallen[] = {
        {"-iC:\\Mettler\\bediende.txt -oC:\\Mettler\\foutbed.txt",
         {"-iC:\\Mettler\\bediende.txt", "-oC:\\Mettler\\foutbed.txt"}},
        {"\"met spatie\" los  \"\"", {"met spatie", "los", ""}},
        {"a\\\"b \"c\\\\\" d", {"a\"b", "c\\", "d"}},
        {QString(300, 'x'), {QString(300, 'x')}}, // no limit cuts a long argument
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.parameters.toStdString());
        Sandbox sb;
        sb.script(sb.c() + "/Prog/args.sh", kArgScript);
        QDir().mkpath(sb.c() + "/Werk");
        // PROG and werk differ in case from the folders on disk, so the start succeeds only if
        // both paths are looked up without regard to case.
        StartProgramma("C:\\PROG\\args.sh", g.parameters, "C:\\werk", SW_HIDE);
        ASSERT_TRUE(waitForFile(sb.c() + "/Werk/uit.txt"));
        const QStringList regels = readLines(sb.c() + "/Werk/uit.txt");
        ASSERT_FALSE(regels.isEmpty());
        // Compared in canonical form, because the temporary folder may lie behind a symbolic link
        // and pwd may then print another spelling of the same place.
        EXPECT_EQ(QFileInfo(regels.first()).canonicalFilePath(),
                  QFileInfo(sb.c() + "/Werk").canonicalFilePath());
        // The first line is the working folder; the arguments start at the second.
        EXPECT_EQ(regels.mid(1), g.verwacht);
    }
}

TEST(StartProgramma, StartsTheSubstituteDriverUnderItsMappedPath) {
    const QString tillsim = qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/tillsim/tillsim";
    if (!QFileInfo(tillsim).isExecutable())
        GTEST_SKIP() << "tillsim not built";
    Sandbox sb;
    QDir().mkpath(sb.c() + "/Tec");
    // The link gives the driver the name the call expects, again in a different case from the one
    // used to start it.
    ASSERT_TRUE(QFile::link(tillsim, sb.c() + "/Tec/Dcombe32cmd"));
    sb.file(sb.c() + "/Tec/plu.dat", "PLU");
    // The variables must be set before the start, since a program gets a copy of the environment
    // at that moment. A scenario left over from outside is removed for the same reason.
    qputenv("TILLSIM_JOURNAL", (sb.root() + "/journal").toUtf8());
    qputenv("PELMORA_TITLE_REGISTRY", (sb.root() + "/titles").toUtf8());
    qunsetenv("TILLSIM_SCENARIO");

    StartProgramma(KortPad("C:\\TEC\\dcombe32cmd"), "1 2 C:\\Tec\\plu.dat 3", KortPad("C:\\tec"), SW_HIDE);
    const QString journal = sb.root() + "/journal/journal.jsonl";
    ASSERT_TRUE(pel::sys::waitUntil([&] { return !readLines(journal).isEmpty(); }, 10000, 20));
    const QJsonObject run = QJsonDocument::fromJson(readLines(journal).first().toUtf8()).object();
    // The drive path among the parameters arrives as it was written: the program and its folder
    // are mapped, the arguments are not.
    EXPECT_EQ(run["arguments"].toArray().toVariantList(), QVariantList({"1", "2", "C:\\Tec\\plu.dat", "3"}));
    EXPECT_EQ(QFileInfo(run["workingFolder"].toString()).canonicalFilePath(),
              QFileInfo(sb.c() + "/Tec").canonicalFilePath());
    // Let the driver finish (it drops its window title last) before the sandbox goes.
    EXPECT_TRUE(pel::sys::waitUntil(
        [&] { return QDir(sb.root() + "/titles").entryList({"*.title"}, QDir::Files).isEmpty(); }, 10000,
        20));
    qunsetenv("TILLSIM_JOURNAL");
}

TEST(StartProgramma, TellsWhetherTheProgramStarted) {
    Sandbox sb;
    sb.script(sb.c() + "/Prog/traag.sh", "sleep 0.3\n");
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(StartProgramma("C:\\bestaat\\niet", "", "", SW_SHOWNORMAL));
    EXPECT_FALSE(StartProgramma("Q:\\geen\\schijf", "", "", SW_SHOWNORMAL));
    // A failed start has to be reported promptly, not after a long wait.
    EXPECT_LT(t.elapsed(), 5000);
    qint64 proces = 0;
    ASSERT_TRUE(StartProgramma("C:\\Prog\\traag.sh", "", "", SW_HIDE, &proces));
    EXPECT_GT(proces, 0);
    // The script's sleep of 0.3 seconds keeps the process alive long enough to be seen running
    // here.
    EXPECT_TRUE(pel::sys::processRunning(proces));
    EXPECT_TRUE(pel::sys::waitUntil([&] { return !pel::sys::processRunning(proces); }, 10000, 20));
}

TEST(WinExecAndWait, ReturnsOnlyWhenTheProgramHasEnded) {
    Sandbox sb;
    sb.script(sb.c() + "/Prog/traag.sh", "sleep 0.3\necho klaar > \"$1\"\n");
    const QString uit = sb.root() + "/klaar.txt";
    // The script writes its file only after sleeping, so the file can exist straight after this
    // call only if the call waited. The quotes keep the host path one argument even if it contains
    // a space.
    WinExecAndWait("C:\\Prog\\traag.sh \"" + uit + "\"", SW_SHOWNORMAL);
    EXPECT_TRUE(QFileInfo::exists(uit));

    QElapsedTimer t;
    t.start();
    WinExecAndWait("C:\\Prog\\bestaat-niet.sh", SW_SHOWNORMAL);
    EXPECT_LT(t.elapsed(), 5000);
}

// The result is 1 even when there was nothing to delete or the drive is unknown, so one failure
// doesn't end the caller's round of files. An empty weg marks the rows without a file to look for
// afterwards.
TEST(WisBestand, DeletesAndAlwaysGoesOn) {
    Sandbox sb;
    sb.file(sb.c() + "/RuvoTemp/Art.DB");
    sb.file(sb.c() + "/RuvoTemp/sub/Kassa.db");
    sb.file(sb.root() + "/host/los.txt");
    struct Geval {
        QString map, naam, weg;
    } gevallen[] = {
        {"C:\\RuvoTemp\\", "Art.DB", sb.c() + "/RuvoTemp/Art.DB"},
        {"C:\\ruvotemp\\SUB\\", "Kassa.db", sb.c() + "/RuvoTemp/sub/Kassa.db"},
        {sb.root() + "/host\\", "los.txt", sb.root() + "/host/los.txt"},
        {"C:\\RuvoTemp\\", "bestaat-niet.db", QString()},
        {"Q:\\", "onbekende-schijf.db", QString()},
    };
    for (const auto& g : gevallen) {
        EXPECT_EQ(WisBestand(g.map, g.naam), 1) << g.naam.toStdString();
        if (!g.weg.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(g.weg)) << g.weg.toStdString();
        }
    }
}

TEST(ToonBestand, ShowsAnExistingFileWholeOrElseOnlyTheMessage) {
    Sandbox sb;
    sb.file(sb.c() + "/Pelmora/Pelmora log.log", "regel\r\n");
    // A folder with the name of a log: it exists, but must be treated as a file that was not
    // found.
    QDir().mkpath(sb.c() + "/Pelmora/map.log");
    pel::test::RecordingDesktop bureaublad;
    QStringList& getoond = bureaublad.shown;

    ToonBestand("C:\\pelmora\\Pelmora log.log", "Logfile is leeg, of is niet gevonden!");
    ASSERT_EQ(getoond.size(), 1);
    EXPECT_EQ(getoond.first(), sb.c() + "/Pelmora/Pelmora log.log");
    getoond.clear();

    {
        // One message for each call, in this order: a missing file, an unmapped drive and the
        // folder. The block ends this script before the next one is made.
        pel::test::ScriptedDialogs dlg;
        dlg.expectMessage("Logfile is leeg, of is niet gevonden!");
        dlg.expectMessage("Configuratiebestand is niet gevonden!");
        dlg.expectMessage("Logfile is leeg, of is niet gevonden!");
        ToonBestand("C:\\Pelmora\\Pelmora.log", "Logfile is leeg, of is niet gevonden!");
        ToonBestand("Q:\\Kassa.ini", "Configuratiebestand is niet gevonden!");
        ToonBestand("C:\\Pelmora\\map.log", "Logfile is leeg, of is niet gevonden!");
    }
    EXPECT_TRUE(getoond.isEmpty());

    // Nothing on this computer opens it: the box says where the file is, as a drive path.
    bureaublad.answer = false;
    pel::test::ScriptedDialogs dlg;
    dlg.expectMessage("Er is geen programma dat het bestand kan tonen.\nHet bestand staat in: C:\\Pelmora\\Pelmora log.log");
    ToonBestand(sb.c() + "/Pelmora/Pelmora log.log", "Logfile is leeg, of is niet gevonden!");
    dlg.verify();
    // The attempt is recorded although the desktop refused it, so the box came after trying and
    // not instead of it.
    EXPECT_EQ(getoond, QStringList{sb.c() + "/Pelmora/Pelmora log.log"});
}

// Each piece between separators is trimmed before joining. In the first row the pieces are empty,
// "12 a", ",", "b" and empty, which joined with nothing give "12 a,b". Text without the separator
// is still trimmed.
TEST(VervangScheidingTest, Cases) {
    struct Geval {
        const char* tekst;
        const char* scheiding;
        const char* voeg;
        const char* verwacht;
    } gevallen[] = {{"\" 12 a \",\" b\"", "\"", "", "12 a,b"},
                    {"a;b ; c", ";", "|", "a|b|c"},
                    {"  geen  ", ",", "-", "geen"},
                    {"", "\"", "", ""}};
    for (const auto& g : gevallen)
        EXPECT_EQ(VervangScheiding(g.tekst, g.scheiding, g.voeg), g.verwacht) << g.tekst;
}
