#include "support/printers.h"
#include "support/sandbox.h"

#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Sandbox, MapsDriveCAndPointsTheSettingsIntoItUntilItEnds) {
    const QByteArray before = qgetenv("PELMORA_PROGRAM_DIR");
    QString root;
    {
        pel::test::Sandbox box;
        root = box.root();
        EXPECT_EQ(qEnvironmentVariable("PELMORA_PROGRAM_DIR"), box.programDir());
        EXPECT_EQ(qEnvironmentVariable("PELMORA_ENGINE_CONFIG"), box.engineConfig());
        box.writeFile("C/Mettler/plu.txt", "1;2\r\n");
        EXPECT_EQ(QFileInfo(pel::sys::hostPath("C:\\METTLER\\PLU.TXT")).canonicalFilePath(),
                  QFileInfo(box.path("C/Mettler/plu.txt")).canonicalFilePath());
        EXPECT_EQ(pel::sys::PlatformSettings::current().titleBackend,
                  pel::sys::PlatformSettings::TitleBackend::Registry);
        EXPECT_EQ(pel::sys::PlatformSettings::current().titleRegistry, box.titleRegistry());
        pel::test::Sandbox second; // a second one in the same test has its own folder
        EXPECT_NE(second.root(), box.root());
    }
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(qgetenv("PELMORA_PROGRAM_DIR"), before);
}
