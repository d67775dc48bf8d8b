// Driver runs through the real layer against tillsim, installed under every make's driver path in
// a sandbox: the old result file gone before the start, the exact arguments and working folder, the
// outcome, the error boxes and the log lines; time-outs that end while the window stays alive; the
// window-title list, the log file and the Macchi probe.
#include "export/driveraanroep.h"
#include "export/pluaanroepen.h"

#include "core/colorbtn.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/program.h"
#include "platform/system/windowtitles.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/statusbar.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/sandbox.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The path is built from PELMORA_BUILD_DIR, so the test environment must set that variable. If it
// is empty, the path starts at the root as /tools/tillsim/tillsim, and the links that installeer
// makes would point nowhere.
QString tillsim() {
    return qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/tillsim/tillsim";
}

// Counts the paint events that reach it and draws nothing. A rising count during a driver run
// shows that the wait keeps handling events instead of blocking the window.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Fixture for runs through DriverCommunicatie::Voer inside a sandbox. Tests link tillsim or write
// a shell script under a driver's Windows path, run it with Voer or voerAlle, and then compare the
// log lines with what the driver wrote in its journal. The settings go to the driver through
// environment variables, which a process receives at its start, so they must be set before the
// run. sb is declared first and is therefore destroyed last, after the widgets.
class DriverRun : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TILLSIM_JOURNAL", sb.path("journal").toLocal8Bit());
        // A scenario set outside this test would otherwise steer its first driver.
        qunsetenv("TILLSIM_SCENARIO");
        // Delays shrink to a hundredth: a delay of 1000 ms takes about 10 ms.
        pel::ui::setDelayScale(0.01);
        venster.resize(200, 100);
        dc = new DriverCommunicatie(&venster);
        dc->MaxWachttijd = 20; // a run that goes wrong fails the test instead of holding it
    }
    void TearDown() override {
        // No driver may outlive the sandbox it writes into.
        EXPECT_TRUE(pel::sys::waitUntil(
            [&] { return QDir(sb.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty(); }, 20000, 10));
        // The delay scale and both variables belong to the process and not to the fixture, so they
        // would carry over into the next test.
        pel::ui::setDelayScale(1.0);
        qunsetenv("TILLSIM_JOURNAL");
        qunsetenv("TILLSIM_SCENARIO");
    }

    // Turns a Windows path into the file of the sandbox that stands for it: the three characters
    // "C:\" are cut off and the rest goes under the sandbox's drive C, so "C:\Weda\RMS" becomes
    // driveC + "/Weda/RMS". The drive letter may be in either case, as some calls write "c:\".
    // Other paths, such as those under basis(), just get forward slashes.
    QString host(const QString& windowsPad) const {
        return windowsPad.startsWith("C:\\", Qt::CaseInsensitive) ? sb.driveC() + "/" + windowsPad.mid(3).replace('\\', '/')
                                             : QString(windowsPad).replace('\\', '/');
    }
    // Makes a symbolic link to tillsim under the driver's own name and place. QFile::link fails
    // when the name already exists, so call it once per path. The ASSERT leaves this helper but
    // not the test that called it.
    void installeer(const QString& windowsPad) const {
        const QString doel = host(windowsPad);
        QDir().mkpath(QFileInfo(doel).absolutePath());
        ASSERT_TRUE(QFile::link(tillsim(), doel)) << doel.toStdString();
    }
    void schrijf(const QString& windowsPad, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(host(windowsPad)).absolutePath());
        pel::test::writeAll(host(windowsPad), bytes);
    }
    // Must come before the run, since a driver that has already started does not see a later
    // change of TILLSIM_SCENARIO.
    void scenario(const QByteArray& tekst) const {
        pel::test::writeAll(sb.path("scenario.ini"), tekst);
        qputenv("TILLSIM_SCENARIO", sb.path("scenario.ini").toLocal8Bit());
    }
    // Reads the journal afresh at every call, one JSON object per line, in the order in which the
    // lines were written. The empty piece after the last line feed is skipped.
    QList<QJsonObject> journaal() const {
        QList<QJsonObject> runs;
        for (const QByteArray& r : pel::test::readAll(sb.path("journal/journal.jsonl")).split('\n'))
            if (!r.trimmed().isEmpty())
                runs << QJsonDocument::fromJson(r).object();
        return runs;
    }
    // Empty lines are dropped, so a comparison with this list says nothing about blank lines in
    // the memo.
    QStringList log() const { return dc->LogMemo->toPlainText().split('\n', Qt::SkipEmptyParts); }
    QString basis() const { return sb.path("basis"); }

    // Installs the driver of the make where the PLU runs start it.
    void installeerMerk(const QString& merk, const DriverInstellingen& inst) const {
        for (const DriverAanroep& a : PluDriverAanroepen(merk, {3, 5, 7}, inst, basis())) {
            // Two calls can start the same program, as TEC does for its PLU and its ingredient
            // run; a second link to the same name would fail.
            if (!QFileInfo::exists(host(a.programma)))
                installeer(a.programma);
            // The working folder is made separately, as a call may name another folder than the
            // one that holds its program.
            QDir().mkpath(host(a.werkmap));
        }
    }

    bool voerAlle(const QString& merk, const DriverInstellingen& inst = {}) {
        bool alles = true;
        // Voer stands before the && so that it also runs after an earlier failure. With the
        // operands swapped, the failing TEC PLU run would keep its ingredient run from starting.
        for (const DriverAanroep& a : PluDriverAanroepen(merk, {3, 5, 7}, inst, basis()))
            alles = dc->Voer(a) && alles;
        return alles;
    }

    pel::test::Sandbox sb;
    QWidget venster;
    DriverCommunicatie* dc = nullptr;
};

// The last log line of a PLU run that passed its test; A below is the line of a run that failed.
const QString V = "Plu-mutaties naar de kassa verstuurd";
const QString A = "COMMUNICATIE AFGEBROKEN!!";

// Each case starts with empty folders, installs the make's driver, leaves an old result file where
// one is named, sets the scenario and runs all the PLU calls of the make. The outcome, the number
// of boxes and the complete log are then compared, and after that the arguments and result files
// that the driver noted in its journal. The MX100 case passes in spite of outcome=fail because its
// answer is not tested, and so its log has no outcome line either.
TEST_F(DriverRun, EveryMakesPluRunAgainstTheSubstituteDriver) {
    struct Geval {
        const char* naam;
        QString merk;
        bool nieuweDigi;
        QByteArray scenario;
        bool goed;
        int dozen;
        QStringList regels;
        QString oudBestand; // left from an earlier run; must be gone when the driver starts
        // One list of arguments per expected start, in order. {{}} means one start without
        // arguments, while an empty outer list skips the journal checks.
        QList<QStringList> argumenten;
    } gevallen[] = {
        {"older DIGI ok", "D", false, "", true, 0,
         {"Verwijderen oude digi-logbestand", "Oude digi-logbestand is verwijderd", V},
         "basis\\kassa\\digiulog.txt", {{"-i", "digiu.dat", "-l", "digiulog.txt"}}},
        {"older DIGI fail", "D", false, "[default]\noutcome=fail\n", false, 1,
         {"Verwijderen oude digi-logbestand", "Oude digi-logbestand is verwijderd", A}, "", {}},
        {"older DIGI short", "D", false, "[default]\noutcome=short\n", false, 1,
         {"Verwijderen oude digi-logbestand", "Oude digi-logbestand is verwijderd", A}, "", {}},
        {"newer DIGI ok", "D", true, "", true, 0,
         {"Verwijderen vorige statusbestand", "vorige statusbestand is verwijderd", V},
         "C:\\program files\\dec\\digidrv\\out\\unitlog.csv", {{}}},
        {"newer DIGI fail, one box for several lines", "D", true, "[default]\noutcome=fail\n", false, 1,
         {"Verwijderen vorige statusbestand", "vorige statusbestand is verwijderd", A}, "", {}},
        {"MX100 untested", "B", false, "[default]\noutcome=fail\n", true, 0,
         {"Verwijderen oude Berkel-logbestand", "Oude Berkel-logbestand is verwijderd"},
         "C:\\MX100\\summary.log", {{}}},
        {"Weda ok", "W", false, "", true, 0,
         {"Verwijderen oude weda-logbestand", "Oude weda-logbestand is verwijderd", V}, "C:\\Weda\\error.txt", {{}}},
        {"Weda with one line", "W", false, "[default]\noutcome=short\n", false, 1,
         {"Verwijderen oude weda-logbestand", "Oude weda-logbestand is verwijderd", A}, "", {}},
        {"Maxima ok", "N", false, "", true, 0,
         {"Verwijderen oude Dina Maxima-logbestand", "Oude Dina Maxima-logbestand is verwijderd", V},
         "C:\\Maxima\\ordenes.err", {{"S", "7", "0", "2000", "plu.txt"}}},
        {"Maxima WMPLW...", "N", false, "[default]\noutcome=fail\n", false, 1,
         {"Verwijderen oude Dina Maxima-logbestand", "Oude Dina Maxima-logbestand is verwijderd", A}, "", {}},
        {"Maxima empty", "N", false, "[default.files]\nC:\\Maxima\\ordenes.err=\n", true, 0,
         {"Verwijderen oude Dina Maxima-logbestand", "Oude Dina Maxima-logbestand is verwijderd", V}, "", {}},
        {"Mettler ok", "M", false, "", true, 0,
         {"Verwijderen oude Mettler-logbestand", "Oude Mettler-logbestand is verwijderd", V},
         "C:\\Program Files\\Mettler Toledo\\LogFiles\\TransLR.log",
         {{"-iC:\\Mettler\\plu.txt", "-oC:\\Mettler\\foutplu.txt"}}},
        {"Mettler several Error lines, one box", "M", false, "[default]\noutcome=fail\n", false, 1,
         {"Verwijderen oude Mettler-logbestand", "Oude Mettler-logbestand is verwijderd", A}, "", {}},
        {"TEC failing, then its ingredient run passing", "T", false, "[dcombe32cmd#1]\noutcome=fail\n", false, 1,
         {"Verwijderen oude TEC-logbestand", "Oude TEC-logbestand is verwijderd", A,
          "Verwijderen oude TEC-logbestand", "Oude TEC-logbestand is verwijderd",
          "Ingredienten naar de kassa verstuurd"},
         "C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret",
         {{"3", "98", "C:\\TEC\\PLUTEC", "05"}, {"3", "93", "C:\\TEC\\INGTEC", "05"}}},
        {"Bizerba untested", "Z", false, "", true, 0, {}, "", {{}}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Without this the starts of earlier cases would still be in the journal, and their count
        // would no longer match this case's list.
        QDir(sb.path("journal")).removeRecursively();
        // The links and result files of the previous case go too, so a driver or an answer left by
        // it cannot take part in this one.
        QDir(sb.driveC()).removeRecursively();
        QDir(basis()).removeRecursively();
        QDir().mkpath(sb.driveC());
        DriverInstellingen inst;
        inst.NieuweDriver = g.nieuweDigi ? "JA" : "NEE";
        installeerMerk(g.merk, inst);
        if (g.nieuweDigi) {
            schrijf("C:\\program files\\dec\\digidrv\\in\\Send.dat", "data");
            schrijf("C:\\program files\\dec\\digidrv\\in\\start.dat", "");
        }
        // A path that begins with "basis" is made absolute within the sandbox first, because
        // host() maps just the C: paths. "basis\kassa\digiulog.txt" so ends up as
        // kassa/digiulog.txt under basis().
        if (!g.oudBestand.isEmpty())
            schrijf(g.oudBestand.startsWith("basis") ? sb.path(QString(g.oudBestand).replace('\\', '/'))
                                                     : g.oudBestand,
                    "0;OK oud\r\n");
        // The variable may still point to the scenario of the case before; cases with an empty
        // scenario rely on tillsim's default behaviour.
        qunsetenv("TILLSIM_SCENARIO");
        if (!g.scenario.isEmpty())
            scenario(g.scenario);
        dc->LogMemo->clear();
        // MX100 has no result to wait for, only its delay before the title wait: long enough
        // for the driver to be up with its window, as the real 2000 ms are.
        pel::ui::setDelayScale(g.merk == "B" ? 0.5 : 0.01);
        {
            // The boxes open while voerAlle is running, so the expected ones must be announced
            // beforehand, one call per box.
            pel::test::ScriptedDialogs dozen;
            for (int i = 0; i < g.dozen; ++i)
                dozen.expectError(kCommunicatieMislukt);
            EXPECT_EQ(voerAlle(g.merk, inst), g.goed);
        }
        EXPECT_EQ(log(), g.regels);
        EXPECT_FALSE(dc->ActiefColorBtn->isVisible());
        const QList<QJsonObject> runs = journaal();
        if (!g.argumenten.isEmpty()) {
            // Stops the test on a different number of starts, as the loop below uses the same
            // index in both lists.
            ASSERT_EQ(runs.size(), g.argumenten.size());
            for (qsizetype i = 0; i < runs.size(); ++i) {
                // "existed" tells whether a result file was already there when the driver started.
                // It must be false even where the case planted an old file, which shows that the
                // clean-up came before the start and not after it.
                for (const QJsonValue& r : runs[i]["results"].toArray())
                    EXPECT_FALSE(r.toObject()["existed"].toBool()) << r.toObject()["path"].toString().toStdString();
                QStringList args;
                for (const QJsonValue& v : runs[i]["arguments"].toArray())
                    args << v.toString();
                EXPECT_EQ(args, g.argumenten[i]);
            }
            // Just the working folder of the first call is checked. Both sides are made canonical
            // because the same folder can be spelled in different ways, for example through a
            // symbolic link.
            const DriverAanroep eerste = PluDriverAanroepen(g.merk, {3, 5, 7}, inst, basis()).first();
            EXPECT_EQ(QFileInfo(runs[0]["workingFolder"].toString()).canonicalFilePath(),
                      QFileInfo(pel::sys::hostPath(eerste.werkmap)).canonicalFilePath());
        }
        if (g.nieuweDigi) {
            // The start file planted before the run must be used up by its end, or it could set
            // off the same data again.
            EXPECT_FALSE(QFileInfo::exists(host("C:\\program files\\dec\\digidrv\\in\\start.dat")));
        }
    }
}

TEST_F(DriverRun, OnlyFreshAnswersAreJudged) {
    // The newer DIGI driver's unit log of an earlier run passes no new run.
    DriverInstellingen inst;
    inst.NieuweDriver = "JA";
    installeerMerk("D", inst);
    schrijf("C:\\program files\\dec\\digidrv\\in\\start.dat", "");
    schrijf("C:\\program files\\dec\\digidrv\\out\\unitlog.csv", "0;OK;oud\r\n");
    // The driver runs but leaves no unit log. The planted "0;OK" line would make the run pass if
    // it were still there, so the failure shows that it was removed.
    scenario("[default]\noutcome=missing\n");
    pel::test::ScriptedDialogs dozen;
    dozen.expectError(kCommunicatieMislukt);
    EXPECT_FALSE(voerAlle("D", inst));
    EXPECT_EQ(log().last(), A);
    EXPECT_TRUE(log().contains(
        "Resultaatbestand c:\\program files\\dec\\digidrv\\out\\unitlog.csv is niet gevonden of kan niet worden gelezen"));
}

TEST_F(DriverRun, AWindowWhoseTitleBeginsWithTheTextHoldsTheRun) {
    installeerMerk("D", {});
    // A "DIGI-Driver" window holds the older driver's run ("DIGI") until it goes.
    auto venster1 = std::make_unique<pel::sys::TitleRegistration>("DIGI-Driver");
    // The timer can fire only if Voer handles events while it waits for the title. The
    // registration goes after 400 ms, which is why the run may not be shorter than that.
    QTimer::singleShot(400, [&] { venster1.reset(); });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(voerAlle("D"));
    EXPECT_GE(t.elapsed(), 400);
    EXPECT_EQ(log().last(), V);

    // One that stays holds it until the time-out, no longer.
    const pel::sys::TitleRegistration blijft("DIGI kassa-overzicht");
    dc->MaxWachttijd = 1;
    pel::test::ScriptedDialogs dozen;
    dozen.expectError(kCommunicatieMislukt);
    t.restart();
    EXPECT_FALSE(voerAlle("D"));
    // The limit is 1 second; the rest of the 5 leaves room for a busy machine and still rules out
    // the 20 seconds set in SetUp.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(log().mid(log().size() - 2), QStringList({"Geen antwoord van de driver binnen 1 seconden", A}));
}

// The run's own log lines come just before the title wait and as soon as the windows are gone; the
// status after the wait before it is shown also without a delay.
TEST_F(DriverRun, LogLinesAroundTheTitleWaitAndTheStatusAfterTheFileWait) {
    installeer("C:\\BIZERBA\\omzet");
    DriverAanroep a;
    a.programma = "C:\\BIZERBA\\omzet";
    a.werkmap = "C:\\BIZERBA";
    a.statusNaVertraagVoorTitel = "begin";
    a.meldingVoorTitel = "voor";
    a.titel = "MX100";
    a.meldingNaTitel = "na";
    a.succesMelding = "klaar";
    // Stands in for the driver's window: it begins with the title "MX100" that the call waits for,
    // so the run stays in its title wait until the timer below releases it.
    auto bezig = std::make_unique<pel::sys::TitleRegistration>("MX100 bezig");
    QString status;
    QStringList logBijTitel;
    // Takes a snapshot in the middle of the title wait. At that moment the log may hold "voor" but
    // not yet "na"; the release afterwards lets the run go on to its last two lines.
    QTimer::singleShot(300, [&] {
        status = dc->StatusBar->panelText(0);
        logBijTitel = log();
        bezig.reset();
    });
    EXPECT_TRUE(dc->Voer(a));
    EXPECT_EQ(status, "begin");
    EXPECT_EQ(logBijTitel, QStringList{"voor"});
    EXPECT_EQ(log(), (QStringList{"voor", "na", "klaar"}));
}

TEST_F(DriverRun, ADriverThatNeverAnswersEndsInTheTimeOutWhileTheWindowRepaints) {
    installeerMerk("W", {});
    scenario("[default]\noutcome=never-writes\nhold=2500\n");
    // The run gives up after 1 second. The driver may still be up by then, and TearDown waits for
    // its title to go before the sandbox is removed.
    dc->MaxWachttijd = 1;
    PaintCounter scherm;
    scherm.resize(50, 50);
    scherm.show();
    QTimer tik;
    QObject::connect(&tik, &QTimer::timeout, &scherm, [&] { scherm.update(); });
    // An update every 20 ms asks for up to about 50 repaints in the second of waiting. More than
    // 10 are required below, so a slow machine passes and a blocked event loop does not.
    tik.start(20);
    const int voor = scherm.paints;
    pel::test::ScriptedDialogs dozen;
    dozen.expectError(kCommunicatieMislukt);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(voerAlle("W"));
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_GT(scherm.paints - voor, 10);
    // The button keeps the colour of the failure after the run has ended, and CommunicatieOK below
    // stays false for the caller to read.
    EXPECT_EQ(dc->ActiefColorBtn->ButtonColor(), QColor(Qt::red));
    EXPECT_EQ(log().mid(log().size() - 2), QStringList({"Geen antwoord van de driver binnen 1 seconden", A}));
    EXPECT_FALSE(dc->CommunicatieOK);
}

TEST_F(DriverRun, AResultThatIsAFolderFailsEvenWhereAnEmptyFilePasses) {
    // A driver that leaves a folder where its answer belongs (a file that exists but cannot be read).
    for (const QString& merk : {QString("N"), QString("W")}) {
        SCOPED_TRACE(merk.toStdString());
        // A copy of the make's own call. The program and its parameters are replaced below, while
        // the wait, the result file and its test remain those of the real PLU run.
        DriverAanroep a = PluDriverAanroepen(merk, {3, 5, 7}, {}, basis()).first();
        schrijf("C:\\Driver\\map.sh", "#!/bin/sh\nmkdir -p \"$1\"\n");
        // A written file is not executable by itself; without this permission the run would fail
        // at its start and not on the folder.
        QFile::setPermissions(host("C:\\Driver\\map.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(host(a.werkmap));
        a.programma = "C:\\Driver\\map.sh";
        // The script needs the host path, as mkdir knows no drive letters. The quotes keep a path
        // with spaces together as one argument.
        a.parameters = QStringLiteral("\"") + pel::sys::hostPath(a.resultaatBestand) + QStringLiteral("\"");
        dc->LogMemo->clear();
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(kCommunicatieMislukt);
        EXPECT_FALSE(dc->Voer(a));
        EXPECT_EQ(log().mid(log().size() - 2),
                  QStringList({"Resultaatbestand " + a.resultaatBestand + " is niet gevonden of kan niet worden gelezen", A}));
        QDir(host(a.resultaatBestand)).removeRecursively();
    }
}

TEST_F(DriverRun, ABizerbaRunWaitsUntilItsBatchFileHasEnded) {
    installeerMerk("Z", {});
    // This make has no result test and no success line, so the time taken is what shows that the
    // run waited for the driver's 400 ms.
    scenario("[default]\ndelay=400\n");
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(voerAlle("Z"));
    EXPECT_GE(t.elapsed(), 400);
    // Looked at directly after Voer, without another wait: the run may not return while the
    // driver's title is still registered.
    EXPECT_TRUE(QDir(sb.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty());
    EXPECT_EQ(journaal().size(), 1);
    EXPECT_EQ(journaal().first()["profile"].toString(), "bizerba-send");
}

namespace {

// A driver of shell: it registers its title in the title registry as a window would, for the
// times it is told.
QByteArray shellDriver(const QString& body) {
    return ("#!/bin/sh\nreg=\"$PELMORA_TITLE_REGISTRY\"\n" + body + "\n").toUtf8();
}

} // namespace

// The run is over only when the driver it started has ended and no window of its title is left:
// a driver whose window comes late holds the run (wine's first start took seconds), and so does
// the window of a program it handed its work to before it ended.
TEST_F(DriverRun, ASlowStartAndAHandedOnWindowHoldTheRun) {
    // With an empty variable $reg would be empty too, and the scripts would put their title files
    // in the root folder.
    ASSERT_FALSE(qEnvironmentVariable("PELMORA_TITLE_REGISTRY").isEmpty());
    // The first script has no window for 1.2 s and then one for 0.3 s. The second leaves a
    // background shell that holds a window for 1.5 s, and ends itself once that title is
    // registered, so there is no gap between its end and the window. A run that looked just at
    // windows would end too early in the first case, and one that looked just at the process in
    // the second.
    const struct {
        const char* naam;
        QString script;
    } gevallen[] = {
        {"window after 1.2 s", "sleep 1.2; echo MX100 > \"$reg/$$.title\"; sleep 0.3; rm \"$reg/$$.title\""},
        {"handed on", "sh -c 'echo \"MX100 bezig\" > \"$0/$$.title\"; sleep 1.5; rm \"$0/$$.title\"' \"$reg\" &\n"
                      "until ls \"$reg\"/*.title > /dev/null 2>&1; do sleep 0.05; done\nexit 0"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        schrijf("C:\\MX100\\traag.sh", shellDriver(g.script));
        QFile::setPermissions(host("C:\\MX100\\traag.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DriverAanroep a;
        a.programma = "C:\\MX100\\traag.sh";
        a.werkmap = "C:\\MX100";
        a.titel = "MX100";
        a.succesMelding = V;
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(dc->Voer(a));
        // Both scripts keep the run busy for about 1.5 s; the bound leaves 100 ms for inexact
        // sleeps.
        EXPECT_GE(t.elapsed(), 1400);
        EXPECT_TRUE(QDir(sb.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty());
    }
}

// A driver that has ended with no window of its title left and without its result file fails the
// run within seconds, not after MAXWACHTTIJD, naming its exit code; a run without a test fails on
// a driver that ended with an error (a broken wine prefix: wine ends at once with 1).
TEST_F(DriverRun, ADriverThatEndedWithoutItsResultFailsAtOnce) {
    QDir().mkpath(host("C:\\Weda"));
    schrijf("C:\\Weda\\RMS.sh", shellDriver("exit 1"));
    QFile::setPermissions(host("C:\\Weda\\RMS.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Far above the 10 s allowed below, so a run that sat out its time limit cannot be taken for
    // one that failed at once.
    dc->MaxWachttijd = 60;
    DriverAanroep a;
    a.programma = "C:\\Weda\\RMS.sh";
    a.werkmap = "C:\\Weda";
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = "C:\\Weda\\error.txt";
    a.titel = "RMS";
    a.toets = DriverToets::WedaFout;
    a.resultaatBestand = "C:\\Weda\\error.txt";
    a.succesMelding = V;
    {
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(kCommunicatieMislukt);
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(dc->Voer(a));
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_EQ(log().mid(log().size() - 2),
                  QStringList({"De driver C:\\Weda\\RMS.sh is gestopt zonder het bestand C:\\Weda\\error.txt te maken; '" +
                                   host("C:\\Weda\\RMS.sh") + "' eindigde met afsluitcode 1",
                               A}));
    }
    // Untested: the exit code is the only word of the driver.
    dc->LogMemo->clear();
    // With neither a file to wait for nor a result to test, the same call now depends on the exit
    // code of the script, which is still 1.
    a.wacht = DriverWacht::Geen;
    a.toets = DriverToets::Geen;
    {
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(kCommunicatieMislukt);
        EXPECT_FALSE(dc->Voer(a));
        EXPECT_EQ(log(), QStringList({"De driver C:\\Weda\\RMS.sh: '" + host("C:\\Weda\\RMS.sh") +
                                          "' eindigde met afsluitcode 1",
                                      A}));
    }
    // A display that cannot be opened is a failed run with its reason, not a wait that passes.
    schrijf("C:\\Weda\\RMS.sh", shellDriver("exit 0"));
    // A copy of the current settings, with the title lookup switched to X11. The script now ends
    // with 0, so the display is the one thing left that can make this run fail.
    pel::sys::PlatformSettings s = pel::sys::PlatformSettings::current();
    s.titleBackend = pel::sys::PlatformSettings::TitleBackend::X11;
    pel::sys::PlatformSettings::setCurrent(s);
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":9999");
    dc->LogMemo->clear();
    {
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(kCommunicatieMislukt);
        EXPECT_FALSE(dc->Voer(a));
    }
    qputenv("DISPLAY", display);
    // The title lookup goes back to the registry, where the drivers of these tests put their
    // titles.
    s.titleBackend = pel::sys::PlatformSettings::TitleBackend::Registry;
    pel::sys::PlatformSettings::setCurrent(s);
    EXPECT_EQ(log(), QStringList({"De vensters van de drivers kunnen niet worden bekeken: het beeldscherm ':9999' kan "
                                  "niet worden geopend.",
                                  A}));
}

// No driver is installed here, and each case fails for its own reason before a process exists. The
// reason comes as the line before the failure line, one box is shown, and the journal stays empty.
TEST_F(DriverRun, RunsThatCannotBeMadeFailAtOnceWithALine) {
    DriverInstellingen inst;
    struct Geval {
        const char* naam;
        QString merk;
        QString aantalPlus;
        QString regel;
    } gevallen[] = {
        {"missing driver folder", "W", "2000",
         "De driver C:\\Weda\\RMS kan niet worden gestart: Programma 'C:\\Weda\\RMS' is niet gevonden"},
        // A driver in the base folder, a host folder joined with backslashes: shown in one form.
        {"missing driver in the base folder", "D", "2000",
         "De driver " + basis() + "/kassa/UNIV_DRIVER_IND kan niet worden gestart: Programma '" + basis() +
             "/kassa/UNIV_DRIVER_IND' is niet gevonden"},
        {"AANTALPLUS no whole number", "N", "20 -x", "Ongeldige waarde '20 -x' voor [MAXIMA] AANTALPLUS in Kassa.ini"},
        {"Macchi without address", "I", "2000", "Geen adres van de Macchi-kassa ingesteld ([MACCHI] ADRES in Kassa.ini)"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Set anew for each case, since all of them share one inst. The address of the Macchi till
        // is left empty throughout, which is what the last case needs.
        inst.AantalPlus = g.aantalPlus;
        dc->LogMemo->clear();
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(kCommunicatieMislukt);
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(voerAlle(g.merk, inst));
        // Well under the limit of 20 s from SetUp: a call that cannot be made must not enter any
        // wait.
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_EQ(log().mid(log().size() - 2), QStringList({g.regel, A}));
        EXPECT_TRUE(journaal().isEmpty());
    }
}

// The older DIGI driver's log: every line must begin with "SOK" (one box for several failing
// lines, an empty log passes); a run's own failure line; the delay after the start.
TEST_F(DriverRun, TheOlderDigiLogCheckAndARunsOwnFailureLine) {
    // The log appears whole (written under another name, then renamed): on a busy machine the run
    // could otherwise find the file made and still empty after its delay.
    schrijf("C:\\Driver\\log.sh", "#!/bin/sh\nprintf \"$2\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
    QFile::setPermissions(host("C:\\Driver\\log.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Geval {
        // The doubled backslashes reach the script as the characters \r\n, and its printf turns
        // them into CR LF. "SOK\\r\\nSOK regel 2\\r\\n" thus becomes a log of two lines that both
        // begin with "SOK" and pass; the last case has three failing lines and still gives one
        // box.
        const char* inhoud;
        bool goed;
    } gevallen[] = {{"", true}, {"SOK\\r\\nSOK regel 2\\r\\n", true}, {"SOK\\r\\nSER\\r\\nER\\r\\nSER\\r\\n", false}};
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.inhoud);
        DriverAanroep a;
        a.programma = "C:\\Driver\\log.sh";
        a.werkmap = "C:\\Driver";
        a.wachtBestand = "C:\\Driver\\digidzlog.txt";
        // The call is run twice with the same file. Without this clean-up the second run would
        // find the log of the first and stop waiting before its own was written.
        a.oudeBestanden = {a.wachtBestand};
        a.parameters = "\"" + host(a.wachtBestand) + "\" \"" + g.inhoud + "\"";
        a.wacht = DriverWacht::BestandBestaat;
        // Shortened by the delay scale of SetUp to about 10 ms.
        a.vertraagNaStart = 1000;
        a.toets = DriverToets::DigiLog;
        a.resultaatBestand = a.wachtBestand;
        a.succesMelding = "nulgesteld";
        a.afgebrokenMelding = "NULSTELLEN-COMMUNICATIE AFGEBROKEN!!";
        dc->LogMemo->clear();
        pel::test::ScriptedDialogs dozen;
        if (!g.goed)
            dozen.expectError(kCommunicatieMislukt);
        EXPECT_EQ(dc->Voer(a), g.goed);
        EXPECT_EQ(log().last(), g.goed ? "nulgesteld" : "NULSTELLEN-COMMUNICATIE AFGEBROKEN!!");
        // A run without a failure line of its own leaves the logging of its outcome to the caller.
        a.afgebrokenMelding.clear();
        dc->LogMemo->clear();
        if (!g.goed)
            dozen.expectError(kCommunicatieMislukt);
        EXPECT_EQ(dc->Voer(a), g.goed);
        EXPECT_EQ(log().filter("AFGEBROKEN").size(), 0);
    }
}

// A log with the time (the import windows') may take a run's outcome line without it: the other
// lines of the run keep the time.
TEST_F(DriverRun, TheOutcomeLineWithoutTheTimeWhereTheLogHasIt) {
    // The status file appears whole (written under another name, then renamed), as the run waits
    // only for it to exist.
    schrijf("C:\\Driver\\log.sh", "#!/bin/sh\nprintf \"$2\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
    QFile::setPermissions(host("C:\\Driver\\log.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dc->LogMetTijd = true;
    const QRegularExpression metTijd("^\\d\\d:\\d\\d:\\d\\d weg$");
    for (bool goed : {true, false}) {
        SCOPED_TRACE(goed);
        DriverAanroep a;
        a.programma = "C:\\Driver\\log.sh";
        a.werkmap = "C:\\Driver";
        a.wachtBestand = "C:\\Driver\\status.txt";
        a.oudeBestanden = {a.wachtBestand};
        // Gives the run a line besides its outcome, so that the two can be compared: this one must
        // carry the time and the outcome line must not.
        a.opruimMelding = "weg";
        a.parameters = "\"" + host(a.wachtBestand) + "\" \"" + (goed ? "0000" : "0001") + "\"";
        a.wacht = DriverWacht::BestandBestaat;
        a.toets = DriverToets::TekstOp;
        a.resultaatBestand = a.wachtBestand;
        // The run passes when the status file holds this text; the failing case writes "0001"
        // instead.
        a.tekst = "0000";
        a.succesMelding = "opgehaald";
        a.uitkomstZonderTijd = true;
        dc->LogMemo->clear();
        pel::test::ScriptedDialogs dozen;
        if (!goed)
            dozen.expectError(kCommunicatieMislukt);
        EXPECT_EQ(dc->Voer(a), goed);
        ASSERT_EQ(log().size(), 2);
        EXPECT_TRUE(metTijd.match(log().first()).hasMatch()) << log().first().toStdString();
        // The failure line is not set in this call, so this also shows that its default is the
        // text of A.
        EXPECT_EQ(log().last(), goed ? "opgehaald" : A);
    }
}

// A reading step's clean-ups: before anything else of the run, also one that cannot be made, each
// with its own time rule; a drive that is not mapped holds no old file, and the run goes on to say
// what is wrong.
TEST_F(DriverRun, AReadingStepsCleanUpsComeFirstEachWithItsTimeRule) {
    // Holds the time at 18:30:05, so the log lines can be compared exactly, with their time
    // prefix.
    pel::test::FakeClock klok(QDateTime(QDate(2024, 3, 1), QTime(18, 30, 5)));
    dc->LogMetTijd = true;
    schrijf("C:\\Driver\\log.txt", "oud");
    schrijf("C:\\Driver\\antwoord.dat", "oud");
    DriverAanroep a;
    // The last field says whether the lines of a clean-up carry the time. The first and third
    // switch it off, and the second leaves it out and gets the time by default. The third has no
    // opening text and a file that does not exist, and still logs its closing line, so the three
    // give five lines together.
    a.opruimingenVooraf = {{"Verwijderen oude log", {"C:\\Driver\\log.txt"}, "Oude log is verwijderd", false},
                           {"Verwijderen oud antwoord", {"C:\\Driver\\antwoord.dat", "Q:\\nergens.dat"},
                            "Oud antwoord is verwijderd"},
                           {QString(), {"C:\\Driver\\ontbreekt.dat"}, "Niets te verwijderen", false}};
    // Makes this a call that cannot be run. The clean-ups still happen, and this text follows
    // their lines just before the failure line.
    a.fout = "Ongeldige waarde";
    pel::test::ScriptedDialogs dozen;
    dozen.expectError(kCommunicatieMislukt);
    EXPECT_FALSE(dc->Voer(a));
    EXPECT_FALSE(QFileInfo::exists(host("C:\\Driver\\log.txt")));
    EXPECT_FALSE(QFileInfo::exists(host("C:\\Driver\\antwoord.dat")));
    const QString t = "18:30:05 ";
    EXPECT_EQ(log(), QStringList({"Verwijderen oude log", "Oude log is verwijderd", t + "Verwijderen oud antwoord",
                                  t + "Oud antwoord is verwijderd", "Niets te verwijderen", t + "Ongeldige waarde",
                                  t + A}));
    EXPECT_TRUE(journaal().isEmpty());
}

TEST_F(DriverRun, ARefusedMacchiConnectionFailsThatTillBeforeAnythingRuns) {
    installeerMerk("I", {});
    // A listener on a port chosen by the system is opened and closed again. Its number then
    // belongs to a port on which nothing listens, so the connection is refused at once instead of
    // running into a time limit.
    quint16 poort = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        poort = s.serverPort();
    }
    dc->MacchiPoort = poort;
    DriverInstellingen inst;
    inst.MacchiAdres = "127.0.0.1";
    pel::test::ScriptedDialogs dozen;
    dozen.expectError(kCommunicatieMislukt);
    EXPECT_FALSE(voerAlle("I", inst));
    // The refusal and the failure line are all there is: no clean-up line has been logged, so the
    // probe comes before the clean-up as well as before the driver.
    EXPECT_EQ(log().size(), 2);
    EXPECT_EQ(log().first(),
              QString("Geen verbinding met de Macchi-kassa op 127.0.0.1 (poort %1): de verbinding is geweigerd").arg(poort));
    EXPECT_TRUE(journaal().isEmpty());
}

// A till that waits for the probe to close and one that closes the connection itself at once both
// pass: an accepted connection is the till's answer.
TEST_F(DriverRun, TheMacchiProbeReachesTheListenerBeforeTheTecRun) {
    installeerMerk("I", {});
    QDir().mkpath(host("C:\\Macchi"));
    for (const QStringList& soort : {QStringList{}, QStringList{"--close-at-once"}}) {
        SCOPED_TRACE(soort.join(' ').toStdString());
        QDir(sb.path("journal")).removeRecursively();
        dc->LogMemo->clear();
        // An answer from an earlier run, which must be gone when the TEC driver starts; the
        // "existed" check at the end of the loop depends on it.
        schrijf(kMacchiLog, "oud antwoord dat niet meer telt\r\n");
        QProcess luisteraar;
        luisteraar.start(tillsim(), QStringList{"--macchi-listener", "--port", "0"} + soort);
        ASSERT_TRUE(luisteraar.waitForStarted());
        ASSERT_TRUE(pel::sys::waitUntil([&] { return luisteraar.canReadLine(); }, 5000, 10));
        // The listener was started with port 0 and so gets a free one. Its first output line ends
        // in a colon and the port number, and the probe has to be aimed at that number before the
        // run.
        dc->MacchiPoort = quint16(QString::fromLatin1(luisteraar.readLine()).trimmed().section(':', -1).toUInt());
        DriverInstellingen inst;
        // The spaces are deliberate: an address with blanks around it must work as well.
        inst.MacchiAdres = " 127.0.0.1 ";
        EXPECT_TRUE(voerAlle("I", inst));
        EXPECT_EQ(log(), QStringList({"Verwijderen oude MACCHI-logbestand", "Oude TEC-logbestand is verwijderd", V}));
        // The listener is a process of its own and may write its entry slightly after the run has
        // ended, so the test waits for both entries before it stops the listener.
        ASSERT_TRUE(pel::sys::waitUntil([&] { return journaal().size() == 2; }, 5000, 10));
        luisteraar.terminate();
        luisteraar.waitForFinished(5000);
        QJsonObject probe, tec;
        // The two entries can come in either order, so each is assigned by its profile and not by
        // its position.
        for (const QJsonObject& r : journaal())
            (r["profile"].toString() == "macchi-listener" ? probe : tec) = r;
        EXPECT_EQ(probe["bytes"].toString(), ""); // nothing is sent
        EXPECT_EQ(tec["profile"].toString(), "dcombe32cmd");
        // The times are compared as text. The earlier one shows that the till was reached before
        // the TEC driver started.
        EXPECT_LT(probe["time"].toString(), tec["time"].toString());
        QStringList args;
        for (const QJsonValue& v : tec["arguments"].toArray())
            args << v.toString();
        EXPECT_EQ(args, QStringList({"3", "98", "C:\\TEC\\PLUTEC", "01"}));
        for (const QJsonValue& r : tec["results"].toArray())
            EXPECT_FALSE(r.toObject()["existed"].toBool());
    }
}

TEST_F(DriverRun, TheWaitLimitComesFromKassaIni) {
    struct Geval {
        QByteArray ini;
        int seconden;
        QString regel;
    } gevallen[] = {
        {"", 600, ""},
        {"[COMMUNICATIE]\r\nMAXWACHTTIJD= 45 \r\n", 45, ""},
        {"[COMMUNICATIE]\r\nMAXWACHTTIJD=lang\r\n", 600,
         "Ongeldige waarde 'lang' voor [COMMUNICATIE] MAXWACHTTIJD in Kassa.ini; er wordt 600 seconden gewacht"},
    };
    for (const Geval& g : gevallen) {
        // Written before the object is made, because the limit is already read when the
        // constructor returns. The dc of the fixture exists too early for this.
        pel::test::writeAll(sb.kassaIni(), g.ini);
        DriverCommunicatie d(&venster);
        EXPECT_EQ(d.MaxWachttijd, g.seconden);
        // A call with an error text ends without starting a driver. It serves to bring out the
        // log, in which the complaint about Kassa.ini must come before the call's own line "x".
        DriverAanroep niets;
        niets.fout = "x";
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(kCommunicatieMislukt);
        d.Voer(niets);
        EXPECT_EQ(d.LogMemo->toPlainText().split('\n').first(), g.regel.isEmpty() ? QString("x") : g.regel);
    }
}

TEST(VensterLijst, BeginOrContainWithCaseAndTheHandleKept) {
    pel::test::Sandbox sb;
    const pel::sys::TitleRegistration eigen("Kassa DIGI-Driver");
    // A title registered by this process is listed with the process id as its window id.
    const qint64 pid = QCoreApplication::applicationPid();
    struct Geval {
        QString tekst;
        bool begin;
        QStringList titels;
    } gevallen[] = {
        {"DIGI", false, {"Kassa DIGI-Driver"}},
        {"DIGI", true, {}},
        {"Kassa", true, {"Kassa DIGI-Driver"}},
        {"digi", false, {}},
        {"", true, {"Kassa DIGI-Driver"}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.tekst.toStdString());
        // The list already holds one entry, to show that matches are added behind it. The return
        // value is the size of the whole list: 2 for one match, 1 for none.
        QList<pel::sys::WindowInfo> lijst{{"al in de lijst", 1}};
        EXPECT_EQ(VensterLijst(g.tekst, g.begin, &lijst), 1 + g.titels.size());
        QStringList titels;
        for (qsizetype i = 1; i < lijst.size(); ++i) {
            titels << lijst[i].title;
            EXPECT_EQ(lijst[i].id, quint64(pid));
        }
        EXPECT_EQ(titels, g.titels);
    }
    // "DIGI" does match the registered title, but without a list to fill the answer is 0.
    EXPECT_EQ(VensterLijst("DIGI", false, nullptr), 0);
    // A window without a title gets one made from its id, and the empty search text matches it.
    EXPECT_EQ(pel::sys::matchWindows({{"", 42}}, "", true).first().title, "Window Nr. 42 (Zonder Titel)");
}

// Lines are counted from 1 and come without their CR LF. A line past the end of a readable file is
// empty, while a file that is missing or is a folder gives the fixed failure text, so a caller can
// tell the two apart.
TEST(LeesResultaatRegel, LinesMissingEmptyAndUnreadable) {
    pel::test::Sandbox sb;
    const QString f = sb.writeFile("r.txt", "een\r\ntwee\r\n");
    EXPECT_EQ(LeesResultaatRegel(f, 2), "twee");
    EXPECT_EQ(LeesResultaatRegel(f, 3), "");
    EXPECT_EQ(LeesResultaatRegel(sb.path("weg.txt"), 1), "Communicatie niet gelukt");
    EXPECT_EQ(LeesResultaatRegel(sb.dataDir(), 1), "Communicatie niet gelukt");
}

TEST(DriverLog, HeaderAndLogfileByteForByteOverTwoRuns) {
    pel::test::Sandbox sb;
    pel::test::FakeClock klok(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
    QWidget venster;
    DriverCommunicatie dc(&venster);
    EXPECT_EQ(dc.Logfile, sb.programDir() + "/pelmora.log");
    {
        pel::test::ScriptedDialogs dozen;
        // Nothing has been saved yet, so the button reports an empty or missing log file.
        dozen.expectMessage("Logfile is leeg, of is niet gevonden!");
        dc.ToonLogBitBtnClick();
    }
    dc.LogKop("09:07:03 PLU-MUTATIES EXPORTEREN");
    dc.Log("Verwijderen oude weda-logbestand");
    dc.Log("Caf\u00e9 klaar");
    dc.BewaarLog();
    klok.advance(60000);
    dc.LogKop("09:08:03 PLU-MUTATIES EXPORTEREN");
    // The second save adds its block behind the first and does not repeat the earlier lines. Each
    // block has its own heading with date and time, here one minute later, and ends with an empty
    // line.
    dc.BewaarLog();
    // The file is in a single-byte code page: the é of "Café" is the one byte E9, and the lines
    // end in CR LF.
    const QByteArray sterren(41, '*');
    EXPECT_EQ(pel::test::readAll(dc.Logfile),
              sterren + "\r\nDatum: 05-03-2024  tijd: 09:07:03\r\n" + sterren +
                  "\r\n09:07:03 PLU-MUTATIES EXPORTEREN\r\nVerwijderen oude weda-logbestand\r\nCaf\xe9 klaar\r\n\r\n" +
                  sterren + "\r\nDatum: 05-03-2024  tijd: 09:08:03\r\n" + sterren +
                  "\r\n09:08:03 PLU-MUTATIES EXPORTEREN\r\n\r\n");
}

TEST(DriverLog, TheDelayTimerEndsTheDelayAndTheStateStartsAsTheWindowOpens) {
    pel::test::Sandbox sb;
    QWidget venster;
    DriverCommunicatie dc(&venster);
    EXPECT_TRUE(dc.CommunicatieOK);
    EXPECT_FALSE(dc.VertraagTimer->isActive());
    // isHidden is asked rather than isVisible, because the parent window is not shown here and any
    // child would then count as not visible.
    EXPECT_TRUE(dc.ActiefColorBtn->isHidden());
    EXPECT_EQ(dc.ActiefColorBtn->text(), "communicatie is actief");
    EXPECT_TRUE(dc.TotaalMemo->isHidden());
    EXPECT_TRUE(dc.LogMemo->isReadOnly());
    pel::ui::setDelayScale(0.05);
    QElapsedTimer t;
    t.start();
    dc.Vertraag(1000);
    pel::ui::setDelayScale(1.0);
    // 1000 ms at a scale of 0.05 is 50 ms. The lower bound allows 5 ms for the timer's precision,
    // and the upper one shows that the delay was really shortened.
    EXPECT_GE(t.elapsed(), 45);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(dc.VertraagActief);
    EXPECT_FALSE(dc.VertraagTimer->isActive());
    EXPECT_EQ(dc.StatusBar->panelText(0), "Even wachten!");
}

} // namespace
