#pragma once
// A test on its own copy of the demo installation with the demo company (1) as the current one:
// its number and folder set and the company database pointed there, the Dutch formats installed.
#include "core/bedrijven.h"
#include "platform/text/format.h"
#include "support/demoinstallatie.h"

namespace pel::test {

class DemoBedrijfTest : public DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        pel::text::installDutchLocale();
        HuidigBedrijfDirectory = paden.data + "/1";
        HoofdDataModule->ZetBedrijfsDirectory(HuidigBedrijfDirectory);
        HuidigBedrijfNummer = 1;
    }
    void TearDown() override {
        HuidigBedrijfNummer = 0;
        HuidigBedrijfDirectory.clear();
        DemoInstallatieTest::TearDown();
    }
};

} // namespace pel::test
