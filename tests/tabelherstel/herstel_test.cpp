// Tabelherstel on a sandbox's company folders: every table checked and rebuilt, a damaged index
// rebuilt with every row kept, a table that cannot be repaired named and left as it was, a table
// in use left alone.
#include "tabelherstel/herstel.h"

#include "platform/db/tablecheck.h"
#include "platform/db/tabletools.h"
#include "support/enginesandbox.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace pel::db;

namespace {

void exec(const QString& path, const QByteArray& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

class TabelherstelTest : public ::testing::Test {
protected:
    pel::test::EngineSandbox box;

    QString maak(const QString& map, const QString& naam, int rijen) {
        QDir().mkpath(box.path(map));
        TableDef def;
        def.fields = {fieldDef("Kode", FieldType::Integer), fieldDef("Omschrijving", FieldType::String, 30)};
        def.indexes = {primaryKey({"Kode"}), secondaryIndex("Omschrijving", {"Omschrijving"}, true)};
        const QString pad = box.path(map + "/" + naam);
        createTable(pad, def);
        Table t;
        t.setSession(box.session.get());
        t.setDatabaseName(box.path(map));
        t.setTableName(naam);
        t.open();
        for (int i = 1; i <= rijen; ++i) {
            t.append();
            t.fieldByName("Kode").setAsInteger(i);
            t.fieldByName("Omschrijving").setAsString(QStringLiteral("artikel %1").arg(i));
            t.post();
        }
        return pad;
    }

    // Rows changed behind the back of the secondary index, which so keeps the old texts.
    static void beschadigIndex(const QString& pad) {
        exec(pad, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = sql || ' WHERE 0' WHERE name='ix1';");
        exec(pad, "UPDATE data SET Omschrijving = 'gewijzigd ' || Kode WHERE Kode % 3 = 0");
        exec(pad, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = substr(sql, 1, length(sql) - 8) "
                  "WHERE name='ix1';");
    }
};

TEST_F(TabelherstelTest, TheFoldersAreTheTemplateAndTheCompaniesInNumberOrder) {
    for (const char* m : {"10", "2", "Default", "archief", "1"})
        QDir().mkpath(box.path(m));
    EXPECT_EQ(HerstelMappen(box.folder()),
              QStringList({box.path("Default"), box.path("1"), box.path("2"), box.path("10")}));
}

TEST_F(TabelherstelTest, ADamagedIndexIsRebuiltEveryRowKeptAndEachTableReported) {
    maak("Default", "art.DB", 0);
    const QString art = maak("1", "art.DB", 30);
    maak("1", "Kassa.db", 3);
    beschadigIndex(art);
    ASSERT_FALSE(checkTable(art).isEmpty());

    QStringList rapport;
    const int mislukt = HerstelDatabase(HerstelMappen(box.folder()), *box.session,
                                        [&](const QString& regel) { rapport << regel; });
    EXPECT_EQ(mislukt, 0);
    ASSERT_EQ(rapport.size(), 5) << rapport.join('\n').toStdString();
    EXPECT_EQ(rapport[0], "Map " + QDir::toNativeSeparators(box.path("Default")));
    EXPECT_EQ(rapport[1], "  art.DB: in orde; indexen opnieuw opgebouwd en gecomprimeerd");
    EXPECT_EQ(rapport[2], "Map " + QDir::toNativeSeparators(box.path("1")));
    EXPECT_TRUE(rapport[3].startsWith("  art.DB: ")) << rapport[3].toStdString();
    EXPECT_TRUE(rapport[3].contains("fout(en) gevonden")) << rapport[3].toStdString();
    EXPECT_TRUE(rapport[3].endsWith("; indexen opnieuw opgebouwd en gecomprimeerd; hersteld"));
    EXPECT_EQ(rapport[4], "  Kassa.db: in orde; indexen opnieuw opgebouwd en gecomprimeerd");

    EXPECT_EQ(checkTable(art), QStringList());
    Table t;
    t.setSession(box.session.get());
    t.setDatabaseName(box.path("1"));
    t.setTableName("art.DB");
    t.setIndexName("Omschrijving");
    t.open();
    EXPECT_EQ(t.recordCount(), 30);
    int gewijzigd = 0;
    QString vorige;
    for (t.first(); !t.eof(); t.next()) {
        const QString o = t.fieldByName("Omschrijving").asString();
        EXPECT_LE(vorige.compare(o, Qt::CaseInsensitive), 0);
        vorige = o;
        gewijzigd += o.startsWith("gewijzigd ");
    }
    EXPECT_EQ(gewijzigd, 10);
    EXPECT_TRUE(t.locate("Omschrijving", "gewijzigd 9"));
}

TEST_F(TabelherstelTest, ATableItCannotRepairIsNamedAndLeftAsItWasAndOneInUseIsLeftAlone) {
    QDir().mkpath(box.path("1"));
    pel::test::writeAll(box.path("1/Rommel.db"), QByteArray(8192, 'r'));
    maak("1", "Open.db", 2);
    Table open;
    open.setSession(box.session.get());
    open.setDatabaseName(box.path("1"));
    open.setTableName("Open.db");
    open.open();
    auto ander = box.makeSession("PIET");
    QStringList rapport;
    EXPECT_EQ(HerstelDatabase({box.path("1")}, *ander, [&](const QString& regel) { rapport << regel; }), 2);
    ASSERT_EQ(rapport.size(), 3) << rapport.join('\n').toStdString();
    EXPECT_TRUE(rapport[1].startsWith("  Open.db: in orde; in gebruik")) << rapport[1].toStdString();
    EXPECT_TRUE(rapport[2].startsWith("  Rommel.db: 1 fout(en) gevonden")) << rapport[2].toStdString();
    EXPECT_TRUE(rapport[2].contains("kan niet worden hersteld en is ongewijzigd gelaten"));
    EXPECT_EQ(pel::test::readAll(box.path("1/Rommel.db")), QByteArray(8192, 'r'));
    EXPECT_EQ(open.recordCount(), 2);
}

} // namespace
