#include "tabelkijkfixture.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTest>

#include "platform/db/storage.h"
#include "support/printers.h"

#include "platform/db/tablecheck.h"

#include <QColor>
#include <sqlite3.h>

using namespace tk;

namespace {

const QList<FieldDef> kKassaVelden{
    fieldDef("Nr", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 20),
    fieldDef("Bedrag", FieldType::Currency), fieldDef("Notitie", FieldType::Memo, 240)};

void maakKassa(const QString& pad) {
    maakTabel(pad, kKassaVelden, {primaryKey({"Nr"}), secondaryIndex("ByNaam", {"Naam", "Nr"})},
              {{1, "Jan", 50.0, "eerste"}, {2, "Piet", 150.0, QVariant()}, {3, "Anna", 250.0, QVariant()}});
}

} // namespace

TEST_F(TabelkijkTest, DescribesATableWithPrimaryAndNamedIndexAndMemo) {
    maakKassa(pad("Kassa.db"));
    kies({"Kassa.db"});
    EXPECT_EQ(memo(),
              (QStringList{"Namen en indices van de database in : " + data, "", "Kassa.db", "",
                           "<primaire> : Nr ; ", "ByNaam : Naam;Nr,", "Nr ; 0 ; Required ; Integer",
                           "Naam ; 20 ; Not required ; String", "Bedrag ; 0 ; Not required ; Currency",
                           "Notitie ; 240 ; Not required ; Memo"}));
    EXPECT_EQ(aantal(), "Aantal records: 3");
    EXPECT_EQ(inhoud(), "Inhoud van " + pad("Kassa.db"));
    EXPECT_TRUE(venster().DBGridTabellen->isEnabled());
    EXPECT_EQ(venster().DBGridTabellen->model()->rowCount(), 3);
}

TEST_F(TabelkijkTest, TwoTablesAreDescribedUnderOneHeadingWithoutContents) {
    maakKassa(pad("Kassa.db"));
    maakTabel(pad("Btw.db"), {fieldDef("Code", FieldType::String, 1)}, {}, {{"H"}});
    kies({"Btw.db", "Kassa.db"});
    const QStringList regels = memo();
    EXPECT_EQ(regels.count("Namen en indices van de database in : " + data), 1);
    EXPECT_EQ(regels.mid(0, 6), (QStringList{"Namen en indices van de database in : " + data, "", "Btw.db",
                                             "", "<primaire> : ", "Code ; 1 ; Not required ; String"}));
    EXPECT_EQ(regels.mid(6, 3), (QStringList{"", "Kassa.db", ""}));
    EXPECT_EQ(inhoud(), "Multiselect geeft geen inhoud");
    EXPECT_FALSE(venster().DBGridTabellen->isEnabled());
    EXPECT_EQ(venster().DBGridTabellen->model()->rowCount(), 0);
    EXPECT_EQ(aantal(), "Aantal records: 3"); // the later one's count
    EXPECT_FALSE(venster().Table1->active()); // so that the tools may work on the chosen tables
}

TEST_F(TabelkijkTest, AFolderWithoutTablesShowsNothing) {
    maakKassa(pad("Kassa.db"));
    QDir(data).mkdir("leeg");
    QFile(data + "/leeg/notities.txt").open(QIODevice::WriteOnly);
    kies({"Kassa.db"});
    ASSERT_TRUE(venster().DBGridTabellen->isEnabled());
    venster().DirectoryListBox1->setDirectory(data + "/leeg");
    EXPECT_EQ(venster().FileListBoxTabellen->count(), 0);
    EXPECT_EQ(inhoud(), "Inhoud");
    EXPECT_FALSE(venster().DBGridTabellen->isEnabled());
    EXPECT_TRUE(venster().MemoIndicesNamen->toPlainText().isEmpty());
}

TEST_F(TabelkijkTest, TheListShowsParadoxAndDbaseTablesWhateverTheCase) {
    for (const char* naam : {"b.DB", "a.db", "c.DBF", "d.txt", "e.dbx"})
        QFile(pad(naam)).open(QIODevice::WriteOnly);
    QStringList namen;
    for (int i = 0; i < venster().FileListBoxTabellen->count(); ++i)
        namen << venster().FileListBoxTabellen->item(i)->text();
    EXPECT_EQ(namen, (QStringList{"a.db", "b.DB", "c.DBF"}));
    EXPECT_EQ(venster().FileListBoxTabellen->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(TabelkijkTest, ACurrentItemThatIsNotSelectedShowsItsRecordsOnly) {
    maakKassa(pad("Kassa.db"));
    QListWidget* lijst = venster().FileListBoxTabellen;
    lijst->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(lijst->selectedItems().isEmpty());
    EXPECT_EQ(inhoud(), "Inhoud van " + pad("Kassa.db"));
    EXPECT_TRUE(venster().DBGridTabellen->isEnabled());
    EXPECT_TRUE(venster().MemoIndicesNamen->toPlainText().isEmpty());
}

TEST_F(TabelkijkTest, EnteringTheListChoosesTheFirstTable) {
    maakKassa(pad("Kassa.db"));
    maakTabel(pad("Btw.db"), {fieldDef("Code", FieldType::String, 1)}, {});
    venster().FileListBoxTabellenEnter();
    EXPECT_EQ(venster().FileListBoxTabellen->currentRow(), 0);
    EXPECT_EQ(inhoud(), "Inhoud van " + pad("Btw.db"));
}

TEST_F(TabelkijkTest, AliasesAreSortedAndADoubleClickGoesToTheirFolder) {
    maakKassa(pad("Kassa.db"));
    config->addAlias("ZovReken", {"PATH=" + map.path()});
    config->addAlias("RuvoDatabase", {"PATH=" + data});
    QListWidget* aliassen = venster().ListBoxAliassen;
    ASSERT_EQ(aliassen->count(), 2);
    EXPECT_EQ(aliassen->item(0)->text(), "RuvoDatabase");
    venster().DirectoryListBox1->setDirectory(map.path());
    ASSERT_EQ(venster().FileListBoxTabellen->count(), 0);

    venster().ListBoxAliassenDblClick(); // nothing selected: nothing happens
    EXPECT_EQ(venster().DirectoryListBox1->directory(), QDir(map.path()).canonicalPath());
    aliassen->setCurrentRow(0);
    venster().ListBoxAliassenDblClick();
    EXPECT_EQ(venster().DirectoryListBox1->directory(), data);
    EXPECT_EQ(venster().FileListBoxTabellen->count(), 1);
}

TEST_F(TabelkijkTest, ARealDbaseFileIsDescribedAndShown) {
    schrijfDbf(pad("ARTIKEL.DBF"));
    kies({"ARTIKEL.DBF"});
    EXPECT_EQ(memo().mid(1),
              (QStringList{"", "ARTIKEL.DBF", "", "<primaire> : ", "KODE ; 0 ; Not required ; Integer",
                           "NAAM ; 10 ; Not required ; String", "PRIJS ; 0 ; Not required ; Float",
                           "DATUM ; 0 ; Not required ; Date", "ACTIEF ; 0 ; Not required ; Boolean"}));
    EXPECT_EQ(aantal(), "Aantal records: 2"); // the deleted record is not in view
    QAbstractItemModel* model = venster().DBGridTabellen->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1, 1).data().toString(), "Worst");
    EXPECT_EQ(model->index(0, 3).data().toString(), "15-03-2024");
}

TEST_F(TabelkijkTest, ComingBackToTheWindowReadsTheTableAgainAndKeepsFilterAndIndex) {
    maakKassa(pad("Kassa.db"));
    kies({"Kassa.db"});
    pel::db::Table& t = *venster().Table1;
    t.setIndexName("ByNaam");
    t.setFilter("Bedrag > 100");
    t.setFiltered(true);
    t.last();
    venster().FormActivate();
    ASSERT_TRUE(t.active());
    EXPECT_EQ(t.fieldByName("Naam").asString(), "Anna"); // first record again, by name
    EXPECT_EQ(t.indexName(), "ByNaam");
    EXPECT_EQ(t.filter(), "Bedrag > 100");
    EXPECT_TRUE(t.filtered());
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_TRUE(memo().contains("<primaire> : Naam ; Nr ; "));

    // Choosing the table again starts afresh.
    kies({"Kassa.db"});
    venster().FileListBoxTabellenChange();
    EXPECT_EQ(t.indexName(), "");
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(TabelkijkTest, AnEditInProgressIsPostedBeforeTheTableIsReadAgain) {
    maakKassa(pad("Kassa.db"));
    kies({"Kassa.db"});
    pel::db::Table& t = *venster().Table1;
    t.edit();
    t.fieldByName("Naam").setAsString("Johan");
    venster().FormActivate();
    EXPECT_EQ(t.state(), pel::db::DataSetState::Browse);
    t.first();
    EXPECT_EQ(t.fieldByName("Naam").asString(), "Johan");

    // A record the engine refuses stays in edit, the user is told why, once.
    t.edit();
    t.fieldByName("Nr").setAsInteger(2);
    dialogen.expectError("Er bestaat al een record met deze sleutel.");
    venster().FormActivate();
    venster().FormActivate();
    dialogen.verify();
    EXPECT_EQ(t.state(), pel::db::DataSetState::Edit);
    EXPECT_EQ(t.fieldByName("Naam").asString(), "Johan");
    t.cancel();
}

TEST_F(TabelkijkTest, AnUnreadableTableIsReportedOnceAndTheOthersStillDescribed) {
    maakKassa(pad("Kassa.db"));
    QFile kapot(pad("Kapot.db"));
    ASSERT_TRUE(kapot.open(QIODevice::WriteOnly));
    kapot.write("dit is geen tabel");
    kapot.close();
    QString melding;
    try {
        aantalRecords(pad("Kapot.db"));
    } catch (const pel::db::EngineError& fout) {
        melding = fout.message();
    }
    ASSERT_FALSE(melding.isEmpty());

    dialogen.expectError(melding);
    kies({"Kapot.db", "Kassa.db"});
    venster().FormActivate(); // back from the error box: not shown again
    dialogen.verify();
    const QStringList regels = memo();
    EXPECT_EQ(regels.mid(1, 4), (QStringList{"", "Kapot.db", "", melding.split('\n').first()}));
    EXPECT_TRUE(regels.contains("ByNaam : Naam;Nr,"));
}

TEST_F(TabelkijkTest, AMillionRowTableShowsItsFirstPageWithoutReadingTheRest) {
    constexpr int kRijen = 1'000'000;
    {
        TableDef def;
        def.name = "Groot.db";
        def.fields = {fieldDef("Kode", FieldType::Integer, 0, true),
                      fieldDef("Omschrijving", FieldType::String, 30)};
        def.indexes = {primaryKey({"Kode"})};
        pel::db::createTableStorage(pad("Groot.db"), def);
        auto opslag = pel::db::openTableStorage(pad("Groot.db"), false);
        opslag->beginTransaction();
        for (int i = 1; i <= kRijen; ++i)
            opslag->insertRow({qint64(i), QStringLiteral("Artikel %1").arg(i)});
        opslag->commit();
    }
    QElapsedTimer klok;
    klok.start();
    kies({"Groot.db"});
    const qint64 ms = klok.elapsed();
    pel::ui::GridModel* model = venster().DBGridTabellen->gridModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(aantal(), "Aantal records: 1000000");
    EXPECT_EQ(model->cellText(0, 1), "Artikel 1");
    EXPECT_LT(model->rowsRead(), 1000);
    RecordProperty("open_ms", int(ms));
}

TEST_F(TabelkijkTest, TheWindowKeepsItsSplitterLimitsAndNavigatorHints) {
    maakKassa(pad("Kassa.db"));
    kies({"Kassa.db"});
    TFormMain& w = venster();
    EXPECT_EQ(w.windowTitle(), "Database browser");
    QStringList hints;
    for (int b = 0; b < pel::ui::DBNavigator::kButtonCount; ++b)
        hints << w.DBNavigator1->hint(pel::ui::DBNavigator::Button(b));
    EXPECT_EQ(hints, (QStringList{"Eerste rij", "Vorige rij", "Volgende rij", "Laatste rij", "Rij invoegen",
                                  "Rij verwijderen", "Bewerken", "Opslaan", "Annuleren", "Verversen"}));

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Geval {
        int boven;
        int daarna;
        bool navigator;
    };
    for (const Geval& g :
         {Geval{30, 15, false}, Geval{39, 15, false}, Geval{40, 40, true}, Geval{120, 120, true}}) {
        const int totaal = w.Splitter3->sizes()[0] + w.Splitter3->sizes()[1];
        w.Splitter3->setSizes({g.boven, totaal - g.boven});
        w.Splitter3Moved();
        EXPECT_EQ(w.Splitter3->sizes()[0], g.daarna) << g.boven;
        EXPECT_EQ(!w.PanelNavigator->isHidden(), g.navigator) << g.boven;
    }
    EXPECT_GE(w.GroupBoxInhoud->minimumWidth(), 207);
    EXPECT_GE(w.PanelRechts->minimumWidth(), 270);
    w.Splitter1->setSizes({2000, 10});
    w.Splitter1Moved();
    EXPECT_GE(w.Splitter1->sizes()[1], 270);
    w.hide();
}

TEST_F(TabelkijkTest, ComingBackFromAnotherProgramDoesNotReadTheTableAgain) {
    maakKassa(pad("Kassa.db"));
    kies({"Kassa.db"});
    pel::db::Table& t = *venster().Table1;
    t.last();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QEvent weg(QEvent::WindowDeactivate), terug(QEvent::WindowActivate);
    QApplication::sendEvent(&venster(), &weg);
    QApplication::sendEvent(&venster(), &terug);
    EXPECT_EQ(t.fieldByName("Nr").asInteger(), 3);
    QApplication::sendEvent(&venster(), &terug); // an activation of its own reads it again
    EXPECT_EQ(t.fieldByName("Nr").asInteger(), 1);
}

TEST_F(TabelkijkTest, AValueTypedInTheGridIsStoredWhenTheWindowReadsTheTableAgain) {
    maakKassa(pad("Kassa.db"));
    kies({"Kassa.db"});
    QAbstractItemModel* model = venster().DBGridTabellen->model();
    ASSERT_TRUE(model->setData(model->index(1, 1), "Pieter", Qt::EditRole));
    EXPECT_EQ(venster().Table1->state(), pel::db::DataSetState::Edit);
    venster().FormActivate();
    EXPECT_EQ(venster().Table1->state(), pel::db::DataSetState::Browse);
    EXPECT_EQ(venster().DBGridTabellen->model()->index(1, 1).data().toString(), "Pieter");
}

TEST_F(TabelkijkTest, AClickOnADamagedTableShowsThatTableAndOnlyItsOwnError) {
    maakTabel(pad("Btw.db"), {fieldDef("Code", FieldType::String, 1)}, {}, {{"H"}});
    maakTabel(pad("Zout.db"), {fieldDef("Code", FieldType::String, 1)}, {}, {{"H"}});
    QString melding[2];
    int i = 0;
    for (const char* naam : {"Kapot.db", "Stuk.db"}) {
        QFile f(pad(naam));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dit is geen tabel");
        f.close();
        try {
            aantalRecords(pad(naam));
        } catch (const pel::db::EngineError& fout) {
            melding[i] = fout.message();
        }
        ASSERT_FALSE(melding[i++].isEmpty());
    }
    ASSERT_NE(melding[0], melding[1]);

    TFormMain& w = venster();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QListWidget* lijst = w.FileListBoxTabellen;
    struct Stap {
        const char* naam;
        Qt::KeyboardModifiers toetsen;
        int box; // -1: none, else the message expected in the one box
        const char* beschreven;
    };
    // Btw, Kapot, Stuk, Zout in the list; the last step takes Btw out of a choice of two with Ctrl.
    for (const Stap& s : {Stap{"Btw.db", {}, -1, "Btw.db"}, Stap{"Kapot.db", {}, 0, "Kapot.db"},
                          Stap{"Zout.db", {}, -1, "Zout.db"}, Stap{"Kapot.db", {}, 0, "Kapot.db"},
                          Stap{"Stuk.db", {}, 1, "Stuk.db"}, Stap{"Btw.db", Qt::ControlModifier, 1, nullptr},
                          Stap{"Stuk.db", Qt::ControlModifier, 1, "Stuk.db"}}) {
        SCOPED_TRACE(s.naam);
        if (s.box >= 0)
            dialogen.expectError(melding[s.box]);
        QListWidgetItem* item = lijst->findItems(s.naam, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(lijst->viewport(), Qt::LeftButton, s.toetsen, lijst->visualItemRect(item).center());
        QCoreApplication::processEvents();
        w.FormActivate(); // back from the box
        dialogen.verify();
        EXPECT_EQ(lijst->currentItem(), item);
        if (!s.beschreven) {
            EXPECT_EQ(inhoud(), "Multiselect geeft geen inhoud");
            continue;
        }
        QStringList gekozen;
        for (QListWidgetItem* g : lijst->selectedItems())
            gekozen << g->text();
        EXPECT_EQ(gekozen, QStringList{s.beschreven});
        EXPECT_EQ(inhoud(), "Inhoud van " + pad(s.beschreven));
        EXPECT_EQ(memo().mid(1, 3), (QStringList{"", s.beschreven, ""}));
        const bool kapot = QString(s.beschreven) != "Btw.db" && QString(s.beschreven) != "Zout.db";
        EXPECT_EQ(memo().value(4), kapot ? melding[s.box].split('\n').first() : "<primaire> : ");
        EXPECT_EQ(w.DBGridTabellen->isEnabled(), !kapot);
        EXPECT_EQ(aantal(), kapot ? "Aantal records:" : "Aantal records: 1"); // not the previous table's
    }

    // A key moves the current item and the choice together: one box as well.
    dialogen.expectError(melding[0]);
    QTest::keyClick(lijst, Qt::Key_Up);
    QCoreApplication::processEvents();
    dialogen.verify();
    EXPECT_EQ(lijst->currentItem()->text(), "Kapot.db");
    EXPECT_EQ(memo().value(2), "Kapot.db");
    w.hide();
}

// The designed 957 by 552 would reach past the right edge of the smallest screen the programs run on.
TEST_F(TabelkijkTest, TheWindowStaysWithinTheScreen) {
    const QSize vrij = venster().screen()->availableGeometry().size();
    EXPECT_EQ(venster().size(), QSize(957, 552).boundedTo(vrij));
}

// A table with a value that its field cannot hold (a text where Nr is an Integer) opens all the
// same, for the user to mend it: each record once in the grid, the value as it is stored, marked
// and told; typing a number in its place and posting mends the table.
TEST_F(TabelkijkTest, ATableWithADamagedValueOpensForItsRepair) {
    maakKassa(pad("Kassa.db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(pad("Kassa.db")).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE data SET Nr = 'abc' WHERE Nr = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    kies({"Kassa.db"});
    EXPECT_TRUE(dialogen.shown().isEmpty());
    EXPECT_EQ(aantal(), "Aantal records: 3");
    QAbstractItemModel* model = venster().DBGridTabellen->model();
    ASSERT_EQ(model->rowCount(), 3);
    QStringList nrs;
    for (int r = 0; r < model->rowCount(); ++r)
        nrs << model->index(r, 0).data().toString();
    EXPECT_EQ(nrs, (QStringList{"1", "3", "abc"}));
    const QModelIndex beschadigd = model->index(2, 0);
    EXPECT_EQ(beschadigd.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(beschadigd.data(Qt::ToolTipRole).toString(), "Beschadigde waarde: de tekst 'abc' is geen geheel getal");
    EXPECT_FALSE(model->index(0, 0).data(Qt::ForegroundRole).isValid());

    pel::db::Table& t = *venster().Table1;
    ASSERT_TRUE(t.locate("Naam", QVariantList{QStringLiteral("Piet")}));
    t.edit();
    t.fieldByName("Nr").setAsString("2");
    t.post();
    EXPECT_TRUE(pel::db::checkTable(pad("Kassa.db")).isEmpty());
    t.first();
    QStringList namen;
    for (; !t.eof(); t.next())
        namen << t.fieldByName("Nr").asString() + "|" + t.fieldByName("Naam").asString();
    EXPECT_EQ(namen, (QStringList{"1|Jan", "2|Piet", "3|Anna"}));
}
