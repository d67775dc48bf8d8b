#include "tabelkijkfixture.h"

#include "platform/db/dbffile.h"
#include "tabelkijk/formfilter.h"
#include "tabelkijk/formvelden.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

using namespace tk;

namespace {

class CommandoTest : public TabelkijkTest {
protected:
    void SetUp() override {
        TabelkijkTest::SetUp();
        maakTabel(pad("Kassa.db"),
                  {fieldDef("Nr", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 20),
                   fieldDef("Bedrag", FieldType::Currency)},
                  {primaryKey({"Nr"}), secondaryIndex("ByNaam", {"Naam"})},
                  {{1, "Jan", 50.0}, {2, "Piet", 150.0}, {3, "Anna", 250.0}, {4, "Kees", 100.0}});
        kies({"Kassa.db"});
    }

    pel::db::Table& tabel() { return *venster().Table1; }

    // The filter dialog as the user fills it in: shown, typed in, closed with "&Ok" or "&Annuleren".
    void filterDialoog(const QString& verwacht, const QString& tekst, bool aan, bool ok) {
        dialogen.expectModal("FormFilter", [=](QDialog& d) {
            auto& f = static_cast<TFormFilter&>(d);
            f.FormShow();
            EXPECT_EQ(f.Edit1->text(), verwacht);
            f.Edit1->setText(tekst);
            f.CheckBox1->setChecked(aan);
            ok ? f.Button1Click() : f.Button2Click();
            return f.modalResult();
        });
    }

    QString weigering(const QString& expressie) {
        pel::db::Table t;
        t.setSession(&venster().SessionTabelkijk);
        t.setTableName(pad("Kassa.db"));
        t.open();
        try {
            t.setFilter(expressie);
        } catch (const pel::db::EngineError& fout) {
            return fout.message();
        }
        return {};
    }

    QStringList koppen() {
        QStringList k;
        QAbstractItemModel* m = venster().DBGridTabellen->model();
        for (int i = 0; i < m->columnCount(); ++i)
            k << m->headerData(i, Qt::Horizontal).toString();
        return k;
    }
};

} // namespace

TEST_F(CommandoTest, AFilterShowsOnlyItsRecordsAndCancelKeepsIt) {
    filterDialoog("", "Bedrag > 100", true, true);
    venster().Filter1Click();
    dialogen.verify();
    EXPECT_EQ(aantal(), "Aantal records: 2");
    EXPECT_EQ(venster().DBGridTabellen->model()->rowCount(), 2);

    filterDialoog("Bedrag > 100", "Bedrag > 0", false, false);
    venster().Filter1Click();
    dialogen.verify();
    EXPECT_EQ(tabel().filter(), "Bedrag > 100");
    EXPECT_TRUE(tabel().filtered());
    EXPECT_EQ(aantal(), "Aantal records: 2");
}

TEST_F(CommandoTest, ARefusedFilterComesBackToBeMendedOrLeftAsItWas) {
    const QString melding = weigering("Bedrag >");
    ASSERT_FALSE(melding.isEmpty());

    filterDialoog("", "Bedrag >", true, true);
    dialogen.expectError(melding);
    filterDialoog("Bedrag >", "Bedrag > 100", true, true);
    venster().Filter1Click();
    dialogen.verify();
    EXPECT_EQ(tabel().filter(), "Bedrag > 100");
    EXPECT_EQ(aantal(), "Aantal records: 2");

    // Giving up after a refusal leaves the filter that worked.
    filterDialoog("Bedrag > 100", "Naam = ", true, true);
    dialogen.expectError(weigering("Naam = "));
    filterDialoog("Naam = ", "", false, false);
    venster().Filter1Click();
    dialogen.verify();
    EXPECT_EQ(tabel().filter(), "Bedrag > 100");
    EXPECT_TRUE(tabel().filtered());
    EXPECT_EQ(tabel().recordCount(), 2);
}

TEST_F(CommandoTest, TheIndexSubmenuListsTheIndexesAndChangesTheOrder) {
    venster().PopupMenu1Popup();
    QStringList titels;
    for (QAction* a : venster().Indexkiezen1->actions())
        titels << a->text();
    EXPECT_EQ(titels, (QStringList{"primary", "ByNaam"}));
    EXPECT_TRUE(venster().Indexkiezen1->isEnabled());

    venster().Indexkiezen1->actions()[1]->trigger();
    EXPECT_EQ(tabel().indexName(), "ByNaam");
    tabel().first();
    EXPECT_EQ(tabel().fieldByName("Naam").asString(), "Anna");
    EXPECT_EQ(venster().DBGridTabellen->model()->index(0, 1).data().toString(), "Anna");
    venster().Indexkiezen1->actions()[0]->trigger();
    EXPECT_EQ(tabel().indexName(), "");
    EXPECT_EQ(venster().DBGridTabellen->model()->index(0, 1).data().toString(), "Jan");

    // Only a primary index, or none at all.
    maakTabel(pad("Alleen.db"), {fieldDef("Code", FieldType::String, 4)}, {primaryKey({"Code"})});
    maakTabel(pad("Geen.db"), {fieldDef("Code", FieldType::String, 4)}, {});
    for (const auto& [naam, entries] : {std::pair{"Alleen.db", 1}, std::pair{"Geen.db", 0}}) {
        kies({naam});
        venster().PopupMenu1Popup();
        EXPECT_EQ(venster().Indexkiezen1->actions().size(), entries) << naam;
        EXPECT_EQ(venster().Indexkiezen1->isEnabled(), entries > 0) << naam;
    }
    EXPECT_EQ(memo()[4], "<primaire> : ");
}

TEST_F(CommandoTest, TheFieldDialogChoosesTheVisibleFieldsUntilAnotherTableIsChosen) {
    auto velden = [&](std::function<void(TFormVelden&)> doe, std::function<void(TFormVelden&)> knop) {
        dialogen.expectModal("FormVelden", [=](QDialog& d) {
            auto& f = static_cast<TFormVelden&>(d);
            doe(f);
            knop(f);
            return f.modalResult();
        });
        venster().Velden1Click();
        dialogen.verify();
    };
    velden([](TFormVelden& f) { f.Button4Click(); }, [](TFormVelden& f) { f.BitBtn1Click(); });
    EXPECT_EQ(koppen(), QStringList{"Nr"});

    // ">" adds the selected names in the order of the table; the choice outlives a new reading.
    velden(
        [](TFormVelden& f) {
            EXPECT_EQ(f.ListBox2->count(), 3); // an empty choice offers every field again
            f.Button4Click();
            f.ListBox1->item(2)->setSelected(true);
            f.ListBox1->item(1)->setSelected(true);
            f.Button1Click();
            f.Button1Click();
            EXPECT_EQ(f.gekozen(), (QStringList{"Naam", "Bedrag"}));
        },
        [](TFormVelden& f) { f.BitBtn1Click(); });
    EXPECT_EQ(koppen(), (QStringList{"Naam", "Bedrag"}));
    venster().FormActivate();
    EXPECT_EQ(koppen(), (QStringList{"Naam", "Bedrag"}));

    // Cancel changes nothing, ">>" fills the list again.
    velden([](TFormVelden& f) { f.Button2Click(); }, [](TFormVelden& f) { f.BitBtn2Click(); });
    EXPECT_EQ(koppen(), (QStringList{"Naam", "Bedrag"}));
    velden(
        [](TFormVelden& f) {
            EXPECT_EQ(f.gekozen(), (QStringList{"Naam", "Bedrag"}));
            f.Button2Click();
            EXPECT_EQ(f.gekozen(), (QStringList{"Naam", "Bedrag", "Nr"}));
            f.ListBox2->item(0)->setSelected(true);
            f.Button3Click();
        },
        [](TFormVelden& f) { f.BitBtn1Click(); });
    EXPECT_EQ(koppen(), (QStringList{"Nr", "Bedrag"}));

    venster().FileListBoxTabellenChange();
    EXPECT_EQ(koppen(), (QStringList{"Nr", "Naam", "Bedrag"}));
}

TEST_F(CommandoTest, DeleteAllRecordsDeletesOnlyWhatTheFilterShows) {
    tabel().setFilter("Bedrag > 100");
    tabel().setFiltered(true);
    dialogen.expectQuestion("Weet u zeker dat u deze records wilt verwijderen?", false);
    venster().DeleteRange1Click();
    EXPECT_EQ(aantalRecords(pad("Kassa.db")), 4);

    tabel().edit();
    dialogen.expectQuestion("Weet u zeker dat u deze records wilt verwijderen?", true);
    dialogen.expectWarning("Kan geen records vewijderen, omdat tabel in edit/insert modus is!");
    venster().DeleteRange1Click();
    tabel().cancel();
    EXPECT_EQ(aantalRecords(pad("Kassa.db")), 4);

    dialogen.expectQuestion("Weet u zeker dat u deze records wilt verwijderen?", true);
    venster().DeleteRange1Click();
    dialogen.verify();
    EXPECT_EQ(aantalRecords(pad("Kassa.db")), 2);
    EXPECT_EQ(aantal(), "Aantal records: 0");
    tabel().setFiltered(false);
    EXPECT_EQ(tabel().recordCount(), 2);
}

TEST_F(CommandoTest, EmptyAsksForEachChosenTableAndEmptiesTheOneNamed) {
    for (const char* naam : {"A.db", "B.db", "C.db"})
        maakTabel(pad(naam), {fieldDef("Code", FieldType::String, 4)}, {primaryKey({"Code"})},
                  {{"x"}, {"y"}});
    kies({});
    venster().FileListBoxTabellenChange();
    dialogen.expectInformation("U moet eerst een tabel selecteren");
    venster().Empty1Click();

    kies({"A.db", "B.db", "C.db"});
    dialogen.expectQuestion("Weet u het zeker dat u A.db wilt legen?", true);
    dialogen.expectQuestion("Weet u het zeker dat u B.db wilt legen?", false);
    dialogen.expectQuestion("Weet u het zeker dat u C.db wilt legen?", true);
    venster().Empty1Click();
    dialogen.verify();
    EXPECT_EQ(aantalRecords(pad("A.db")), 0);
    EXPECT_EQ(aantalRecords(pad("B.db")), 2);
    EXPECT_EQ(aantalRecords(pad("C.db")), 0);

    kies({"Kassa.db"});
    dialogen.expectQuestion("Weet u het zeker dat u " + pad("Kassa.db") + " wilt legen?", true);
    venster().Empty1Click();
    dialogen.verify();
    EXPECT_EQ(aantalRecords(pad("Kassa.db")), 0);
    EXPECT_TRUE(tabel().active());
    EXPECT_EQ(aantal(), "Aantal records: 0");
}

TEST_F(CommandoTest, PackWorksOnADbaseFileAndShowsARefusal) {
    schrijfDbf(pad("ART.DBF"));
    kies({"ART.DBF"});
    venster().Packtable1Click();
    EXPECT_EQ(pel::db::DbfFile::open(pad("ART.DBF")).recordCount(), 2); // the deleted record is gone
    EXPECT_TRUE(tabel().active());
    EXPECT_EQ(venster().DBGridTabellen->model()->rowCount(), 2);

    // Another user has the table open.
    pel::db::Session ander(QStringLiteral("Ander"));
    pel::db::Table open;
    open.setSession(&ander);
    open.setTableName(pad("ART.DBF"));
    open.open();
    QString melding;
    try {
        pel::db::packTable(pad("ART.DBF"), &venster().SessionTabelkijk);
    } catch (const pel::db::EngineError& fout) {
        melding = fout.message();
    }
    ASSERT_FALSE(melding.isEmpty());
    dialogen.expectError(melding);
    venster().Packtable1Click();
    dialogen.verify();
    EXPECT_TRUE(tabel().active());
}

TEST_F(CommandoTest, SelectModeSwitchesTheGridBetweenEditingAndSelectingRows) {
    QTableView* grid = venster().DBGridTabellen;
    EXPECT_FALSE(venster().Selectmodeoff1->isEnabled());
    EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    venster().Selectmodeon1->trigger();
    EXPECT_FALSE(venster().Selectmodeon1->isEnabled());
    EXPECT_TRUE(venster().Selectmodeoff1->isEnabled());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    venster().Selectmodeoff1->trigger();
    EXPECT_TRUE(venster().Selectmodeon1->isEnabled());
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(CommandoTest, SessionFoldersAreAskedForAndARefusedFolderIsKept) {
    const QString prive = map.filePath("prive");
    QDir().mkpath(prive);
    dialogen.expectInput("Geef de naam van de private dir", prive);
    venster().Setprivatedir1Click();
    EXPECT_EQ(venster().SessionTabelkijk.privateDir(), prive);
    EXPECT_TRUE(venster().SessionTabelkijk.active());
    EXPECT_TRUE(tabel().active());

    dialogen.expectInput("Geef de naam van de private dir", std::nullopt);
    venster().Setprivatedir1Click();
    EXPECT_EQ(venster().SessionTabelkijk.privateDir(), prive);

    const QString weg = map.filePath("bestaat-niet");
    QString melding;
    try {
        pel::db::Session s;
        s.setNetFileDir(weg);
        s.open();
    } catch (const pel::db::EngineError& fout) {
        melding = fout.message();
    }
    dialogen.expectInput("Geef de naam van de netfile dir", weg);
    dialogen.expectError(melding);
    venster().Setnetfiledir1Click();
    dialogen.verify();
    EXPECT_EQ(venster().SessionTabelkijk.netFileDir(), "");
    EXPECT_TRUE(venster().SessionTabelkijk.active());
    EXPECT_TRUE(tabel().active());
}

TEST_F(CommandoTest, MenusCarryTheirCaptions) {
    QStringList popup;
    for (QAction* a : venster().PopupMenu1->actions())
        popup << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(popup, (QStringList{"Info", "-", "Filter", "-", "Velden", "Index kiezen", "-", "Select mode on",
                                  "Select mode off", "-", "Delete All Records", "-", "Replace..."}));
    EXPECT_FALSE(venster().Weergave1->isEnabled());
    EXPECT_FALSE(venster().Export1->isEnabled());
    dialogen.expectInformation("Dit programma is geschreven om te leren werken\nmet de databasecomponenten.");
    venster().Info1->trigger();
}
