/*
 * Drives the company maintenance window on a demo installation: companies are added, changed and
 * deleted, and the company list, the folders on disk or both are checked afterwards. The fixture
 * supplies companies 1 and 2, makes 1 current and builds the form; tests then call its button
 * handlers or send it keys. Expected message boxes are queued on ScriptedDialogs before the call
 * that raises them and settled with verify() after it. One test needs a record lock held by
 * another process, and a helper test in the same program is the body of that process.
 */
#include "core/bedrijfsonderhoud.h"
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/tabeldefinities.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/widgets/dbcontrols.h"
#include "support/demoinstallatie.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

const QString kDubbel =
    "Er bestaat reeds een record met het door u opgegeven bedrijfsnummer . Type een ander "
    "bedrijfsnummer in.";
const QString kVerwijderVraag =
    "Wilt U het bedrijf verwijderen ? (Alle informatie van dit bedrijf wordt verwijderd!)";
const QString kHuidigBedrijf =
    "U probeert het bedrijf te verwijderen waar u op dit moment mee werkt. Dit wordt niet toegestaan.";
// JAN is the user under which the helper process holds its lock, so this text fits only the test
// that starts that process.
const QString kInGebruik = "Scherm is in gebruik door: JAN.\nProbeer het later nog eens";

class Bedrijfsonderhoud : public pel::test::DemoInstallatieTest {
protected:
    // The base set-up comes first because the lines after it use its installation. The form is
    // built last, when both companies are in the list and company 1 is already current.
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        voegBedrijfToe(2, "Kaashuis Twee");
        // Company 1 is the one being worked in.
        module->ZetBedrijfsDirectory(paden.data + "/1");
        HuidigBedrijfNummer = 1;
        form = new TOnderhoudBedrijfsKonstantenForm;
    }
    // The form goes before the installation it works on. The global number outlives a test, so it
    // is put back to 0 for whatever runs next in this process.
    void TearDown() override {
        delete form.data();
        DemoInstallatieTest::TearDown();
        HuidigBedrijfNummer = 0;
    }

    // Reads the list through a table of its own, so a record still being edited in the form is not
    // mistaken for a saved one. The numbers come in table order, which the tests compare as well.
    QStringList nummers() {
        pel::db::Table t;
        openBedrijvenlijst(t);
        QStringList uit;
        for (t.first(); !t.eof(); t.next())
            uit << t.fieldByName("Nummer").asString();
        return uit;
    }

    // Opens art.DB by folder rather than through the module's company database, so it works
    // whichever company is current. The demo company has 8 articles; that count is the tests' sign
    // that its data was left alone.
    qint64 artikelen(int nummer) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/" + QString::number(nummer));
        t.setTableName("art.DB");
        t.open();
        return t.recordCount();
    }

    // "&Nieuw" with a number and a name typed in.
    void nieuw(const QString& nummer, const QString& naam) {
        // New mode has to be entered before typing. Nothing is saved here, so the caller can still
        // add a wrong value or queue an expected box before pressing Opslaan.
        form->InvoegenBitBtnClick();
        QTest::keyClicks(form->ZoekEdit, nummer);
        QTest::keyClicks(form->NaamDBEdit, naam);
    }

    // Without the clear the keys would be added to the number already shown: "2" typed after "1"
    // would look for 12.
    void zoek(const QString& nummer) {
        form->ZoekEdit->clear();
        QTest::keyClicks(form->ZoekEdit, nummer);
    }

    // Becomes null by itself if the window is destroyed earlier, and the delete in TearDown then
    // does nothing.
    QPointer<TOnderhoudBedrijfsKonstantenForm> form;
};

} // namespace

TEST_F(Bedrijfsonderhoud, NieuwBedrijfKrijgtElkeTabelVanHetSjabloon) {
    pel::test::ScriptedDialogs dialogs; // no box
    nieuw("3", "Visgilde Drie");
    // Rules out just the two buttons being enabled together; either one alone, or neither, passes.
    EXPECT_FALSE(form->OpslaanBitBtn->isEnabled() && form->NieuwBitBtn->isEnabled());
    QTest::keyClicks(form->BedrijfsKonstantenBTWHoogDBEdit, "21.5");
    form->OpslaanBitBtnClick();
    EXPECT_FALSE(form->Nieuw());
    EXPECT_TRUE(form->NieuwBitBtn->isEnabled());
    EXPECT_FALSE(form->OpslaanBitBtn->isEnabled());
    EXPECT_EQ(nummers(), (QStringList{"1", "2", "3"}));

    auto& t = module->BedrijfsKonstantenTabel;
    ASSERT_TRUE(t.locate("Nummer", 3));
    EXPECT_EQ(t.fieldByName("Naam").asString(), "Visgilde Drie");
    EXPECT_DOUBLE_EQ(t.fieldByName("BTWHoog").asFloat(), 21.5) << "a typed '.' is a decimal comma";
    // The sandbox path can be long, so the expected folder is cut at 60 characters: a path of 75
    // is compared by its first 60.
    EXPECT_EQ(t.fieldByName("RuvoDirectory").asString(), (paden.data + "/3").left(60));

    const QString map = paden.data + "/3";
    const auto definities = TabelDefinities(TabelPlaats::Bedrijf);
    // Takes the program's own table definitions as the yardstick, so a table added there but
    // absent from the template fails here under its own name.
    for (const auto& def : definities) {
        SCOPED_TRACE(def.name.toStdString());
        const QString pad = pel::db::resolveTablePath(map, def.name);
        ASSERT_TRUE(pel::db::tableExists(pad));
        const auto gelezen = pel::db::readTableDef(pad);
        // Has to stop the test on a difference, because the loop below indexes the fields read
        // from disk by the count of the definition.
        ASSERT_EQ(gelezen.fields.size(), def.fields.size());
        for (int i = 0; i < def.fields.size(); ++i)
            EXPECT_EQ(gelezen.fields[i].name, def.fields[i].name);
    }
    // Compares the number of files with the template folder, which also covers files that belong
    // to no table definition.
    EXPECT_EQ(QDir(map).entryList(QDir::Files).size(), QDir(paden.template_).entryList(QDir::Files).size());
}

// Refused saves leave the list and every folder as they were, and the window in new mode with what
// was typed.
TEST_F(Bedrijfsonderhoud, DubbelNummerVoegtNietsToe) {
    pel::test::ScriptedDialogs dialogs;
    nieuw("1", "Nog een");
    dialogs.expectError(kDubbel);
    form->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(form->Nieuw());
    EXPECT_EQ(form->ZoekEdit->text(), "1");
    EXPECT_EQ(form->NaamDBEdit->text(), "Nog een");
    EXPECT_EQ(artikelen(1), 8) << "the existing company's tables are untouched";
    // The list is read after cancelling, so this also checks that leaving new mode does not store
    // the typed record.
    form->AnnulerenBitBtnClick();
    EXPECT_FALSE(form->Nieuw());
    EXPECT_EQ(nummers(), (QStringList{"1", "2"}));
}

// Number 5 is free in the list and only its folder exists, so the refusal has to come from the
// check on disk.
TEST_F(Bedrijfsonderhoud, BestaandeMapWordtNietOvergenomen) {
    const QString map = paden.data + "/5";
    ASSERT_TRUE(QDir().mkpath(map));
    // This file shows afterwards that the folder was neither filled with tables nor emptied by a
    // clean-up.
    sandbox.writeFile("inst/Data/5/eigen.txt", "van iemand anders");
    pel::test::ScriptedDialogs dialogs;
    nieuw("5", "Vijf");
    dialogs.expectInformation("Huidige nummer is al in gebruik, probeer een ander nummer!\nDe map " + map +
                              " bestaat al.");
    form->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(form->Nieuw());
    EXPECT_EQ(nummers(), (QStringList{"1", "2"}));
    EXPECT_EQ(QDir(map).entryList(QDir::Files), QStringList{"eigen.txt"});
}

TEST_F(Bedrijfsonderhoud, MislukteKopieLaatNietsAchter) {
    // Sorted after the real tables, so the copy fails part-way.
    sandbox.writeFile("inst/Data/Default/zzkapot.db", "geen tabel");
    pel::test::ScriptedDialogs dialogs;
    nieuw("6", "Zes");
    dialogs.expectError("Aanmaken van nieuwe database voor dit bedrijf is niet goed gegaan.\n"
                        "Het bestand zzkapot.db kon niet worden gekopieerd.");
    form->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_FALSE(QFileInfo::exists(paden.data + "/6")) << "the half-made folder is gone";
    // The record must be absent along with the folder: a listed company without a folder can be
    // typed in the choice window but not opened.
    EXPECT_EQ(nummers(), (QStringList{"1", "2"}));
    EXPECT_TRUE(form->Nieuw());
}

TEST_F(Bedrijfsonderhoud, VerwijderenVanHetHuidigeEnVanEenAnderBedrijf) {
    pel::test::ScriptedDialogs dialogs;
    zoek("1");
    // No question is queued for company 1, so the refusal has to come before the confirmation.
    dialogs.expectInformation(kHuidigBedrijf);
    form->VerwijderenBitBtnClick();
    dialogs.verify();

    zoek("2");
    // The false is the answer No: folder and record must both survive it.
    dialogs.expectQuestion(kVerwijderVraag, false, pel::ui::BoxIcon::Information);
    form->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(QFileInfo::exists(paden.data + "/2"));
    EXPECT_EQ(nummers(), (QStringList{"1", "2"}));

    // The window still stands on company 2 after the No, so the same button can be pressed again
    // without a new search.
    dialogs.expectQuestion(kVerwijderVraag, true, pel::ui::BoxIcon::Information);
    form->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_FALSE(QFileInfo::exists(paden.data + "/2"));
    EXPECT_EQ(nummers(), QStringList{"1"});
    EXPECT_EQ(form->ZoekEdit->text(), "1") << "back on the first company";
    EXPECT_EQ(artikelen(1), 8);
}

// While the choice window is open no company is current, yet the company database still has the
// last company's folder open: that company cannot be deleted either.
TEST_F(Bedrijfsonderhoud, GeopendeMapIsOokTijdensDeKeuzeHetHuidigeBedrijf) {
    module->ZetBedrijfsDirectory(paden.data + "/2");
    module->BedrijfsKonstantenTabel.open();
    // With the number at 0, a check on this global alone would let company 2 go; the refusal has
    // to follow from the folder that is open.
    HuidigBedrijfNummer = 0;
    pel::test::ScriptedDialogs dialogs;
    zoek("2");
    dialogs.expectInformation(kHuidigBedrijf);
    form->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(QFileInfo::exists(paden.data + "/2/art.DB"));
}

// A folder that cannot be removed completely keeps the company, and the message names the file.
TEST_F(Bedrijfsonderhoud, MapNietTeVerwijderenHoudtHetBedrijf) {
    // A second session plays another user. As long as it has art.DB open that file cannot be
    // removed, which makes the deletion fail after the user has already said Yes.
    pel::db::Session ander("Ander");
    ander.setNetFileDir(paden.basis);
    ander.open();
    pel::db::Table open;
    open.setSession(&ander);
    open.setDatabaseName(paden.data + "/2");
    open.setTableName("art.DB");
    open.open();

    pel::test::ScriptedDialogs dialogs;
    zoek("2");
    // Two boxes come from one click, the question first and then the error, and they are queued in
    // that order.
    dialogs.expectQuestion(kVerwijderVraag, true, pel::ui::BoxIcon::Information);
    dialogs.expectError(
        "Er is geprobeerd de data van het te verwijderen bedrijf van de harde-schijf te wissen. Dit "
        "is niet (volledig) gelukt: " +
        paden.data + "/2/art.DB kon niet worden verwijderd.\nHet bedrijf blijft bestaan.");
    form->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(nummers(), (QStringList{"1", "2"}));
    open.close();
    dialogs.expectQuestion(kVerwijderVraag, true, pel::ui::BoxIcon::Information);
    form->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(nummers(), QStringList{"1"}) << "once the table is free the company goes";
}

// The holder of the second process: locks company 2 in the company list as user JAN until told to
// let go.
TEST(BedrijfsonderhoudHulp, HoudtBedrijfVast) {
    // An ordinary run of the whole program also reaches this test; it then skips itself instead of
    // waiting for a parent that is not there.
    if (!pel::test::Houder::Kant::gevraagd())
        GTEST_SKIP() << "only run as the second process";
    pel::test::Houder::Kant houder;
    pel::db::Table lijst;
    houder.open(lijst, "bdrksn.DB");
    ASSERT_TRUE(lijst.findKey({2}));
    // Going into edit mode takes the record lock. It is reported only after that, so the parent
    // does not try the record too early.
    lijst.edit();
    ASSERT_TRUE(houder.meldVast());
    // An EXPECT and not an ASSERT, so that the cancel below still gives up the lock, without
    // writing anything, when the wait fails.
    EXPECT_TRUE(houder.wachtOpLos());
    lijst.cancel();
}

TEST_F(Bedrijfsonderhoud, BedrijfInGebruikDoorAnderProces) {
    pel::test::Houder houder(sandbox.path("houder"));
    // The first argument is the suite and test name of the helper above; renaming one means
    // renaming the other.
    ASSERT_TRUE(houder.start("BedrijfsonderhoudHulp.HoudtBedrijfVast", paden.data, paden.basis));
    // This wait also ends when the helper stops early, so its success does not prove the lock;
    // vast() on the next line does.
    ASSERT_TRUE(houder.wachtTotVastOfGestopt());
    ASSERT_TRUE(houder.vast()) << "the holder did not take the lock";

    pel::test::ScriptedDialogs dialogs;
    zoek("2");
    dialogs.expectInformation(kInGebruik);
    form->WijzigenBitbtnClick();
    dialogs.verify();
    EXPECT_FALSE(form->Wijzigen());
    EXPECT_TRUE(form->NieuwBitBtn->isEnabled());
    // Again no question is queued: a company in use is reported before the user is asked to
    // confirm.
    dialogs.expectInformation(kInGebruik);
    form->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(QFileInfo::exists(paden.data + "/2/art.DB"));

    ASSERT_TRUE(houder.laatLos());
    ASSERT_TRUE(houder.wachtTotGestopt());
    // Exit code 0 means no expectation failed in the helper. A skipped helper would end with 0
    // too, but vast() has already excluded that.
    EXPECT_EQ(houder.exitCode(), 0);
    form->WijzigenBitbtnClick();
    EXPECT_TRUE(form->Wijzigen()) << "free once the holder let go";
}

TEST_F(Bedrijfsonderhoud, WijzigenBewaartMaarHoudtHetNummer) {
    pel::test::ScriptedDialogs dialogs;
    zoek("2");
    form->WijzigenBitbtnClick();
    ASSERT_TRUE(form->Wijzigen());
    EXPECT_FALSE(form->AfsluitenBitBtn->isEnabled());
    // Selecting first makes the typed name replace the old one instead of being added to it.
    form->NaamDBEdit->selectAll();
    QTest::keyClicks(form->NaamDBEdit, "Kaashuis Gouda");
    // A company's folder is named after its number, so a record changed from 2 to 9 would no
    // longer match Data/2. The save is refused and the window stays in change mode.
    form->ZoekEdit->setText("9");
    dialogs.expectInformation("Het nummer van een bestaand bedrijf kan niet worden gewijzigd.");
    form->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(form->Wijzigen());
    // With the number restored the same edit can be saved, and the name typed before the refusal
    // is still part of it.
    form->ZoekEdit->setText("2");
    form->OpslaanBitBtnClick();
    EXPECT_FALSE(form->Wijzigen());
    EXPECT_EQ(nummers(), (QStringList{"1", "2"}));
    auto& t = module->BedrijfsKonstantenTabel;
    ASSERT_TRUE(t.locate("Nummer", 2));
    EXPECT_EQ(t.fieldByName("Naam").asString(), "Kaashuis Gouda");

    // A number nobody has: asked whether to add it; No leaves the window browsing.
    zoek("8");
    dialogs.expectQuestion(
        "Dit bedrijf komt nog niet voor in de Bedrijfskonstanten.\n\nWilt u deze nu toevoegen?", false,
        pel::ui::BoxIcon::Information);
    form->WijzigenBitbtnClick();
    dialogs.verify();
    EXPECT_FALSE(form->Wijzigen() || form->Nieuw());
    dialogs.expectQuestion(
        "Dit bedrijf komt nog niet voor in de Bedrijfskonstanten.\n\nWilt u deze nu toevoegen?", true,
        pel::ui::BoxIcon::Information);
    // Typed again so that the second question does not depend on what the No left in the field.
    zoek("8");
    form->WijzigenBitbtnClick();
    dialogs.verify();
    EXPECT_TRUE(form->Nieuw());
    EXPECT_EQ(form->ZoekEdit->text(), "8") << "the typed number is kept";
}

TEST_F(Bedrijfsonderhoud, BtwKeuzeFouteWaardeEnDubbelklik) {
    pel::test::ScriptedDialogs dialogs;
    auto* keuze = form->PrijsExclusiefBTWKeuzeDBComboBox;
    nieuw("7", "Zeven");

    keuze->setEditText("x");
    dialogs.expectWarning("U kunt heeft een verkeerde waarde ingevuld. U mag alleen \"J\" of \"N\" invullen");
    form->OpslaanBitBtnClick();
    dialogs.verify();
    // The refusal also brings the tab page with the wrong field to the front, so the user sees
    // what to correct.
    EXPECT_EQ(form->PageControl->currentWidget(), form->FinancieelTabSheet);
    EXPECT_TRUE(form->Nieuw());
    EXPECT_FALSE(QFileInfo::exists(paden.data + "/7"));
    // Leaving the field has a text of its own, different from the one on saving, so both paths are
    // checked.
    dialogs.expectInformation("Ongeldige keuze, probeer opnieuw (\"J\" of \"N\" s.v.p.)!");
    form->PrijsExclusiefBTWKeuzeDBComboBoxExit();
    dialogs.verify();

    struct Geval {
        const char* voor;
        const char* na;
    };
    // The double click switches between J and N whatever the case, and gives a capital back. An
    // empty field becomes N, and a value that is neither, such as x, stays as it is.
    const Geval gevallen[] = {{"", "N"}, {"J", "N"}, {"j", "N"}, {"N", "J"}, {"n", "J"}, {"x", "x"}};
    for (const auto& g : gevallen) {
        keuze->setEditText(g.voor);
        form->PrijsExclusiefBTWKeuzeDBComboBoxDblClick();
        EXPECT_EQ(keuze->currentText(), g.na) << g.voor;
    }
    keuze->setEditText("J");
    // In an editable combo box the text area is a separate QLineEdit that receives the mouse, so
    // the click is sent there to test that it reaches the handler.
    QTest::mouseDClick(keuze->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(keuze->currentText(), "N") << "a real double click";

    keuze->setEditText("j");
    form->OpslaanBitBtnClick();
    EXPECT_FALSE(form->Nieuw());
    auto& t = module->BedrijfsKonstantenTabel;
    ASSERT_TRUE(t.locate("Nummer", 7));
    EXPECT_EQ(t.fieldByName("PrijsExclusiefBTWKeuze").asString(), "J") << "upper-cased on saving";
}

TEST_F(Bedrijfsonderhoud, ToetsenVanHetOnderhoud) {
    pel::test::ScriptedDialogs dialogs;
    zoek("1");
    // Keys go to the form itself, not to a field, so these are the window's own shortcuts.
    QTest::keyClick(form, Qt::Key_Up);
    EXPECT_EQ(form->ZoekEdit->text(), "2") << "Up moves to the next record";
    QTest::keyClick(form, Qt::Key_Down);
    EXPECT_EQ(form->ZoekEdit->text(), "1");
    QTest::keyClick(form, Qt::Key_Insert);
    EXPECT_TRUE(form->Nieuw());
    QTest::keyClick(form, Qt::Key_Up);
    EXPECT_TRUE(form->Nieuw()) << "only Escape acts while editing";
    // Closing in new mode gives this message and leaves the window open; Escape below then drops
    // the unsaved record, and the list stays at two companies.
    dialogs.expectInformation("U heeft het Record niet opgeslagen");
    form->AfsluitenBitBtnClick();
    dialogs.verify();
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->Nieuw());
    EXPECT_EQ(nummers(), (QStringList{"1", "2"}));
    zoek("2");
    QTest::keyClick(form, Qt::Key_Return);
    EXPECT_TRUE(form->Wijzigen()) << "Enter changes the current record";
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->Wijzigen());
}
