#include "platform/system/desktop.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/program.h"
#include "support/files.h"
#include "support/recordingdesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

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
