// The maintenance screens with a search field on the demo company: main groups 10, 20, 30, subgroups
// 101, 102, 201, 301, till groups 1, 2, 3 and payment methods 1, 2.
#include "masterdatafixture.h"

#include "masterdata/zoekveldonderhoud.h"
#include "masterdata/zoekvensters.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/maskedit.h"
#include "support/scripteddialogs.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using Modus = TZoekveldOnderhoudForm::Modus;

namespace {

// JAN is the user name under which the second process holds its lock.
const QString kInGebruik = "Scherm is in gebruik door: JAN.\nProbeer het later nog eens";

// Shared by all search-field screens. It works through their common base class, so the helpers
// below do the same for main groups, subgroups, till groups and payment methods.
class Groepen : public pel::test::StamgegevensTest {
public:
    void TearDown() override {
        // The form may already have freed itself on closing, in which case this is null. Otherwise
        // it must go before the base fixture closes the data it shows.
        delete scherm.data();
        StamgegevensTest::TearDown();
    }

    // The form is made but not shown. A test that looks at the keyboard focus calls toon itself.
    template <class F> F* maak() {
        auto* f = pel::ui::makeForm<F>().release(); // frees itself when it closes
        scherm = f;
        return f;
    }

    // Types the text as a user would, key by key, instead of setting it, so that the screen's own
    // search reacts. Selecting everything first makes the new text replace the old code. A screen
    // must have been made before.
    void zoek(const QString& tekst) {
        scherm->ZoekEdit->setFocus();
        scherm->ZoekEdit->selectAll();
        QTest::keyClicks(scherm->ZoekEdit, tekst);
    }

    // The search field is also the code field of a new record, so this reads either the code being
    // browsed or the one being entered.
    QString kode() const { return scherm->ZoekEdit->text(); }

    QPointer<TZoekveldOnderhoudForm> scherm;
};

} // namespace

TEST_F(Groepen, HoofdgroepNieuwWijzigenEnDubbeleKode) {
    auto* s = maak<TOnderhoudProduktieGroepenForm>();
    EXPECT_EQ(s->windowTitle(), "Onderhoud hoofdgroepen");
    // Without any search the screen stands on the first record, and its fields are locked until
    // Nieuw or Wijzigen.
    EXPECT_EQ(kode(), "10");
    EXPECT_EQ(s->OmschrijvingEdit->text(), "Vlees");
    EXPECT_FALSE(s->DataPanel->isEnabled());
    toon(*s);
    EXPECT_TRUE(s->ZoekEdit->hasFocus());
    pel::test::ScriptedDialogs dialogs;

    zoek("20");
    EXPECT_EQ(s->OmschrijvingEdit->text(), "Vleeswaren");
    s->NieuwBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Nieuw);
    EXPECT_TRUE(s->DataPanel->isEnabled());
    EXPECT_FALSE(s->NieuwBitBtn->isEnabled() || s->AfsluitenBitBtn->isEnabled() || s->TabelDBNavigator->isEnabled());
    // This screen empties the code for a new record, whereas the subgroup screen keeps it.
    EXPECT_EQ(kode(), "");
    QTest::keyClicks(s->ZoekEdit, "10");
    s->OmschrijvingEdit->setText("Nog eens vlees");
    dialogs.expectError("De produktiekode 10 bestaat reeds.\n\nU moet een nieuwe, niet bestaande, "
                        "produktiekode invoeren.");
    s->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Nieuw) << "the new record stays open";
    EXPECT_EQ(kode(), "10");
    EXPECT_EQ(s->OmschrijvingEdit->text(), "Nog eens vlees");

    // Goes on with the same new record after the refusal: changing the code is enough, and Nieuw
    // is not pressed again.
    s->ZoekEdit->setText("vis");
    s->OpslaanBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    // The code is stored in the lower case it was typed in; main group codes are not turned into
    // capitals here.
    EXPECT_EQ(kolom("prdgpn.DB", "Kode"), (QStringList{"10", "20", "30", "vis"}));

    // Wijzigen finds the code without regard to case and changes the description.
    zoek("VIS");
    s->WijzigenBitBtnClick();
    ASSERT_EQ(s->modus(), Modus::Wijzigen);
    EXPECT_TRUE(s->OmschrijvingEdit->hasFocus());
    s->OmschrijvingEdit->setText("Verse vis");
    s->OpslaanBitBtnClick();
    EXPECT_EQ(kolom("prdgpn.DB", "Omschrijving"), (QStringList{"Vlees", "Vleeswaren", "Kaas", "Verse vis"}));
}

TEST_F(Groepen, WijzigenOpEenOnbekendeKodeBegintEenNieuwRecord) {
    // The screens have different types, so each case carries a function that makes its own and
    // returns it as the base class. The focus is compared by object name. None of the four codes
    // exists in the demo company.
    struct Geval {
        std::function<TZoekveldOnderhoudForm*(Groepen&)> maak;
        const char* kode;
        const char* focus;
    } gevallen[] = {
        {[](Groepen& g) { return g.maak<TOnderhoudProduktieGroepenForm>(); }, "40", "OmschrijvingEdit"},
        {[](Groepen& g) { return g.maak<TOnderhoudArtikelgroepenForm>(); }, "401", "ProduktieGroepDBComboBox"},
        {[](Groepen& g) { return g.maak<TOnderhoudKassaGroepenForm>(); }, "4", "OmschrijvingEdit"},
        {[](Groepen& g) { return g.maak<TOnderhoudAfrekenwijzenForm>(); }, "3", "OmschrijvingEdit"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.kode);
        pel::test::ScriptedDialogs dialogs; // no question
        auto* s = g.maak(*this);
        toon(*s);
        zoek(g.kode);
        s->WijzigenBitBtnClick();
        EXPECT_EQ(s->modus(), Modus::Nieuw);
        EXPECT_EQ(kode(), g.kode);
        // Stops the test when nothing has the focus, since the next line would otherwise use a
        // null pointer.
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), g.focus);
        // The table belongs to the data module and not to the screen, so the new record is
        // cancelled before the screen goes and does not stay open for the next case.
        s->AnnulerenBitBtnClick();
        delete s;
    }
}

TEST_F(Groepen, SubgroepControleertDeHoofdgroepEnSchrijftHoofdletters) {
    // Stored in capitals, so that typing "vis" further on can only match if the box turns it into
    // "VIS".
    voegToe("prdgpn.DB", {{"Kode", "VIS"}, {"Omschrijving", "Vis"}});
    auto* s = static_cast<TOnderhoudArtikelgroepenForm*>(maak<TOnderhoudArtikelgroepenForm>());
    EXPECT_EQ(s->windowTitle(), "Onderhoud omzetgroepen");
    EXPECT_EQ(s->ProduktieGroepOmschrijvingLabel->text(), "Vlees") << "subgroup 101 of main group 10";
    toon(*s);
    pel::test::ScriptedDialogs dialogs;
    zoek("501");
    s->NieuwBitBtnClick();
    EXPECT_EQ(kode(), "501") << "Nieuw leaves the code";
    s->OmschrijvingDBEdit->setFocus();
    QTest::keyClicks(s->OmschrijvingDBEdit, "Zeevis");

    // The first of two refusals: no main group filled in at all. The focus then moves to the box
    // that needs it.
    dialogs.expectInformation("U moet een kode invullen!");
    s->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(s->ProduktieGroepDBComboBox->hasFocus());

    s->ProduktieGroepDBComboBox->setFocus();
    // The three main groups of the demo company and the VIS added above.
    EXPECT_EQ(s->ProduktieGroepDBComboBox->count(), 4) << "filled from prdgpn.DB on each focus";
    QTest::keyClicks(s->ProduktieGroepDBComboBox->lineEdit(), "99");
    // The second refusal: a main group is filled in, but 99 is not in the table. The record stays
    // open, so the test can correct it below.
    dialogs.expectInformation("De door u opgegeven omzetgroep bestaat niet!");
    s->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Nieuw);

    s->ProduktieGroepDBComboBox->lineEdit()->clear();
    QTest::keyClicks(s->ProduktieGroepDBComboBox->lineEdit(), "vis");
    EXPECT_EQ(s->ProduktieGroepDBComboBox->currentText(), "VIS");
    EXPECT_EQ(s->ProduktieGroepOmschrijvingLabel->text(), "Vis");
    s->OpslaanBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    // After saving, the module's table stands on the new record, so its fields can be read without
    // searching.
    EXPECT_EQ(module->ArtikelGroepenTabel.fieldByName("ProduktieGroepKode").asString(), "VIS");
    EXPECT_EQ(module->ArtikelGroepenTabel.fieldByName("Omschrijving").asString(), "Zeevis");

    // The code cannot change while editing; a duplicate code is reported as one.
    zoek("101");
    s->WijzigenBitBtnClick();
    EXPECT_FALSE(s->ZoekEdit->isEnabled());
    s->AnnulerenBitBtnClick();
    EXPECT_TRUE(s->ZoekEdit->isEnabled());
    // Nieuw keeps the code 101 that was searched for, so saving this record with valid main group
    // 10 runs into the existing subgroup 101.
    s->NieuwBitBtnClick();
    s->ProduktieGroepDBComboBox->setFocus();
    QTest::keyClicks(s->ProduktieGroepDBComboBox->lineEdit(), "10");
    dialogs.expectError("Een omzetgroep met de opgegeven kode bestaat reeds.");
    s->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Nieuw);
}

TEST_F(Groepen, GeheleKodesKassagroepWeigertAfrekenwijzeNaarDeFoutafhandeling) {
    pel::test::ScriptedDialogs dialogs;
    auto* k = maak<TOnderhoudKassaGroepenForm>();
    // One message covers both reasons for a refusal: "1A" is not a whole number and "2" already
    // exists. In both cases the entry stays as typed until it is cancelled.
    for (const char* fout : {"1A", "2"}) {
        k->NieuwBitBtnClick();
        QTest::keyClicks(k->ZoekEdit, fout);
        dialogs.expectError(QString("De kassagroepkode %1 bestaat reeds, of is niet correct ingevuld").arg(fout));
        k->OpslaanBitBtnClick();
        dialogs.verify();
        EXPECT_EQ(k->modus(), Modus::Nieuw);
        EXPECT_EQ(kode(), fout);
        k->AnnulerenBitBtnClick();
    }
    zoek("1A");
    EXPECT_EQ(k->OmschrijvingEdit->text(), "Vers vlees") << "no number: no record found, no box";
    // Deleted by hand, because the next screen takes over the tracking pointer and TearDown would
    // no longer know this one.
    delete k;

    auto* a = maak<TOnderhoudAfrekenwijzenForm>();
    a->NieuwBitBtnClick();
    QTest::keyClicks(a->ZoekEdit, "1A");
    // Unlike the till group screen, this one does not catch the failed conversion itself, so a
    // direct call throws into the test. The mode is still Nieuw afterwards, which lets the steps
    // below go on with the same record.
    EXPECT_THROW(a->OpslaanBitBtnClick(), pel::text::ConversionError);
    EXPECT_EQ(a->modus(), Modus::Nieuw);
    a->ZoekEdit->setText("1");
    dialogs.expectError("De afrekenwijze 1 bestaat reeds.\n\nU moet een nieuwe, nog niet bestaande, kode invoeren");
    a->OpslaanBitBtnClick();
    dialogs.verify();
    a->ZoekEdit->setText("3");
    a->OmschrijvingEdit->setText("Bon");
    a->OpslaanBitBtnClick();
    EXPECT_EQ(kolom("Afreken.db", "Omschrijving"), (QStringList{"Contant", "Pinbetaling", "Bon"}));
    EXPECT_EQ(kolom("Afreken.db", "LadeGeld"), (QStringList{"J", "N", ""})) << "other fields stay as they are";
}

// Each key acts once, whichever control has the focus; while new or editing only Escape works.
TEST_F(Groepen, ToetsenAlsEenTabel) {
    auto* s = maak<TOnderhoudProduktieGroepenForm>();
    toon(*s);
    pel::test::ScriptedDialogs dialogs;
    // Each case gives the control with the focus, the key, and the mode and code before and after.
    // Up goes to the next higher code (10 to 20) and Down to the next lower (30 to 20). Enter on
    // the delete button starts editing and asks no question, so the key wins over the focused
    // button.
    struct Geval {
        const char* naam;
        QWidget* focus;
        Qt::Key toets;
        Modus voor;
        QString kodeVoor;
        Modus na;
        QString kodeNa;
    } gevallen[] = {
        {"Up in het zoekveld", s->ZoekEdit, Qt::Key_Up, Modus::Bladeren, "10", Modus::Bladeren, "20"},
        {"Up op een knop", s->WijzigenBitBtn, Qt::Key_Up, Modus::Bladeren, "10", Modus::Bladeren, "20"},
        {"Down op een knop", s->NieuwBitBtn, Qt::Key_Down, Modus::Bladeren, "30", Modus::Bladeren, "20"},
        {"Insert", s->AfsluitenBitBtn, Qt::Key_Insert, Modus::Bladeren, "20", Modus::Nieuw, ""},
        {"Enter", s->VerwijderenBitBtn, Qt::Key_Return, Modus::Bladeren, "30", Modus::Wijzigen, "30"},
        {"Escape bewerkend", s->OmschrijvingEdit, Qt::Key_Escape, Modus::Wijzigen, "20", Modus::Bladeren, "20"},
        {"Up bewerkend", s->OmschrijvingEdit, Qt::Key_Up, Modus::Wijzigen, "20", Modus::Wijzigen, "20"},
        {"Insert bewerkend", s->OmschrijvingEdit, Qt::Key_Insert, Modus::Wijzigen, "20", Modus::Wijzigen, "20"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Brings the screen back to browsing whatever the previous case left behind, since
        // searching for a code needs that mode.
        s->AnnulerenBitBtnClick();
        zoek(g.kodeVoor);
        if (g.voor == Modus::Wijzigen)
            s->WijzigenBitBtnClick();
        // Stops when the starting point is not reached; the result of the key would then say
        // nothing.
        ASSERT_EQ(s->modus(), g.voor);
        g.focus->setFocus();
        QTest::keyClick(g.focus, g.toets);
        EXPECT_EQ(s->modus(), g.na);
        EXPECT_EQ(kode(), g.kodeNa);
    }
    // The last case ends in editing, where Escape would cancel; the check below is about Escape
    // while browsing.
    s->AnnulerenBitBtnClick();
    s->NieuwBitBtn->setFocus();
    QTest::keyClick(s->NieuwBitBtn, Qt::Key_Escape);
    EXPECT_TRUE(s->ZoekEdit->hasFocus()) << "Escape while browsing goes to the search field";

    // F2 opens the search window; leaving it with Annuleren keeps the record.
    zoek("30");
    // The function acts as the user inside the window. It first moves to Vleeswaren, so that the
    // return to 30 shows the choice was really dropped and not that nothing was chosen.
    dialogs.expectModal("ZoekenProduktieGroepenForm", [](QDialog& d) {
        auto& z = static_cast<TZoekenProduktieGroepenForm&>(d);
        QTest::keyClicks(z.ZoekEdit, "VLEESW");
        z.AfsluitenBitBtnClick();
        return int(pel::ui::mrCancel);
    });
    QTest::keyClick(s->ZoekEdit, Qt::Key_F2);
    dialogs.verify();
    EXPECT_EQ(kode(), "30");
    // The same search, now confirmed: "VLEESW" finds Vleeswaren, and its code 20 comes back to the
    // screen. This time the button opens the window instead of F2.
    dialogs.expectModal("ZoekenProduktieGroepenForm", [](QDialog& d) {
        auto& z = static_cast<TZoekenProduktieGroepenForm&>(d);
        QTest::keyClicks(z.ZoekEdit, "VLEESW");
        z.SelecterenBitBtnClick();
        return int(pel::ui::mrOk);
    });
    s->ZoekenBitBtn->click();
    dialogs.verify();
    EXPECT_EQ(kode(), "20");
    EXPECT_EQ(s->OmschrijvingEdit->text(), "Vleeswaren");
}

TEST_F(Groepen, VerwijderenVraagtEerstEnAfsluitenWaarschuwtBijBewerken) {
    auto* s = maak<TOnderhoudKassaGroepenForm>();
    pel::test::ScriptedDialogs dialogs;
    zoek("2");
    // The first question is answered with no, the second with yes. That exactly one group is
    // missing below shows that the no deleted nothing.
    dialogs.expectQuestion("Wilt U deze kassagroep verwijderen ?", false, pel::ui::BoxIcon::Information);
    s->VerwijderenBitBtnClick();
    dialogs.expectQuestion("Wilt U deze kassagroep verwijderen ?", true, pel::ui::BoxIcon::Information);
    s->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(kolom("ArtGpnK.db", "Kode"), (QStringList{"1", "3"}));
    EXPECT_EQ(kode(), "1") << "the first record afterwards";
    // Removes groups 1 and 3, the last two, to reach the empty table.
    for (int i = 0; i < 2; ++i) {
        dialogs.expectQuestion("Wilt U deze kassagroep verwijderen ?", true);
        s->VerwijderenBitBtnClick();
    }
    EXPECT_EQ(s->OmschrijvingEdit->text(), "");
    // On an empty table there is no question, just this notice.
    dialogs.expectInformation("Er zijn geen gegevens ingevoerd");
    s->VerwijderenBitBtnClick();
    dialogs.verify();

    s->NieuwBitBtnClick();
    // Closing is refused while a new record is open; it has to be saved or cancelled first.
    dialogs.expectInformation("U heeft het record niet opgeslagen");
    s->AfsluitenBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(scherm) << "the window stays";
    s->AnnulerenBitBtnClick();
    s->AfsluitenBitBtnClick();
    // The form is freed by a posted event, which has to be handled here before the pointer can be
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(scherm) << "closed and freed";
    EXPECT_TRUE(module->KassaGroepenTable.active()) << "the data module's table stays open";
}

// A post that fails for another reason than a duplicate code shows that reason and keeps the mode.
TEST_F(Groepen, AndereFoutBijOpslaanToontHaarEigenMelding) {
    auto* s = maak<TOnderhoudProduktieGroepenForm>();
    const QString vol = "De schijf is vol; tabel 'prdgpn.DB' is niet gewijzigd";
    // Makes the table fail at the moment of saving with an error that has nothing to do with the
    // code. The function refers to the local text and sits on the module's table, so it has to be
    // taken off again.
    module->ProduktieGroepenTabel.beforePost = [&](pel::db::DataSet&) { throw pel::db::EngineError(vol); };
    pel::test::ScriptedDialogs dialogs;
    s->NieuwBitBtnClick();
    QTest::keyClicks(s->ZoekEdit, "40");
    dialogs.expectError(vol);
    s->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Nieuw);
    EXPECT_EQ(kode(), "40");
    module->ProduktieGroepenTabel.beforePost = nullptr;
    // Saves the same open record without typing anything again, which shows that the failed
    // attempt lost nothing.
    s->OpslaanBitBtnClick();
    EXPECT_EQ(kolom("prdgpn.DB", "Kode"), (QStringList{"10", "20", "30", "40"}));
}

// The holder of the second process: locks main group 20 as user JAN until told to let go.
TEST(GroepenHulp, HoudtHoofdgroepVast) {
    // In an ordinary run nobody has asked for a holder, so the test skips itself.
    if (!pel::test::Houder::Kant::gevraagd())
        GTEST_SKIP() << "only run as the second process";
    pel::test::Houder::Kant houder;
    pel::db::Table groepen;
    houder.open(groepen, "prdgpn.DB");
    ASSERT_TRUE(groepen.findKey({"20"}));
    // Editing is what takes the lock on the record, so the report to the first process comes after
    // it; reported earlier, the other side could look before the lock is there.
    groepen.edit();
    ASSERT_TRUE(houder.meldVast());
    EXPECT_TRUE(houder.wachtOpLos());
    // Gives the lock back and leaves the record unchanged.
    groepen.cancel();
}

TEST_F(Groepen, RecordInGebruikDoorAnderProces) {
    pel::test::Houder houder(sandbox.path("houder"));
    // The holder is started by its full test name, so renaming that test means changing this text
    // as well.
    ASSERT_TRUE(houder.start("GroepenHulp.HoudtHoofdgroepVast", bedrijf(), paden.basis));
    // Also ends when the second process stops early, so a holder that fails does not keep this
    // test waiting. The next line then tells the two outcomes apart.
    ASSERT_TRUE(houder.wachtTotVastOfGestopt());
    ASSERT_TRUE(houder.vast()) << "the holder did not take the lock";

    auto* s = maak<TOnderhoudProduktieGroepenForm>();
    pel::test::ScriptedDialogs dialogs;
    zoek("20");
    dialogs.expectInformation(kInGebruik);
    s->WijzigenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(s->modus(), Modus::Bladeren);
    EXPECT_TRUE(s->NieuwBitBtn->isEnabled());
    // No question is scripted here: the lock is found before the user is asked whether to delete.
    dialogs.expectInformation(kInGebruik);
    s->VerwijderenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(kolom("prdgpn.DB", "Kode"), (QStringList{"10", "20", "30"}));

    ASSERT_TRUE(houder.laatLos());
    // Waits for the process to end and not just for the request to let go, so the lock is surely
    // gone. Exit code 0 also means that the holder's own checks passed.
    ASSERT_TRUE(houder.wachtTotGestopt());
    EXPECT_EQ(houder.exitCode(), 0);
    s->WijzigenBitBtnClick();
    EXPECT_EQ(s->modus(), Modus::Wijzigen) << "free once the holder let go";
}
