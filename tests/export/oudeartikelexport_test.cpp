// The old article exports and the deletion of articles from the tills, on a company of its own in
// a copy of the demo installation.
#include "export/oudeartikelexport.h"

#include "export/driverbibliotheek.h"
#include "export/kassabibliotheek.h"
#include "export/verwijderenartikelen.h"
#include "platform/widgets/clock.h"
#include "support/files.h"
#include "support/proefbedrijf.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using pel::test::readAll;
using pel::test::writeAll;

namespace {

// Gives each test a small set of articles and groups, clicks through the real export and delete
// windows, and reads back the files and tables they leave. The exports write under dbfkassa on the
// sandbox's C drive; the delete run goes through a work table to DelArt.dat and back to art.DB.
// Dialogs block until answered, so a test scripts its answers before the click or Show that brings
// them up.
class OudeExportTest : public pel::test::ProefBedrijfTest {
protected:
    void SetUp() override {
        ProefBedrijfTest::SetUp();
        // The rows go in out of code order, while the tests expect 3, 17, 40, 1234567890, so the
        // order must come from the table's key. They also hold the edges: an empty description, a
        // negative cost price, a price that exactly fills eight columns, half a cent, and one
        // article with ExportKassa off.
        voegToe("art.DB", {
                              {{"Kode", 17},
                               {"Omschrijving", "Rundergehakt"},
                               {"Verkoopprijs", 1234.56},
                               {"Kostprijs", 8.5},
                               {"Artikelgroepkode", "VLEES1"},
                               {"ExportKassa", true},
                               {"ArtikelgroepKassa", 2}},
                              {{"Kode", 3},
                               {"Omschrijving", ""},
                               {"Verkoopprijs", 0.1},
                               {"Kostprijs", -2.0},
                               {"ExportKassa", true},
                               {"ArtikelgroepKassa", 1}},
                              {{"Kode", 1234567890},
                               {"Omschrijving", "Worst"},
                               {"Verkoopprijs", 99999.99},
                               {"Kostprijs", 0.005},
                               {"Artikelgroepkode", "W"},
                               {"ExportKassa", false}},
                              {{"Kode", 40},
                               {"Omschrijving", "Achterham"},
                               {"Verkoopprijs", 2.5},
                               {"Kostprijs", 1.0},
                               {"ExportKassa", true},
                               {"ArtikelgroepKassa", 1}},
                          });
        // The numbered till groups are named so that their descriptions sort against their
        // numbers: Kaas is 2 but comes before Vleeswaren, 1. That keeps the sort by group and the
        // sort by group description apart.
        voegToe("ArtGpnK.db",
                {{{"Kode", 1}, {"Omschrijving", "Vleeswaren"}}, {{"Kode", 2}, {"Omschrijving", "Kaas"}}});
        voegToe("artgpn.db",
                {{{"Kode", "VLEES1"}, {"Omschrijving", "Vlees"}}, {{"Kode", "W"}, {"Omschrijving", ""}}});
    }
    QString dbfkassa(const char* naam) const { return sandbox.driveC() + "/dbfkassa/" + naam; }
};

} // namespace

// Byte for byte: the columns of every article in table order, an empty description padded to 40,
// the prices with their two decimals (1234,56 kept), the group code padded to 13; the progress
// display with its count and last code, hidden by its timer.
TEST_F(OudeExportTest, ArtikelDatInKolommen) {
    // Shortens the delays so that the display's hide timer runs out quickly. The setting is not
    // tied to the form, so it is put back to 1.0 at the end; otherwise later tests in the same
    // process would run with it.
    pel::ui::setDelayScale(0.001);
    QPointer<TExportArtikelForm> form = new TExportArtikelForm;
    EXPECT_EQ(form->windowTitle(), "Exporteren artikelgegevens naar kassa");
    EXPECT_EQ(form->StartBitBtn->text(), "&Start");
    EXPECT_EQ(form->AfsluitenBitBtn->text(), "&Afsluiten");
    form->StartBitBtn->click();
    // A line is 92 characters before its line end: code 13, price 8 right-aligned, description 40,
    // the fixed 1000001000, cost price 8 and group code 13. The cost price 0.005 comes out as
    // 0,01. Article 1234567890 is included although its ExportKassa is off.
    const QByteArray verwacht =
        "3                0,10" + QByteArray(40, ' ') + "1000001000   -2,00" + QByteArray(13, ' ') + "\r\n" +
        "17            1234,56Rundergehakt" + QByteArray(28, ' ') + "1000001000    8,50VLEES1       \r\n" +
        "40               2,50Achterham" + QByteArray(31, ' ') + "1000001000    1,00" + QByteArray(13, ' ') +
        "\r\n" + "1234567890   99999,99Worst" + QByteArray(35, ' ') + "1000001000    0,01W            \r\n";
    EXPECT_EQ(readAll(dbfkassa("artikel.dat")), verwacht);
    EXPECT_EQ(form->Voortgang->AantalLabel->text(), "Aantal artikelen: 4");
    EXPECT_EQ(form->Voortgang->HuidigLabel->text(), "Artikelnummer:  1234567890");
    EXPECT_TRUE(form->Voortgang->isVisible());
    // The 5000 is only an upper limit; the wait ends as soon as the display is hidden.
    EXPECT_TRUE(pel::test::wachtOp([&] { return !form->Voortgang->isVisible(); }, 5000));
    pel::ui::setDelayScale(1.0);
    delete form.data();
}

// A price that does not fit its eight columns stops the export with a message naming the
// article; the file of an earlier export stays as it was.
TEST_F(OudeExportTest, TeGrotePrijsStoptDeExport) {
    // 100000,00 takes nine characters. Code 99 sorts after 3, 17 and 40, so rows that do fit come
    // before the failing one, and the old file survives only if nothing is written to it until
    // every row has passed.
    voegToe("art.DB", {{{"Kode", 99}, {"Omschrijving", "Kalf"}, {"Verkoopprijs", 100000.0}}});
    pel::test::maakBestand(dbfkassa("artikel.dat"), "vorige\r\n");
    pel::test::ScriptedDialogs dialogen;
    dialogen.expectError(
        "Artikel 99: de prijs 100000,00 past niet in de 8 posities van artikel.dat; het bestand is "
        "niet geschreven.");
    QPointer<TExportArtikelForm> form = new TExportArtikelForm;
    form->StartBitBtn->click();
    EXPECT_EQ(readAll(dbfkassa("artikel.dat")), "vorige\r\n");
    EXPECT_FALSE(form->Voortgang->isVisible());
    delete form.data();
    // The cost price has the same eight columns: -10000,00 needs nine, so the lowest value that
    // fits is -9999,99. Called directly, the line builder throws instead of showing a message.
    EXPECT_THROW(ArtikelDatRegel(1, 1.0, "", -10000.0, ""), ExportFout) << "a sign takes a column";
}

// groepen.dat in its folder, made when missing.
TEST_F(OudeExportTest, GroepenDat) {
    QPointer<TExportArtikelgroepForm> form = new TExportArtikelgroepForm;
    EXPECT_EQ(form->windowTitle(), "Exporteren artikelgroepgegevens naar kassa");
    form->StartBitBtn->click();
    // The code is padded to 20 and the description to 30, so the empty description of W still
    // gives a full line of 50 characters.
    EXPECT_EQ(readAll(dbfkassa("groepen.dat")), "VLEES1              Vlees" + QByteArray(25, ' ') + "\r\n" +
                                                    "W" + QByteArray(19, ' ') + QByteArray(30, ' ') + "\r\n");
    EXPECT_EQ(form->Voortgang->AantalLabel->text(), "Aantal artikelgroepen: 2");
    EXPECT_EQ(form->Voortgang->HuidigLabel->text(), "Artikelgroepkode:  W");
    delete form.data();
}

// The progress window fills Tempart.db with the exported articles and shows the delete window; its
// four sorts order the list; two marked articles give their "102," lines and "105" in DelArt.dat,
// lose ExportKassa, leave the work table, and the till window opens. Tempart.db goes with the
// progress window.
TEST_F(OudeExportTest, ArtikelenUitDeKassaVerwijderen) {
    // Filled inside the dialog handler and checked after the run, when all windows are closed.
    QStringList volgorden[4];
    pel::test::ScriptedDialogs dialogen;
    bool kassaVenster = false;
    dialogen.expectModal("DelArtKassaForm", [&](QDialog& d) {
        auto& f = static_cast<TDelArtKassaForm&>(d);
        EXPECT_EQ(f.windowTitle(), "Verwijderen van artikelen uit de kassa...");
        // Reads the codes in the order of the active sort. It leaves the cursor at the end, so
        // whoever needs a certain record must look it up again.
        const auto lijst = [&f] {
            QStringList r;
            for (f.TempartTabel.first(); !f.TempartTabel.eof(); f.TempartTabel.next())
                r << f.TempartTabel.fieldByName("Kode").asString();
            return r;
        };
        QPushButton* knoppen[] = {f.KodeBitBtn, f.OmschrijvingBitBtn, f.KassagroepBitBtn,
                                  f.OmschrijvingKassagroepBitBtn};
        for (int i = 0; i < 4; ++i) {
            knoppen[i]->click();
            volgorden[i] = lijst();
        }
        f.KodeBitBtn->click();
        // Marks 3, 17 and 40, after which 3 is unmarked by hand. Inverting twice passes through
        // only 3 marked and must come back to 17 and 40.
        f.AllesSelecterenBitBtn->click();
        f.TempartTabel.locate("Kode", 3);
        f.TempartTabel.edit();
        f.TempartTabel.fieldByName("Verwijderen").setValue(false);
        f.TempartTabel.post();
        f.SelectieOmkerenBitBtn->click();
        f.SelectieOmkerenBitBtn->click();
        f.VerwijderenBitBtn->click();
        return int(pel::ui::mrOk);
    });
    // The till choice is cancelled, yet DelArt.dat and the cleared ExportKassa marks are still
    // expected below.
    dialogen.expectModal("GetKassaForm", [&](QDialog&) {
        kassaVenster = true;
        return int(pel::ui::mrCancel);
    });
    QPointer<TArtProgressForm> voortgang = new TArtProgressForm;
    EXPECT_EQ(voortgang->windowTitle(), "Opbouwen artikel bestand voor de kassa...");
    // The work table already exists once the form is constructed, before Show.
    EXPECT_TRUE(QFileInfo::exists(map + "/Tempart.db"));
    voortgang->Show();
    // The window deletes itself when the run is over, which empties the QPointer. That is the sign
    // to wait for, and the reason there is no delete here as in the other tests.
    EXPECT_TRUE(pel::test::wachtOp([&] { return voortgang.isNull(); }, 10000));
    EXPECT_TRUE(kassaVenster);

    EXPECT_EQ(volgorden[0], QStringList({"3", "17", "40"}));
    EXPECT_EQ(volgorden[1], QStringList({"3", "40", "17"})) << "by description";
    // Group 1 holds 3, with its empty description, and Achterham, 40; group 2 holds only 17. By
    // group description Kaas goes first, which moves 17 to the front.
    EXPECT_EQ(volgorden[2], QStringList({"3", "40", "17"})) << "by till group, then description";
    EXPECT_EQ(volgorden[3], QStringList({"17", "3", "40"})) << "by the till group's description";
    EXPECT_EQ(readAll(paden.basis + "/Kassa/DelArt.dat"), "102,17,\r\n102,40,\r\n105\r\n");
    // The trailing underscore is needed because export is a C++ keyword.
    QMap<int, bool> export_;
    tabel("art.DB", [&](pel::db::Table& t) {
        for (t.first(); !t.eof(); t.next())
            export_.insert(t.fieldByName("Kode").asInteger(), t.fieldByName("ExportKassa").asBoolean());
    });
    // 3 was unmarked and keeps its flag; 1234567890 was off from the start and never entered the
    // list.
    EXPECT_EQ(export_, (QMap<int, bool>{{3, true}, {17, false}, {40, false}, {1234567890, false}}));
    EXPECT_FALSE(QFileInfo::exists(map + "/Tempart.db"));
}
