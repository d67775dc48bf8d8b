// The article maintenance on the demo company (articles 1001 to 3002, subgroups 101, 102, 201, 301,
// till groups 1 to 3, VAT 9 % and 21 %), with the PLU-change log, and its figures on their own.
#include "masterdatafixture.h"

#include "core/alignedit.h"
#include "core/programmainstellingen.h"
#include "core/tabeldefinities.h"
#include "masterdata/artikelonderhoud.h"
#include "masterdata/zoekvensters.h"
#include "platform/db/errors.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/spinbutton.h"
#include "support/enginesandbox.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using Modus = TZoekveldOnderhoudForm::Modus;

// ---------------------------------------------------------------------------------------------
// The figures

TEST(BrutoWinst, AlsTabel) {
    // The margin is a percentage of the net selling price: the price loses its VAT, then the siw
    // percentage, and cost is set against what is left. 10,60 at 6 % is 10,00 net; 10 % siw leaves
    // 9,00, and (9,00 - 5,00) / 9,00 gives 44,44. Codes other than L and H, in either case, count
    // as no VAT. An empty cost is zero, so the margin is 100,00. A price that is zero, empty or
    // unreadable, or a siw of 100, gives 0,00 instead of a division by zero.
    struct Geval {
        const char *prijs, *kost, *btw, *siw;
        double laag, hoog;
        TBrutoWinst uit;
    } gevallen[] = {
        {"10,60", "5,00", "L", "", 6, 19, {"50,00", false}},
        {"10,6", "5", "L", "", 6, 19, {"50,00", false}}, // as typed or as shown
        {"10,60", "5,00", "L", "10", 6, 19, {"44,44", false}},
        {"10,60", "12,00", "L", "", 6, 19, {"-20,00", true}},
        {"11,90", "5,00", "H", "", 6, 19, {"50,00", false}},
        {"10,90", "5,00", "L", "", 9, 21, {"50,00", false}}, // the company's own rate
        {"12,10", "5,00", "H", "", 9, 21, {"50,00", false}},
        {"12,10", "5,00", "h", "", 9, 21, {"50,00", false}},
        {"10,00", "5,00", "N", "", 9, 21, {"50,00", false}},
        {"10,00", "5,00", "", "", 9, 21, {"50,00", false}},
        {"10,00", "5,00", "X", "", 9, 21, {"50,00", false}},
        {"10,00", "", "L", "", 9, 21, {"100,00", false}},
        {"10,00", "0,00", "L", "", 9, 21, {"100,00", false}},
        {"0,00", "", "L", "", 9, 21, {"0,00", false}},
        {"0,00", "5,00", "L", "", 9, 21, {"0,00", false}},
        {"", "5,00", "L", "", 9, 21, {"0,00", false}},
        {"10,00", "5,00", "N", "100", 9, 21, {"0,00", false}}, // nothing left to sell
        {"1,2,3", "5,00", "L", "", 9, 21, {"0,00", false}},    // still being typed
        {"10,00", "5,00", "N", "1,2,", 9, 21, {"0,00", false}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(std::string(g.prijs) + " " + g.kost + " " + g.btw + " " + g.siw);
        // The rates go in as arguments, low before high, so these cases do not depend on the
        // HuidigBtwLaag and HuidigBtwHoog that the screen tests set.
        const TBrutoWinst uit = BrutoWinst(g.prijs, g.kost, g.btw, g.siw, g.laag, g.hoog);
        EXPECT_EQ(uit.tekst, g.uit.tekst);
        EXPECT_EQ(uit.negatief, g.uit.negatief);
    }
}

// SpinStap works on the text of a field. Empty counts as zero, and a result is written with two
// decimals: "12,5" plus 0,5 is "13,00". Going down from zero returns the text untouched ("0" stays
// "0", not "0,00"), but a positive value smaller than the step does pass below zero: 0,03 - 0,05
// is -0,02. Text that is not a number comes back unchanged.
TEST(SpinStap, AlsTabel) {
    struct Geval {
        const char* tekst;
        double stap;
        bool omhoog;
        const char* uit;
    } gevallen[] = {
        {"", 0.05, true, "0,05"},    {"", 0.5, true, "0,50"},      {"", 0.05, false, "0,00"},
        {"0,03", 0.05, false, "-0,02"}, {"0,00", 0.05, false, "0,00"}, {"0", 0.5, false, "0"},
        {"0,10", 0.05, true, "0,15"}, {"12,5", 0.5, true, "13,00"},  {"1,2,3", 0.05, true, "1,2,3"},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(SpinStap(g.tekst, g.stap, g.omhoog), g.uit) << g.tekst << (g.omhoog ? " up" : " down");
}

TEST(EersteVrijeNummer, DeEersteOpeningVanafEen) {
    pel::test::EngineSandbox db;
    // Counting starts at 1, so codes of zero and below do not matter: with -5, 0, 1 and 3 the
    // answer is 2. Without a gap the answer is one past the highest code, and a far outlier such
    // as 100000 does not move it.
    struct Geval {
        QList<int> kodes;
        qint64 vrij;
    } gevallen[] = {
        {{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11},
        {{-5, 0, 1, 3}, 2}, {{1, 2, 3, 100000}, 4},
    };
    int n = 0;
    for (const auto& g : gevallen) {
        // The definition is copied so that it can be renamed: every case gets its own empty table
        // with the article layout, art1.DB to art6.DB, and no codes carry over from the case
        // before.
        auto def = *ZoekTabelDefinitie("art.DB");
        def.name = QStringLiteral("art%1.DB").arg(++n);
        pel::db::createTable(db.path(def.name), def);
        auto t = db.table(def.name);
        t->open();
        for (int kode : g.kodes) {
            t->append();
            t->fieldByName("Kode").setValue(kode);
            t->post();
        }
        EXPECT_EQ(EersteVrijeNummer(*t), g.vrij) << n;
        // A range left behind would hide records from whoever uses the table next, so the search
        // must hand the table back without one.
        EXPECT_FALSE(t->hasRange());
    }
}

// ---------------------------------------------------------------------------------------------
// The screen

namespace {

// JAN is the user name under which the second process holds its lock, so this text also proves
// that the screen names the holder and not the current user.
const QString kInGebruik = "Scherm is in gebruik door: JAN.\nProbeer het later nog eens";

// Fixture for the screen tests. It fixes the program-wide settings the screen depends on, owns the
// one open form through a guarded pointer, and offers short ways to type into the form and to read
// back what was stored.
class Artikelen : public pel::test::StamgegevensTest {
protected:
    void SetUp() override {
        StamgegevensTest::SetUp();
        // These are globals, so TearDown puts them back to empty, false and zero. A test that
        // needs another shop type sets WinkelSoort before it calls maak().
        WinkelSoort = "G";
        PluMutatiesBijhouden = true;
        HuidigBtwLaag = 9;
        HuidigBtwHoog = 21;
    }
    void TearDown() override {
        // The form goes before the base class clears up, because it works on the tables of the
        // module. If the form has already closed and freed itself, the pointer is null and the
        // delete does nothing.
        delete scherm.data();
        WinkelSoort.clear();
        PluMutatiesBijhouden = false;
        HuidigBtwLaag = HuidigBtwHoog = 0;
        StamgegevensTest::TearDown();
    }

    TOnderhoudArtikelenForm* maak() {
        // Ownership leaves the smart pointer here, as two owners would delete the form twice. Only
        // the latest form is remembered, so a test that makes a second one deletes the first
        // itself.
        scherm = pel::ui::makeForm<TOnderhoudArtikelenForm>().release(); // frees itself when it closes
        return scherm;
    }

    void zoek(const QString& tekst) {
        scherm->ZoekEdit->setFocus();
        // Selecting the old number first makes the typed text replace it. Real key events are used
        // so that the field's own filtering and searching run as they do for a user.
        scherm->ZoekEdit->selectAll();
        QTest::keyClicks(scherm->ZoekEdit, tekst);
    }
    // This is the text of the search field, not the Kode field of the record. The two can differ
    // while a new number is still being typed.
    QString kode() const { return scherm->ZoekEdit->text(); }
    // The table the form itself browses and edits, so it shows unsaved input. Checks on what was
    // really stored go through tabel() instead.
    pel::db::Table& art() const { return module->ArtikelTabel; }

    // A new article typed in up to the point of saving: number, description, subgroup, till group.
    void vulNieuw(const QString& plu, const QString& omschrijving = "Testartikel") {
        // The order matters: the typed number reaches the Kode field when the search field loses
        // focus, which the setFocus on the description brings about. VAT is not filled in here
        // because Nieuw already sets it to L.
        scherm->NieuwBitBtnClick();
        QTest::keyClicks(scherm->ZoekEdit, plu);
        scherm->OmschrijvingDBEdit->setFocus();
        QTest::keyClicks(scherm->OmschrijvingDBEdit, omschrijving);
        art().fieldByName("Artikelgroepkode").setAsString("101");
        art().fieldByName("ArtikelgroepKassa").setAsInteger(1);
    }

    // The PLU-change row of a PLU as "Omschrijving|Datum|Tijd|Nieuw"; "" when there is none.
    QString mutatie(int plu) const {
        auto t = tabel("ArtKassa.DB");
        if (!t->locate("Kode", plu))
            return {};
        // A row that exists gives at least the three separators, even with all fields empty, so it
        // cannot be mistaken for the "" of a missing row.
        return QStringList{t->fieldByName("Omschrijving").asString(), t->fieldByName("Datum").asString(),
                           t->fieldByName("Tijd").asString(), t->fieldByName("Nieuw").asString()}
            .join('|');
    }
    QString preset(const QString& plu) const {
        auto t = tabel("AanvArt.DB");
        // The separate text for a missing row keeps it apart from a row whose preset is empty;
        // saving with a cleared preset leads to the latter.
        return t->locate("Kode", plu) ? t->fieldByName("Preset").asString() : QStringLiteral("(geen)");
    }
    QString focus() const {
        // Without a focused widget the result is an empty name, so a failed check reports a
        // mismatch instead of crashing on a null pointer.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Change rows take their Datum and Tijd from this clock, which is why the tests can expect
    // exactly 15-03-2024 and 09:05:07.
    pel::test::FakeClock klok{QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7))};
    // Becomes null by itself when the form is destroyed; the test on closing the screen relies on
    // that.
    QPointer<TOnderhoudArtikelenForm> scherm;
};

} // namespace

TEST_F(Artikelen, OpenenToontHetEersteArtikelMetZijnBrutoWinst) {
    auto* s = maak();
    EXPECT_EQ(s->windowTitle(), "Onderhoud plu's");
    EXPECT_FALSE(s->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(s->KeyPreview);
    EXPECT_EQ(s->ZoekEdit->maxLength(), 8);
    EXPECT_EQ(kode(), "1001");
    EXPECT_FALSE(s->DataPanel->isEnabled());
    EXPECT_EQ(s->VerkoopprijsDBEdit->text(), "12,95");
    // 12,95 with 9 % VAT is 11,88 net; against a cost of 7,10.
    EXPECT_EQ(s->BrutoWinstEdit->text(), "40,24");
    EXPECT_EQ(s->BrutoWinstEdit->ColorOnNoFocus(), TOnderhoudArtikelenForm::GeldGroen());
    EXPECT_EQ(s->BrutoWinstEdit->Alignment(), Qt::AlignRight);
    EXPECT_TRUE(s->BrutoWinstEdit->isReadOnly());
    EXPECT_TRUE(s->ExportKassaCheckBox->isChecked());
    EXPECT_EQ(s->KassaGroepOmschrijvingLabel->text(), "Vers vlees");
    EXPECT_EQ(s->SubgroepDBLookupComboBox->currentText(), "Rundvlees");
    EXPECT_EQ(s->VoorMemoLabel->text(), "     tekst voorkant");
    EXPECT_EQ(s->HerkomstDBComboBox->count(), 33);
    EXPECT_EQ(s->HerkomstDBComboBox->itemText(0), "Eigen keuken");
    // Focus can be checked only once the window is shown, so this comes after the checks that do
    // not need it.
    toon(*s);
    EXPECT_TRUE(s->ZoekEdit->hasFocus());

    // A margin below the cost shows on red; another record gets its own figure.
    voegToe("art.DB", {{"Kode", 5}, {"Omschrijving", "Verlies"}, {"Verkoopprijs", 1.09}, {"Kostprijs", 2.0},
                       {"BTW", "L"}});
    // The form's table was already open when the row was added, so it is refreshed before the
    // search. The price of 1,09 is 1,00 net at 9 %, and against a cost of 2,00 that makes -100,00.
    art().refresh();
    zoek("5");
    EXPECT_EQ(s->BrutoWinstEdit->text(), "-100,00");
    EXPECT_EQ(s->BrutoWinstEdit->ColorOnNoFocus(), QColor(Qt::red));
    // Article 5 sorts before 1001, so one step forward lands on the article the screen opened
    // with, and the figure must return to its earlier value.
    s->TabelDBNavigator->btnClick(pel::ui::DBNavigator::nbNext);
    EXPECT_EQ(kode(), "1001");
    EXPECT_EQ(s->BrutoWinstEdit->text(), "40,24");
    delete s;

    // The memo labels depend on the shop type, so a fresh form is made after the change.
    WinkelSoort = "K";
    s = maak();
    EXPECT_EQ(s->VoorMemoLabel->text(), "declaratie/voorkant");
    EXPECT_EQ(s->AchterMemoLabel->text(), "    achterkant");
}

TEST_F(Artikelen, NieuwZetStandaardenPerWinkelSoort) {
    struct Geval {
        const char* soort;
        // Expected state right after Nieuw. Types K and V start per 100 gram, G per kilo with
        // Klasse 1, and B leaves all of these empty. The VAT code L is checked for all four types.
        const char *eenheid, *radio, *aantal, *omEenheid, *klasse, *tweedePrijs;
        const char *stuksRadio, *stuksOm; // after choosing "stuks"
    } gevallen[] = {
        {"K", "gewicht", "Gram", "100", "100 gram", "", "0", "Stuks", "per stuk"},
        {"V", "gewicht", "Gram", "100", "100 gram", "", "0", "Stuks", "per stuk"},
        {"G", "gewicht", "Kg", "1", "Kilo", "1", "0", "Stuks", "per stuk"},
        {"B", "", "", "", "", "", "", "", ""},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.soort);
        WinkelSoort = g.soort;
        auto* s = maak();
        s->NieuwBitBtnClick();
        EXPECT_EQ(s->modus(), Modus::Nieuw);
        EXPECT_EQ(kode(), "");
        EXPECT_EQ(art().fieldByName("BTW").asString(), "L");
        EXPECT_EQ(art().fieldByName("Eenheid").asString(), g.eenheid);
        // Gives the text of the checked unit button, or an empty string when none is checked,
        // which is what type B expects.
        const auto gekozen = [s] {
            for (auto* r : s->EenheidRadioButtons)
                if (r->isChecked())
                    return r->text();
            return QString();
        };
        EXPECT_EQ(gekozen(), g.radio);
        EXPECT_EQ(art().fieldByName("EenheidAantal").asString(), g.aantal);
        EXPECT_EQ(art().fieldByName("OmEenheid").asString(), g.omEenheid);
        EXPECT_EQ(art().fieldByName("Klasse").asString(), g.klasse);
        EXPECT_EQ(art().fieldByName("TweedePrijs").asString(), g.tweedePrijs);
        EXPECT_EQ(s->PresetEdit->text(), "");
        // Choosing another unit must carry the radio button and OmEenheid along. For type B both
        // stay empty.
        s->EenheidDBComboBox->setCurrentText("stuks");
        EXPECT_EQ(gekozen(), g.stuksRadio);
        EXPECT_EQ(art().fieldByName("OmEenheid").asString(), g.stuksOm);
        // The new record is dropped before the form goes, since the article table belongs to the
        // module and is used again by the form of the next case.
        s->AnnulerenBitBtnClick();
        delete s;
    }
}

TEST_F(Artikelen, EersteVrijeNummerMetGatenEnOpEenLegeTabel) {
    auto* s = maak();
    toon(*s);
    // The demo articles start at 1001, so number 1 is free. Unlike a plain Nieuw, this button
    // fills in the number itself, puts it in the record at once and moves on to the description.
    s->EersteVrijeNummerBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Nieuw);
    EXPECT_EQ(kode(), "1");
    EXPECT_EQ(art().fieldByName("Kode").asInteger(), 1);
    EXPECT_EQ(focus(), "OmschrijvingDBEdit");
    s->AnnulerenBitBtnClick();
    for (int plu : {1, 2, 4})
        voegToe("art.DB", {{"Kode", plu}, {"Omschrijving", "Gat"}});
    s->EersteVrijeNummerBitBtnClick();
    // With 1, 2 and 4 taken, the gap at 3 wins over the numbers after 4.
    EXPECT_EQ(kode(), "3");
    s->AnnulerenBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    s->NieuwBitBtnClick();
    EXPECT_EQ(kode(), "") << "a plain Nieuw proposes nothing";
    EXPECT_TRUE(s->ZoekEdit->hasFocus());
    s->AnnulerenBitBtnClick();
}

// Opslaan's refusals in their order, each with its text and focus; then the article is saved
// with its preset and its change row.
TEST_F(Artikelen, OpslaanWeigertInVolgordeEnBewaartDanAlles) {
    auto* s = maak();
    toon(*s);
    pel::test::ScriptedDialogs dialogs;
    s->NieuwBitBtnClick();
    // An expected dialog is announced before the click, because the click does not return until
    // the dialog has been answered.
    dialogs.expectInformation("U moet een plu-kode invullen!");
    s->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(focus(), "ZoekEdit");

    QTest::keyClicks(s->ZoekEdit, "12ab34"); // letters cannot be typed
    EXPECT_EQ(kode(), "1234");
    s->OmschrijvingDBEdit->setFocus();
    EXPECT_EQ(art().fieldByName("Kode").asInteger(), 1234) << "leaving the search field in new mode";
    QTest::keyClicks(s->OmschrijvingDBEdit, "Kalfsoester");
    // One refusal: its message, the control that gets the focus, and a repair. Each repair goes
    // just far enough to reach the next refusal, so a change in the order of the checks in Opslaan
    // breaks this list.
    struct Stap {
        const char* melding;
        const char* focus;
        std::function<void()> herstel;
    } stappen[] = {
        {"U moet een productiegroep invullen!", "SubgroepDBLookupComboBox",
         [&] { art().fieldByName("Artikelgroepkode").setAsString("999"); }},
        {"De door u opgegeven productiegroep bestaat niet!", "SubgroepDBLookupComboBox",
         [&] {
             // The group is now valid and the VAT code is emptied on purpose, since Nieuw had
             // filled it in and the VAT check would otherwise pass.
             art().fieldByName("Artikelgroepkode").setAsString("101");
             art().fieldByName("BTW").clear();
         }},
        {"U moet in dit veld een keuze maken!", "BtwDBComboBox", [&] { art().fieldByName("BTW").setAsString("X"); }},
        {"U moet in dit veld een keuze maken!", "BtwDBComboBox",
         [&] {
             // Ticking the export box makes the till group compulsory. The click turns it on, as
             // the saved article shows further down, so a new article starts with it off here.
             art().fieldByName("BTW").setAsString("H");
             s->ExportKassaCheckBox->click();
         }},
        {"U moet in dit veld een keuze maken!", "KassaGroepDBLookupComboBox",
         [&] {
             // The till group is right now, and the next obstacle is a preset that is not a whole
             // number.
             art().fieldByName("ArtikelgroepKassa").setAsInteger(2);
             s->PresetEdit->setText("1,5");
         }},
        {"Ongeldige waarde voor dit veld.", "PresetEdit", [&] { s->PresetEdit->setText("42"); }},
    };
    for (const auto& stap : stappen) {
        SCOPED_TRACE(stap.melding);
        dialogs.expectInformation(stap.melding);
        s->OpslaanBitBtnClick();
        dialogs.verify();
        EXPECT_EQ(s->modus(), Modus::Nieuw);
        EXPECT_EQ(focus(), stap.focus);
        // The preset and the change row live in tables of their own, so a refusal has to leave
        // those untouched as well as the article.
        EXPECT_EQ(preset("1234"), "(geen)") << "nothing saved";
        EXPECT_EQ(mutatie(1234), "");
        stap.herstel();
    }
    s->EenheidRadioButtons[0]->click(); // Kg
    s->OpslaanBitBtnClick();
    ASSERT_EQ(s->modus(), Modus::Bladeren);
    EXPECT_EQ(focus(), "ZoekEdit");
    EXPECT_FALSE(s->DataPanel->isEnabled());
    auto t = tabel("art.DB");
    ASSERT_TRUE(t->locate("Kode", 1234));
    EXPECT_EQ(t->fieldByName("Omschrijving").asString(), "Kalfsoester");
    EXPECT_EQ(t->fieldByName("BTW").asString(), "H");
    EXPECT_EQ(t->fieldByName("EenheidSoort").asString(), "Kg");
    // The test never filled in this field; saving stores a zero in it.
    EXPECT_EQ(t->fieldByName("Drogestof").asString(), "0");
    EXPECT_TRUE(t->fieldByName("ExportKassa").asBoolean());
    EXPECT_EQ(preset("1234"), "42");
    EXPECT_EQ(mutatie(1234), "Kalfsoester|15-03-2024|09:05:07|True");
}

// The change log as one sequence, and nothing logged with logging off or without the table.
TEST_F(Artikelen, MutatieLogAlsEenReeks) {
    auto* s = maak();
    toon(*s);
    pel::test::ScriptedDialogs dialogs;
    vulNieuw("77", "Nieuw artikel");
    s->PresetEdit->setText("7");
    s->OpslaanBitBtnClick();
    ASSERT_EQ(s->modus(), Modus::Bladeren);
    EXPECT_EQ(mutatie(77), "Nieuw artikel|15-03-2024|09:05:07|True");

    // The clock moves on so that a refreshed change row can be told from one left as it was.
    klok.set(QDateTime(QDate(2024, 3, 16), QTime(14, 0, 1)));
    zoek("77");
    s->WijzigenBitBtnClick();
    ASSERT_EQ(s->modus(), Modus::Wijzigen);
    EXPECT_FALSE(s->ZoekEdit->isEnabled());
    EXPECT_EQ(s->PresetEdit->text(), "7");
    QTest::keyClicks(s->OmschrijvingDBEdit, " bis");
    s->PresetEdit->clear();
    s->OpslaanBitBtnClick();
    EXPECT_EQ(mutatie(77), "Nieuw artikel bis|16-03-2024|14:00:01|True") << "one row, refreshed, Nieuw kept";
    EXPECT_EQ(preset("77"), "") << "the row stays, its preset emptied";
    // Counts the whole table: changing article 77 a second time must reuse its row and not add
    // another.
    EXPECT_EQ(tabel("ArtKassa.DB")->recordCount(), 1);

    zoek("1002");
    s->WijzigenBitBtnClick();
    QTest::keyClicks(s->OmschrijvingDBEdit, "!");
    s->OpslaanBitBtnClick();
    // An article that already existed is logged with Nieuw False, while 77 kept True through its
    // change because it was created since the log began.
    EXPECT_EQ(mutatie(1002), "Biefstuk!|16-03-2024|14:00:01|False");

    zoek("77");
    dialogs.expectQuestion("Wilt u het artikel verwijderen ?", true);
    s->VerwijderenBitBtnClick();
    dialogs.verify();
    // Deleting the article takes its change row and its preset row with it.
    EXPECT_EQ(mutatie(77), "");
    EXPECT_EQ(preset("77"), "(geen)");
    EXPECT_FALSE(tabel("art.DB")->locate("Kode", 77));
    EXPECT_EQ(kode(), "1001") << "the first article afterwards";

    // Logging off: saving and deleting leave the change table alone.
    PluMutatiesBijhouden = false;
    zoek("1002");
    dialogs.expectQuestion("Wilt u het artikel verwijderen ?", true);
    s->VerwijderenBitBtnClick();
    // The row still describes an article that is gone: with logging off, deleting does not touch
    // the log.
    EXPECT_EQ(mutatie(1002), "Biefstuk!|16-03-2024|14:00:01|False");
    vulNieuw("78");
    s->OpslaanBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    EXPECT_EQ(mutatie(78), "");

    // Logging on, but no change table in the company.
    PluMutatiesBijhouden = true;
    // From here mutatie() has no table to read, so the checks look at the article table alone. A
    // missing change table must not block saving or deleting.
    ASSERT_TRUE(QFile::remove(pel::db::resolveTablePath(bedrijf(), "ArtKassa.DB")));
    vulNieuw("79");
    s->OpslaanBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    EXPECT_TRUE(tabel("art.DB")->locate("Kode", 79));
    zoek("79");
    dialogs.expectQuestion("Wilt u het artikel verwijderen ?", true);
    s->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_FALSE(tabel("art.DB")->locate("Kode", 79));
}

// A duplicate number, and a change row that cannot be written: nothing of the article is saved,
// the mode and the input stay.
TEST_F(Artikelen, MisluktOpslaanBewaartNiets) {
    auto* s = maak();
    toon(*s);
    pel::test::ScriptedDialogs dialogs;
    // Number 1001 belongs to an existing article. The preset is filled in as well, because a
    // half-done save would attach it to that article.
    vulNieuw("1001", "Dubbel");
    s->PresetEdit->setText("5");
    dialogs.expectError("Het opgegeven nummer bestaat al");
    s->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Nieuw);
    EXPECT_EQ(kode(), "1001");
    EXPECT_EQ(s->OmschrijvingDBEdit->text(), "Dubbel");
    EXPECT_EQ(preset("1001"), "(geen)");
    EXPECT_EQ(mutatie(1001), "");
    s->AnnulerenBitBtnClick();

    // Another user holds the pending change row of 1002.
    ASSERT_TRUE(tabel("art.DB")->locate("Kode", 1002));
    {
        auto m = tabel("ArtKassa.DB");
        m->append();
        m->fieldByName("Kode").setValue(1002);
        m->fieldByName("Omschrijving").setValue("Biefstuk");
        m->fieldByName("Nieuw").setValue(false);
        m->post();
    }
    // A second session with its own user name stands for the other user. It shares the network
    // directory and the database with the form, so its record lock counts against the form's
    // session.
    pel::db::Session ander("Ander");
    ander.setNetFileDir(paden.basis);
    ander.setUserName("PIET");
    ander.open();
    pel::db::Table zijne;
    zijne.setSession(&ander);
    zijne.setDatabaseName(bedrijf());
    zijne.setTableName("ArtKassa.DB");
    zijne.open();
    ASSERT_TRUE(zijne.locate("Kode", 1002));
    // Going into edit mode takes the lock on the row, and it is held until the cancel further
    // down.
    zijne.edit();

    zoek("1002");
    s->WijzigenBitBtnClick();
    QTest::keyClicks(s->OmschrijvingDBEdit, " duur");
    s->PresetEdit->setText("12");
    dialogs.expectError("De plu-mutatie kon niet worden bijgehouden; het artikel is niet opgeslagen.");
    s->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Wijzigen);
    EXPECT_EQ(s->OmschrijvingDBEdit->text(), "Biefstuk duur");
    auto t = tabel("art.DB");
    ASSERT_TRUE(t->locate("Kode", 1002));
    // The article itself was not locked and could have been written. It still has its old
    // description because article, preset and change row are saved together or not at all.
    EXPECT_EQ(t->fieldByName("Omschrijving").asString(), "Biefstuk");
    EXPECT_EQ(preset("1002"), "(geen)");

    zijne.cancel();
    // Nothing is typed again before this second attempt, so its success also proves that the
    // description and the preset were kept. The existing change row is updated in place.
    s->OpslaanBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    EXPECT_EQ(mutatie(1002), "Biefstuk duur|15-03-2024|09:05:07|False");
    EXPECT_EQ(preset("1002"), "12");
}

TEST_F(Artikelen, VerwijderControles) {
    // Three kinds of article: 9 is a sorting itself, 1002 is used in one, and 1234567 is free to
    // delete. The second sorting row holds 123456, the first six digits of the long number, so a
    // check on a shortened number would wrongly refuse the deletion.
    voegToe("art.DB", {{"Kode", 9}, {"Omschrijving", "Sortering"}, {"Type", "S"}});
    voegToe("art.DB", {{"Kode", 1234567}, {"Omschrijving", "Lang nummer"}});
    voegToe("strign.DB", {{"SorteringKode", "9"}, {"VolgNr", 1}, {"ArtikelKode", "1002"}});
    voegToe("strign.DB", {{"SorteringKode", "9"}, {"VolgNr", 2}, {"ArtikelKode", "123456"}});
    auto* s = maak();
    toon(*s);
    pel::test::ScriptedDialogs dialogs;
    struct Geval {
        const char* plu;
        const char* melding; // nullptr: asked, and deleted on Yes
    } gevallen[] = {
        {"9", "Dit artikel is van het type sortering, en kan hier dus niet worden verwijderd!"},
        {"1002", "Dit artikel wordt voor een sortering gebruikt, en kan dus niet worden verwijderd! "
                 "Verwijder eerst de bijbehorende sortering"},
        {"1234567", nullptr}, // seven digits: no sorting check
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.plu);
        zoek(g.plu);
        if (g.melding) {
            dialogs.expectInformation(g.melding);
        } else {
            // Both answers are lined up at once: No is used by the click in this branch, Yes by
            // the shared click below it.
            dialogs.expectQuestion("Wilt u het artikel verwijderen ?", false);
            dialogs.expectQuestion("Wilt u het artikel verwijderen ?", true);
            s->VerwijderenBitBtnClick();
            EXPECT_EQ(s->ZoekEdit->selectedText(), g.plu) << "No: the search field's text selected";
        }
        s->VerwijderenBitBtnClick();
        dialogs.verify();
        // The article must still be there exactly when a refusal was expected.
        EXPECT_EQ(tabel("art.DB")->locate("Kode", QString(g.plu).toInt()), g.melding != nullptr);
    }
    // Deleting straight through the table skips the question and the sorting checks of the screen,
    // which would stop the loop at the first refusal.
    art().first();
    while (!art().isEmpty()) { // an empty table
        art().deleteRecord();
    }
    art().refresh();
    dialogs.expectInformation("Er zijn geen gegevens ingevoerd");
    s->VerwijderenBitBtnClick();
    dialogs.expectInformation("Er zijn geen gegevens ingevoerd");
    s->ZoekenBitBtnClick();
    dialogs.expectInformation("Er zijn geen gegevens ingevoerd");
    s->ZoekenOpTekstBitBtnClick();
    dialogs.verify();
    // Searching and deleting need a record, but adding does not, and in an empty table the first
    // free number is 1.
    s->EersteVrijeNummerBitBtnClick();
    EXPECT_EQ(kode(), "1");
    s->AnnulerenBitBtnClick();
}

// Keys, the search field, Wijzigen's offer and the spin buttons.
TEST_F(Artikelen, ToetsenZoekveldEnSpinknoppen) {
    auto* s = maak();
    toon(*s);
    pel::test::ScriptedDialogs dialogs;
    zoek("9999");
    EXPECT_EQ(s->OmschrijvingDBEdit->text(), "Rundergehakt") << "an unknown number leaves the article";
    s->NieuwBitBtn->setFocus();
    EXPECT_EQ(kode(), "1001") << "leaving the field puts its number back";
    // Setting the text goes past the key filter, as pasting does, so the change handler has to
    // remove the letters itself.
    s->ZoekEdit->setText("abc"); // pasted
    s->ZoekEditChange();
    EXPECT_EQ(kode(), "");
    // The field is now empty and holds no number to look up. The conversion error leaves the
    // method before the mode changes.
    EXPECT_THROW(s->WijzigenBitBtnClick(), pel::text::ConversionError);
    EXPECT_EQ(s->modus(), Modus::Bladeren);

    zoek("555");
    dialogs.expectQuestion("Dit artikel komt nog niet voor in de artikeltabel.\n\nWilt u deze nu toevoegen?", false);
    s->WijzigenBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    zoek("555");
    dialogs.expectQuestion("Dit artikel komt nog niet voor in de artikeltabel.\n\nWilt u deze nu toevoegen?", true);
    s->WijzigenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Nieuw);
    EXPECT_EQ(kode(), "555");
    EXPECT_EQ(art().fieldByName("Kode").asInteger(), 555);
    // The number was settled by accepting the offer, so the field is closed; after a plain Nieuw
    // it stays open for typing.
    EXPECT_FALSE(s->ZoekEdit->isEnabled()) << "reached through the offer";

    // While new only Escape works.
    for (Qt::Key toets : {Qt::Key_F2, Qt::Key_Insert, Qt::Key_Return, Qt::Key_Up}) {
        QTest::keyClick(s->OmschrijvingDBEdit, toets);
        EXPECT_EQ(s->modus(), Modus::Nieuw) << toets;
    }
    // The spin buttons, on an empty cost price, 0,03 and 0,00.
    struct Geval {
        pel::ui::DBEdit* edit;
        pel::ui::SpinButton* spin;
        const char* voor;
        bool omhoog;
        const char* na;
    } gevallen[] = {
        {s->KostprijsDBEdit, s->KostprijsSpinButton, "", true, "0,05"},
        {s->KostprijsDBEdit, s->KostprijsSpinButton, "0,03", false, "-0,02"},
        {s->KostprijsDBEdit, s->KostprijsSpinButton, "0,00", false, "0,00"},
        {s->KostprijsDBEdit, s->KostprijsSpinButton, "", false, "0,00"},
        {s->SiwDBEdit, s->SiwSpinButton, "", true, "0,50"},
        {s->VerkoopprijsDBEdit, s->VerkoopprijsSpinButton, "2,00", true, "2,05"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(std::string(g.edit->objectName().toStdString()) + " " + g.voor);
        art().fieldByName(g.edit->link().fieldName()).setAsString(g.voor);
        (g.omhoog ? g.spin->upButton() : g.spin->downButton())->click();
        EXPECT_EQ(g.edit->text(), g.na);
        // The control shows two decimals, while the field gives its plain number text. The
        // expected value therefore goes through the same conversion instead of being compared as
        // "0,50".
        EXPECT_EQ(art().fieldByName(g.edit->link().fieldName()).asString(),
                  pel::text::floatToStr(pel::text::strToFloat(g.na)));
    }
    // A '.' typed in a money field becomes ','; Escape cancels the new record.
    s->KostprijsDBEdit->setFocus();
    s->KostprijsDBEdit->selectAll();
    // The x is dropped and the point becomes a comma, so four keys leave three characters.
    QTest::keyClicks(s->KostprijsDBEdit, "3.5x");
    EXPECT_EQ(s->KostprijsDBEdit->text(), "3,5");
    QTest::keyClick(s->KostprijsDBEdit, Qt::Key_Escape);
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    EXPECT_TRUE(s->ZoekEdit->isEnabled());
    EXPECT_FALSE(tabel("art.DB")->locate("Kode", 555));

    // Browsing: the spin buttons do nothing; Up is the next record, Enter Wijzigen, Insert Nieuw.
    s->KostprijsSpinButton->upButton()->click();
    // Had a spin button changed the price here, the table would have gone into edit mode and
    // locked the article without the user choosing Wijzigen.
    EXPECT_EQ(art().state(), pel::db::DataSetState::Browse);
    zoek("1001");
    QTest::keyClick(s->ZoekEdit, Qt::Key_Up);
    EXPECT_EQ(kode(), "1002");
    QTest::keyClick(s->ZoekEdit, Qt::Key_Down);
    EXPECT_EQ(kode(), "1001");
    QTest::keyClick(s->ZoekEdit, Qt::Key_Return);
    EXPECT_EQ(s->modus(), Modus::Wijzigen);
    QTest::keyClick(s->OmschrijvingDBEdit, Qt::Key_Escape);
    QTest::keyClick(s->ZoekEdit, Qt::Key_Insert);
    EXPECT_EQ(s->modus(), Modus::Nieuw);
    // Closing with a new record pending is refused with a message, and the form must survive it.
    // After Annuleren the same button does close the screen.
    dialogs.expectInformation("U heeft het record niet opgeslagen");
    s->AfsluitenBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(scherm);
    s->AnnulerenBitBtnClick();

    // A ',' in an integer field is refused at its control.
    zoek("1001");
    s->WijzigenBitBtnClick();
    s->BarcodesoortDBEdit->setFocus();
    QTest::keyClicks(s->BarcodesoortDBEdit, "1,");
    // The same text as for a bad preset, but this time it arrives as an error dialog, so it is
    // expected with the other call.
    dialogs.expectError("Ongeldige waarde voor dit veld.");
    s->OpslaanBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Wijzigen);
    s->AnnulerenBitBtnClick();
    s->AfsluitenBitBtnClick();
    // The closed form is deleted through a posted event. No event loop runs here, so the event is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(scherm);
}

// F2 and Zoeken op tekst open the article searches with this screen as owner; the screen shows
// the article chosen there.
TEST_F(Artikelen, ZoekvenstersPositionerenHetScherm) {
    auto* s = maak();
    toon(*s);
    pel::test::ScriptedDialogs dialogs;
    // The callback plays the user inside the modal window and its return value becomes the
    // dialog's result. The cast relies on the window name given here matching the class.
    dialogs.expectModal("ZoekenArtikelForm", [s](QDialog& d) {
        EXPECT_EQ(d.parentWidget(), s);
        auto& z = static_cast<TZoekenArtikelForm&>(d);
        // Capitals find "Oude kaas", so this search does not look at case.
        QTest::keyClicks(z.ZoekEdit, "OUDE");
        z.SelecterenBitBtnClick();
        return int(pel::ui::mrOk);
    });
    QTest::keyClick(s->ZoekEdit, Qt::Key_F2);
    dialogs.verify();
    EXPECT_EQ(kode(), "3002");
    EXPECT_EQ(s->OmschrijvingDBEdit->text(), "Oude kaas");
    dialogs.expectModal("ZoekenArtikelOpTekstForm", [s](QDialog& d) {
        EXPECT_EQ(d.parentWidget(), s);
        auto& z = static_cast<TZoekenArtikelOpTekstForm&>(d);
        // The word stands at the end of "Varkenshaas", so the text search has to match inside a
        // description and not just at its start.
        z.ZoekEdit->setText("haas");
        z.StartZoekenBitBtnClick();
        z.SelecterenBitBtnClick();
        return int(pel::ui::mrOk);
    });
    s->ZoekenOpTekstBitBtn->click();
    dialogs.verify();
    EXPECT_EQ(kode(), "1010");
    EXPECT_EQ(s->OmschrijvingDBEdit->text(), "Varkenshaas");
}

// The holder of the second process: locks article 1002 as user JAN until told to let go.
TEST(ArtikelenHulp, HoudtArtikelVast) {
    // The test program runs this test in an ordinary run too, where there is nobody to release it,
    // so it skips itself unless it was started as the helper.
    if (!pel::test::Houder::Kant::gevraagd())
        GTEST_SKIP() << "only run as the second process";
    pel::test::Houder::Kant houder;
    pel::db::Table artikelen;
    houder.open(artikelen, "art.DB");
    ASSERT_TRUE(artikelen.findKey({1002}));
    artikelen.edit();
    // Reported after the edit has succeeded, so the waiting test cannot go on before the lock
    // really exists.
    ASSERT_TRUE(houder.meldVast());
    // An EXPECT and not an ASSERT: even when the wait fails, the cancel below still releases the
    // lock.
    EXPECT_TRUE(houder.wachtOpLos());
    artikelen.cancel();
}

TEST_F(Artikelen, RecordInGebruikDoorAnderProces) {
    pel::test::Houder houder(sandbox.path("houder"));
    // The helper is found by its test name, so this text must follow any renaming of the test
    // above.
    ASSERT_TRUE(houder.start("ArtikelenHulp.HoudtArtikelVast", bedrijf(), paden.basis));
    // Waits for either outcome, so a helper that stops early is reported by the next line instead
    // of being waited for.
    ASSERT_TRUE(houder.wachtTotVastOfGestopt());
    ASSERT_TRUE(houder.vast()) << "the holder did not take the lock";
    auto* s = maak();
    pel::test::ScriptedDialogs dialogs;
    zoek("1002");
    dialogs.expectInformation(kInGebruik);
    s->WijzigenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    // No question is announced for the deletion: the lock is noticed before the user is asked to
    // confirm.
    dialogs.expectInformation(kInGebruik);
    s->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(tabel("art.DB")->locate("Kode", 1002));
    ASSERT_TRUE(houder.laatLos());
    // Waiting for the process to end makes sure that the lock is gone before the same article is
    // tried again.
    ASSERT_TRUE(houder.wachtTotGestopt());
    s->WijzigenBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Wijzigen);
}
