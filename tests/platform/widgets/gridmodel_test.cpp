#include "support/printers.h"
#include "support/scripteddialogs.h"

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "tables.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using pel::ui::DataSource;
using pel::ui::GridModel;

namespace {

QStringList testerFailures;

void collect(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtDebugMsg && msg.contains("FAIL"))
        testerFailures << msg;
}

struct GridFixture : ::testing::Test {
    pel::test::ShopTables tables;
    std::unique_ptr<pel::db::Table> art = tables.table("art.DB");
    void open(int rows) {
        tables.fillArticles(rows);
        art->open();
    }
};

} // namespace

TEST_F(GridFixture, PassesTheItemModelTesterWhileItPagesScrollsAndReloads) {
    open(300);
    DataSource source(art.get());
    GridModel model(&source);
    model.setPageSize(16);
    testerFailures.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);
    {
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.reload();
        QCoreApplication::processEvents(); // the count arrives
        for (int r : {0, 150, 299, 40, 298})
            model.data(model.index(r, 0));
        art->last();
        art->edit();
        art->fieldByName("Omschrijving").setAsString("Laatste");
        art->post();
        QCoreApplication::processEvents();
        art->first();
        art->moveBy(5);
        art->insert(); // a row appears for the new record, and goes when it is cancelled
        model.data(model.index(5, 1));
        art->cancel();
        QCoreApplication::processEvents();
        art->fieldByName("Notitie").setVisible(false);
        model.reload();
        QCoreApplication::processEvents();
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(testerFailures, QStringList{});
    EXPECT_EQ(model.rowCount(), 300);
    EXPECT_EQ(model.cellText(299, model.columnOf("Omschrijving")), "Laatste");
    EXPECT_EQ(model.columnOf("Notitie"), -1);
}

TEST_F(GridFixture, ColumnsShowLabelsFormatsAndMemoAsTheOldGrid) {
    open(3);
    art->fieldByName("Verkoopprijs").setDisplayFormat("###,###,##0.00");
    art->fieldByName("Verkoopprijs").setDisplayLabel("Prijs");
    DataSource source(art.get());
    GridModel model(&source);
    const int prijs = model.columnOf("Verkoopprijs");
    const int notitie = model.columnOf("Notitie");
    EXPECT_EQ(model.headerData(prijs, Qt::Horizontal).toString(), "Prijs");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Kode");
    EXPECT_EQ(model.cellText(1, prijs), "2,50");
    EXPECT_EQ(model.data(model.index(1, prijs), Qt::EditRole).toString(), "2,5");
    EXPECT_EQ(model.cellText(0, notitie), "(MEMO)");
    EXPECT_EQ(model.cellText(1, notitie), "(MEMO)");
    EXPECT_FALSE(model.flags(model.index(0, notitie)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, prijs)) & Qt::ItemIsEditable);
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, prijs)) & Qt::ItemIsEditable);
    EXPECT_GE(model.columnWidthChars(model.columnOf("Omschrijving")), 30);

    art->close(); // a closed table shows nothing; opened again (another table) it shows its rows
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    art->setTableName("artgpn.DB");
    art->open();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.cellText(2, model.columnOf("Naam")), "Kaas");
}

// A value reads the same in a grid cell and in the bound controls: dates, times and numbers with
// and without a display format, null, and memo.
TEST_F(GridFixture, CellsAndBoundControlsShowAFieldAlike) {
    using T = pel::db::FieldType;
    tables.create("soorten.db",
                  {pel::db::fieldDef("Nr", T::Integer, 0, true), pel::db::fieldDef("Datum", T::Date),
                   pel::db::fieldDef("Tijd", T::Time), pel::db::fieldDef("Moment", T::DateTime),
                   pel::db::fieldDef("Prijs", T::Currency), pel::db::fieldDef("Aantal", T::Integer),
                   pel::db::fieldDef("Ja", T::Boolean), pel::db::fieldDef("Notitie", T::Memo, 100)},
                  {"Nr"});
    const QDate day(2026, 3, 5);
    struct Case {
        const char* field;
        const char* format;
        QVariant value;
        const char* shown;
    };
    const QList<Case> cases = {
        {"Datum", "", day, "05-03-2026"},
        {"Datum", "yyyymmdd", day, "20260305"},
        {"Datum", "d/m/yy", day, "5-3-26"},
        {"Datum", "d/m/yy", QVariant(), ""},
        {"Tijd", "", QTime(14, 5, 9), "14:05:09"},
        {"Tijd", "hh:nn", QTime(14, 5, 9), "14:05"},
        {"Moment", "", QDateTime(day, QTime(0, 0)), "05-03-2026"},
        {"Moment", "", QDateTime(day, QTime(14, 5, 9)), "05-03-2026 14:05:09"},
        {"Moment", "d/m/yyyy hh:nn", QDateTime(day, QTime(14, 5, 9)), "5-3-2026 14:05"},
        {"Prijs", "", 2.5, "2,5"},
        {"Prijs", "0.00", 2.5, "2,50"},
        {"Aantal", "", 1234, "1234"},
        {"Aantal", "0.0", 1234, "1234,0"},
        {"Ja", "", true, "True"},
        {"Notitie", "", "vers", "(MEMO)"},
        {"Notitie", "", QVariant(), "(MEMO)"},
    };
    auto t = tables.table("soorten.db");
    t->open();
    for (int i = 0; i < cases.size(); ++i) {
        t->append();
        t->fieldByName("Nr").setAsInteger(i);
        t->fieldByName(cases[i].field).setValue(cases[i].value);
        t->post();
    }
    DataSource source(t.get());
    GridModel model(&source);
    pel::ui::DBText label;
    label.setDataSource(&source);
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(QStringLiteral("%1 '%2' %3").arg(c.field, c.format, c.value.toString()).toStdString());
        t->fieldByName(c.field).setDisplayFormat(c.format);
        label.setDataField(c.field);
        ASSERT_TRUE(t->findKey({i}));
        EXPECT_EQ(model.cellText(i, model.columnOf(c.field)), c.shown);
        EXPECT_EQ(label.text(), c.shown);
    }
    // The cell's editor starts from the plain text, which reads back as the same value.
    t->fieldByName("Datum").setDisplayFormat("yyyymmdd");
    EXPECT_EQ(model.data(model.index(1, model.columnOf("Datum")), Qt::EditRole).toString(), "05-03-2026");
    EXPECT_EQ(model.data(model.index(14, model.columnOf("Notitie")), Qt::EditRole).toString(), "");
}

TEST_F(GridFixture, OpensWithOnePageAndReachesTheLastRowWithoutTheRowsBetween) {
    open(5000);
    DataSource source(art.get());
    GridModel model(&source);
    EXPECT_EQ(model.rowsRead(), 64);
    EXPECT_FALSE(model.rowCountKnown());
    EXPECT_EQ(model.cellText(0, 0), "1");
    QCoreApplication::processEvents();
    ASSERT_EQ(model.rowCount(), 5000);
    EXPECT_EQ(model.cellText(4999, 0), "5000");
    EXPECT_EQ(model.cellText(4990, 0), "4991");
    EXPECT_LE(model.rowsRead(), 3 * 64);
    EXPECT_EQ(model.cellText(100, 0), "101");           // near the first page
    EXPECT_EQ(art->fieldByName("Kode").asInteger(), 1); // the cursor is back where it was
    EXPECT_EQ(art->state(), pel::db::DataSetState::Browse);
}

TEST_F(GridFixture, ReadsPagesBesideTheCursorWhileItIsEditedAndRunsNoScrollHandlers) {
    open(300);
    ASSERT_TRUE(art->findKey({40}));
    int scrollEvents = 0;
    art->beforeScroll = art->afterScroll = [&](pel::db::DataSet&) { ++scrollEvents; };
    DataSource source(art.get());
    GridModel model(&source);
    model.setPageSize(16);
    art->edit();
    art->fieldByName("Omschrijving").setAsString("Bezig");
    QCoreApplication::processEvents(); // the count arrives
    ASSERT_EQ(model.rowCount(), 300);
    // Far pages from the first one, from the last row, after and before pages read earlier.
    for (int row : {150, 299, 290, 170, 140, 20, 0})
        EXPECT_EQ(model.cellText(row, 0), QString::number(row + 1)) << row;
    EXPECT_EQ(scrollEvents, 0);
    EXPECT_EQ(art->state(), pel::db::DataSetState::Edit);
    EXPECT_EQ(art->fieldByName("Kode").asInteger(), 40);
    EXPECT_EQ(art->fieldByName("Omschrijving").asString(), "Bezig");
    art->cancel();
}

TEST_F(GridFixture, EditsInPlaceThroughTheDataSourceAndPostsOnLeavingTheRow) {
    open(5);
    DataSource source(art.get());
    GridModel model(&source);
    const int omschrijving = model.columnOf("Omschrijving");
    EXPECT_TRUE(model.setData(model.index(2, omschrijving), "Gewijzigd"));
    EXPECT_EQ(art->state(), pel::db::DataSetState::Edit);
    EXPECT_EQ(art->fieldByName("Kode").asInteger(), 3);
    EXPECT_EQ(model.cellText(2, omschrijving), "Gewijzigd");
    EXPECT_TRUE(model.goToRow(4));
    EXPECT_EQ(art->state(), pel::db::DataSetState::Browse);
    auto check = tables.table("art.DB");
    check->open();
    ASSERT_TRUE(check->findKey({3}));
    EXPECT_EQ(check->fieldByName("Omschrijving").asString(), "Gewijzigd");

    pel::test::ScriptedDialogs script;
    script.expectError("Ongeldige waarde voor dit veld.");
    EXPECT_FALSE(model.setData(model.index(1, model.columnOf("Verkoopprijs")), "duur"));
    art->cancel();
}

TEST_F(GridFixture, ANewRecordShowsAsARowUntilItIsPostedOrCancelled) {
    open(5);
    DataSource source(art.get());
    GridModel model(&source);
    const int kode = model.columnOf("Kode");
    const int omschrijving = model.columnOf("Omschrijving");
    art->moveBy(2);
    art->insert();
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(model.cellText(2, kode), "");
    EXPECT_EQ(model.cellText(3, kode), "3");
    EXPECT_EQ(model.cellText(5, kode), "5");
    EXPECT_TRUE(model.setData(model.index(2, kode), "99"));
    EXPECT_TRUE(model.setData(model.index(2, omschrijving), "Nieuw artikel"));
    EXPECT_EQ(art->state(), pel::db::DataSetState::Insert); // still the same new record
    EXPECT_EQ(model.cellText(2, omschrijving), "Nieuw artikel");
    art->post();
    QCoreApplication::processEvents();
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.cellText(5, kode), "99"); // in key order now
    EXPECT_EQ(model.cellText(5, omschrijving), "Nieuw artikel");
    art->insert();
    EXPECT_EQ(model.rowCount(), 7);
    art->cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 6);
}

TEST_F(GridFixture, GridFollowsTheCursorSelectsRowsAndSignalsDoubleClicks) {
    open(10);
    DataSource source(art.get());
    pel::ui::DBGrid grid;
    grid.setDataSource(&source);
    grid.setReadOnly(true);
    grid.setRowSelect(true);
    grid.setMultiSelect(true);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    art->moveBy(3);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    QSignalSpy dbl(&grid, &pel::ui::DBGrid::dblClick);
    const QRect cell = grid.visualRect(grid.gridModel()->index(5, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(art->fieldByName("Kode").asInteger(), 6);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(art->state(), pel::db::DataSetState::Browse); // read-only: no editor
    const QRect other = grid.visualRect(grid.gridModel()->index(7, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, other.center());
    const auto marks = grid.selectedBookmarks();
    ASSERT_EQ(marks.size(), 2);
    art->gotoBookmark(marks[1]);
    EXPECT_EQ(art->fieldByName("Kode").asInteger(), 8);
}

TEST_F(GridFixture, ComputedColumnsLookUpAnotherTableAndStandWhereTheOrderPutsThem) {
    open(4);
    for (auto [kode, groep] : {std::pair{1, 2}, {2, 7}, {3, 3}}) { // group 7 is not there
        art->locate("Kode", kode);
        art->edit();
        art->fieldByName("Artikelgroepkode").setAsInteger(groep);
        art->post();
    }
    art->first();
    auto groepen = tables.table("artgpn.DB");
    groepen->open();
    groepen->last();
    DataSource source(art.get());
    pel::ui::DBGrid grid;
    grid.addComputedColumn("Groep", pel::ui::lookupColumn("Groep", "Artikelgroepkode", groepen.get(), "Nummer",
                                                          "Naam"));
    pel::ui::ComputedColumn dubbel{"Dubbel", 8, Qt::AlignRight, [](const pel::ui::GridRow& rij) {
                                       return QString::number(rij.value("Verkoopprijs").toDouble() * 2);
                                   }};
    grid.addComputedColumn("Dubbel", dubbel);
    grid.setColumnOrder({"Kode", "Groep", "Verkoopprijs", "Dubbel", "GeenVeld"});
    grid.setDataSource(&source); // the columns stay with a new source
    GridModel& model = *grid.gridModel();

    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.columnOf("groep"), 1);
    EXPECT_EQ(model.columnOf("Omschrijving"), -1);
    EXPECT_EQ(model.columnField(1), nullptr);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Groep");
    EXPECT_GE(model.columnWidthChars(1), 20); // the width of the looked-up field
    QStringList groep, dubbelTekst;
    for (int r = 0; r < 4; ++r) {
        groep << model.cellText(r, 1);
        dubbelTekst << model.data(model.index(r, 3)).toString();
    }
    EXPECT_EQ(groep, (QStringList{"Vlees", "", "Kaas", ""}));
    EXPECT_EQ(dubbelTekst, (QStringList{"2.5", "5", "7.5", "10"}));
    EXPECT_EQ(groepen->fieldByName("Nummer").asInteger(), 3); // the looked-up table did not move
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), "Brood"));
    EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);

    // A new record's row follows what is typed into its key; a closed look-up table shows nothing.
    art->insert();
    const int nieuw = model.currentRow();
    EXPECT_EQ(model.cellText(nieuw, 1), "");
    art->fieldByName("Artikelgroepkode").setAsInteger(1);
    EXPECT_EQ(model.cellText(nieuw, 1), "Brood");
    art->cancel();
    groepen->close();
    EXPECT_EQ(model.cellText(0, 1), "");

    grid.setColumnOrder({}); // without an order: the visible fields, then the computed columns
    EXPECT_EQ(model.columnOf("Groep"), art->fieldCount());
    EXPECT_EQ(model.columnOf("Dubbel"), art->fieldCount() + 1);
}

// A jump of the cursor to a row the grid has not read (the navigator's last row, a key found, the
// first row again) moves the grid there at any size of table, reading the rows around the cursor
// from the nearest place known instead of every row in between.
TEST_F(GridFixture, GridFollowsTheCursorToRowsItHasNotReadInALargeTable) {
    open(50000);
    DataSource source(art.get());
    pel::ui::DBGrid grid;
    grid.setDataSource(&source);
    grid.setReadOnly(true);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents(); // the count arrives
    GridModel& model = *grid.gridModel();
    const auto shownRows = [&grid] {
        QList<int> rows;
        for (int y = 0; y < grid.viewport()->height(); y += grid.verticalHeader()->defaultSectionSize())
            if (const QModelIndex i = grid.indexAt(QPoint(5, y)); i.isValid())
                rows << i.row();
        return rows;
    };
    const struct {
        const char* naam;
        std::function<void()> beweeg;
        int rij;
        qint64 hoogstensGelezen;
    } gevallen[] = {
        {"last", [&] { art->last(); }, 49999, 2 * 64},
        {"a key in the middle", [&] { ASSERT_TRUE(art->findKey({25000})); }, 24999, 60000},
        {"a key next to it", [&] { ASSERT_TRUE(art->findKey({25040})); }, 25039, 2 * 64},
        {"first", [&] { art->first(); }, 0, 0},
        {"one before the last", [&] { art->last(); art->prior(); }, 49998, 64},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        const qint64 voor = model.rowsRead();
        g.beweeg();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.currentIndex().row(), g.rij);
        EXPECT_EQ(model.currentRow(), g.rij);
        EXPECT_TRUE(shownRows().contains(g.rij)) << "the grid scrolled to it";
        EXPECT_EQ(model.cellText(g.rij, 0), QString::number(g.rij + 1));
        EXPECT_LE(model.rowsRead() - voor, g.hoogstensGelezen + 64) << "read from the nearest place known";
    }
    // Rows around the cursor read on the way show their own records.
    EXPECT_EQ(model.cellText(49990, 0), "49991");
    EXPECT_EQ(model.cellText(25010, 0), "25011");
    EXPECT_EQ(art->fieldByName("Kode").asInteger(), 49999);
}
