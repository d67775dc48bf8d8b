// A fixed printer catalogue read from an installation's file: printers in the file's order, each
// with its gleuven in order; a missing file is an error the first use falls back from.
#include "platform/report/printercatalogue.h"
#include "platform/report/report.h"
#include "platform/system/platformsettings.h"
#include "support/files.h"
#include "support/printers.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace pel::report;

TEST(PrinterCatalogue, VastOverzichtUitHetBestandVanDeInstallatie) {
    pel::test::Sandbox s;
    const QString bestand = s.path("printers.ini");
    pel::test::writeAll(bestand, "[Printers]\nDefault=Kantoor\n"
                                 "[Kantoor]\nTray1=Lade 1\nTray2=Lade 2\nManual=Handinvoer\n"
                                 "[Etiketten]\n");
    const auto catalogus = FixedPrinterCatalogue::load(bestand);
    EXPECT_EQ(catalogus->printerNames(), (QStringList{"Kantoor", "Etiketten"}));
    EXPECT_EQ(catalogus->defaultPrinterName(), "Kantoor");
    QStringList gleuven;
    for (const PaperBin& b : catalogus->paperBins("Kantoor"))
        gleuven << b.keyword + "=" + b.name;
    EXPECT_EQ(gleuven, (QStringList{"Tray1=Lade 1", "Tray2=Lade 2", "Manual=Handinvoer"}));
    EXPECT_EQ(catalogus->paperBins("").size(), 3u); // the default printer's
    EXPECT_TRUE(catalogus->paperBins("Etiketten").empty());
    EXPECT_TRUE(catalogus->paperBins("Onbekend").empty());
    EXPECT_THROW(FixedPrinterCatalogue::load(s.path("weg.ini")), ReportError);

    // The platform settings name the file; the first use reads it.
    pel::test::writeAll(s.platformIni(), ("[Printers]\nCatalogue=" + bestand + "\n").toUtf8());
    const auto vorige = pel::sys::PlatformSettings::current();
    pel::sys::PlatformSettings::setCurrent(pel::sys::PlatformSettings::load(s.platformIni()));
    auto oud = setPrinterCatalogue(nullptr);
    EXPECT_EQ(printerCatalogue().printerNames(), (QStringList{"Kantoor", "Etiketten"}));
    setPrinterCatalogue(std::move(oud));
    pel::sys::PlatformSettings::setCurrent(vorige);
}
