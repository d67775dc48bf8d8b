// The table browser on a folder that mixes tables of our own, a real Paradox table (written by the
// Paradox engine, with its memo file and a secondary index) and a dBase file.
#include "tabelkijkfixture.h"

#include "platform/widgets/dbnavigator.h"

#include <QCryptographicHash>
#include <QMenu>
#include <QToolButton>

using namespace tk;

namespace {

class ParadoxInTabelkijk : public TabelkijkTest {
protected:
    void SetUp() override {
        TabelkijkTest::SetUp();
        const QString samples = qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/platform/db/paradox/samples/";
        for (const char* f : {"CUSTOMER.DB", "CUSTOMER.MB", "CUSTOMER.PX", "CUSTOMER.X06", "CUSTOMER.Y06"}) {
            ASSERT_TRUE(QFile::copy(samples + f, pad(f)));
            QFile(pad(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        maakTabel(pad("Kassa.db"), {fieldDef("Nr", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 20)},
                  {primaryKey({"Nr"})}, {{1, "Jan"}});
        schrijfDbf(pad("ART.DBF"));
    }

    QByteArray bestanden() {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const char* f : {"CUSTOMER.DB", "CUSTOMER.MB", "CUSTOMER.PX", "CUSTOMER.X06", "CUSTOMER.Y06"}) {
            QFile b(pad(f));
            EXPECT_TRUE(b.open(QIODevice::ReadOnly));
            h.addData(b.readAll());
        }
        return h.result();
    }
};

} // namespace

TEST_F(ParadoxInTabelkijk, ListsOpensDescribesFiltersAndOrdersARealParadoxTable) {
    QStringList namen;
    for (int i = 0; i < venster().FileListBoxTabellen->count(); ++i)
        namen << venster().FileListBoxTabellen->item(i)->text();
    EXPECT_EQ(namen, (QStringList{"ART.DBF", "CUSTOMER.DB", "Kassa.db"}));

    const QByteArray voor = bestanden();
    kies({"CUSTOMER.DB"});
    const QStringList regels = memo();
    EXPECT_EQ(regels.mid(1, 14),
              (QStringList{"", "CUSTOMER.DB", "", "<primaire> : CustNo ; ", "City : City,",
                           "CustNo ; 0 ; Not required ; AutoInc", "FirstName ; 51 ; Not required ; String",
                           "LastName ; 50 ; Not required ; String", "EMail ; 100 ; Not required ; String",
                           "Street ; 30 ; Not required ; String", "City ; 15 ; Not required ; String",
                           "State/Prov ; 20 ; Not required ; String", "Zip/Postal Code ; 10 ; Not required ; String",
                           "Comments ; 100 ; Not required ; Memo"}))
        << regels.join('\n').toStdString();
    EXPECT_EQ(aantal(), "Aantal records: 20");
    QAbstractItemModel* model = venster().DBGridTabellen->model();
    ASSERT_TRUE(venster().DBGridTabellen->isEnabled());
    EXPECT_EQ(model->index(0, 1).data().toString(), "Luke");
    EXPECT_EQ(model->index(0, 9).data().toString(), "02-02-1996");

    // The secondary index orders the rows by city.
    pel::db::Table& t = *venster().Table1;
    venster().PopupMenu1Popup();
    QStringList titels;
    for (QAction* a : venster().Indexkiezen1->actions())
        titels << a->text();
    ASSERT_EQ(titels, (QStringList{"primary", "City"}));
    venster().Indexkiezen1->actions()[1]->trigger();
    EXPECT_EQ(t.indexName(), "City");
    QString vorige;
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_LE(vorige.compare(t.fieldByName("City").asString()), 0);
        vorige = t.fieldByName("City").asString();
    }

    // A filter.
    t.setFilter("City = 'Santa Cruz'");
    t.setFiltered(true);
    EXPECT_GT(t.recordCount(), 0);
    EXPECT_LT(t.recordCount(), 20);
    for (t.first(); !t.eof(); t.next())
        EXPECT_EQ(t.fieldByName("City").asString(), "Santa Cruz");
    t.setFiltered(false);

    // Every write is refused with the reason, and no byte changes.
    const QString weigering = "CUSTOMER.DB is een Paradox-tabel en kan alleen worden gelezen";
    EXPECT_FALSE(venster().DBNavigator1->button(pel::ui::DBNavigator::nbEdit)->isEnabled());
    try {
        t.edit();
        ADD_FAILURE() << "edit went through";
    } catch (const pel::db::EngineError& fout) {
        EXPECT_EQ(fout.message(), weigering);
    }
    EXPECT_FALSE(model->setData(model->index(0, 1), "Piet"));
    dialogen.expectError(weigering);
    venster().Packtable1Click();
    dialogen.verify();
    EXPECT_EQ(bestanden(), voor);

    // The other kinds in the same folder.
    kies({"Kassa.db"});
    EXPECT_EQ(aantal(), "Aantal records: 1");
    kies({"ART.DBF"});
    EXPECT_EQ(aantal(), "Aantal records: 2");
}
