/*
 * Runs a demo form with data-bound controls against real article and group tables, and checks that
 * typing, choosing and clicking reach the record and that the controls follow the record in turn.
 * The path under test goes from a control through the form's data source to the fields of the
 * table, and from there to the stored file on a post. A control writes its typed text when it
 * loses the focus or when the record is posted, so many steps depend on which control has the
 * focus. Rows added behind an open table are seen only after a refresh.
 */
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include "demoform.h"
#include "tables.h"

#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using pel::db::DataSetState;
using pel::test::TDemoArtikelenForm;

namespace {

// The order of the members matters: they are destroyed from last to first, so the form goes before
// the tables it points to, and these go before the ShopTables they came from.
struct DemoFixture : ::testing::Test {
    pel::test::ShopTables tables;
    std::unique_ptr<pel::db::Table> art = tables.table("art.DB");
    std::unique_ptr<pel::db::Table> groepen = tables.table("artgpn.DB");
    std::unique_ptr<TDemoArtikelenForm> form;

    // Both tables are open before the form is made, and the form gets plain pointers while the
    // fixture keeps ownership. The window must be active, or the controls get no focus events and
    // write nothing on leaving.
    void SetUp() override {
        art->open();
        groepen->open();
        form = pel::ui::makeForm<TDemoArtikelenForm>(art.get(), groepen.get());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Moving the focus makes the control that had it write its value first. The keys then go in
    // where the cursor stands, so a second call on the same edit adds to its text.
    void type(QWidget* w, const QString& keys) {
        w->setFocus();
        QTest::keyClicks(w, keys);
    }
};

} // namespace

TEST_F(DemoFixture, ARecordTypedIntoBoundControlsAndPostedReadsBackFromTheTable) {
    form->ArtDBNavigator->btnClick(pel::ui::DBNavigator::nbInsert);
    ASSERT_EQ(art->state(), DataSetState::Insert);
    type(form->KodeDBEdit, "1234");
    type(form->OmschrijvingDBEdit, "Volkoren brood");
    type(form->VerkoopprijsDBEdit, "2.45"); // the '.' becomes ','
    EXPECT_EQ(form->VerkoopprijsDBEdit->editText(), "2,45");
    form->ActiefDBCheckBox->click();
    form->GroepDBLookupComboBox->setFocus();
    QTest::keyClick(form->GroepDBLookupComboBox, Qt::Key_Down); // Brood -> Vlees
    QTest::keyClick(form->GroepDBLookupComboBox, Qt::Key_Down);
    // The second button stands for the value G, which is what the field stores.
    form->EenheidDBRadioGroup->button(1)->click();
    type(form->NotitieDBMemo, "vers");
    type(form->OmschrijvingDBEdit, " extra"); // still focused when posted: written by the post
    form->ArtDBNavigator->btnClick(pel::ui::DBNavigator::nbPost);
    ASSERT_EQ(art->state(), DataSetState::Browse);

    // A second table object on the same file reads what was stored, not the record buffer of the
    // first.
    auto check = tables.table("art.DB");
    check->open();
    ASSERT_TRUE(check->findKey({1234}));
    EXPECT_EQ(check->fieldByName("Omschrijving").asString(), "Volkoren brood extra");
    EXPECT_DOUBLE_EQ(check->fieldByName("Verkoopprijs").asFloat(), 2.45);
    EXPECT_EQ(check->fieldByName("Actief").asString(), "J");
    EXPECT_EQ(check->fieldByName("Artikelgroepkode").asInteger(), 2);
    EXPECT_EQ(check->fieldByName("Eenheid").asString(), "G");
    EXPECT_EQ(check->fieldByName("Notitie").asString(), "vers");
    // The grid shows the new row.
    QCoreApplication::processEvents();
    auto* model = form->ArtDBGrid->gridModel();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->cellText(0, model->columnOf("Omschrijving")), "Volkoren brood extra");
    // A memo column shows a fixed text in the grid instead of its contents.
    EXPECT_EQ(model->cellText(0, model->columnOf("Notitie")), "(MEMO)");
}

TEST_F(DemoFixture, ARefusedValueShowsTheValidationMessageAndKeepsTheFocus) {
    // The fixture opened the table while it was empty, so these rows need the refresh below to be
    // seen.
    tables.fillArticles(3);
    art->refresh();
    art->first();
    struct Case {
        pel::ui::DBEdit* edit;
        const char* typed;
    } cases[] = {
        {form->KodeDBEdit, "1x"},
        {form->VerkoopprijsDBEdit, "1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.edit->setFocus();
        c.edit->selectAll();
        QTest::keyClicks(c.edit, c.typed);
        EXPECT_EQ(art->state(), DataSetState::Edit); // typing started the edit
        // The script must exist before the focus moves, since the message comes during that move.
        pel::test::ScriptedDialogs script;
        script.expectError("Ongeldige waarde voor dit veld.");
        // Leaving the edit makes it write its text; the field refuses 1x as a number, the message
        // is given and the focus returns to the edit.
        form->OmschrijvingDBEdit->setFocus();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(c.edit->hasFocus());
        // Drops the refused text. Otherwise the next case would move the focus away from a control
        // that still holds it, and get a message nobody expects.
        art->cancel();
    }
    EXPECT_EQ(form->KodeDBEdit->editText(), "1"); // cancel shows the record again
}

// A post that the screen's own code starts (Opslaan through its shortcut, the focus still in the
// edit): a refused value gives the message once, at its control, and stops the post silently; the
// record stays in edit with everything that was typed, so the user can correct it.
TEST_F(DemoFixture, APostWithARefusedValueStopsAtItsControl) {
    tables.fillArticles(1);
    art->refresh();
    // This text is accepted as soon as the focus moves to the price, so it is already in the
    // record when the post stops.
    type(form->OmschrijvingDBEdit, " nieuw");
    form->VerkoopprijsDBEdit->setFocus();
    form->VerkoopprijsDBEdit->selectAll();
    QTest::keyClicks(form->VerkoopprijsDBEdit, "duur");
    pel::test::ScriptedDialogs script;
    script.expectError("Ongeldige waarde voor dit veld.");
    // The post first lets the controls write. The price refuses, which ends the post with Aborted
    // after the message, before anything is stored.
    EXPECT_THROW(art->post(), pel::db::Aborted);
    script.verify();
    EXPECT_EQ(art->state(), DataSetState::Edit);
    EXPECT_TRUE(form->VerkoopprijsDBEdit->hasFocus());
    EXPECT_EQ(form->VerkoopprijsDBEdit->editText(), "duur");
    EXPECT_EQ(art->fieldByName("Omschrijving").asString(), "Artikel 1 nieuw");
    form->VerkoopprijsDBEdit->selectAll();
    QTest::keyClicks(form->VerkoopprijsDBEdit, "3,75");
    // Gives true when the controls could write all their text; the corrected price is then in the
    // field and the post goes through.
    EXPECT_TRUE(form->ArtDataSource->writeControls());
    art->post();
    EXPECT_EQ(art->state(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(art->fieldByName("Verkoopprijs").asFloat(), 3.75);
}

TEST_F(DemoFixture, WithoutAutoEditTypingChangesNothing) {
    tables.fillArticles(1);
    art->refresh();
    // Without automatic edit a control may not start an edit itself; in a browsing record keys are
    // ignored and a clicked check box springs back.
    form->ArtDataSource->setAutoEdit(false);
    type(form->OmschrijvingDBEdit, "xyz");
    EXPECT_EQ(art->state(), DataSetState::Browse);
    EXPECT_EQ(form->OmschrijvingDBEdit->editText(), "Artikel 1");
    form->ActiefDBCheckBox->click();
    EXPECT_FALSE(form->ActiefDBCheckBox->isChecked());
    form->ArtDataSource->setAutoEdit(true);
    form->ActiefDBCheckBox->click();
    EXPECT_EQ(art->state(), DataSetState::Edit);
    EXPECT_EQ(art->fieldByName("Actief").asString(), "J");
}

TEST_F(DemoFixture, TypingIntoABrowsingRecordStartsTheEditWhereTheCursorIs) {
    tables.fillArticles(1);
    art->refresh();
    form->OmschrijvingDBEdit->setFocus();
    // The cursor is put at the end on purpose: starting the edit must not reload the text and move
    // the cursor, or the x would land elsewhere.
    form->OmschrijvingDBEdit->end(false);
    QTest::keyClicks(form->OmschrijvingDBEdit, "x");
    EXPECT_EQ(art->state(), DataSetState::Edit);
    EXPECT_EQ(form->OmschrijvingDBEdit->editText(), "Artikel 1x");
    // The edit started by one control leaves the others showing their own fields.
    EXPECT_EQ(form->KodeDBEdit->editText(), "1");
    QTest::keyClick(form->OmschrijvingDBEdit, Qt::Key_Escape); // takes back the typing
    EXPECT_EQ(form->OmschrijvingDBEdit->editText(), "Artikel 1");

    pel::ui::DBEdit eenheid(form.get()); // one character, typed in upper case
    eenheid.setDataSource(form->ArtDataSource);
    eenheid.setDataField("Eenheid");
    eenheid.setCharCase(pel::ui::MaskEdit::CharCase::Upper);
    eenheid.show();
    eenheid.setFocus();
    // The g becomes G and fills the one position of the field, so the x is dropped.
    QTest::keyClicks(&eenheid, "gx");
    EXPECT_EQ(eenheid.editText(), "G");
}

// A memo with a limit takes no key and no paste that would go over it; a longer stored text shows whole.
TEST_F(DemoFixture, AMemoWithALimitTakesNothingOverIt) {
    tables.fillArticles(1);
    art->refresh();
    auto* memo = form->NotitieDBMemo;
    // The stored text has 12 characters, which leaves room for two more.
    memo->setMaxLength(14);
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, " en meer"); // "lang verhaal" + " e": 14
    EXPECT_EQ(memo->toPlainText(), "lang verhaal e");
    EXPECT_EQ(memo->textCursor().position(), 14);
    memo->moveCursor(QTextCursor::Start);
    // With 14 of 14 used, the paste is refused whole and nothing is cut off the end to make room.
    memo->insertPlainText("xx");
    EXPECT_EQ(memo->toPlainText(), "lang verhaal e") << "a paste over the limit is not taken";
    // Deleting the first letter brings the text to 13, so one character fits again.
    QTest::keyClick(memo, Qt::Key_Delete);
    memo->insertPlainText("L");
    EXPECT_EQ(memo->toPlainText(), "Lang verhaal e");
    form->ArtDBNavigator->btnClick(pel::ui::DBNavigator::nbPost);
    EXPECT_EQ(art->fieldByName("Notitie").asString(), "Lang verhaal e");
    // The limit is now below the 14 characters stored. It holds for new input only: loading the
    // record again must not shorten the text, or a later post would lose the rest.
    memo->setMaxLength(4);
    form->ArtDBNavigator->btnClick(pel::ui::DBNavigator::nbFirst);
    memo->link().refresh();
    EXPECT_EQ(memo->toPlainText(), "Lang verhaal e");
}

TEST_F(DemoFixture, CombosWriteTheChosenTextOrTheLookupKey) {
    tables.fillArticles(1);
    art->refresh();
    pel::ui::DBComboBox eenheid(form.get());
    eenheid.setDataSource(form->ArtDataSource);
    eenheid.setDataField("Eenheid");
    eenheid.setItems({"S", "G"});
    eenheid.show();
    EXPECT_EQ(eenheid.currentIndex(), -1); // the field is empty
    eenheid.setFocus();
    // A choice from the list starts the edit and is in the field at once, without leaving the
    // control.
    QTest::keyClick(&eenheid, Qt::Key_Down);
    EXPECT_EQ(art->fieldByName("Eenheid").asString(), "S");
    // An editable combo also takes a text outside its list. X is neither S nor G and is still
    // stored.
    eenheid.setEditable(true);
    eenheid.setFocus();
    eenheid.lineEdit()->selectAll();
    QTest::keyClicks(eenheid.lineEdit(), "X");
    form->KodeDBEdit->setFocus(); // leaving the editable combo writes its text
    EXPECT_EQ(art->fieldByName("Eenheid").asString(), "X");

    pel::ui::DBLookupComboBox groep(form.get());
    groep.setDataSource(form->ArtDataSource);
    groep.setDataField("Artikelgroepkode");
    // Nummer is the key written to the field; the list shows Naam and Nummer as its columns.
    groep.setListSource(groepen.get(), "Nummer", "Naam;Nummer");
    groep.show();
    EXPECT_EQ(groep.model()->columnCount(), 2);
    EXPECT_EQ(groep.count(), 3);
    groep.setMaximumWidth(30); // the list still opens wide enough for both columns
    auto* lijst = static_cast<QTreeView*>(groep.view());
    EXPECT_GE(lijst->minimumWidth(), lijst->columnWidth(0) + lijst->columnWidth(1));
    EXPECT_GE(lijst->columnWidth(0), lijst->fontMetrics().horizontalAdvance("Vlees"));
    // Allowed without a call to edit, because the choices above already put the record in edit.
    art->fieldByName("Artikelgroepkode").setAsInteger(3);
    EXPECT_EQ(groep.currentText(), "Kaas"); // follows the field
    groep.setFocus();
    // From Kaas, number 3, up to Vlees, number 2. The key goes into the field, and the form's own
    // combo on that field follows.
    QTest::keyClick(&groep, Qt::Key_Up);
    EXPECT_EQ(art->fieldByName("Artikelgroepkode").asInteger(), 2);
    EXPECT_EQ(form->GroepDBLookupComboBox->currentText(), "Vlees");
    art->cancel();
}

TEST_F(DemoFixture, TheSourcesPostHookKeepsTheScreensOwnHandler) {
    tables.fillArticles(1);
    art->refresh();
    QStringList calls;
    art->beforePost = [&](pel::db::DataSet& ds) { calls << ds.fieldByName("Omschrijving").asString(); };
    // A second source on the same table adds its own hook for the post, next to that of the form's
    // source.
    auto extra = std::make_unique<pel::ui::DataSource>(art.get());
    art->edit();
    art->post();
    // Removed between two posts: the handler of the screen must run once for each, neither lost
    // with this source nor called twice.
    extra.reset(); // takes out only its own hook
    art->edit();
    art->post();
    EXPECT_EQ(calls, (QStringList{"Artikel 1", "Artikel 1"}));
    art->beforePost = [&](pel::db::DataSet&) { calls << "later"; }; // set after the form's source
    // Destroys the form with its source while the table stays open. The handler set afterwards
    // must survive this, and the post must no longer reach the controls that are gone.
    form.reset();
    art->edit();
    art->post();
    EXPECT_EQ(calls.last(), "later");
}

TEST_F(DemoFixture, TheScreensBeforePostSeesTheTypedTextAndStaysItsOwn) {
    tables.fillArticles(1);
    art->refresh();
    QStringList seen;
    // Set after the form's source was joined to the table, as a screen's start-up code does.
    art->beforePost = [&](pel::db::DataSet& ds) { seen << ds.fieldByName("Omschrijving").asString(); };
    type(form->OmschrijvingDBEdit, " getypt"); // still focused when posted
    // The focused edit writes its text before the handler runs, so the handler sees the new
    // description and not the stored one.
    art->post();
    // The second round shows that the handler is still in place after a post and was not used up
    // or replaced by it.
    art->edit();
    art->post();
    EXPECT_EQ(seen, (QStringList{"Artikel 1 getypt", "Artikel 1 getypt"}));
    EXPECT_EQ(art->fieldByName("Omschrijving").asString(), "Artikel 1 getypt");
}

TEST_F(DemoFixture, CheckBoxReadsTheTextsForTrueAndFalse) {
    tables.fillArticles(1);
    art->refresh();
    // J counts as true in either case; N, another text and an empty field all show unchecked.
    struct Case {
        QVariant stored;
        bool checked;
    } cases[] = {{"J", true}, {"j", true}, {"N", false}, {"X", false}, {QVariant(), false}};
    for (const Case& c : cases) {
        art->edit();
        // The field is set by code, and the check box follows without having the focus.
        art->fieldByName("Actief").setValue(c.stored);
        EXPECT_EQ(form->ActiefDBCheckBox->isChecked(), c.checked) << c.stored.toString().toStdString();
        art->cancel();
    }
    pel::ui::DBCheckBox nieuw;
    nieuw.setDataSource(form->ArtDataSource);
    // A boolean field needs no texts for true and false; a click writes the opposite value into it
    // at once.
    nieuw.setDataField("Nieuw");
    art->edit();
    art->fieldByName("Nieuw").setAsBoolean(true);
    EXPECT_TRUE(nieuw.isChecked());
    nieuw.click();
    EXPECT_FALSE(art->fieldByName("Nieuw").asBoolean());
    art->cancel();
}

TEST_F(DemoFixture, ControlsFollowTheRecordAndTheSourceDisablesThem) {
    tables.fillArticles(3);
    art->refresh();
    art->first();
    form->ArtDBNavigator->btnClick(pel::ui::DBNavigator::nbNext);
    EXPECT_EQ(form->KodeDBEdit->editText(), "2");
    EXPECT_EQ(form->VerkoopprijsDBEdit->editText(), "2,5");
    EXPECT_EQ(form->ArtDBGrid->gridModel()->currentRow(), 1);
    // Choosing a cell moves the table to that record: grid rows count from 0 and the codes from 1,
    // so row 2 is article 3.
    form->ArtDBGrid->setCurrentIndex(form->ArtDBGrid->gridModel()->index(2, 0));
    EXPECT_EQ(art->fieldByName("Kode").asInteger(), 3);
    EXPECT_EQ(form->OmschrijvingDBEdit->editText(), "Artikel 3");
    // Works on the controls bound to this source together, whatever their kind.
    form->ArtDataSource->setControlsEnabled(false);
    EXPECT_FALSE(form->KodeDBEdit->isEnabled());
    EXPECT_FALSE(form->GroepDBLookupComboBox->isEnabled());
    form->ArtDataSource->setControlsEnabled(true);
    EXPECT_TRUE(form->NotitieDBMemo->isEnabled());
}

TEST_F(DemoFixture, NavigatorButtonsFollowTheStateAndDeleteAsksFirst) {
    tables.fillArticles(2);
    art->refresh();
    art->first();
    auto* nav = form->ArtDBNavigator;
    using N = pel::ui::DBNavigator;
    // Gives one character for each button in the order of the enumeration, 1 for enabled. While
    // editing, 0000000110 means that only Post and Cancel can be used.
    auto enabled = [&] {
        QString s;
        for (int b = 0; b < N::kButtonCount; ++b)
            s += nav->button(N::Button(b))->isEnabled() ? '1' : '0';
        return s;
    };
    nav->setDataSource(form->ArtDataSource); // picks up the refreshed table
    EXPECT_EQ(enabled(), "0011111001");      // on the first row: no First/Prior, no Post/Cancel
    nav->btnClick(N::nbEdit);
    EXPECT_EQ(enabled(), "0000000110");
    nav->btnClick(N::nbCancel);
    {
        pel::test::ScriptedDialogs script;
        // The first question is answered with no and the record stays; the second with yes and one
        // of the two goes.
        script.expectQuestion("Record verwijderen?", false).expectQuestion("Record verwijderen?", true);
        nav->btnClick(N::nbDelete);
        EXPECT_EQ(art->recordCount(), 2);
        nav->btnClick(N::nbDelete);
        EXPECT_EQ(art->recordCount(), 1);
    }
    nav->setConfirmDelete(false);
    // No script is active any more, so a question here would have no answer waiting.
    nav->btnClick(N::nbDelete); // no question
    EXPECT_TRUE(art->isEmpty());
    // Hints go to the buttons in their order, so a shorter list is accepted and its second text
    // belongs to Prior.
    nav->setHints({"Eerste rij", "Vorige rij"});
    EXPECT_EQ(nav->hint(N::nbPrior), "Vorige rij");
    nav->setVisibleButtons({N::nbFirst, N::nbNext});
    // isVisibleTo asks whether the button would show inside the navigator, apart from whether the
    // window itself is visible.
    EXPECT_FALSE(nav->button(N::nbPost)->isVisibleTo(nav));
    EXPECT_TRUE(nav->button(N::nbNext)->isVisibleTo(nav));
}
