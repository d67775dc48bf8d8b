// Windows programs under real wine: the prefix of an installation, the drive paths and batch files
// of the program start and wine's own short names. Wine is part of the setup (scripts/setup), so a
// machine without it fails these tests. They share the test run's one initialised prefix (about
// 700 MB), that of the drivers' wine tests.
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/program.h"
#include "platform/system/wine.h"
#include "support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pel::sys;

TEST(WinePrefixLayout, BadFoldersGiveClearMessages) {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    QDir(root).mkpath("C");
    QDir(root).mkpath("Elders");
    QDir(root).mkpath("D");
    pel::test::writeAll(root + "/bestand", "x");
    QString error;

    // A good layout: drive_c is the installation's C, the other drives are in dosdevices.
    WinePrefixLayout good{root + "/Wine", root + "/C", {{'C', root + "/C"}, {'D', root + "/D"}}};
    ASSERT_TRUE(layOutWinePrefix(good, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(root + "/Wine/drive_c").canonicalFilePath(), QFileInfo(root + "/C").canonicalFilePath());
    EXPECT_EQ(QFileInfo(root + "/Wine/dosdevices/d:").symLinkTarget(), root + "/D");
    EXPECT_EQ(QFileInfo(root + "/Wine/dosdevices/c:").canonicalFilePath(), QFileInfo(root + "/C").canonicalFilePath());
    EXPECT_EQ(QFileInfo(root + "/Wine/dosdevices/z:").symLinkTarget(), "/"); // as wine makes them
    // Again, with a drive moved: the same prefix, the drive pointed at its new folder.
    good.otherDrives['D'] = root + "/Elders";
    ASSERT_TRUE(layOutWinePrefix(good, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(root + "/Wine/dosdevices/d:").symLinkTarget(), root + "/Elders");

    const struct {
        WinePrefixLayout layout;
        const char* message;
    } bad[] = {
        {{root + "/bestand", root + "/C", {}}, "is een bestand, geen map"},
        {{root + "/Wine", root + "/Elders", {}}, "is niet station C van de installatie"},
        {{root + "/Nieuw", root + "/GeenC", {}}, "bestaat niet"},
    };
    for (const auto& b : bad) {
        error.clear();
        EXPECT_FALSE(layOutWinePrefix(b.layout, &error)) << b.message;
        EXPECT_TRUE(error.contains(b.message)) << error.toStdString();
    }
    EXPECT_FALSE(winePrefixInitialised(root + "/Wine"));
}

namespace {

// The one prefix of the test run: that of the installation made by the drivers' wine tests
// (tests/driverdubbel, their fixture test WineInstallatie), whose drive C these tests use too.
struct SharedPrefix {
    QString prefix, driveC;
};

SharedPrefix sharedPrefix() {
    const QString installatie = qEnvironmentVariable("PELMORA_WINE_TEST_DIR") + "/inst";
    return {installatie + "/Wine", installatie + "/C"};
}

class WineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable("wine").isEmpty())
            << "wine is not installed (scripts/setup installs it)";
        ASSERT_FALSE(qEnvironmentVariable("PELMORA_WINE_TEST_DIR").isEmpty());
        const SharedPrefix s = sharedPrefix();
        ASSERT_TRUE(winePrefixInitialised(s.prefix))
            << s.prefix.toStdString() << ": the fixture test WineInstallatie makes it";
        PlatformSettings settings;
        settings.compatRunner = "wine";
        settings.winePrefix = s.prefix;
        settings.drives.insert('C', s.driveC);
        PlatformSettings::setCurrent(settings);
        PathMapper::instance().reload();
    }
    void TearDown() override {
        stopWineHelper();
        PlatformSettings::setCurrent(PlatformSettings());
        PathMapper::instance().clearDrives();
    }
};

} // namespace

// A batch file runs through wine's command interpreter in its working folder as a drive path, a
// parameter with blanks as one; nothing of wine lands in the user's home.
TEST_F(WineTest, BatchFileInDrivePathWithBlanks) {
    const QString c = sharedPrefix().driveC;
    QDir(c).mkpath("Bizerba Map");
    pel::test::writeAll(c + "/Bizerba Map/Send.bat",
                        "@echo off\r\necho %CD%> uit.txt\r\necho %1>> uit.txt\r\necho %~2>> uit.txt\r\nexit /b 3\r\n");
    QFile::remove(c + "/Bizerba Map/uit.txt");
    QTemporaryDir home;
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    EXPECT_EQ(startAndWait("C:\\BIZERBA MAP\\send.bat", "een \"twee drie\"", "C:\\Bizerba Map", ShowMode::Normal,
                           120000),
              3);
    qputenv("HOME", ownHome);
    EXPECT_EQ(pel::test::readAll(c + "/Bizerba Map/uit.txt"), "C:\\Bizerba Map\r\neen\r\ntwee drie\r\n");
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.config/menus"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/share/applications"));
}

// Wine's own short names, from one interpreter that stays: the same as winepath gives, kept, and
// the path itself where wine has none.
TEST_F(WineTest, ShortNamesAsWineGivesThem) {
    const QString c = sharedPrefix().driveC;
    QDir(c).mkpath("Program Files/Proef/DCOMbe32");
    pel::test::writeAll(c + "/Program Files/Proef/DCOMbe32/DCombe32cmd.exe", "MZ");
    const QString path = "C:\\Program Files\\Proef\\DCOMbe32\\DCombe32cmd.exe";

    QProcess winepath;
    QProcessEnvironment env = wineEnvironment(PlatformSettings::current());
    winepath.setProcessEnvironment(env);
    winepath.start("winepath", {"-s", path});
    ASSERT_TRUE(winepath.waitForFinished(120000));
    const QString expected = QString::fromLocal8Bit(winepath.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_NE(expected, path);

    EXPECT_EQ(wineShortPath(path), expected);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(wineShortPath("c:\\program files\\PROEF\\DCOMbe32\\DCombe32cmd.exe"), expected); // kept
    EXPECT_EQ(wineShortPath("C:\\Program Files\\Proef"), expected.section('\\', 0, 2));           // asked
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(wineShortPath("C:\\MX100\\rt_comms.exe"), "C:\\MX100\\rt_comms.exe"); // not there
    EXPECT_EQ(wineShortPath("C:\\Program Files\\100% \"x\""), "C:\\Program Files\\100% \"x\""); // not asked
    EXPECT_EQ(wineShortPath("/geen/station"), "/geen/station");

    // On the command line only: the program is found by its long path and started by its short one.
    const LaunchPlan plan = planLaunch(path, "4 98", "", LaunchOptions{true});
    EXPECT_EQ(plan.arguments, QStringList({expected, "4", "98"}));
}
