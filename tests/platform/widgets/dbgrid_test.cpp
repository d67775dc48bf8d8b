#include "support/printers.h"
#include "support/scripteddialogs.h"

#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "tables.h"

#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using pel::db::DataSetState;
using pel::ui::DBNavigator;

namespace {

// A grid and a navigator on one data source, in a window that has the keyboard.
struct GridEditFixture : ::testing::Test {
    pel::test::ShopTables tables;
    std::unique_ptr<pel::db::Table> art = tables.table("art.DB");
    QWidget window;
    pel::ui::DataSource source;
    pel::ui::DBGrid* grid = new pel::ui::DBGrid(&window);
    DBNavigator* navigator = new DBNavigator(&window);
    int omschrijving = -1;

    void SetUp() override {
        tables.fillArticles(5);
        art->open();
        source.setDataSet(art.get());
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(navigator);
        layout->addWidget(grid);
        navigator->setDataSource(&source);
        grid->setDataSource(&source);
        window.resize(700, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        omschrijving = grid->gridModel()->columnOf("Omschrijving");
    }

    // Types into the cell as a user does: the first key opens the cell editor, the rest go to it.
    QWidget* typeInto(int row, int column, const QString& text) {
        grid->setFocus();
        grid->setCurrentIndex(grid->gridModel()->index(row, column));
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        if (editor)
            QTest::keyClicks(editor, text.mid(1));
        return editor;
    }

    QVariant stored(int kode, const char* field) {
        auto check = tables.table("art.DB");
        check->open();
        EXPECT_TRUE(check->findKey({kode}));
        return check->fieldByName(field).value();
    }

    bool enabled(DBNavigator::Button b) const { return navigator->button(b)->isEnabled(); }
};

} // namespace

TEST_F(GridEditFixture, TypingInACellStartsTheEditAndAPostStoresTheTypedText) {
    ASSERT_NE(typeInto(1, omschrijving, "YY"), nullptr);
    EXPECT_EQ(art->state(), DataSetState::Edit);
    EXPECT_TRUE(enabled(DBNavigator::nbPost));
    EXPECT_TRUE(enabled(DBNavigator::nbCancel));
    QTest::mouseClick(navigator->button(DBNavigator::nbPost), Qt::LeftButton);
    EXPECT_EQ(art->state(), DataSetState::Browse);
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr); // the editor closed with the post
    EXPECT_EQ(stored(2, "Omschrijving").toString(), "YY");

    // A post that the program starts itself takes the editor's text too.
    ASSERT_NE(typeInto(3, omschrijving, "ZZ"), nullptr);
    art->checkBrowseMode();
    EXPECT_EQ(stored(4, "Omschrijving").toString(), "ZZ");
    EXPECT_EQ(grid->gridModel()->cellText(3, omschrijving), "ZZ");
}

TEST_F(GridEditFixture, CancelClosesTheCellEditorAndKeepsTheStoredValue) {
    ASSERT_NE(typeInto(2, omschrijving, "QQ"), nullptr);
    QTest::mouseClick(navigator->button(DBNavigator::nbCancel), Qt::LeftButton);
    EXPECT_EQ(art->state(), DataSetState::Browse);
    EXPECT_EQ(grid->indexWidget(grid->gridModel()->index(2, omschrijving)), nullptr);
    EXPECT_FALSE(enabled(DBNavigator::nbPost));
    grid->setCurrentIndex(grid->gridModel()->index(4, omschrijving)); // nothing left to commit
    EXPECT_EQ(art->state(), DataSetState::Browse);
    EXPECT_EQ(grid->gridModel()->cellText(2, omschrijving), "Artikel 3");
    EXPECT_EQ(stored(3, "Omschrijving").toString(), "Artikel 3");
}

TEST_F(GridEditFixture, AValueTheFieldRefusesStopsThePostAndStaysInTheEditor) {
    QWidget* editor = typeInto(0, grid->gridModel()->columnOf("Verkoopprijs"), "duur");
    ASSERT_NE(editor, nullptr);
    pel::test::ScriptedDialogs script;
    script.expectError("Ongeldige waarde voor dit veld.");
    QTest::mouseClick(navigator->button(DBNavigator::nbPost), Qt::LeftButton);
    script.verify();
    EXPECT_EQ(art->state(), DataSetState::Edit);
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), editor);
    EXPECT_DOUBLE_EQ(stored(1, "Verkoopprijs").toDouble(), 1.25);
}
