// The grid maintenance screens on the demo company (clerks 1, 2 and 9; VAT codes 0, 1 and 2; LED
// text "1"; departments 1 and 2): the two states, the clerk's presets and checks, the key edit on
// Nieuw and Wijzigen, the lengths and upper-casing of the edits, the engine's refusals through the
// program's handler, the delete question, an empty table, and Zenden of the clerk and LED-text
// screens around their export windows.
#include "masterdatafixture.h"

#include "core/schermen.h"
#include "masterdata/rasterschermen.h"
#include "platform/db/table.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/statusbar.h"
#include "support/scripteddialogs.h"

#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class Rasters : public pel::test::StamgegevensTest {
protected:
    void TearDown() override {
        for (QPointer<TRasterOnderhoudForm>& s : schermen)
            delete s.data();
        StamgegevensTest::TearDown();
    }

    // The screen, created and shown as the active window; it frees itself when it closes.
    template <class F> F* open() {
        F* f = pel::ui::makeForm<F>().release();
        schermen << f;
        toon(*f);
        return f;
    }

    static void typ(pel::ui::DBEdit* edit, const QString& tekst) {
        edit->setFocus();
        edit->selectAll();
        if (tekst.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, tekst);
    }

    // Browsing: the upper panel and its buttons, not the entry panel; entering the reverse.
    static void verwachtStaat(const TRasterOnderhoudForm& f, bool bewerken) {
        EXPECT_EQ(f.Bewerken(), bewerken);
        EXPECT_EQ(f.BovenPanel->isEnabled(), !bewerken);
        for (QPushButton* b : {f.NieuwBitBtn, f.WijzigenBitBtn, f.VerwijderenBitBtn, f.AfsluitenBitBtn, f.ZendenBitBtn})
            EXPECT_EQ(b->isEnabled(), !bewerken) << b->text().toStdString();
        EXPECT_EQ(f.InvoerPanel->isEnabled(), bewerken);
        EXPECT_EQ(f.OpslaanBitBtn->isEnabled(), bewerken);
        EXPECT_EQ(f.AnnulerenBitBtn->isEnabled(), bewerken);
    }

    static QStringList rij(const TRasterOnderhoudForm& f, int r) {
        QStringList uit;
        for (int k = 0; k < f.DBGrid->gridModel()->columnCount(); ++k)
            uit << f.DBGrid->gridModel()->cellText(r, k);
        return uit;
    }

    QList<QPointer<TRasterOnderhoudForm>> schermen;
};

} // namespace

TEST_F(Rasters, TheFourScreensWithTheirColumnsAndStates) {
    const struct {
        TRasterOnderhoudForm* f;
        const char* titel;
        const char* grid;
        QStringList kolommen;
        QStringList eersteRij;
    } gevallen[] = {
        {open<TOnderhoudBediendesForm>(), "Onderhoud bediendes", "BediendesDBGrid", {"Nummer", "Naam", "Mode", "Actief"},
         {"1", "Verkoper een", "V", "J"}},
        {open<TOnderhoudBtwKodesForm>(), "Onderhoud btw-kodes", "BtwDBGrid", {"Kode", "Percentage", "Soort"},
         {"0", "0,00", "N"}},
        {open<TOnderhoudLichtKrantForm>(), "Onderhoud lichtkrant teksten", "LKrantDBGrid", {"Kode", "Omschrijving"},
         {"1", "Welkom bij de Demo Versmarkt"}},
        {open<TOnderhoudAfdelingenForm>(), "Onderhoud afdelingen", "AfdelingenDBGrid", {"Kode", "Omschrijving"},
         {"1", "Slagerij"}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.titel);
        toon(*g.f);
        EXPECT_EQ(g.f->windowTitle(), g.titel);
        EXPECT_EQ(g.f->DBGrid->objectName(), g.grid);
        EXPECT_TRUE(g.f->DBGrid->readOnly());
        QStringList kolommen;
        for (int k = 0; k < g.f->DBGrid->gridModel()->columnCount(); ++k)
            kolommen << g.f->DBGrid->gridModel()->headerData(k, Qt::Horizontal).toString();
        EXPECT_EQ(kolommen, g.kolommen);
        EXPECT_EQ(rij(*g.f, 0), g.eersteRij);
        EXPECT_EQ(g.f->StatusBar->panelCount(), 1);
        verwachtStaat(*g.f, false);
        g.f->NieuwBitBtnClick();
        verwachtStaat(*g.f, true);
        EXPECT_TRUE(g.f->Edits.first()->hasFocus());
        g.f->AnnulerenBitBtnClick();
        verwachtStaat(*g.f, false);
    }
    // Each opening is a window of its own, freed when it closes, and closing discards an entry.
    auto* tweede = open<TOnderhoudBediendesForm>();
    ASSERT_NE(tweede, gevallen[0].f);
    QPointer<TRasterOnderhoudForm> weg(tweede);
    tweede->NieuwBitBtnClick();
    typ(tweede->NummerDBEdit, "44");
    ASSERT_TRUE(tweede->Close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(weg);
    EXPECT_EQ(kolom("Bediende.db", "Nummer"), (QStringList{"1", "2", "9"}));
}

TEST_F(Rasters, ANewClerkIsSaleAndActiveUntilTheUserChangesIt) {
    auto* f = open<TOnderhoudBediendesForm>();
    f->NieuwBitBtnClick();
    EXPECT_FALSE(f->NummerDBEdit->isReadOnly());
    EXPECT_EQ(f->ModeDBEdit->text(), "V");
    EXPECT_EQ(f->ActiefDBEdit->text(), "J");
    typ(f->NummerDBEdit, "12345");
    EXPECT_EQ(f->NummerDBEdit->text(), "1234") << "at most 4 characters";
    typ(f->NaamDBEdit, "Nieuwe verkoper");
    f->OpslaanBitBtnClick();
    verwachtStaat(*f, false);
    auto t = tabel("Bediende.db");
    ASSERT_TRUE(t->locate("Nummer", 1234));
    EXPECT_EQ(t->fieldByName("Naam").asString(), "Nieuwe verkoper");
    EXPECT_EQ(t->fieldByName("Mode").asString(), "V");
    EXPECT_EQ(t->fieldByName("Actief").asString(), "J");
}

TEST_F(Rasters, TheClerkChecksModeFirstThenActief) {
    auto* f = open<TOnderhoudBediendesForm>();
    const struct {
        const char* mode;
        const char* actief;
        const char* melding; // nullptr: saved
        pel::ui::DBEdit* TOnderhoudBediendesForm::*focus;
        const char* opgeslagenMode;
    } gevallen[] = {
        {"t", "n", nullptr, nullptr, "T"}, // typed in lower case, arrives upper case
        {"Q", "J", "Mode moet V of T zijn!", &TOnderhoudBediendesForm::ModeDBEdit, nullptr},
        {"", "J", "Mode moet V of T zijn!", &TOnderhoudBediendesForm::ModeDBEdit, nullptr},
        {"Q", "X", "Mode moet V of T zijn!", &TOnderhoudBediendesForm::ModeDBEdit, nullptr},
        {"V", "X", "Actief moet J of N zijn!", &TOnderhoudBediendesForm::ActiefDBEdit, nullptr},
        {"V", "", "Actief moet J of N zijn!", &TOnderhoudBediendesForm::ActiefDBEdit, nullptr},
    };
    int nummer = 20;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(std::string(g.mode) + "/" + g.actief);
        pel::test::ScriptedDialogs dialogs;
        f->NieuwBitBtnClick();
        typ(f->NummerDBEdit, QString::number(++nummer));
        typ(f->ModeDBEdit, g.mode);
        typ(f->ActiefDBEdit, g.actief);
        if (g.melding)
            dialogs.expectMessage(g.melding);
        f->OpslaanBitBtnClick();
        dialogs.verify();
        auto t = tabel("Bediende.db");
        if (!g.melding) {
            verwachtStaat(*f, false);
            ASSERT_TRUE(t->locate("Nummer", nummer));
            EXPECT_EQ(t->fieldByName("Mode").asString(), g.opgeslagenMode);
            EXPECT_EQ(t->fieldByName("Actief").asString(), "N");
            continue;
        }
        verwachtStaat(*f, true);
        EXPECT_TRUE((f->*g.focus)->hasFocus());
        EXPECT_FALSE(t->locate("Nummer", nummer)) << "nothing saved";
        f->AnnulerenBitBtnClick();
    }
}

TEST_F(Rasters, WijzigenAndTheDoubleClickKeepTheKey) {
    auto* f = open<TOnderhoudBediendesForm>();
    f->WijzigenBitBtnClick();
    verwachtStaat(*f, true);
    EXPECT_TRUE(f->NummerDBEdit->isReadOnly());
    EXPECT_TRUE(f->NaamDBEdit->hasFocus());
    typ(f->NummerDBEdit, "77");
    typ(f->NaamDBEdit, "Eerste verkoper");
    f->OpslaanBitBtnClick();
    EXPECT_EQ(kolom("Bediende.db", "Nummer"), (QStringList{"1", "2", "9"}));
    EXPECT_EQ(kolom("Bediende.db", "Naam").value(0), "Eerste verkoper");

    f->DBNavigator->btnClick(pel::ui::DBNavigator::nbLast);
    emit f->BediendesDBGrid->dblClick();
    verwachtStaat(*f, true);
    EXPECT_EQ(f->NummerDBEdit->text(), "9");
    EXPECT_TRUE(f->NaamDBEdit->hasFocus());
    f->AnnulerenBitBtnClick();
    f->NieuwBitBtnClick();
    EXPECT_FALSE(f->NummerDBEdit->isReadOnly()) << "writable again for a new clerk";
    f->AnnulerenBitBtnClick();

    // The other three focus their own field.
    auto* btw = open<TOnderhoudBtwKodesForm>();
    btw->WijzigenBitBtnClick();
    EXPECT_TRUE(btw->PercentageDBEdit->hasFocus());
    EXPECT_TRUE(btw->KodeDBEdit->isReadOnly());
    btw->AnnulerenBitBtnClick();
    auto* afd = open<TOnderhoudAfdelingenForm>();
    afd->WijzigenBitBtnClick();
    EXPECT_TRUE(afd->OmschrijvingDBEdit->hasFocus());
    afd->AnnulerenBitBtnClick();
    auto* lk = open<TOnderhoudLichtKrantForm>();
    lk->WijzigenBitBtnClick();
    EXPECT_TRUE(lk->OmschrijvingDBEdit->hasFocus());
    lk->AnnulerenBitBtnClick();
}

TEST_F(Rasters, DeletingTheLastClerkLeavesAnEmptyGridOnWhichNothingHappens) {
    auto* f = open<TOnderhoudBediendesForm>();
    const QString vraag = "\nWeet u zeker dat u deze bediende wilt verwijderen?";
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectQuestion(vraag, false, pel::ui::BoxIcon::Question);
    f->VerwijderenBitBtnClick();
    EXPECT_EQ(kolom("Bediende.db", "Nummer").size(), 3);
    for (int i = 0; i < 3; ++i) {
        dialogs.expectQuestion(vraag, true, pel::ui::BoxIcon::Question);
        f->VerwijderenBitBtnClick();
    }
    dialogs.verify();
    EXPECT_TRUE(kolom("Bediende.db", "Nummer").isEmpty());
    EXPECT_EQ(f->DBGrid->gridModel()->rowCount(), 0);
    f->WijzigenBitBtnClick();
    emit f->DBGrid->dblClick();
    f->VerwijderenBitBtnClick(); // no question
    verwachtStaat(*f, false);
    EXPECT_EQ(f->BediendesTable.state(), pel::db::DataSetState::Browse);

    const struct {
        TRasterOnderhoudForm* f;
        const char* vraag;
    } anderen[] = {
        {open<TOnderhoudBtwKodesForm>(), "\nWeet u zeker dat u deze btw-kode wilt verwijderen?"},
        {open<TOnderhoudLichtKrantForm>(), "\nWeet u zeker dat u deze tekst wilt verwijderen?"},
        {open<TOnderhoudAfdelingenForm>(), "\nWeet u zeker dat u deze afdeling wilt verwijderen?"},
    };
    for (const auto& a : anderen) {
        dialogs.expectQuestion(a.vraag, false, pel::ui::BoxIcon::Question);
        a.f->VerwijderenBitBtnClick();
    }
    dialogs.verify();
}

TEST_F(Rasters, VatCodesTakeOneDigitAndAPercentageWithAComma) {
    auto* f = open<TOnderhoudBtwKodesForm>();
    pel::test::ScriptedDialogs dialogs;
    f->NieuwBitBtnClick();
    typ(f->KodeDBEdit, "34");
    EXPECT_EQ(f->KodeDBEdit->text(), "3") << "one character";
    typ(f->PercentageDBEdit, "12.345");
    EXPECT_EQ(f->PercentageDBEdit->text(), "12,34") << "'.' becomes ',', at most 5 characters";
    typ(f->PercentageDBEdit, "9,00");
    typ(f->SoortDBEdit, "l");
    EXPECT_EQ(f->SoortDBEdit->text(), "L");
    f->OpslaanBitBtnClick();
    verwachtStaat(*f, false);
    ASSERT_TRUE(f->BtwTable.locate("Kode", 3));
    EXPECT_DOUBLE_EQ(f->BtwTable.fieldByName("Percentage").asFloat(), 9.0);
    EXPECT_EQ(rij(*f, 3), (QStringList{"3", "9,00", "L"}));

    // The table refuses: a code that is no number, and one that is there already; the program's
    // handler shows it and the screen stays entering.
    f->NieuwBitBtnClick();
    typ(f->KodeDBEdit, "a");
    dialogs.expectError("Ongeldige waarde voor dit veld.");
    QTest::mouseClick(f->OpslaanBitBtn, Qt::LeftButton);
    dialogs.verify();
    verwachtStaat(*f, true);
    typ(f->KodeDBEdit, "1");
    typ(f->PercentageDBEdit, "6");
    dialogs.expectError("Er bestaat al een record met deze sleutel.");
    QTest::mouseClick(f->OpslaanBitBtn, Qt::LeftButton);
    dialogs.verify();
    verwachtStaat(*f, true);
    EXPECT_EQ(f->BtwTable.state(), pel::db::DataSetState::Insert);
    f->AnnulerenBitBtnClick();
    EXPECT_EQ(kolom("Btw.db", "Percentage"), (QStringList{"0", "9", "21", "9"}));
}

TEST_F(Rasters, LedTextsAndDepartmentsTakeTheirLengths) {
    auto* lk = open<TOnderhoudLichtKrantForm>();
    lk->NieuwBitBtnClick();
    typ(lk->KodeDBEdit, "ABC");
    EXPECT_EQ(lk->KodeDBEdit->text(), "AB") << "the code is text of 2";
    typ(lk->OmschrijvingDBEdit, QString(120, 'x'));
    EXPECT_EQ(lk->OmschrijvingDBEdit->text().size(), 100);
    lk->OpslaanBitBtnClick();
    EXPECT_EQ(kolom("Lkrant.db", "Kode"), (QStringList{"1", "AB"}));

    auto* afd = open<TOnderhoudAfdelingenForm>();
    afd->NieuwBitBtnClick();
    typ(afd->KodeDBEdit, "12345");
    EXPECT_EQ(afd->KodeDBEdit->text(), "1234");
    typ(afd->OmschrijvingDBEdit, QString(40, 'y'));
    EXPECT_EQ(afd->OmschrijvingDBEdit->text().size(), 30);
    afd->OpslaanBitBtnClick();
    EXPECT_EQ(kolom("Afdeling.db", "Kode"), (QStringList{"1", "2", "1234"}));
}

// Zenden of the clerks and LED texts: Zenden and Afsluiten disabled while the export window is
// open (the window cannot close then), back when it closes; without the window the placeholder.
TEST_F(Rasters, ZendenOpensTheExportWindowWithTheButtonsDisabled) {
    for (const char* venster : {"ExportBediendeGegevensForm", "ExportLichtkrantenForm"}) {
        SCOPED_TRACE(venster);
        TRasterOnderhoudForm* f = QString(venster).contains("Bediende")
                                      ? static_cast<TRasterOnderhoudForm*>(open<TOnderhoudBediendesForm>())
                                      : open<TOnderhoudLichtKrantForm>();
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectMessage("Nog niet beschikbaar");
        f->ZendenBitBtnClick();
        dialogs.verify();
        verwachtStaat(*f, false);

        TSchermen::Programma().Zet(venster, [venster](QWidget* ouder) {
            auto v = std::make_unique<pel::ui::Form>(ouder);
            v->setObjectName(venster);
            return v;
        });
        bool bekeken = false;
        dialogs.expectModal(venster, [&](QDialog&) {
            EXPECT_FALSE(f->ZendenBitBtn->isEnabled());
            EXPECT_FALSE(f->AfsluitenBitBtn->isEnabled());
            EXPECT_TRUE(f->NieuwBitBtn->isEnabled());
            EXPECT_FALSE(f->Close()) << "refused while the export window is open";
            bekeken = true;
            return 0;
        });
        f->ZendenBitBtnClick();
        dialogs.verify();
        TSchermen::Programma().Verwijder(venster);
        EXPECT_TRUE(bekeken);
        verwachtStaat(*f, false);
        EXPECT_TRUE(f->isVisible());
    }
}
