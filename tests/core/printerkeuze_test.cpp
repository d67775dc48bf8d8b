// Printer choice per form kind, with a fixed catalogue of three printers: "Kantoor" with three
// input slots (the default printer), "Etiketten" whose slots cannot be read, and a printer that
// the window warns about.
#include "core/printerkeuze.h"
#include "core/printersselect.h"
#include "platform/report/printercatalogue.h"
#include "platform/report/report.h"
#include "platform/report/reportoutput.h"
#include "platform/system/registry.h"
#include "support/printers.h"
#include "support/sandbox.h"
#include "support/scripteddialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using pel::report::FixedPrinterCatalogue;

namespace {

const QString weg = "Bij het initialiseren van een afdrukfunctie is de bijbehorende printer niet gevonden. "
                    "De standaardprinter van Windows wordt gebruikt.";

class PrinterKeuzeTest : public ::testing::Test {
protected:
    QString lees(const QString& sleutel) {
        return pel::sys::RegistryStore(PrinterSleutel()).readString(sleutel);
    }
    void schrijf(const QString& sleutel, const QString& waarde) {
        pel::sys::RegistryStore(PrinterSleutel()).writeString(sleutel, waarde);
    }
    // Chooses an entry of a drop-down as the user does.
    static void kies(QComboBox* box, const QString& tekst) {
        const int i = box->findText(tekst);
        ASSERT_GE(i, 0) << tekst.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    static QStringList entries(const QComboBox* box) {
        QStringList l;
        for (int i = 0; i < box->count(); ++i)
            l << box->itemText(i);
        return l;
    }
    // Runs the report's printer set-up as printing does; the options it leaves.
    pel::report::PrintOptions instellen() {
        pel::report::Report rapport("Lijst");
        RapportPrinterInstellen(rapport);
        return rapport.printOptions;
    }

    pel::test::Sandbox sandbox;
    pel::report::ScopedPrinterCatalogue catalogus{std::make_unique<FixedPrinterCatalogue>(
        std::vector<FixedPrinterCatalogue::Printer>{
            {"Kantoor", {{"Tray1", "Lade 1"}, {"Tray2", "Lade 2"}, {"Manual", "Handinvoer"}}},
            {"Etiketten", {}},
            {"Rendering Subsystem 3", {}}},
        "Kantoor")};
    pel::test::ScriptedDialogs dialogen;
};

TEST_F(PrinterKeuzeTest, LegeOpslagToontEnBewaartStandaardPrinter) {
    EXPECT_EQ(PrinterVoorFormulier("DiversenPrinter"), -1); // no box: nothing was configured
    {
        TPrintersSelectForm venster;
        EXPECT_EQ(venster.windowTitle(), "Printers selecteren");
        EXPECT_FALSE(venster.windowFlags() & Qt::WindowCloseButtonHint);
        ASSERT_EQ(venster.Printers.size(), 5);
        const QStringList labels{"Facturen", "Afleverbon", "Bestelbon", "Etiketten", "Diversen"};
        for (int i = 0; i < 5; ++i) {
            const QString stam = PrinterSoorten()[i].Stam;
            EXPECT_EQ(venster.Labels[i]->text(), labels[i]);
            EXPECT_EQ(venster.Printers[i]->objectName(), stam);
            EXPECT_EQ(venster.Bakken[i]->objectName(), stam + "Bak");
            EXPECT_EQ(venster.Printers[i]->currentText(), "Standaard printer");
            EXPECT_EQ(entries(venster.Printers[i]),
                      (QStringList{"Standaard printer", "Kantoor", "Etiketten", "Rendering Subsystem 3"}));
            // The default printer's slots, none chosen yet.
            EXPECT_EQ(entries(venster.Bakken[i]), (QStringList{"Lade 1", "Lade 2", "Handinvoer"}));
            EXPECT_EQ(venster.Bakken[i]->currentText(), "");
            EXPECT_EQ(lees(stam), "Standaard printer");
        }
        EXPECT_EQ(venster.ZoekPrinternummer("EtikettenPrinter"), 4);
        EXPECT_EQ(venster.ZoekPrinternummer("Onbekend"), 0);
        venster.AfsluitenBitBtnClick();
    }
    for (const auto& soort : PrinterSoorten()) {
        EXPECT_EQ(lees(soort.Stam + "Bak"), "0") << soort.Stam.toStdString();
        EXPECT_EQ(lees(soort.Stam + "BakNaam"), "");
    }
    EXPECT_EQ(PrinterVoorFormulier("DiversenPrinter"), -1);
    const auto opties = instellen();
    EXPECT_EQ(opties.printerName, "");
    EXPECT_EQ(opties.paperBin, "");
}

TEST_F(PrinterKeuzeTest, GekozenLadeGaatInDeAfdrukEnDeCupsOpdracht) {
    {
        TPrintersSelectForm venster;
        kies(venster.Printers[4], "Kantoor");
        venster.OpslaanPrinter(5);
        EXPECT_EQ(entries(venster.Bakken[4]), (QStringList{"Lade 1", "Lade 2", "Handinvoer"}));
        kies(venster.Bakken[4], "Lade 2");
        EXPECT_EQ(lees("DiversenPrinterBak"), "2");
        // A printer without readable slots has an empty bin list.
        kies(venster.Printers[3], "Etiketten");
        EXPECT_EQ(venster.Bakken[3]->count(), 0);
        venster.AfsluitenBitBtnClick();
    }
    EXPECT_EQ(lees("DiversenPrinter"), "Kantoor");
    EXPECT_EQ(lees("DiversenPrinterBak"), "2");
    EXPECT_EQ(lees("DiversenPrinterBakNaam"), "Lade 2");
    EXPECT_EQ(lees("EtikettenPrinter"), "Etiketten"); // written on closing, also without leaving it
    EXPECT_EQ(PrinterVoorFormulier("DiversenPrinter"), 0);

    // Printing a report: the options come from the choice, and from there the CUPS job's slot.
    pel::report::ScopedCapturingOutput uitvoer;
    pel::report::Report rapport("Lijst");
    rapport.printerSetup = RapportPrinterInstellen;
    rapport.print();
    ASSERT_EQ(uitvoer->printOptions.size(), 1u);
    EXPECT_EQ(uitvoer->printOptions[0].printerName, "Kantoor");
    EXPECT_EQ(uitvoer->printOptions[0].paperBin, "Tray2");
    EXPECT_EQ(pel::report::cupsJobOptions(uitvoer->printOptions[0]),
              (pel::report::JobOptions{{"InputSlot", "Tray2"}}));

    // Opened again, the window shows the stored choice and closing keeps it.
    {
        TPrintersSelectForm venster;
        EXPECT_EQ(venster.Printers[4]->currentText(), "Kantoor");
        EXPECT_EQ(venster.Bakken[4]->currentText(), "Lade 2");
        venster.AfsluitenBitBtnClick();
    }
    EXPECT_EQ(lees("DiversenPrinterBak"), "2");
}

TEST_F(PrinterKeuzeTest, GetypteBakRegel) {
    struct Geval {
        const char* tekst;
        const char* nummer;
        const char* slot; // what printing on Kantoor uses
    } gevallen[] = {
        {"bak=260", "260", ""}, // a number Kantoor does not list leaves the bin
        {" BAK=3 ", "3", "Manual"}, {"BAK=", "0", ""},
        {"BAK=twee", "0", ""},      {"handinvoer", "3", "Manual"}, // a slot's name typed
        {"Lade 9", "0", ""},
    };
    schrijf("DiversenPrinter", "Kantoor");
    for (const Geval& g : gevallen) {
        TPrintersSelectForm venster;
        QComboBox* bak = venster.Bakken[4];
        bak->lineEdit()->clear();
        QTest::keyClicks(bak->lineEdit(), g.tekst);
        EXPECT_EQ(lees("DiversenPrinterBak"), g.nummer) << g.tekst;
        EXPECT_EQ(lees("DiversenPrinterBakNaam"), g.tekst);
        EXPECT_EQ(instellen().paperBin, g.slot) << g.tekst;
    }
}

TEST_F(PrinterKeuzeTest, VerdwenenPrinterMeldtZichBijElkeAfdruk) {
    schrijf("DiversenPrinter", "Oude laser");
    schrijf("DiversenPrinterBak", "1");
    {
        TPrintersSelectForm venster; // shows what is stored, and leaving it keeps it
        EXPECT_EQ(venster.Printers[4]->placeholderText(), "Oude laser");
        EXPECT_EQ(venster.Bakken[4]->count(), 0);
        venster.OpslaanPrinter(5);
        EXPECT_EQ(lees("DiversenPrinter"), "Oude laser");
    }

    pel::report::ScopedCapturingOutput uitvoer;
    uitvoer->printFromPreview = true;
    pel::report::Report rapport("Lijst");
    rapport.printerSetup = RapportPrinterInstellen;
    dialogen.expectInformation(weg);
    rapport.preview(); // the preview itself asks nothing; its print does
    dialogen.verify();
    dialogen.expectInformation(weg);
    rapport.print();
    dialogen.verify();
    ASSERT_EQ(uitvoer->printOptions.size(), 2u);
    for (const auto& opties : uitvoer->printOptions) {
        EXPECT_EQ(opties.printerName, "");   // the default printer
        EXPECT_EQ(opties.paperBin, "Tray1"); // its slot 1
    }
}

TEST_F(PrinterKeuzeTest, RenderingSubsystemWaarschuwt) {
    TPrintersSelectForm venster;
    dialogen.expectWarning(
        "De door u geselecteerde printer wordt door Ruvo herkend als een ongeldige printer. Als u probeert "
        "af te "
        "drukken op deze printer, zal uw systeem instabiel worden. Selecteer een andere printer voordat u "
        "verdergaat.");
    kies(venster.Printers[0], "Rendering Subsystem 3");
    dialogen.verify();
    EXPECT_EQ(venster.Printers[0]->currentText(), "Rendering Subsystem 3"); // not undone
    kies(venster.Printers[0], "Kantoor");                                   // no box
}

} // namespace
