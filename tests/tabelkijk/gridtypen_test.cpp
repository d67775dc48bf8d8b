#include "tabelkijkfixture.h"

#include <QTest>

using namespace tk;

TEST_F(TabelkijkTest, TextTypedInTheGridsCellEditorIsStoredWhenTheTableIsPacked) {
    maakTabel(pad("Kassa.db"),
              {fieldDef("Nr", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 20)},
              {primaryKey({"Nr"})}, {{1, "Jan"}, {2, "Piet"}, {3, "Anna"}});
    kies({"Kassa.db"});
    venster().show();
    QApplication::setActiveWindow(&venster());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&venster()));

    pel::ui::DBGrid* grid = venster().DBGridTabellen;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, 'Y'); // opens the cell editor
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, 'Y');
    EXPECT_EQ(venster().Table1->state(), pel::db::DataSetState::Edit);

    venster().Packtable1Click();
    EXPECT_TRUE(venster().Table1->active());
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "YY");
    pel::db::Session sessie(QStringLiteral("Lezen"));
    pel::db::Table t;
    t.setSession(&sessie);
    t.setTableName(pad("Kassa.db"));
    t.open();
    ASSERT_TRUE(t.findKey({2}));
    EXPECT_EQ(t.fieldByName("Naam").asString(), "YY");
}
