#include "platform/system/desktop.h"
#include "platform/system/paths.h"
#include "platform/system/registry.h"
#include "support/recordingdesktop.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pel::sys;

namespace {

class CountingRestart : public RestartService {
public:
    int* count;
    explicit CountingRestart(int* c) : count(c) {}
    void restartMachine() override { ++*count; }
};

} // namespace

TEST(Desktop, OpensPathsAsOneArgumentAndUrlsAsTheyAre) {
    QTemporaryDir tmp;
    const QString root = QDir(tmp.path()).canonicalPath();
    QDir(root).mkpath("Mijn Map");
    PathMapper::instance().clearDrives();
    PathMapper::instance().setDrive('C', root);
    pel::test::RecordingDesktop desktop;

    EXPECT_TRUE(openWithDesktop("C:\\mijn map\\Lijst & co.txt"));
    EXPECT_TRUE(openWithDesktop("mailto:kantoor@example.org"));
    EXPECT_TRUE(showTextFile("c:\\MIJN MAP\\Kassa.log"));
    EXPECT_FALSE(openWithDesktop("X:\\niet gekoppeld.txt"));
    desktop.answer = false;
    EXPECT_FALSE(openWithDesktop("https://example.org"));

    ASSERT_EQ(desktop.opened.size(), 3);
    EXPECT_EQ(desktop.opened[0].toLocalFile(), root + "/Mijn Map/Lijst & co.txt");
    EXPECT_EQ(desktop.opened[1], QUrl("mailto:kantoor@example.org"));
    EXPECT_EQ(desktop.shown, QStringList({root + "/Mijn Map/Kassa.log"}));
}

TEST(Desktop, RestartGoesThroughTheSeam) {
    int count = 0;
    auto previous = setRestartService(std::make_unique<CountingRestart>(&count));
    restartMachine();
    EXPECT_EQ(count, 1);
    setRestartService(std::move(previous));
    restartMachine(); // the built-in one only logs
    EXPECT_EQ(count, 1);
    EXPECT_EQ(is64BitSystem(), sizeof(void*) == 8);
}

TEST(Registry, PerUserValuesSurviveANewStore) {
    QTemporaryDir tmp;
    RegistryStore::setDefaultLocation(tmp.filePath("registry.ini"));
    {
        RegistryStore printers;
        EXPECT_EQ(printers.readString("DiversenPrinter", "leeg"), "leeg");
        EXPECT_EQ(printers.readInteger("DiversenPrinterBak", 0), 0);
        printers.writeString("DiversenPrinter", "Standaard printer");
        printers.writeInteger("DiversenPrinterBak", 260);
        printers.writeString("DiversenPrinterBakNaam", "Lade 2");
    }
    RegistryStore again;
    EXPECT_EQ(again.fileName(), tmp.filePath("registry.ini"));
    EXPECT_EQ(again.readString("DiversenPrinter"), "Standaard printer");
    EXPECT_EQ(again.readInteger("DiversenPrinterBak", 0), 260);
    EXPECT_EQ(again.readInteger("DiversenPrinterBakNaam", -1), -1);
    EXPECT_FALSE(RegistryStore("Ander").valueExists("DiversenPrinter"));
    again.deleteValue("DiversenPrinterBakNaam");
    EXPECT_FALSE(RegistryStore().valueExists("DiversenPrinterBakNaam"));
    RegistryStore::setDefaultLocation(QString());
}
