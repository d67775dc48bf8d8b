// The engine configuration, sessions and databases (aliases, PATH re-pointing) and transactions.
#include "dbfixture.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/locks.h"
#include "platform/db/query.h"
#include "platform/db/tabletools.h"

#include <QDir>
#include <QFile>

using namespace pel::db;
using namespace pel::db::test;

namespace {

// The tests drive the database engine from its configuration file up to SQL queries, each in a
// folder or sandbox of its own. The configuration supplies aliases and a network folder, a session
// opens with it and owns the lock folder and the transaction, and tables and queries reach their
// files through that session by database name or by folder. Fixtures write rows through Table
// objects, and the checks then read them back through another object, another session or a query.
// In the transaction tests, order matters: tables are opened first, then the transaction starts,
// rows are posted, and a commit or rollback decides what remains.
TableDef numberTable() {
    TableDef def;
    def.fields = {fieldDef("Nummer", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 40)};
    def.indexes = {primaryKey({"Nummer"})};
    return def;
}

TEST(EngineConfigTest, AliasesVersionUserAndInitValues) {
    QTemporaryDir dir;
    const QString file = dir.filePath("engine.cfg");
    {
        // The inner scope destroys the QFile, which flushes and closes it, before EngineConfig
        // reads the same path.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ENGINE]\nVERSION=510\nNET DIR=/srv/pelmora\n[NETWORK]\nUSER NAME=JAN\n"
                "[ALIAS RuvoBedrijven]\nPATH=/srv/data\n"
                "[INIT]\nLOCAL SHARE=FALSE\n");
    }
    EngineConfig c(file);
    EXPECT_EQ(c.version(), 510);
    EXPECT_EQ(c.netDir(), "/srv/pelmora");
    EXPECT_EQ(c.userName(), "JAN");
    EXPECT_EQ(c.aliasNames(), QStringList{"RuvoBedrijven"});
    // Alias lookup ignores case, while aliasNames() above returns the spelling of the file.
    EXPECT_TRUE(c.hasAlias("ruvobedrijven"));
    EXPECT_EQ(c.aliasParams("RUVOBEDRIJVEN"), QStringList{"PATH=/srv/data"});
    EXPECT_EQ(c.initValue("local share"), "FALSE");
    c.addAlias("ZovReken", {"PATH=/srv/zov"});
    // Because names are compared without case, this is a duplicate of ZovReken. The refusal has to
    // leave the first entry as it was, since the reread below still expects the name in its first
    // spelling.
    EXPECT_THROW(c.addAlias("zovreken", {}), EngineError);
    c.modifyAlias("RuvoBedrijven", {"PATH=/srv/other"});
    c.setInitValue("LOCAL SHARE", "TRUE");
    c.save();

    // A second object on the same path proves that the changes reached the disk and not just the
    // memory of the first one.
    EngineConfig again(file);
    EXPECT_EQ(again.aliasNames(), (QStringList{"RuvoBedrijven", "ZovReken"}));
    EXPECT_EQ(again.aliasPath("ruvobedrijven"), "/srv/other");
    EXPECT_EQ(again.initValue("LOCAL SHARE"), "TRUE");

    EngineConfig missing(dir.filePath("nergens.cfg")); // a missing file: defaults
    EXPECT_EQ(missing.version(), EngineConfig::kDefaultVersion);
    // Even without a configured name the user name is filled in, unlike the network folder and the
    // aliases, which stay empty.
    EXPECT_FALSE(missing.userName().isEmpty());
    EXPECT_TRUE(missing.aliasNames().isEmpty());
    EXPECT_TRUE(missing.netDir().isEmpty());
}

TEST(SessionTest, LockFolderComesFromTheConfigurationOrTheRunsTemporaryFolder) {
    QTemporaryDir dir;
    // This path is never written, so the session starts from defaults with an empty network
    // folder. The session is given a pointer to this object, so the object is declared first and
    // outlives it.
    EngineConfig config(dir.filePath("engine.cfg"));
    Session s(QStringLiteral("Tabelkijk"));
    s.setConfig(&config);
    s.open();
    // Without any network folder: a registry of this user's own in the temporary folder, which
    // the test runner gives each test process apart.
    const QString folder = s.locks().folder();
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + u'/')) << folder.toStdString();
    EXPECT_FALSE(folder.startsWith("/tmp/pelmora-locks")) << "a test wrote to the shared fallback";
    s.close();

    // setConfig() is not called again: the session reads the network folder from the same
    // configuration object at its next open(), so a change takes effect after a close and reopen.
    config.setNetDir(dir.path());
    s.open();
    EXPECT_EQ(s.locks().folder(), dir.path());
    s.close();
    config.setNetDir(dir.filePath("weg"));
    // A try block instead of EXPECT_THROW, because the message is compared too: it has to name the
    // folder that does not exist.
    try {
        s.open();
        FAIL() << "opened on a missing network folder";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("De map '%1' bestaat niet").arg(dir.filePath("weg")));
    }
}

TEST(EngineConfigTest, TellsWhetherTheFileHasAnInitSection) {
    QTemporaryDir dir;
    const QString file = dir.filePath("engine.cfg");
    // The first two texts hold no section: a key INIT=1 and a header [INITIAL] that merely begins
    // with the word do not count. The last two do, since case and blanks inside the brackets are
    // ignored.
    const struct {
        const char* text;
        bool has;
    } cases[] = {
        {"[ENGINE]\nVERSION=500\n", false},
        {"[ENGINE]\nINIT=1\n[INITIAL]\n", false},
        {"[INIT]\n", true},
        {"[ENGINE]\n[ init ]\nLOCAL SHARE=TRUE\n", true},
    };
    for (const auto& c : cases) {
        // Opening with WriteOnly truncates the file, so nothing of the previous case remains.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        // The file object is still in scope on the next line, so it is closed by hand to get the
        // text onto the disk before it is parsed.
        f.close();
        EXPECT_EQ(EngineConfig(file).hasInitSection(), c.has) << c.text;
    }
    EngineConfig fresh(dir.filePath("nieuw.cfg"));
    EXPECT_FALSE(fresh.hasInitSection());
    // Setting a value creates the section in memory, and hasInitSection() reports it without a
    // save().
    fresh.setInitValue("LOCAL SHARE", "TRUE");
    EXPECT_TRUE(fresh.hasInitSection());
}

// The two Kassa tables differ in their row count alone, 0 in folder 1 and 1 in folder 2, so
// recordCount() tells which folder a table was really opened from.
TEST(SessionTest, DatabasesFollowAliasOrReplacedPathLine) {
    EngineSandbox box;
    QDir(box.folder()).mkpath("Data/1");
    QDir(box.folder()).mkpath("Data/2");
    box.config->addAlias("RuvoBedrijven", {"PATH=" + box.path("Data")});
    createTable(box.path("Data/bdrksn.DB"), numberTable());
    createTable(box.path("Data/1/Kassa.db"), numberTable());
    createTable(box.path("Data/2/Kassa.db"), numberTable());
    {
        Table k;
        k.setTableName(box.path("Data/2/Kassa.db"));
        k.open();
        k.append();
        k.fieldByName("Nummer").setAsInteger(7);
        k.post();
    }

    Database companies(box.session.get());
    companies.setDatabaseName("RuvoBedrijven");
    companies.setAliasName("RuvoBedrijven");
    companies.setParams({"PATH ="}); // an empty PATH: the alias's own folder serves
    companies.open();
    EXPECT_EQ(companies.directory(), box.path("Data"));
    // Only the tables of the folder itself are listed: both Kassa files lie in subfolders and stay
    // out.
    EXPECT_EQ(companies.tableNames(), QStringList{"bdrksn.DB"});

    Database company(box.session.get());
    company.setDatabaseName("RuvoDatabase");
    company.setParams({"PATH=" + box.path("Data/1")});
    company.open();
    Table kassa;
    kassa.setSession(box.session.get());
    kassa.setDatabaseName("RuvoDatabase");
    // The name is resolved inside the folder of the open database and without regard to case, as
    // the file on disk is Kassa.db.
    kassa.setTableName("KASSA.DB");
    kassa.open();
    EXPECT_EQ(kassa.recordCount(), 0);

    company.close(); // closes its tables
    EXPECT_FALSE(kassa.active());
    // The path is replaced while the database is closed. The same Table object, untouched, then
    // opens the file of the new folder and finds its one row.
    company.setParam("PATH", box.path("Data/2"));
    company.open();
    kassa.open();
    EXPECT_EQ(kassa.recordCount(), 1);

    // The name matches no alias and there is no PATH line, so there is no folder to open. With a
    // PATH line added, the folder itself is missing and open() still fails.
    Database unknown(box.session.get());
    unknown.setDatabaseName("Onbekend");
    EXPECT_THROW(unknown.open(), EngineError);
    unknown.setParams({"PATH=" + box.path("bestaat/niet")});
    EXPECT_THROW(unknown.open(), EngineError);
}

TEST(SessionTest, PostsAreCommittedAndGroupedTransactionsAreAllOrNothing) {
    EngineSandbox box;
    createTable(box.path("KasBnHfd.db"), numberTable());
    createTable(box.path("KasBnRgl.db"), numberTable());
    auto head = box.table("KasBnHfd.db");
    auto lines = box.table("KasBnRgl.db");
    head->open();
    lines->open();

    auto count = [&](const QString& name) {
        auto t = box.table(name, box.makeSession("ander").get());
        t->open();
        return t->recordCount();
    };
    head->append();
    head->fieldByName("Nummer").setAsInteger(1);
    head->post();
    EXPECT_EQ(count("KasBnHfd.db"), 1); // seen by another connection right after Post

    auto book = [&](int n) {
        head->append();
        head->fieldByName("Nummer").setAsInteger(n);
        head->post();
        for (int i = 0; i < 3; ++i) {
            lines->append();
            lines->fieldByName("Nummer").setAsInteger(n * 10 + i);
            lines->post();
        }
    };
    box.session->startTransaction();
    book(2);
    EXPECT_EQ(head->recordCount(), 2);  // the transaction sees its own rows
    EXPECT_EQ(count("KasBnRgl.db"), 0); // others do not, yet
    // The rollback covers both tables at once and reaches the Table objects that are still open:
    // header 1, posted before the transaction, stays and the three lines disappear.
    box.session->rollback();
    EXPECT_EQ(head->recordCount(), 1);
    EXPECT_EQ(lines->recordCount(), 0);

    box.session->startTransaction();
    book(3);
    auto late = box.table("KasBnRgl.db"); // opened after the transaction began
    late->open();
    late->append();
    late->fieldByName("Nummer").setAsInteger(99);
    late->post();
    box.session->commit();
    // Header 1 plus header 3 makes two, and three lines plus the late one make four. The table
    // opened midway was committed with the rest.
    EXPECT_EQ(count("KasBnHfd.db"), 2);
    EXPECT_EQ(count("KasBnRgl.db"), 4);
    // The previous commit ended the transaction, and a commit without one is an error, not a
    // silent success.
    EXPECT_THROW(box.session->commit(), EngineError);

    // A failed Post inside a transaction leaves the rest of it intact.
    box.session->startTransaction();
    book(4);
    head->append();
    // book(4) has just posted header 4, so the key is a duplicate within the same transaction.
    head->fieldByName("Nummer").setAsInteger(4);
    EXPECT_THROW(head->post(), KeyViolation);
    // The refused row is still being edited after the failed post, so it is dropped before the
    // commit.
    head->cancel();
    box.session->commit();
    // Only the duplicate is missing: headers go from 2 to 3 and lines from 4 to 7.
    EXPECT_EQ(count("KasBnHfd.db"), 3);
    EXPECT_EQ(count("KasBnRgl.db"), 7);
}

TEST(SessionTest, TransactionsOfTwoUsersOnDifferentTablesDoNotWaitForEachOther) {
    EngineSandbox box;
    createTable(box.path("Data1.db"), numberTable());
    createTable(box.path("Data2.db"), numberTable());
    auto other = box.makeSession("KEES");
    auto a = box.table("Data1.db");
    auto b = box.table("Data2.db", other.get());
    a->open();
    b->open();
    box.session->startTransaction();
    other->startTransaction(); // would wait and fail if both shared one lock
    // Both transactions are open while the rows are posted, so writing, and not just starting, has
    // to work side by side.
    for (Table* t : {a.get(), b.get()}) {
        t->append();
        t->fieldByName("Nummer").setAsInteger(1);
        t->post();
    }
    // The transaction that started last commits first, so neither commit depends on the order of
    // starting.
    other->commit();
    box.session->commit();
    EXPECT_EQ(a->recordCount(), 1);
    EXPECT_EQ(b->recordCount(), 1);
    EXPECT_TRUE(QDir(box.folder()).entryList({"*.TRN*"}).isEmpty()); // no anchors left behind
}

// One group holds at most maxTransactionTables() files: more is refused at the start instead of
// committing the rest apart; up to the limit the group is all or nothing.
TEST(SessionTest, TransactionOverMoreTablesThanOneGroupHoldsIsRefused) {
    EngineSandbox box;
    const int limit = Session::maxTransactionTables();
    // Three tables above the limit, so the count of open tables alone makes the start fail, before
    // any row is posted.
    const int n = limit + 3;
    std::vector<std::unique_ptr<Table>> tables;
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("Tabel%1.db").arg(i);
        createTable(box.path(name), numberTable());
        tables.push_back(box.table(name));
        tables.back()->open();
    }
    EXPECT_THROW(box.session->startTransaction(), EngineError);
    // The refused start leaves the session outside a transaction, so it can start one again below.
    EXPECT_FALSE(box.session->inTransaction());
    // Closing the tables above the limit brings the open ones down to exactly the number one group
    // may hold, the largest case that has to succeed.
    for (int i = limit; i < n; ++i)
        tables[i]->close();
    // Drops the closed tables from the list too, so postAll() does not append to them.
    tables.resize(limit);
    auto postAll = [&](int k) {
        for (auto& t : tables) {
            t->append();
            t->fieldByName("Nummer").setAsInteger(k);
            t->post();
        }
    };
    box.session->startTransaction();
    postAll(1);
    box.session->rollback();
    for (auto& t : tables)
        EXPECT_EQ(t->recordCount(), 0) << t->tableName().toStdString();
    box.session->startTransaction();
    // Each table gets one row with key 2, the rows with key 1 having been rolled back, so every
    // table must end with one record.
    postAll(2);
    box.session->commit();
    // The result is read through a second session, so what is counted is what was committed in
    // each file.
    auto other = box.makeSession("ander");
    for (int i = 0; i < limit; ++i) {
        auto t = box.table(QStringLiteral("Tabel%1.db").arg(i), other.get());
        t->open();
        EXPECT_EQ(t->recordCount(), 1) << i;
    }
}

TEST(QueryTest, SelectsWithBoundParameters) {
    EngineSandbox box;
    TableDef def;
    def.fields = {fieldDef("Kode", FieldType::Integer), fieldDef("Omschrijving", FieldType::String, 30),
                  fieldDef("VerkoopPrijs", FieldType::Currency), fieldDef("Datum", FieldType::Date)};
    def.indexes = {primaryKey({"Kode"})};
    createTable(box.path("art.DB"), def);
    {
        auto t = box.table("art.DB");
        t->open();
        // The rows are entered out of key order, so a sorted result cannot come from the order of
        // entry. Price and date follow from the key: article 2 costs 3.0 and is dated 2 January
        // 2024.
        const QList<QPair<int, const char*>> rows = {
            {3, "Volkoren Brood"}, {1, "Wit brood"}, {2, "Appel"}, {4, "50% korting"}};
        for (const auto& [k, o] : rows) {
            t->append();
            t->fieldByName("Kode").setAsInteger(k);
            t->fieldByName("Omschrijving").setAsString(o);
            t->fieldByName("VerkoopPrijs").setAsFloat(k * 1.5);
            t->fieldByName("Datum").setAsDate(QDate(2024, 1, k));
            t->post();
        }
    }
    Query q;
    q.setSession(box.session.get());
    q.setDatabaseName(box.folder());
    q.setSql("SELECT Kode, Omschrijving, VerkoopPrijs, Datum FROM art WHERE Kode BETWEEN :Van AND :Tot ORDER "
             "BY Kode");
    // Names come in the order of the statement and without the colon. Setting one ignores case, as
    // "van" below reaches :Van.
    EXPECT_EQ(q.paramNames(), (QStringList{"Van", "Tot"}));
    q.setParam("van", 2);
    // BETWEEN includes both bounds, so 2 and 3 give two rows.
    q.setParam("Tot", 3);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("Omschrijving").asString(), "Appel");
    // The result column keeps the field type of the table and does not degrade to a plain number.
    EXPECT_EQ(q.fieldByName("VerkoopPrijs").dataType(), FieldType::Currency);
    EXPECT_EQ(q.fieldByName("Datum").asDate(), QDate(2024, 1, 2));
    q.next();
    EXPECT_EQ(q.fieldByName("Kode").asInteger(), 3);
    // The rows of a query can be read but not edited.
    EXPECT_THROW(q.edit(), EngineError);

    // The user's words are values, never text of the statement.
    q.setSql("SELECT Kode FROM art WHERE lower(Omschrijving) LIKE :w1 ORDER BY Kode");
    // The second word contains a quote and a condition that would match every row if it became
    // part of the statement. Bound as a value it is just a pattern that no description fits, hence
    // 0, while a lone % matches all four.
    for (const auto& [word, expected] :
         QList<QPair<QString, int>>{{"%brood%", 2}, {"%' OR 1=1 --%", 0}, {"%", 4}}) {
        q.setParam("w1", word);
        q.open();
        EXPECT_EQ(q.recordCount(), expected) << word.toStdString();
        q.close();
    }
    EXPECT_THROW(q.setParam("onbekend", 1), EngineError);
    // open() accepts only a statement that yields rows, so a DELETE is refused. The select below
    // still finds the articles, which shows nothing was removed.
    q.setSql("DELETE FROM art");
    EXPECT_THROW(q.open(), EngineError);
    q.setSql("SELECT * FROM art WHERE");
    EXPECT_THROW(q.open(), EngineError);
    // The same object works again after the two failed opens, once it has a valid statement.
    q.setSql("SELECT * FROM art");
    q.open();
    EXPECT_EQ(q.fieldCount(), 4);
    // The filter works on the rows of the result, not in the statement: of the keys 1 to 4 it
    // leaves 3 and 4.
    q.setFilter("Kode > 2");
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 2);
}

// A table art.DB of numbers and descriptions (a null QString: no description).
void maakArt(EngineSandbox& box, const QList<QPair<int, QString>>& rijen) {
    TableDef def;
    def.fields = {fieldDef("Kode", FieldType::Integer), fieldDef("Omschrijving", FieldType::String, 33)};
    def.indexes = {primaryKey({"Kode"})};
    createTable(box.path("art.DB"), def);
    auto t = box.table("art.DB");
    t->open();
    for (const auto& [k, o] : rijen) {
        t->append();
        t->fieldByName("Kode").setAsInteger(k);
        // A field that is never set is stored as null, which differs from an empty text in the
        // sorting and null checks of the tests below.
        if (!o.isNull())
            t->fieldByName("Omschrijving").setAsString(o);
        t->post();
    }
}

// lower() and upper() treat letters outside ASCII as they treat A to Z, so a search on the
// lower-cased text finds a description whatever its case; other values pass unchanged.
TEST(QueryTest, LowerAndUpperFoldEveryLetter) {
    EngineSandbox box;
    maakArt(box, {{1, "PATÉ ARDENNER"}, {2, "Crème fraîche"}, {3, "PATE"}, {4, QString()}});
    Query q;
    q.setSession(box.session.get());
    q.setDatabaseName(box.folder());
    q.setSql("SELECT Kode FROM art WHERE lower(Omschrijving) LIKE :w ORDER BY Kode");
    // Case is folded but accents are kept: "%paté%" finds row 1 and not the PATE of row 3, while
    // "%pat%" finds both. Row 4 has no description, and a null matches no pattern.
    for (const auto& [word, expected] : QList<QPair<QString, QList<int>>>{
             {"%paté%", {1}}, {"%crème%", {2}}, {"%fraîche%", {2}}, {"%pat%", {1, 3}}}) {
        q.setParam("w", word);
        q.open();
        QList<int> found;
        for (; !q.eof(); q.next())
            found << q.fieldByName("Kode").asInteger();
        EXPECT_EQ(found, expected) << word.toStdString();
        q.close();
    }
    q.setSql("SELECT upper(Omschrijving) AS Groot, lower(Kode) AS Getal FROM art ORDER BY Kode");
    q.open();
    EXPECT_EQ(q.fieldByName("Groot").asString(), "PATÉ ARDENNER");
    q.next();
    EXPECT_EQ(q.fieldByName("Groot").asString(), "CRÈME FRAÎCHE");
    EXPECT_EQ(q.fieldByName("Getal").asInteger(), 2) << "a number stays a number";
    // The last row by Kode is 4, the one without a description: upper() of null stays null instead
    // of becoming an empty text.
    q.last();
    EXPECT_TRUE(q.fieldByName("Groot").isNull());
}

// The collation FOLD orders and bounds texts without regard to case and accents: a description
// beginning with a small or accented letter lies among the others, and a longer text beginning with
// the upper bound lies beyond it.
TEST(QueryTest, CollationFoldIgnoresCaseAndAccents) {
    EngineSandbox box;
    // Row 9 spells its first letter as a plain e followed by a combining accent, so two code
    // points instead of one. It has to sort and compare like the single letter é.
    maakArt(box, {{1, "VISSTICK"}, {2, "ijsbergsla"}, {3, "Édammer"}, {4, "KAAS"}, {5, "vis"}, {6, "Brie"},
                  {7, "edam"}, {8, "Zeeuws"}, {9, "e\u0301clair"}, {10, QString()}});
    Query q;
    q.setSession(box.session.get());
    q.setDatabaseName(box.folder());
    // Runs the statement now set and returns the keys in result order. It closes the query again
    // so the next parameters or statement can be set.
    const auto kodes = [&] {
        q.open();
        QList<int> found;
        for (; !q.eof(); q.next())
            found << q.fieldByName("Kode").asInteger();
        q.close();
        return found;
    };
    q.setSql("SELECT Kode FROM art ORDER BY Omschrijving COLLATE FOLD, Kode");
    // The null comes first, then brie, eclair, edam, edammer, ijsbergsla, kaas, vis, visstick and
    // zeeuws. By plain character codes, the small and accented letters would have sorted after all
    // capitals.
    EXPECT_EQ(kodes(), (QList<int>{10, 6, 9, 7, 3, 2, 4, 5, 1, 8}));
    q.setSql("SELECT Kode FROM art WHERE Omschrijving COLLATE FOLD BETWEEN :Van AND :Tot ORDER BY "
             "Omschrijving COLLATE FOLD, Kode");
    struct Geval {
        QString van, tot;
        QList<int> kodes;
    };
    // With KAAS to VIS, "vis" equals the upper bound and is in, while VISSTICK is longer and lies
    // beyond it. A range of 33 blanks to 33 times Z spans the whole width of the field and returns
    // every row except the null. ÉCLAIR to éclair is a single point that still finds row 9, and
    // the quoted text stays a value and finds nothing.
    for (const Geval& g : {Geval{"KAAS", "VIS", {4, 5}}, Geval{"a", "EDAMMER", {6, 9, 7, 3}},
                           Geval{QString(33, u' '), QString(33, u'Z'), {6, 9, 7, 3, 2, 4, 5, 1, 8}},
                           Geval{"ÉCLAIR", "éclair", {9}}, Geval{"' OR '1'='1", "' OR '1'='1", {}}}) {
        q.setParam("Van", g.van);
        q.setParam("Tot", g.tot);
        EXPECT_EQ(kodes(), g.kodes) << g.van.toStdString() << " .. " << g.tot.toStdString();
    }
}

// A parameter finds a row by any value the table holds: the query encodes values as the storage does
// (milliseconds included), and a filter on the query's rows compares them in that same form.
TEST(QueryTest, ParametersAndFiltersFindValuesAsTheTableStoresThem) {
    EngineSandbox box;
    TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer),      fieldDef("Datum", FieldType::Date),
                  fieldDef("Tijd", FieldType::Time),       fieldDef("Moment", FieldType::DateTime),
                  fieldDef("Vlag", FieldType::Boolean),    fieldDef("Geld", FieldType::Currency),
                  fieldDef("Tekst", FieldType::String, 10)};
    def.indexes = {primaryKey({"Nr"})};
    createTable(box.path("waarden.db"), def);
    const QDate day(2024, 3, 15);
    {
        auto t = box.table("waarden.db");
        t->open();
        // The two rows differ in every column, some by milliseconds only: row 1 has time
        // 10:00:00.250 and row 2 exactly 10:00, while for Moment row 1 is exact and row 2 has 125
        // milliseconds extra.
        for (int nr : {1, 2}) {
            t->append();
            t->fieldByName("Nr").setAsInteger(nr);
            t->fieldByName("Datum").setAsDate(day.addDays(nr));
            t->fieldByName("Tijd").setAsTime(QTime(10, 0, 0, nr == 1 ? 250 : 0));
            t->fieldByName("Moment").setAsDateTime(QDateTime(day, QTime(8, 30, 0, nr == 1 ? 0 : 125)));
            t->fieldByName("Vlag").setAsBoolean(nr == 2);
            t->fieldByName("Geld").setAsFloat(nr * 1.25);
            t->fieldByName("Tekst").setAsString(QStringLiteral("rij %1").arg(nr));
            t->post();
        }
    }
    struct Case {
        const char* field;
        QVariant value;
        int nr;
    };
    // Times occur with and without milliseconds, so a value cut to whole seconds, on either side,
    // would find the wrong row, both rows or none.
    const QList<Case> cases = {
        {"Datum", day.addDays(2), 2},
        {"Tijd", QTime(10, 0, 0, 250), 1},
        {"Tijd", QTime(10, 0), 2},
        {"Moment", QDateTime(day, QTime(8, 30, 0, 125)), 2},
        {"Moment", QDateTime(day, QTime(8, 30)), 1},
        {"Vlag", true, 2},
        {"Geld", 1.25, 1},
        {"Tekst", QStringLiteral("rij 2"), 2},
    };
    Query q;
    q.setSession(box.session.get());
    q.setDatabaseName(box.folder());
    for (const Case& c : cases) {
        // A column name cannot be bound as a parameter, so it is put into the text from the fixed
        // list above. The value goes through :v.
        q.setSql(QStringLiteral("SELECT * FROM waarden WHERE %1 = :v").arg(c.field));
        q.setParam("v", c.value);
        q.open();
        // An assertion that stops the test, since the field checks below mean nothing without
        // exactly one row.
        ASSERT_EQ(q.recordCount(), 1) << c.field << " " << c.value.toString().toStdString();
        EXPECT_EQ(q.fieldByName("Nr").asInteger(), c.nr) << c.field;
        // The value read back has to equal the one searched for, so encoding and decoding together
        // lose nothing.
        EXPECT_EQ(q.fieldByName(c.field).value(), c.value) << c.field;
        q.close();
    }
    q.setSql("SELECT * FROM waarden");
    q.open();
    // The filter text has no milliseconds and so means 08:30:00.000. Row 1 is equal to it and
    // drops out, and row 2 is 125 milliseconds later and stays.
    q.setFilter("Moment > '15-03-2024 08:30:00'");
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("Nr").asInteger(), 2);
}

} // namespace
