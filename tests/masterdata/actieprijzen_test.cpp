// The promotion-price maintenance on the demo company: what Nieuw proposes, what Opslaan stores and
// refuses, the article shown beside a promotion, and the grid and panel while browsing.
#include "core/bedrijven.h"
#include "masterdata/actieprijzen.h"
#include "masterdata/zoekvensters.h"
#include "platform/db/errors.h"
#include "platform/report/reportoutput.h"
#include "platform/text/format.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/maskedit.h"
#include "support/demoinstallatie.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The wording expected when a number clashes, which is the one save failure for which the tests
// await a box.
const QString kNietOpgeslagen =
    "Actieprijs kan niet opgeslagen worden, controleer of het volgnummer al voorkomt bij deze kode!";
const QString kVerwijderVraag = "\nWeet u zeker dat u deze actieprijs wilt verwijderen?";

// Each test starts with an empty promotion table of company 1 and with the clock on 15 March 2024.
// A test first writes its rows, then calls maak(), and compares the form with what opgeslagen()
// reads back from the table.
class Actieprijzen : public pel::test::DemoInstallatieTest {
protected:
    // The base class goes first, because the paths used below come from the installation it sets
    // up. The company name set here comes back as the second line of the printed list.
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        HuidigBedrijfNummer = 1;
        HuidigBedrijfNaam = "Demo Versmarkt";
        // This is the directory open() uses too, so the form and the helpers work on the same
        // promotion table.
        module->ZetBedrijfsDirectory(BedrijfsDataDirectory(paden.basis, 1));
        pel::db::Table t;
        open(t);
        // The loop needs no next(): each deletion leaves the table on a remaining record until
        // none is left, and an empty table skips it.
        while (!t.isEmpty()) // the demo's own promotions are not part of these tests
            t.deleteRecord();
    }
    // The form goes before the installation it has its tables in. The company number is a global
    // that outlives the fixture, so it is put back to 0.
    void TearDown() override {
        form.reset();
        HuidigBedrijfNummer = 0;
        DemoInstallatieTest::TearDown();
    }

    // The helpers each open a table object of their own, so reading or adding rows does not move
    // the form's record.
    void open(pel::db::Table& t) const {
        t.setDatabaseName(BedrijfsDataDirectory(paden.basis, 1));
        t.setTableName("artprsac.db");
        t.open();
    }

    // A promotion written straight into the table; `dagen` holds "J" or "N" for Monday to Sunday.
    void voegToe(int kode, int nr, QDate van, const QString& dagen) {
        pel::db::Table t;
        open(t);
        t.append();
        t.fieldByName("ArtikelKode").setAsInteger(kode);
        t.fieldByName("VolgNr").setAsInteger(nr);
        // The price follows from the number: promotion 1 costs 1.5, which the grid shows as "1,50"
        // and opgeslagen() as "1,5".
        t.fieldByName("Prijs").setAsFloat(nr + 0.5);
        t.fieldByName("Van").setAsDate(van);
        // Both ends count, so six days further makes one week: 1 March gives 7 March.
        t.fieldByName("TotEnMet").setAsDate(van.addDays(6));
        // Dag1 is Monday. In "NNNNNJN" position 5 holds the "J", which lands in Dag6, Saturday. A
        // string of fewer than seven characters would give the remaining days an empty text.
        for (int d = 0; d < 7; ++d)
            t.fieldByName(QString("Dag%1").arg(d + 1)).setAsString(dagen.mid(d, 1));
        t.post();
    }

    // Every stored promotion as "kode/nr prijs van-totenmet dagen".
    QStringList opgeslagen() const {
        pel::db::Table t;
        open(t);
        QStringList uit;
        // The rows come in the table's own order, which the expected lists rely on. A row the form
        // still has open is not among them, since it has not been posted.
        for (t.first(); !t.eof(); t.next()) {
            QString dagen;
            for (int d = 1; d <= 7; ++d)
                dagen += t.fieldByName(QString("Dag%1").arg(d)).asString();
            // One arg() call with six texts fills all places in a single pass, so a "%" in a value
            // is not replaced again. The price has no fixed decimals here: an empty price reads
            // "0", not "0,00".
            uit << QString("%1/%2 %3 %4-%5 %6")
                       .arg(t.fieldByName("ArtikelKode").asString(), t.fieldByName("VolgNr").asString(),
                            t.fieldByName("Prijs").asString(), t.fieldByName("Van").asString(),
                            t.fieldByName("TotEnMet").asString(), dagen);
        }
        return uit;
    }

    // Not part of SetUp, so that a test can write its promotions before the form opens on them.
    void maak() { form = pel::ui::makeForm<TOnderhoudActiePrijzenForm>(); }

    // Gives the captions in the order of the form's list, Monday first, so a comparison also
    // checks the order of the boxes.
    QStringList dagenAangevinkt() const {
        QStringList uit;
        for (QCheckBox* c : form->DagCheckBoxen)
            if (c->isChecked())
                uit << c->text();
        return uit;
    }

    // The grid's row and the table's record are read separately; tests compare both to see that
    // they moved together. Without a current cell the row is -1.
    int rasterRij() const { return form->ActiePrijsDBGrid->currentIndex().row(); }
    QString kodeVanHuidige() const { return form->ActiePrijsTabel.fieldByName("ArtikelKode").asString(); }

    // Types key by key instead of setting the text, so that the field's own handling of each key
    // takes part, such as "." becoming "," and the maximum length.
    void typ(QLineEdit* edit, const QString& tekst) {
        edit->clear();
        QTest::keyClicks(edit, tekst);
    }

    // Members exist before SetUp runs, so the form finds this date from the start; Nieuw proposes
    // it for both Van and TotEnMet.
    pel::test::FakeClock klok{QDateTime(QDate(2024, 3, 15), QTime(9, 0))}; // a Friday
    // A box or window is announced here before the action that raises it, and verify() follows the
    // action.
    pel::test::ScriptedDialogs dialogs;
    std::unique_ptr<TOnderhoudActiePrijzenForm> form;
};

} // namespace

// Follows one promotion from the proposal of Nieuw through typing and saving to the printed list.
TEST_F(Actieprijzen, NieuwStelVoorEnEenZaterdagactieWordtZoOpgeslagenEnGeprint) {
    maak();
    EXPECT_FALSE(form->InvoerPanel->isEnabled());
    EXPECT_TRUE(form->GridPanel->isEnabled());
    for (QPushButton* b : {form->OpslaanBitBtn, form->AnnulerenBitBtn, form->ZoekenBitBtn, form->ZoekenOpTekstBitBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(form->ActiePrijsDBGrid->gridModel()->headerData(1, Qt::Horizontal).toString(), "Omschrijving");

    form->NieuwBitBtnClick();
    EXPECT_TRUE(form->InvoerPanel->isEnabled());
    EXPECT_FALSE(form->GridPanel->isEnabled());
    // While a row is open, the buttons that would start something else or leave the screen are
    // off, Afsluiten included.
    for (QPushButton* b : {form->NieuwBitBtn, form->WijzigenBitBtn, form->VerwijderenBitBtn,
                           form->OverzichtBitBtn, form->AfsluitenBitBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The searches are on for a new promotion only; while an existing one is changed they stay
    // off.
    EXPECT_TRUE(form->ZoekenBitBtn->isEnabled());
    EXPECT_TRUE(form->ZoekenOpTekstBitBtn->isEnabled());
    EXPECT_EQ(form->VolgNrDBEdit->text(), "1");
    EXPECT_EQ(form->VanDateEdit->date(), QDate(2024, 3, 15));
    EXPECT_EQ(form->TotEnMetDateEdit->date(), QDate(2024, 3, 15));
    EXPECT_EQ(dagenAangevinkt(), (QStringList{"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"}));
    EXPECT_EQ(form->focusWidget(), form->ArtikelKodeDBEdit);
    EXPECT_EQ(form->NormPrijsEdit->text(), "0,00");

    // Description and normal price follow the typing itself: nothing here leaves the field before
    // they are checked.
    typ(form->ArtikelKodeDBEdit, "3002");
    EXPECT_EQ(form->OmschrijvingEdit->text(), "Oude kaas");
    EXPECT_EQ(form->NormPrijsEdit->text(), "18,75");
    typ(form->PrijsDBEdit, "15.95"); // the '.' becomes ','
    EXPECT_EQ(form->PrijsDBEdit->text(), "15,95");
    // Ten characters are typed and the last two are dropped, which leaves "14,50000"; the list
    // prints it as 14,50.
    typ(form->KantelPrijs1DBEdit, "14.5000000"); // at most 8 characters
    EXPECT_EQ(form->KantelPrijs1DBEdit->text(), "14,50000");
    typ(form->KantelAantal1DBEdit, "1000");
    form->TotEnMetDateEdit->setDate(QDate(2024, 3, 30));
    // The box is picked by its caption, so exactly Saturday stays ticked and Dag6 becomes the
    // single "J".
    for (QCheckBox* c : form->DagCheckBoxen)
        c->setChecked(c->text() == "Za");
    form->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_FALSE(form->Bewerken());
    EXPECT_FALSE(form->InvoerPanel->isEnabled());
    EXPECT_EQ(opgeslagen(), (QStringList{"3002/1 15,95 15-03-2024-30-03-2024 NNNNNJN"}));

    // Has to exist before the list is asked for, because it catches the preview that would
    // otherwise go to the screen.
    pel::report::ScopedCapturingOutput uitvoer;
    form->OverzichtBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 1u);
    const QStringList regels = uitvoer->previews[0].pages.textLines();
    // An ASSERT, because the lines below index up to regels[3].
    ASSERT_GE(regels.size(), 4);
    EXPECT_EQ(regels[1], "Demo Versmarkt");
    EXPECT_TRUE(regels[2].endsWith("ma. di. wo. do. vr. za. zo."));
    // After the description come the promotion price, the normal price, and then the first Kantel
    // price with its amount of 1000.
    EXPECT_TRUE(regels[3].startsWith("3002 Oude kaas 15,95 18,75 14,50 1000 ")) << regels[3].toStdString();
    // The days stand in the order of the heading above, so the "X" in sixth place is "za."
    EXPECT_TRUE(regels[3].endsWith(" 15-03-2024 30-03-2024 - - - - - X -")) << regels[3].toStdString();
    EXPECT_TRUE(form->OverzichtBitBtn->isEnabled());
}

// The article already has number 1 and Nieuw proposes 1 again, so the post clashes. The form
// answers with its message and keeps the row in Insert.
TEST_F(Actieprijzen, EenNummerDatHetArtikelAlHeeftWordtGeweigerdEnDeRijBlijftOpen) {
    voegToe(1001, 1, QDate(2024, 3, 1), "JJJJJJJ");
    maak();
    form->NieuwBitBtnClick();
    typ(form->ArtikelKodeDBEdit, "1001");
    typ(form->PrijsDBEdit, "7,5");
    dialogs.expectMessage(kNietOpgeslagen);
    form->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(form->Bewerken());
    EXPECT_EQ(form->ActiePrijsTabel.state(), pel::db::DataSetState::Insert);
    // The typed price is still in the record, so a refusal costs the user no input, and the focus
    // goes to the number that has to change.
    EXPECT_EQ(form->ActiePrijsTabel.fieldByName("Prijs").asFloat(), 7.5);
    EXPECT_EQ(form->focusWidget(), form->VolgNrDBEdit);

    // Another number goes in.
    typ(form->VolgNrDBEdit, "2");
    // The same open row is posted again, now as 1001/2.
    form->OpslaanBitBtnClick();
    EXPECT_EQ(opgeslagen().size(), 2);

    // Any other failure is not taken for a double number: it goes on with its own message.
    form->NieuwBitBtnClick();
    typ(form->ArtikelKodeDBEdit, "1002");
    // Makes the post fail for a reason other than a double number, which the form must pass on
    // unchanged.
    form->ActiePrijsTabel.beforePost = [](pel::db::DataSet&) { throw pel::db::EngineError("Schijf vol"); };
    try {
        form->OpslaanBitBtnClick();
        ADD_FAILURE() << "the post failed";
    } catch (const pel::db::EngineError& e) {
        EXPECT_EQ(e.message(), "Schijf vol");
    }
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(form->ActiePrijsTabel.state(), pel::db::DataSetState::Insert);
    // The hook is taken off again, or later posts of this form would fail as well.
    form->ActiePrijsTabel.beforePost = nullptr;
    form->AnnulerenBitBtnClick();
    EXPECT_EQ(opgeslagen().size(), 2);
}

// A save that fails on its input throws and leaves the row open; an unknown article number is no
// such failure.
TEST_F(Actieprijzen, OngeldigeInvoerHoudtDeRijOpenEnEenOnbekendArtikelMag) {
    maak();
    struct Geval {
        const char* wat;
        std::function<void()> vul;
    };
    // Each case spoils one field of a new promotion that could otherwise be saved. The letters get
    // as far as the field's text, so it is the save that refuses them.
    const QList<Geval> gevallen = {
        {"geen datum", [&] { form->VanDateEdit->setDate(QDate()); }},
        {"geen getal", [&] { typ(form->KantelAantal1DBEdit, "veel"); }},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.wat);
        form->NieuwBitBtnClick();
        typ(form->ArtikelKodeDBEdit, "1001");
        g.vul();
        EXPECT_THROW(form->OpslaanBitBtnClick(), std::exception);
        EXPECT_TRUE(form->Bewerken());
        EXPECT_EQ(form->ActiePrijsTabel.state(), pel::db::DataSetState::Insert);
        // Ends the open row, so that the next case can start with Nieuw.
        form->AnnulerenBitBtnClick();
    }
    EXPECT_TRUE(opgeslagen().isEmpty());

    // An article that does not exist: no description, "0,00", and it is saved, the price empty as 0.
    form->NieuwBitBtnClick();
    // A known article comes first, so the empty description afterwards shows that "Rundergehakt"
    // was cleared and not merely never filled.
    typ(form->ArtikelKodeDBEdit, "1001");
    EXPECT_EQ(form->OmschrijvingEdit->text(), "Rundergehakt");
    typ(form->ArtikelKodeDBEdit, "4242");
    EXPECT_EQ(form->OmschrijvingEdit->text(), "");
    EXPECT_EQ(form->NormPrijsEdit->text(), "0,00");
    form->OpslaanBitBtnClick();
    EXPECT_EQ(opgeslagen(), (QStringList{"4242/1 0 15-03-2024-15-03-2024 JJJJJJJ"}));
    EXPECT_EQ(form->OmschrijvingEdit->text(), "");
    EXPECT_EQ(form->NormPrijsEdit->text(), "0,00");
    const auto* model = form->ActiePrijsDBGrid->gridModel();
    // For an unknown article the grid leaves the normal price empty, whereas the field in the
    // panel shows "0,00".
    EXPECT_EQ(model->cellText(0, model->columnOf("Omschrijving")), "");
    EXPECT_EQ(model->cellText(0, model->columnOf("Normaal")), "");
}

// Each step starts on the last row, so that a return to the first one can be seen in both the
// table and the grid.
TEST_F(Actieprijzen, NaOpslaanAnnulerenEnVerwijderenStaatHetRasterOpDeEersteActie) {
    voegToe(1001, 1, QDate(2024, 3, 1), "JJJJJJJ");
    voegToe(2002, 1, QDate(2024, 3, 1), "JJJJJJJ");
    voegToe(3002, 1, QDate(2024, 3, 1), "NNNNNJN");
    maak();
    const auto* model = form->ActiePrijsDBGrid->gridModel();
    EXPECT_EQ(model->cellText(2, model->columnOf("Omschrijving")), "Oude kaas");
    EXPECT_EQ(model->cellText(2, model->columnOf("Normaal")), "18,75");
    EXPECT_EQ(model->cellText(2, model->columnOf("Prijs")), "1,50");

    struct Stap {
        const char* wat;
        std::function<void()> doe;
    };
    // Deleting for real comes last, because it takes away 3002, the row the earlier steps start
    // from. That row also got the price 1,25, so the two rows left at the end still cost 1,5.
    const QList<Stap> stappen = {
        {"Opslaan",
         [&] {
             form->WijzigenBitBtnClick();
             EXPECT_FALSE(form->ZoekenBitBtn->isEnabled());
             EXPECT_EQ(form->focusWidget(), form->PrijsDBEdit);
             // The article stays as it is when changing; the focus starts at the price, and only
             // that is typed over.
             typ(form->PrijsDBEdit, "1,25");
             form->OpslaanBitBtnClick();
         }},
        {"Annuleren",
         [&] {
             form->WijzigenBitBtnClick();
             form->AnnulerenBitBtnClick();
         }},
        {"Verwijderen, nee",
         [&] {
             dialogs.expectQuestion(kVerwijderVraag, false);
             form->VerwijderenBitBtnClick();
         }},
        {"Verwijderen, ja",
         [&] {
             dialogs.expectQuestion(kVerwijderVraag, true);
             form->VerwijderenBitBtnClick();
         }},
    };
    for (const Stap& s : stappen) {
        SCOPED_TRACE(s.wat);
        form->ActiePrijsDBNavigator->btnClick(pel::ui::DBNavigator::nbLast);
        EXPECT_EQ(rasterRij(), model->rowCount() - 1);
        s.doe();
        dialogs.verify();
        EXPECT_FALSE(form->Bewerken());
        EXPECT_EQ(kodeVanHuidige(), "1001");
        EXPECT_EQ(rasterRij(), 0);
    }
    EXPECT_EQ(opgeslagen(), (QStringList{"1001/1 1,5 01-03-2024-07-03-2024 JJJJJJJ",
                                         "2002/1 1,5 01-03-2024-07-03-2024 JJJJJJJ"}));
}

// The panel shows the promotion the grid stands on, also when the next one is of the same article.
TEST_F(Actieprijzen, HetPaneelVolgtHetRasterTussenTweeActiesVanEenArtikel) {
    // Same article, other number, dates and days: a panel refreshed only when the article changes
    // would keep showing the first promotion.
    voegToe(1001, 1, QDate(2024, 3, 1), "JJJJJNN");
    voegToe(1001, 2, QDate(2024, 4, 1), "NNNNNJJ");
    maak();
    EXPECT_EQ(form->VanDateEdit->date(), QDate(2024, 3, 1));
    EXPECT_EQ(dagenAangevinkt(), (QStringList{"Ma", "Di", "Wo", "Do", "Vr"}));
    form->ActiePrijsDBNavigator->btnClick(pel::ui::DBNavigator::nbNext);
    EXPECT_EQ(rasterRij(), 1);
    EXPECT_EQ(form->VanDateEdit->date(), QDate(2024, 4, 1));
    EXPECT_EQ(form->TotEnMetDateEdit->date(), QDate(2024, 4, 7));
    EXPECT_EQ(dagenAangevinkt(), (QStringList{"Za", "Zo"}));
    EXPECT_EQ(form->OmschrijvingEdit->text(), "Rundergehakt");
    EXPECT_EQ(form->NormPrijsEdit->text(), "12,95");
    form->ActiePrijsDBNavigator->btnClick(pel::ui::DBNavigator::nbPrior);
    EXPECT_EQ(form->VanDateEdit->date(), QDate(2024, 3, 1));
}

// The two article searches of a new promotion: a selected article becomes the promotion's article,
// a search left without a choice keeps what was typed, and the data module's article table is left
// as the search found it.
TEST_F(Actieprijzen, ZoekenKiestHetArtikelVanEenNieuweActie) {
    maak();
    auto& artikelen = module->ArtikelTabel;
    // The first search depends on this: it finds the table closed, so it has to open it and close
    // it again.
    ASSERT_FALSE(artikelen.active());
    form->NieuwBitBtnClick();
    // The function acts as the user in the window of that name, and its return value is the
    // window's result.
    dialogs.expectModal("ZoekenArtikelForm", [](QDialog& d) {
        auto& z = static_cast<TZoekenArtikelForm&>(d);
        // Typed in small letters, and still it has to find "Oude kaas".
        QTest::keyClicks(z.ZoekEdit, "oude");
        z.SelecterenBitBtnClick();
        return int(pel::ui::mrOk);
    });
    form->ZoekenBitBtn->click();
    dialogs.verify();
    EXPECT_EQ(form->ArtikelKodeDBEdit->text(), "3002");
    EXPECT_EQ(form->OmschrijvingEdit->text(), "Oude kaas");
    EXPECT_EQ(form->NormPrijsEdit->text(), "18,75");
    EXPECT_EQ(form->focusWidget(), form->ArtikelKodeDBEdit);
    EXPECT_FALSE(artikelen.active()) << "closed again: the screen did not find it open";

    dialogs.expectModal("ZoekenArtikelOpTekstForm", [](QDialog& d) {
        static_cast<TZoekenArtikelOpTekstForm&>(d).AfsluitenBitBtnClick();
        return int(pel::ui::mrCancel);
    });
    // Plays the other screen that already has the table open when the second search starts.
    artikelen.open();
    form->ZoekenOpTekstBitBtn->click();
    dialogs.verify();
    EXPECT_EQ(form->ArtikelKodeDBEdit->text(), "3002") << "no choice keeps the article";
    EXPECT_TRUE(artikelen.active()) << "left open: another screen had it open";

    typ(form->PrijsDBEdit, "15,95");
    form->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(opgeslagen().size(), 1);
    EXPECT_TRUE(opgeslagen().first().startsWith("3002/1 15,95 ")) << opgeslagen().first().toStdString();

    form->WijzigenBitBtnClick();
    // The handler is called directly, since click() on a disabled button does nothing. So the
    // handler itself has to hold back.
    form->ZoekenBitBtnClick(); // disabled while changing: no window, no box
    dialogs.verify();
    form->AnnulerenBitBtnClick();
}
