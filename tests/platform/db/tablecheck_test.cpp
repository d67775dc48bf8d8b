// The engine's care of whole tables: cursor properties, the integrity check and the repair of a
// table whose index no longer matches its rows.
#include "dbfixture.h"

#include "platform/db/errors.h"
#include "platform/db/tablecheck.h"
#include "platform/db/tabletools.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <sqlite3.h>

using namespace pel::db;
using namespace pel::db::test;

namespace {

// Fixture for tests that work on one table of sixty articles in the sandbox folder. The helpers
// reach that table in two ways: through the engine, to fill and read it, and through raw SQLite
// connections, to bring it into a state the engine itself would not write.
class TableCheckTest : public ::testing::Test {
protected:
    EngineSandbox box;
    static constexpr int kRows = 60;

    // Numbers are padded to three digits, as in "artikel 007", so text order and key order agree
    // until a test changes the texts.
    QString makeArticles() {
        TableDef def;
        def.fields = {fieldDef("Kode", FieldType::Integer), fieldDef("Omschrijving", FieldType::String, 30)};
        def.indexes = {primaryKey({"Kode"}), secondaryIndex("Omschrijving", {"Omschrijving"}, true)};
        const QString path = box.path("art.DB");
        createTable(path, def);
        auto t = box.table("art.DB");
        t->open();
        for (int i = 1; i <= kRows; ++i) {
            t->append();
            t->fieldByName("Kode").setAsInteger(i);
            t->fieldByName("Omschrijving").setAsString(QStringLiteral("artikel %1").arg(i, 3, 10, QChar('0')));
            t->post();
        }
        return path;
    }

    // Opens its own connection for each call, so the schema is read afresh from the file. A failed
    // ASSERT leaves only this helper; the calling test runs on.
    static void exec(const QString& path, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    // Changes the rows behind the back of the secondary index: the index is made to hold no rows
    // for one update and then given its definition back, so that it still names the old texts.
    static void damageIndex(const QString& path) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name='ix1'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // The text belongs to the statement, so it is copied before the finalize.
        const QByteArray original = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        const QByteArray hide = "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='" + original +
                                " WHERE 0' WHERE name='ix1';";
        exec(path, hide.constData());
        // With WHERE 0 the index covers no row, so SQLite leaves its entries alone here. Row 12
        // now reads "nieuw 12" while the index still holds "artikel 012"; the odd rows stay in
        // step.
        exec(path, "UPDATE data SET Omschrijving = 'nieuw ' || Kode WHERE Kode % 2 = 0");
        QByteArray back = original;
        // The definition goes back inside an SQL string literal, where a quote must be doubled.
        back.replace("'", "''");
        exec(path, ("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='" + back + "' WHERE name='ix1';")
                       .constData());
    }

    QStringList descriptionsInIndexOrder() {
        auto t = box.table("art.DB");
        t->setIndexName("Omschrijving");
        t->open();
        QStringList out;
        for (t->first(); !t->eof(); t->next())
            out << t->fieldByName("Omschrijving").asString();
        return out;
    }
};

TEST_F(TableCheckTest, AnOpenTableOfOursHasNoReferentialChecks) {
    makeArticles();
    auto t = box.table("ART.db");
    EXPECT_THROW(cursorProperties(*t), EngineError);
    t->open();
    EXPECT_EQ(cursorProperties(*t).referentialChecks, 0);
}

TEST_F(TableCheckTest, ADamagedIndexIsFoundAndRebuiltWithEveryRowKept) {
    const QString path = makeArticles();
    EXPECT_EQ(checkTable(path), QStringList());
    damageIndex(path);
    // The file was created as art.DB; the other spelling checks that names are found regardless of
    // case.
    const QStringList faults = checkTable(box.path("ART.db"));
    ASSERT_FALSE(faults.isEmpty());
    // The file knows the index as ix1, the engine as Omschrijving; the fault uses the name in the
    // file.
    EXPECT_TRUE(faults.join(' ').contains("ix1")) << faults.join('\n').toStdString();

    repairTable(box.path("art.db"), box.session.get());
    EXPECT_EQ(checkTable(path), QStringList());
    const QStringList rows = descriptionsInIndexOrder();
    ASSERT_EQ(rows.size(), kRows);
    // Only the thirty even codes were renamed. Finding them all shows that the repair took the
    // texts from the rows, not from the stale index.
    EXPECT_EQ(rows.filter("nieuw ").size(), kRows / 2);
    QStringList sorted = rows;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The new numbers are not padded, so the expected order is by text: "nieuw 18", "nieuw 2",
    // "nieuw 20".
    EXPECT_EQ(rows, sorted);
    auto t = box.table("art.DB");
    t->open();
    EXPECT_TRUE(t->locate("Omschrijving", "nieuw 12"));
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 12);
}

TEST_F(TableCheckTest, ATableThatCannotBeRepairedIsLeftAsItWas) {
    const QString path = makeArticles();
    {
        // Damage deep in the file: pages of rows, not only an index.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        // The first half, with the SQLite header, stays intact, and the file keeps its length.
        f.seek(size / 2);
        f.write(QByteArray(int(size / 2), '\xA5'));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Taken after the damage: a failed repair must leave these very bytes.
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_FALSE(checkTable(path).isEmpty());
    EXPECT_THROW(repairTable(path), EngineError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Hidden files are listed too, so a working copy left behind with "art" in its name would fail
    // the test.
    EXPECT_EQ(QDir(box.folder()).entryList(QDir::Files | QDir::Hidden).filter("art", Qt::CaseInsensitive),
              QStringList{"art.DB"});
}

TEST_F(TableCheckTest, NoTableAndABusyTable) {
    QFile junk(box.path("Rommel.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("geen tabel");
    junk.close();
    // A file that is no table gives one fault, with the name as spelled on disk; a missing file
    // throws instead.
    const QStringList faults = checkTable(box.path("rommel.db"));
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults.first().contains("Rommel.db")) << faults.first().toStdString();
    EXPECT_THROW(checkTable(box.path("Weg.db")), EngineError);

    makeArticles();
    auto t = box.table("art.DB");
    t->open();
    // The table is still open through t, and that alone must stop the repair.
    EXPECT_THROW(repairTable(box.path("art.DB"), box.session.get()), TableBusy);
}

} // namespace
