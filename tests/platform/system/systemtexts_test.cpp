// What the user reads of the system's failures: Dutch reasons for error numbers, files, processes
// and sockets, and every path in one form, the drive form where a drive holds it, in the messages
// of the text files, the ini files and the engine.
#include "platform/db/errors.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/socketerrors.h"
#include "platform/text/systemerrors.h"
#include "platform/text/textfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using pel::text::shownPath;

namespace {

class SystemTexts : public ::testing::Test {
protected:
    void SetUp() override {
        root = QDir(tmp.path()).canonicalPath();
        QDir(root).mkpath("C/Csv");
        pel::sys::PathMapper::instance().clearDrives();
        pel::sys::PathMapper::instance().setDrive('C', root + "/C");
    }
    void TearDown() override { pel::sys::PathMapper::instance().clearDrives(); }
    QTemporaryDir tmp;
    QString root;
};

} // namespace

TEST_F(SystemTexts, EveryPathIsShownInOneForm) {
    const std::pair<QString, QString> cases[] = {
        {root + "/C/Csv/plu.txt", "C:\\Csv\\plu.txt"},
        {root + "/C\\Csv\\plu.txt", "C:\\Csv\\plu.txt"}, // a host folder joined with backslashes
        {"c:/Csv/plu.txt", "c:\\Csv\\plu.txt"}, // a drive path as it was given
        {"C:\\Csv\\plu.txt", "C:\\Csv\\plu.txt"},
        {root + "/C", "C:\\"},
        {root + "/basis\\kassa\\UNIV_DRIVER_IND", root + "/basis/kassa/UNIV_DRIVER_IND"}, // on no drive
        {"/opt//shop/./kassa/", "/opt/shop/kassa"},
        {"", ""},
    };
    for (const auto& [path, shown] : cases) {
        EXPECT_EQ(pel::sys::displayPath(path), shown) << path.toStdString();
        EXPECT_EQ(shownPath(path), shown) << path.toStdString();
    }
}

// The file layers' messages: the path as the user knows it and the reason in Dutch.
TEST_F(SystemTexts, FileFailuresNameTheDrivePathAndTheReasonInDutch) {
    const QString csv = root + "/C/Csv";
    QDir().mkpath(csv + "/een map.txt");
    const auto failure = [](const std::function<void()>& act) {
        try {
            act();
        } catch (const pel::text::TextFileError& e) {
            return e.message();
        } catch (const pel::sys::IniError& e) {
            return e.message();
        }
        return QString("geen fout");
    };
    EXPECT_EQ(failure([&] { pel::text::writeTextLines(csv + "/geen/plu.txt", {"x"}); }),
              "Bestand 'C:\\Csv\\geen\\plu.txt' kan niet worden geschreven: het bestand of de map bestaat niet");
    EXPECT_EQ(failure([&] { pel::text::readTextLines(csv + "/weg.txt"); }),
              "Bestand 'C:\\Csv\\weg.txt' kan niet worden gelezen: het bestand of de map bestaat niet");
    EXPECT_EQ(failure([&] { pel::text::TextFileWriter w(csv + "/geen/plu.txt"); }),
              "Bestand 'C:\\Csv\\geen\\plu.txt' kan niet worden geschreven: het bestand of de map bestaat niet");
    EXPECT_EQ(failure([&] { pel::text::writeTextLines(csv + "/een map.txt", {"x"}); }),
              "Bestand 'C:\\Csv\\een map.txt' kan niet worden geschreven: het is een map, geen bestand");
    EXPECT_EQ(failure([&] {
                  pel::sys::IniFile ini(csv + "/geen/Kassa.ini");
                  ini.writeString("KEY", "Datum", "1");
              }),
              "Instellingenbestand 'C:\\Csv\\geen\\Kassa.ini' kan niet worden geschreven: het bestand of de map "
              "bestaat niet");
    EXPECT_EQ(pel::db::TableMissing(csv + "/art.DB").message(), "De tabel bestaat niet.\nTabel: C:\\Csv\\art.DB");
    EXPECT_EQ(pel::db::RecordLocked(csv + "/art.DB", "JAN").message(),
              "Het record is in gebruik bij een andere gebruiker.\nTabel: C:\\Csv\\art.DB\nGebruiker: JAN");
    EXPECT_EQ(pel::db::KeyViolation().message(), "Er bestaat al een record met deze sleutel.");
}

TEST(SystemReasons, ErrorNumbersProcessesAndSocketsInDutch) {
    const std::pair<int, const char*> numbers[] = {
        {ENOENT, "het bestand of de map bestaat niet"},
        {EACCES, "geen toegang (onvoldoende rechten)"},
        {ENOSPC, "de schijf is vol"},
        {ECONNREFUSED, "de verbinding is geweigerd"},
        {EROFS, "de schijf kan alleen worden gelezen"},
        {4095, "systeemfout 4095"},
    };
    for (const auto& [number, text] : numbers)
        EXPECT_EQ(pel::text::errnoText(number), text) << number;

    QProcess missing;
    missing.start("/geen/programma/hier", {});
    EXPECT_FALSE(missing.waitForStarted(5000));
    EXPECT_EQ(pel::text::processErrorText(missing), "het programma kan niet worden gestart: het bestand of de map bestaat niet");

    EXPECT_EQ(pel::sys::socketErrorText(QAbstractSocket::RemoteHostClosedError),
              "de andere kant heeft de verbinding verbroken");
    EXPECT_EQ(pel::sys::socketErrorText(QAbstractSocket::HostNotFoundError), "het adres is niet gevonden");
}
