// The folder of a company's head-office batch files.
#include "core/hoofdkantoorbatch.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

TEST(BatchMapHoofdkantoor, EenMapPerBedrijfOnderBinOfOnderDeIngesteldeMap) {
    pel::test::Sandbox s;
    const QString basis = s.makeDir("basis");
    s.makeDir("basis/BIN");
    struct Geval {
        const char* instelling; // nullptr: no key
        int bedrijf;
        QString verwacht;
    };
    const Geval gevallen[] = {
        {nullptr, 7, basis + "/BIN/7"}, // "bin" found without regard to case
        {"", 12, basis + "/BIN/12"},
        {"  ", 3, basis + "/BIN/3"},
        {"C:\\Filiaal\\Batch\\", 3, s.driveC() + "/Filiaal/Batch/3"},
        {"C:\\Filiaal\\Batch", 3, s.driveC() + "/Filiaal/Batch/3"},
        {"Q:\\Nergens", 3, QString()}, // a drive this machine does not map
        {nullptr, 0, QString()},       // no company chosen
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.instelling ? g.instelling : "(geen)");
        SCOPED_TRACE(g.bedrijf);
        pel::sys::IniFile ini(s.kassaIni());
        if (g.instelling)
            ini.writeString("FILIAAL", "BATCHMAP", g.instelling);
        else
            ini.deleteKey("FILIAAL", "BATCHMAP");
        EXPECT_EQ(BatchMapHoofdkantoor(basis, s.programDir(), g.bedrijf), g.verwacht);
    }
}
