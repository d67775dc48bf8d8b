#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pel::sys;

class PathMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = QDir(tmp.path()).canonicalPath();
        QDir(root).mkpath("Mettler/LogFiles");
        QDir(root).mkpath("MX100");
        QFile(root + "/Mettler/PLU.txt").open(QIODevice::WriteOnly);
        mapper.clearDrives();
        mapper.setDrive('c', root);
    }
    QTemporaryDir tmp;
    QString root;
    PathMapper mapper;
};

TEST_F(PathMapperTest, WindowsPathsResolveWithoutRegardToCase) {
    const std::pair<QString, QString> cases[] = {
        {"C:\\mettler\\plu.TXT", "/Mettler/PLU.txt"},
        {"c:\\METTLER\\logfiles\\TransLR.log", "/Mettler/LogFiles/TransLR.log"}, // new file keeps its case
        {"C:\\Nieuw\\Sub\\x.TXT", "/Nieuw/Sub/x.TXT"},                           // new folders too
        {"C:\\Mx100\\", "/MX100/"},
        {"C:\\", "/"},
        {"C:", ""},
        {"C:/Mettler//plu.txt", "/Mettler/PLU.txt"},
        {"C:\\Mettler\\.\\..\\mx100\\DigiU.dat", "/MX100/DigiU.dat"},
        {"C:\\..\\..\\etc\\passwd", "/etc/passwd"}, // never above the drive's folder
    };
    for (const auto& [windows, expected] : cases)
        EXPECT_EQ(mapper.toHost(windows), root + expected) << windows.toStdString();
}

TEST_F(PathMapperTest, HostPathsGetTheSameTreatment) {
    EXPECT_EQ(mapper.toHost(root + "\\mettler\\plu.txt"), root + "/Mettler/PLU.txt");
    EXPECT_EQ(mapper.toHost(root + "/MX100"), root + "/MX100");
    EXPECT_EQ(mapper.toHost("/geen/map/hier"), "/geen/map/hier");
    EXPECT_EQ(mapper.toHost(""), "");
}

TEST_F(PathMapperTest, UnmappedDriveIsAClearError) {
    try {
        mapper.toHost("D:\\Data\\x.db");
        FAIL() << "no error";
    } catch (const PathError& e) {
        EXPECT_TRUE(e.message().contains("D:")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("D:\\Data\\x.db"));
    }
}

// A drive path typed in quotes (as on a command line), whole or in part, is refused with a reason:
// without its drive letter first it would be a host path in the current folder. A host path may
// hold a quote.
TEST_F(PathMapperTest, QuotesInADrivePathAreAClearError) {
    for (const QString& pad : {QString("\"C:\\Program Files\\dec\\digidrv\"\\in\\Send.dat"),
                               QString("C:\\Mettler\\\"plu\".txt")}) {
        try {
            mapper.toHost(pad);
            ADD_FAILURE() << "no error: " << pad.toStdString();
        } catch (const PathError& e) {
            EXPECT_TRUE(e.message().contains("aanhalingstekens")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(pad)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(mapper.toHost("/geen/\"map\"/hier"), "/geen/\"map\"/hier");
}

TEST_F(PathMapperTest, ToWindowsInvertsWherePossible) {
    mapper.setDrive('D', root + "/MX100");
    EXPECT_EQ(mapper.drives(), QStringList({"C:", "D:"}));
    EXPECT_EQ(mapper.toWindows(root + "/Mettler/PLU.txt"), "C:\\Mettler\\PLU.txt");
    EXPECT_EQ(mapper.toWindows(root + "/MX100/a.dat"), "D:\\a.dat"); // the longest match
    EXPECT_EQ(mapper.toWindows(root), "C:\\");
    EXPECT_EQ(mapper.toWindows(root + "x/elders"), root + "x/elders"); // a sibling with the same prefix
    EXPECT_EQ(mapper.toHost(mapper.toWindows(root + "/Mettler/PLU.txt")), root + "/Mettler/PLU.txt");
}

TEST(PlatformSettingsTest, ReadsDrivesRunnerAndTitleBackend) {
    QTemporaryDir tmp;
    const QString ini = tmp.filePath("platform.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Drives]\nc = /srv/drive_c\nD=/mnt/d\nXY=/onzin\n[Programs]\nCompatRunner=wine64 --x\n"
            "DriverLibraryHost = /opt/pelmora/drvhost.exe\n"
            "[Windows]\nTitleBackend=Registry\nTitleRegistry=/run/titels\n");
    f.close();
    qunsetenv("PELMORA_TITLE_REGISTRY");
    const PlatformSettings s = PlatformSettings::load(ini);
    EXPECT_EQ(s.drives.value('C'), "/srv/drive_c");
    EXPECT_EQ(s.drives.value('D'), "/mnt/d");
    EXPECT_EQ(s.drives.size(), 2);
    EXPECT_EQ(s.compatRunner, "wine64 --x");
    EXPECT_EQ(s.driverLibraryHost, "/opt/pelmora/drvhost.exe");
    EXPECT_EQ(s.titleBackend, PlatformSettings::TitleBackend::Registry);
    EXPECT_EQ(s.titleRegistry, "/run/titels");

    const PlatformSettings empty = PlatformSettings::load(tmp.filePath("ontbreekt.ini"));
    EXPECT_TRUE(empty.drives.isEmpty());
    EXPECT_EQ(empty.compatRunner, "wine");
    EXPECT_TRUE(empty.driverLibraryHost.isEmpty());
    EXPECT_EQ(empty.titleBackend, PlatformSettings::TitleBackend::X11);

    qputenv("PELMORA_TITLE_REGISTRY", tmp.path().toUtf8());
    EXPECT_EQ(PlatformSettings::load(tmp.filePath("ontbreekt.ini")).titleBackend,
              PlatformSettings::TitleBackend::Registry);
    qunsetenv("PELMORA_TITLE_REGISTRY");
}
