#include "platform/system/desktop.h"
#include "platform/system/paths.h"
#include "platform/system/registry.h"
#include "support/recordingdesktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace pel::sys;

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

// The built-in desktop hands the file to xdg-open; it opened nothing without a desktop session,
// without the opener, or where the opener ends with an error, and the caller hears so.
TEST(Desktop, TheOpenerSaysWhenNothingOpensTheFile) {
    QTemporaryDir tmp;
    const QString root = QDir(tmp.path()).canonicalPath();
    PathMapper::instance().clearDrives();
    PathMapper::instance().setDrive('C', root);
    QDir(root).mkpath("bin");
    {
        QFile log(root + "/Kassa.log");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("regel\r\n");
    }
    const auto opener = [&](const QByteArray& script) {
        QFile f(root + "/bin/xdg-open");
        f.remove();
        if (script.isEmpty())
            return;
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH"), display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY"), hadWayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    qputenv("PATH", QFile::encodeName(root + "/bin"));
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":99");
    struct Case {
        const char* what;
        QByteArray script;
        bool display;
        bool opened;
    } cases[] = {
        {"an opener that opens", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg\"\nexit 0\n", true, true},
        {"an opener that finds nothing to open with", "#!/bin/sh\nexit 3\n", true, false},
        {"no opener", "", true, false},
        {"no desktop session", "#!/bin/sh\nexit 0\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opener(c.script);
        if (c.display)
            qputenv("DISPLAY", ":99");
        else
            qunsetenv("DISPLAY");
        EXPECT_EQ(showTextFile("C:\\kassa.LOG"), c.opened);
    }
    QFile arg(root + "/bin/xdg-open.arg");
    ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
    EXPECT_EQ(arg.readAll(), QFile::encodeName(root + "/Kassa.log"));
    qputenv("PATH", path);
    hadDisplay ? qputenv("DISPLAY", display) : qunsetenv("DISPLAY");
    hadWayland ? qputenv("WAYLAND_DISPLAY", wayland) : qunsetenv("WAYLAND_DISPLAY");
}

TEST(Desktop, Is64BitSystem) {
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
