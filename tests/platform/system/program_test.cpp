#include "platform/system/desktop.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/program.h"
#include "platform/system/wine.h"
#include "support/files.h"
#include "support/recordingdesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

using namespace pel::sys;

TEST(SplitWindowsCommandLine, WindowsRules) {
    const std::pair<QString, QStringList> cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" -i", {"C:\\Program Files\\x.exe", "-i"}},
        {"C:\\dir\\ \"a b\" c", {"C:\\dir\\", "a b", "c"}}, // program: backslashes are plain
        {"p a\\\\b", {"p", "a\\\\b"}},                      // backslashes not before a quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},               // 2n backslashes + quote
        {"p a\\\"b", {"p", "a\"b"}},                        // 2n+1 backslashes + quote
        {"p \"a\\\\\\\"b\"", {"p", "a\\\"b"}},
        {"p \"\"", {"p", ""}},
        {"p \"a \"\"x\"\" b\"", {"p", "a \"x\" b"}},
        {"p -iC:\\Mettler\\plu.txt -oC:\\Mettler\\foutplu.txt",
         {"p", "-iC:\\Mettler\\plu.txt", "-oC:\\Mettler\\foutplu.txt"}},
        {"p ab\"c d\"e", {"p", "abc de"}},
        {"", {}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(splitWindowsCommandLine(line), expected) << line.toStdString();
    EXPECT_EQ(splitWindowsArguments(" "), QStringList());
    EXPECT_EQ(splitWindowsArguments("S 1 0 12 plu.txt"), QStringList({"S", "1", "0", "12", "plu.txt"}));
}

namespace {

using pel::test::readAll;

void writeFile(const QString& path, const QByteArray& bytes, bool executable) {
    pel::test::writeAll(path, bytes);
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// Writes its working folder and each argument on a line of its own into $OUT, then exits with $2
// when given.
const QByteArray kRecorder = "#!/bin/sh\n"
                             "out=\"$RECORD\"\n"
                             "pwd > \"$out.tmp\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                             "mv \"$out.tmp\" \"$out\"\n"
                             "exit ${CODE:-0}\n";

} // namespace

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = QDir(tmp.path()).canonicalPath();
        QDir(root).mkpath("Tools");
        QDir(root).mkpath("Werk Map");
        record = root + "/record.txt";
        qputenv("RECORD", record.toUtf8());
        qunsetenv("CODE");
        PlatformSettings::setCurrent(PlatformSettings());
        PathMapper::instance().clearDrives();
        PathMapper::instance().setDrive('C', root);
        writeFile(root + "/Tools/Driver.sh", kRecorder, true);
        desktop = std::make_unique<pel::test::RecordingDesktop>();
    }
    void TearDown() override { desktop.reset(); }

    QStringList recorded() { return QString::fromUtf8(readAll(record)).split('\n', Qt::SkipEmptyParts); }

    QTemporaryDir tmp;
    QString root, record;
    std::unique_ptr<pel::test::RecordingDesktop> desktop;
};

TEST_F(ProgramTest, StartAndWaitPassesArgumentsFolderAndExitCode) {
    qputenv("CODE", "3");
    const int code =
        startAndWait("C:\\TOOLS\\driver.sh", "-iC:\\Mettler\\plu.txt \"twee woorden\" a\\\"b $HOME;x",
                     "c:\\werk map", ShowMode::Normal, 10000);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(recorded(), QStringList({root + "/Werk Map", "-iC:\\Mettler\\plu.txt", "twee woorden", "a\"b",
                                       "$HOME;x"})); // no shell saw the parameters
}

TEST_F(ProgramTest, StartProgramDoesNotWait) {
    writeFile(root + "/Tools/slow.sh", "#!/bin/sh\nsleep 1\necho klaar > \"$RECORD\"\n", true);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(startProgram("C:\\Tools\\slow.sh", " ", "C:\\Tools"));
    EXPECT_LT(t.elapsed(), 900);
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(record); }, 10000));
}

// A program that hands its work to another and ends is at work until that one has ended too; a
// program started elsewhere with the same environment is not counted.
TEST_F(ProgramTest, AtWorkWhileAProgramItStartedRuns) {
    writeFile(root + "/Tools/handoff.sh",
              "#!/bin/sh\n(sleep 1.5; echo klaar > \"$RECORD\") </dev/null >/dev/null 2>&1 &\nexit 0\n", true);
    writeFile(root + "/Tools/quick.sh", "#!/bin/sh\nexit 0\n", true);
    QProcess stranger; // with this process's environment, not a start of ours
    stranger.start("sleep", {"5"});
    ASSERT_TRUE(stranger.waitForStarted());
    qint64 handoff = 0, quick = 0;
    ASSERT_TRUE(startProgram("C:\\Tools\\handoff.sh", "", "C:\\Tools", ShowMode::Normal, &handoff));
    ASSERT_TRUE(startProgram("C:\\Tools\\quick.sh", "", "C:\\Tools", ShowMode::Normal, &quick));
    ASSERT_TRUE(waitUntil([&] { return !processRunning(handoff) && !processRunning(quick); }, 5000));
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_TRUE(programAtWork(handoff)) << "the program it started still runs";
    EXPECT_TRUE(waitUntil([&] { return !programAtWork(quick); }, 1000)) << "nothing of it is left";
    EXPECT_TRUE(waitUntil([&] { return !programAtWork(handoff); }, 10000));
    EXPECT_TRUE(QFile::exists(record)) << "at work until the handed-off program had ended";
    EXPECT_FALSE(programAtWork(handoff));
    stranger.kill();
    stranger.waitForFinished();
}

// Wine's own programs that outlive a start do not keep it at work; its command interpreter, which
// runs a batch file and ends with it, does.
TEST_F(ProgramTest, AtWorkCountsWinesCommandInterpreterNotItsServices) {
    writeFile(root + "/Tools/wine.sh",
              "#!/bin/bash\n"
              "(exec -a 'C:\\windows\\system32\\services.exe' sleep 30) </dev/null >/dev/null 2>&1 &\n"
              "echo $! > \"$RECORD\"\n"
              "(exec -a 'C:\\windows\\system32\\cmd.exe' sleep 1.5) </dev/null >/dev/null 2>&1 &\n"
              "exit 0\n",
              true);
    qint64 pid = 0;
    ASSERT_TRUE(startProgram("C:\\Tools\\wine.sh", "", "C:\\Tools", ShowMode::Normal, &pid));
    ASSERT_TRUE(waitUntil([&] { return !processRunning(pid) && QFile::exists(record); }, 5000));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 services = f.readAll().trimmed().toLongLong();
    ASSERT_GT(services, 0);
    EXPECT_TRUE(programAtWork(pid)) << "the batch file's interpreter still runs";
    EXPECT_TRUE(waitUntil([&] { return !programAtWork(pid); }, 10000)) << "services.exe counted";
    EXPECT_TRUE(processRunning(services));
    ::kill(pid_t(services), SIGKILL);
}

TEST_F(ProgramTest, RoutesByKindOfFile) {
    // A script that is not marked executable runs with the interpreter of its first line.
    writeFile(root + "/Tools/plain.sh", kRecorder, false);
    EXPECT_EQ(startAndWait("C:\\Tools\\plain.sh", "x", ""), 0);
    EXPECT_EQ(recorded().mid(1), QStringList({"x"}));

    // A native program under a Windows name runs directly.
    writeFile(root + "/Tools/TransLR.exe", kRecorder, true);
    EXPECT_EQ(startAndWait("C:\\Tools\\TransLR.exe", "-ia", ""), 0);
    EXPECT_EQ(recorded().mid(1), QStringList({"-ia"}));

    // A Windows program goes through the compatibility runner, the file as its first argument.
    PlatformSettings s; // never the user's own settings
    s.compatRunner = root + "/Tools/Driver.sh --runner";
    PlatformSettings::setCurrent(s);
    writeFile(root + "/Tools/Omzet.bat", "@echo off\r\n", false);
    writeFile(root + "/Tools/Win.exe", "MZ\x90\x00", false);
    EXPECT_EQ(startAndWait("C:\\tools\\omzet.BAT", "", ""), 0);
    EXPECT_EQ(recorded().mid(1), QStringList({"--runner", root + "/Tools/Omzet.bat"}));
    EXPECT_TRUE(startProgram("C:\\tools\\win.exe", "a b", "C:\\"));
    EXPECT_TRUE(waitUntil([&] { return recorded().size() == 5; }, 10000));
    EXPECT_EQ(recorded().mid(1), QStringList({"--runner", root + "/Tools/Win.exe", "a", "b"}));
    EXPECT_EQ(startAndWait("C:\\Tools\\win", "", ""), 0); // the extension may be left out
    EXPECT_EQ(recorded().mid(1), QStringList({"--runner", root + "/Tools/Win.exe"}));
    PlatformSettings::setCurrent(PlatformSettings());

    // Documents and URLs go to the desktop.
    writeFile(root + "/Tools/Lijst.csv", "a;b\r\n", false);
    EXPECT_TRUE(startProgram("C:\\Tools\\lijst.csv", "", ""));
    EXPECT_TRUE(startProgram("https://example.org/x", "", ""));
    ASSERT_EQ(desktop->opened.size(), 2);
    EXPECT_EQ(desktop->opened[0], QUrl::fromLocalFile(root + "/Tools/Lijst.csv"));
    EXPECT_EQ(desktop->opened[1], QUrl("https://example.org/x"));
}

namespace {

// The head of a Windows program as far as the program start looks: an MZ header pointing at a PE
// header whose optional header names the subsystem (2 windows, 3 console).
QByteArray peHead(int subsystem) {
    QByteArray b(0x40 + 4 + 20 + 96, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[0x3C] = 0x40;
    b.replace(0x40, 4, QByteArray("PE\0\0", 4));
    b[0x40 + 4 + 20 + 68] = char(subsystem);
    return b;
}

} // namespace

// Under wine every Windows program starts in the installation's prefix with quiet debug output, in
// the started process's environment only; the file as its drive path, a batch file through wine's
// command interpreter, a console program through "start /wait" (a console window titled with its
// path); a real program is taken before a substitute of its name without extension.
TEST_F(ProgramTest, WindowsProgramsUnderWine) {
    const QString bin = root + "/bin";
    QDir(root).mkpath("bin");
    // Its command interpreter, which the program start keeps running beside, reads until its end.
    writeFile(bin + "/wine", "#!/bin/sh\n"
                             "if [ \"$1\" = cmd ]; then exec cat > /dev/null; fi\n"
                             "{ pwd; printf '%s\\n' \"$WINEPREFIX\" \"$WINEDEBUG\" \"$WINEDLLOVERRIDES\";"
                             " for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$RECORD.tmp\"\n"
                             "mv \"$RECORD.tmp\" \"$RECORD\"\nexit ${CODE:-0}\n",
              true);
    QDir(root).mkpath("Wine");
    QDir(root).mkpath("MX100");
    QDir(root).mkpath("Mettler");
    QDir(root).mkpath("BIZERBA");
    QDir(root).mkpath("Program Files/Tec/DCOMbe32");
    QTemporaryDir elders;
    writeFile(root + "/MX100/rt_comms.exe", peHead(2), false);
    writeFile(root + "/MX100/rt_comms", kRecorder, true); // a substitute beside the real program
    writeFile(root + "/Mettler/TransLR.exe", peHead(3), false);
    writeFile(root + "/BIZERBA/SEND.BAT", "@echo off\r\n", false);
    writeFile(root + "/Program Files/Tec/DCOMbe32/DCombe32cmd.exe", peHead(2), false);
    const QString buiten = QDir(elders.path()).canonicalPath();
    writeFile(buiten + "/los.exe", peHead(2), false);
    PlatformSettings s;
    s.compatRunner = bin + "/wine";
    s.winePrefix = root + "/Wine";
    PlatformSettings::setCurrent(s);

    const struct {
        const char* file;
        const char* params;
        QStringList arguments;
    } cases[] = {
        {"c:\\mx100\\RT_COMMS", "", {"C:\\MX100\\rt_comms.exe"}},
        {"C:\\Mettler\\TransLR.exe", "-iC:\\Mettler\\plu.txt -oC:\\Mettler\\foutplu.txt",
         {"start", "/wait", "C:\\Mettler\\TransLR.exe", "-iC:\\Mettler\\plu.txt", "-oC:\\Mettler\\foutplu.txt"}},
        {"C:\\BIZERBA\\SEND.BAT", "", {"cmd", "/c", "C:\\BIZERBA\\SEND.BAT"}},
        {"C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe", "4 98 \"C:\\TEC\\PLU TEC\" 04",
         {"C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe", "4", "98", "C:\\TEC\\PLU TEC", "04"}},
    };
    for (const auto& c : cases) {
        const LaunchPlan plan = planLaunch(c.file, c.params, "C:\\MX100");
        EXPECT_EQ(plan.error, "") << c.file;
        EXPECT_EQ(plan.program, bin + "/wine") << c.file;
        EXPECT_EQ(plan.arguments, c.arguments) << c.file;
        EXPECT_EQ(plan.workDir, root + "/MX100") << c.file;
        EXPECT_EQ(plan.environment, QStringList({"WINEPREFIX=" + root + "/Wine", "WINEDEBUG=-all",
                                                 "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"}))
            << c.file;
    }
    // A program on no drive goes by wine's drive of the host's root.
    EXPECT_EQ(planLaunch(buiten + "/los.exe", "", "").arguments, QStringList({"Z:" + QString(buiten).replace('/', '\\') + "\\los.exe"}));

    // Started: the environment reaches the program only, and its end is told with its exit code.
    const QByteArray ownDebug = qgetenv("WINEDEBUG");
    qint64 pid = 0;
    QString error;
    qputenv("CODE", "1");
    ASSERT_TRUE(startProgram("C:\\MX100\\rt_comms", "a \"b c\"", "C:\\MX100", ShowMode::Normal, &pid, &error));
    qunsetenv("CODE");
    EXPECT_TRUE(waitUntil([&] { return !processRunning(pid); }, 10000));
    EXPECT_EQ(recorded(), QStringList({root + "/MX100", root + "/Wine", "-all",
                                       "mscoree,mshtml=;winemenubuilder.exe=d", "C:\\MX100\\rt_comms.exe", "a",
                                       "b c"}));
    EXPECT_EQ(qgetenv("WINEDEBUG"), ownDebug);
    const ProcessEnd end = processEnd(pid);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(end.describe(), "'" + bin + "/wine' eindigde met afsluitcode 1");
    EXPECT_FALSE(processEnd(1).ended); // not one of ours

    // Bad settings, each a message that says what to mend.
    const struct {
        const char* runner;
        QString prefix;
        const char* file;
        const char* message;
    } bad[] = {
        {"/geen/wine", root + "/Wine", "C:\\MX100\\rt_comms.exe", "Het programma '/geen/wine' dat Windows-programma's"},
        {"wine-bestaat-niet-hier", root + "/Wine", "C:\\MX100\\rt_comms.exe", "Het programma 'wine-bestaat-niet-hier'"},
        {nullptr, root + "/MX100/rt_comms.exe", "C:\\MX100\\rt_comms.exe", "is geen map"},
        {nullptr, root + "/GeenWine", "C:\\MX100\\rt_comms.exe", "bestaat niet"},
        {nullptr, root + "/Wine", "C:\\PROGRA~1\\Tec\\DCOMbe32\\DCOMBE~1.EXE", "korte (8.3) vorm"},
    };
    for (const auto& b : bad) {
        PlatformSettings t = s;
        if (b.runner)
            t.compatRunner = b.runner;
        t.winePrefix = b.prefix;
        PlatformSettings::setCurrent(t);
        error.clear();
        EXPECT_FALSE(startProgram(b.file, "", "", ShowMode::Normal, nullptr, &error)) << b.message;
        EXPECT_TRUE(error.contains(b.message)) << error.toStdString();
    }
    stopWineHelper();
    PlatformSettings::setCurrent(PlatformSettings());
}

TEST_F(ProgramTest, FailuresAreReportedNotThrown) {
    const struct {
        const char* file;
        const char* workDir;
    } cases[] = {
        {"C:\\Tools\\ontbreekt.exe", ""},     {"Z:\\Tools\\driver.sh", ""}, // unmapped drive
        {"C:\\Tools\\driver.sh", "C:\\geen"},                               // missing working folder
        {"C:\\Tools\\driver.sh", "Q:\\"},                                   // unmapped working folder
        {"geen-programma-met-deze-naam", ""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(startProgram(c.file, "", c.workDir)) << c.file << " in " << c.workDir;
        EXPECT_EQ(startAndWait(c.file, "", c.workDir), -1) << c.file << " in " << c.workDir;
    }
    EXPECT_EQ(startAndWaitCommandLine(""), -1);
    EXPECT_TRUE(desktop->opened.isEmpty());
}

TEST_F(ProgramTest, CommandLineAndTimeOut) {
    EXPECT_EQ(startAndWaitCommandLine("\"" + root + "/Tools/Driver.sh\" een \"twee drie\""), 0);
    EXPECT_EQ(recorded().mid(1), QStringList({"een", "twee drie"}));
    // In a working folder of its own (a Windows path, mapped), with the program's exit code.
    qputenv("CODE", "3");
    EXPECT_EQ(startAndWaitCommandLine("C:\\Tools\\Driver.sh a", ShowMode::Normal, -1, "C:\\Werk Map\\"), 3);
    EXPECT_EQ(recorded(), QStringList({root + "/Werk Map", "a"}));
    qunsetenv("CODE");

    writeFile(root + "/Tools/hangt.sh", "#!/bin/sh\nexec sleep 30\n", true);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(startAndWait("C:\\Tools\\hangt.sh", "", "", ShowMode::Hidden, 300), -1);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(WaitUntil, TimesOutWithoutSpinningAndKeepsEventsFlowing) {
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    int polls = 0;
    EXPECT_FALSE(waitUntil([&] { return ++polls < 0; }, 400, 50));
    const qint64 elapsed = t.elapsed();
    EXPECT_GE(elapsed, 400);
    EXPECT_LT(elapsed, 2000);
    EXPECT_LE(polls, 12);
    EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.2);

    // A timer fires while waiting: the event loop runs between polls.
    bool fired = false;
    QTimer::singleShot(100, [&] { fired = true; });
    EXPECT_TRUE(waitUntil([&] { return fired; }, -1));

    EXPECT_TRUE(waitUntil([] { return true; }, 0));
}
