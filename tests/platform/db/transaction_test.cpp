// Grouped transactions over named table files: who takes part, what a write outside does, record
// locks held to the end, and what a failure in the middle leaves behind. The cases with a second
// process are in locks_test.cpp.
#include "dbfixture.h"
#include "support/writeprotection.h"

#include "platform/db/errors.h"
#include "platform/db/locks.h"
#include "platform/db/query.h"
#include "platform/db/tabletools.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace pel::db;
using namespace pel::db::test;

namespace {

TableDef namesTable() {
    TableDef def;
    def.fields = {fieldDef("Nummer", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 200)};
    def.indexes = {primaryKey({"Nummer"})};
    return def;
}

// A table with rows 1..rows named "Rij <n>".
void makeTable(const QString& path, int rows = 3) {
    createTable(path, namesTable());
    Table t;
    t.setTableName(path);
    t.open();
    for (int i = 1; i <= rows; ++i) {
        t.append();
        t.fieldByName("Nummer").setAsInteger(i);
        t.fieldByName("Naam").setAsString(QStringLiteral("Rij %1").arg(i));
        t.post();
    }
}

void add(Table& t, int nummer, const QString& naam = QString()) {
    t.append();
    t.fieldByName("Nummer").setAsInteger(nummer);
    t.fieldByName("Naam").setAsString(naam);
    t.post();
}

// Catches what the engine logs while it lives.
class LogCapture {
public:
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::collect); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    QString text() const { return lines().join(u'\n'); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& msg) { lines() << msg; }
    QtMessageHandler previous_;
};

// Commits while the disk is full: no file may grow beyond what the given one holds now. The
// message of the failed commit; empty when it succeeded.
QString commitOnAFullDisk(Transaction& booking, const QString& file) {
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit full = old;
    full.rlim_cur = QFileInfo(file).size();
    ::setrlimit(RLIMIT_FSIZE, &full);
    QString message;
    try {
        booking.commit();
    } catch (const EngineError& e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return message;
}

class GroupTest : public ::testing::Test {
protected:
    EngineSandbox box;
    QString a = box.path("KasBnHfd.db");
    QString b = box.path("KasBnRgl.db");

    void SetUp() override {
        makeTable(a);
        makeTable(b);
    }

    // Two cursors on Kassa.db of ten rows, open in a group over it.
    std::pair<std::unique_ptr<Table>, std::unique_ptr<Table>> tweeInEenGroep() {
        makeTable(a = box.path("Kassa.db"), 10);
        auto first = box.table("Kassa.db");
        auto second = box.table("Kassa.db");
        first->open();
        second->open();
        box.session->startTransaction({a});
        return {std::move(first), std::move(second)};
    }

    // The rows of a table as another user sees them.
    QStringList rowsOf(const QString& path) {
        auto other = box.makeSession(QStringLiteral("KIJKER"));
        auto t = box.table(path, other.get());
        t->open();
        QStringList out;
        for (t->first(); !t->eof(); t->next())
            out << QStringLiteral("%1 %2")
                       .arg(t->fieldByName("Nummer").asInteger())
                       .arg(t->fieldByName("Naam").asString());
        return out;
    }

    // True when another user can lock the record now.
    bool editableByOthers(const QString& path, int nummer) {
        auto other = box.makeSession(QStringLiteral("KEES"));
        auto t = box.table(path, other.get());
        t->open();
        EXPECT_TRUE(t->findKey({nummer}));
        try {
            t->edit();
            t->cancel();
            return true;
        } catch (const RecordLocked&) {
            return false;
        }
    }
};

// A group whose writes outgrow SQLite's page cache keeps them in memory until its commit, so the
// file stays readable for the group's own cursors that open during it (a spill to the file would
// lock it exclusively, and the open would find it busy).
TEST_F(GroupTest, ALargeGroupStillOpensItsTables) {
    Transaction booking(*box.session, {a});
    auto head = box.table("KasBnHfd.db");
    head->open();
    const QString naam(190, u'x');
    for (int i = 100; i < 30100; ++i)
        add(*head, i, naam);
    head->close();
    auto again = box.table("KasBnHfd.db");
    ASSERT_NO_THROW(again->open());
    EXPECT_TRUE(again->findKey({30099}));
    booking.commit();
    EXPECT_EQ(rowsOf(a).size(), 30003);
}

TEST_F(GroupTest, NamedFilesTakePartOpenOrNotAndOthersAreRefusedWrites) {
    const QString outside = box.path("art.DB");
    makeTable(outside);
    auto art = box.table("art.DB");
    art->open();
    const QStringList beforeA = rowsOf(a);
    {
        Transaction booking(*box.session, {a, b}); // neither is open yet
        auto head = box.table("KasBnHfd.db");
        head->open();
        add(*head, 10, "kop");
        head->close(); // closed and reopened inside the group: its rows stay in it
        head->open();
        EXPECT_TRUE(head->findKey({10}));
        add(*head, 11, "kop 2");
        auto lines = box.table("KasBnRgl.db");
        lines->open();
        add(*lines, 100, "regel");
        EXPECT_EQ(rowsOf(a), beforeA); // nobody else sees it yet

        // A table outside the group is read, but a write to it is refused, not committed apart.
        EXPECT_EQ(art->recordCount(), 3);
        art->append();
        art->fieldByName("Nummer").setAsInteger(50);
        try {
            art->post();
            FAIL() << "a table outside the group took a write";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains("hoort niet bij de lopende transactie"))
                << e.message().toStdString();
        }
        art->cancel();
        booking.commit();
    }
    EXPECT_EQ(rowsOf(a).size(), 5);
    EXPECT_TRUE(rowsOf(b).contains("100 regel"));
    EXPECT_EQ(rowsOf(outside).size(), 3);

    // Uncommitted when the scope ends (here by an exception): every file as before.
    try {
        Transaction booking(*box.session, {a, b});
        auto head = box.table("KasBnHfd.db");
        head->open();
        add(*head, 12);
        auto lines = box.table("KasBnRgl.db");
        lines->open();
        add(*lines, 101);
        throw std::runtime_error("afgebroken");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(box.session->inTransaction());
    EXPECT_EQ(rowsOf(a).size(), 5);
    EXPECT_EQ(rowsOf(b).size(), 4);
    EXPECT_TRUE(QDir(box.folder()).entryList({"*.TRN*"}).isEmpty()); // no anchors left behind
}

TEST_F(GroupTest, AGroupThatCannotBeWholeIsRefusedAtTheStart) {
    const int limit = Session::maxTransactionTables();
    ASSERT_GE(limit, 2);
    QStringList files;
    for (int i = 0; i <= limit; ++i) {
        files << box.path(QStringLiteral("Tabel%1.db").arg(i));
        createTable(files.last(), namesTable());
    }
    const QString dbf = box.path("klant.dbf");
    createTable(dbf, namesTable());
    const QString readOnly = box.path("alleen.db");
    makeTable(readOnly);
    pel::test::HonourWriteProtection honour;
    pel::test::WriteProtected protect(readOnly);

    struct Case {
        const char* what;
        QStringList files;
        const char* message;
    };
    const QList<Case> cases = {
        {"more files than the limit", files, "ten hoogste"},
        {"a missing file", {a, box.path("weg.db")}, "De tabel bestaat niet."},
        {"a dBase file", {a, dbf}, "dBase"},
        {"a read-only file", {a, readOnly}, "alleen lezen"},
    };
    for (const Case& c : cases) {
        try {
            Transaction booking(*box.session, c.files);
            ADD_FAILURE() << c.what << ": began";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.what << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(box.session->inTransaction()) << c.what;
    }
    EXPECT_FALSE(QFile::exists(box.path("weg.db")));

    // The limit itself is one atomic group.
    files.removeLast();
    std::vector<std::unique_ptr<Table>> tables;
    for (const QString& f : files) {
        tables.push_back(box.table(f));
        tables.back()->open();
    }
    for (bool commit : {false, true}) {
        Transaction booking(*box.session, files);
        for (auto& t : tables)
            add(*t, commit ? 2 : 1);
        if (commit)
            booking.commit();
    }
    for (const QString& f : files)
        EXPECT_EQ(rowsOf(f), QStringList{"2 "}) << f.toStdString();
}

// A record written inside a group stays locked until the group ends, also after Post; then every
// table's locks go.
TEST_F(GroupTest, RecordLocksLastUntilTheGroupEnds) {
    auto head = box.table("KasBnHfd.db");
    auto lines = box.table("KasBnRgl.db");
    head->open();
    lines->open();
    for (bool commit : {false, true}) {
        box.session->startTransaction({a, b});
        // Row 1 is written twice in the group: the second edit keeps the lock the first one took.
        for (const char* naam : {"Eerst", "Gewijzigd"}) {
            ASSERT_TRUE(head->findKey({1}));
            head->edit();
            head->fieldByName("Naam").setAsString(naam);
            head->post();
        }
        ASSERT_TRUE(lines->findKey({2}));
        lines->deleteRecord();
        EXPECT_FALSE(editableByOthers(a, 1));
        EXPECT_FALSE(editableByOthers(b, 2)); // deleted, but not yet for the others
        commit ? box.session->commit() : box.session->rollback();
        EXPECT_TRUE(editableByOthers(a, 1));
        if (!commit) {
            EXPECT_TRUE(editableByOthers(b, 2));
        }
        EXPECT_EQ(rowsOf(a).first(), commit ? "1 Gewijzigd" : "1 Rij 1");
        EXPECT_EQ(rowsOf(b).size(), commit ? 2 : 3);
    }
}

// Many rows of one table written in a group are released together at its end, but a lock the
// same session took outside the group (a record still being edited) stays; an Edit in the group
// finds what another cursor of the process wrote to the row after it was found.
TEST_F(GroupTest, TheGroupsLocksGoTogetherAndAnEditSeesTheLatestRow) {
    makeTable(a = box.path("Kassa.db"), 30);
    auto editing = box.table("Kassa.db");
    editing->open();
    ASSERT_TRUE(editing->findKey({25}));
    editing->edit(); // outside the group, held on
    auto first = box.table("Kassa.db");
    auto second = box.table("Kassa.db");
    first->open();
    second->open();
    box.session->startTransaction({a});
    for (int n = 1; n <= 20; ++n) {
        ASSERT_TRUE(first->findKey({n}));
        first->edit();
        first->fieldByName("Naam").setAsString(QStringLiteral("Groep %1").arg(n));
        first->post();
    }
    ASSERT_TRUE(first->findKey({21}));
    ASSERT_TRUE(second->findKey({21}));
    second->edit();
    second->fieldByName("Naam").setAsString(QStringLiteral("Tweede"));
    second->post();
    first->edit();
    EXPECT_EQ(first->fieldByName("Naam").asString(), "Tweede");
    first->fieldByName("Naam").setAsString(QStringLiteral("Tweede en eerste"));
    first->post();
    EXPECT_FALSE(editableByOthers(a, 3));
    box.session->commit();
    for (int n : {1, 3, 20, 21})
        EXPECT_TRUE(editableByOthers(a, n)) << n;
    EXPECT_FALSE(editableByOthers(a, 25));
    editing->cancel();
    EXPECT_TRUE(editableByOthers(a, 25));
    const QStringList rows = rowsOf(a);
    EXPECT_EQ(rows.value(2), "3 Groep 3");
    EXPECT_EQ(rows.value(20), "21 Tweede en eerste");
    EXPECT_EQ(rows.value(24), "25 Rij 25");
}

// A search inside a group finds a row as it was written last, by this cursor or another one, and
// keeps to the cursor's range.
TEST_F(GroupTest, ASearchInAGroupFindsTheRowAsWrittenLast) {
    auto [first, second] = tweeInEenGroep();
    auto zet = [](Table& t, const char* naam) {
        ASSERT_TRUE(t.locate("Nummer", 5));
        t.edit();
        t.fieldByName("Naam").setAsString(naam);
        t.post();
    };
    auto naamVan5 = [](Table& t) {
        EXPECT_TRUE(t.locate("Nummer", 5));
        return t.fieldByName("Naam").asString();
    };
    zet(*first, "Een");
    EXPECT_EQ(naamVan5(*first), "Een");
    zet(*second, "Twee");
    EXPECT_EQ(naamVan5(*first), "Twee");
    zet(*first, "Drie");
    EXPECT_EQ(naamVan5(*first), "Drie");
    first->edit();
    EXPECT_EQ(first->fieldByName("Naam").asString(), "Drie");
    first->cancel();
    EXPECT_EQ(first->lookup("Nummer", {5}, "Naam").toString(), "Drie");
    first->setRange({1}, {3});
    EXPECT_FALSE(first->locate("Nummer", 5));
    first->cancelRange();
    EXPECT_EQ(naamVan5(*first), "Drie");
    EXPECT_EQ(naamVan5(*second), "Drie");
    box.session->commit();
    EXPECT_EQ(rowsOf(a).value(4), "5 Drie");
}

// A row that this cursor wrote in the group and posts again as it was needs no write; the file
// ends as written last all the same, also when another cursor wrote the row in between and the
// first one sets it back to what it had written.
TEST_F(GroupTest, ARowPostedAgainAsItWasEndsAsWrittenLast) {
    auto [first, second] = tweeInEenGroep();
    auto zet = [](Table& t, int nummer, const char* naam) {
        ASSERT_TRUE(t.locate("Nummer", nummer));
        t.edit();
        if (naam)
            t.fieldByName("Naam").setAsString(naam);
        t.post();
    };
    zet(*first, 5, "Een");
    zet(*first, 5, nullptr);
    zet(*first, 5, "Een");
    zet(*second, 5, "Twee");
    first->edit(); // still on row 5, which second changed
    EXPECT_EQ(first->fieldByName("Naam").asString(), "Twee");
    first->fieldByName("Naam").setAsString("Een");
    first->post();
    zet(*first, 6, "Zes");
    zet(*first, 6, nullptr);
    zet(*second, 6, nullptr);
    zet(*first, 6, "Zeven");
    zet(*first, 7, nullptr); // read, not written, by the group
    box.session->commit();
    const QStringList rows = rowsOf(a);
    EXPECT_EQ(rows.value(4), "5 Een");
    EXPECT_EQ(rows.value(5), "6 Zeven");
    EXPECT_EQ(rows.value(6), "7 Rij 7");
}

// What a group meets in the middle: a file that disappears, a folder that turns read-only, a disk
// that fills. The group is rolled back, every table is as before, the user gets the engine's
// message and the group's locks are gone.
TEST_F(GroupTest, AFailureInTheMiddleRollsBackEveryTable) {
    const QStringList beforeA = rowsOf(a);
    const QStringList beforeB = rowsOf(b);
    auto head = box.table("KasBnHfd.db");
    auto lines = box.table("KasBnRgl.db");
    head->open();
    lines->open();
    auto editBoth = [&] {
        ASSERT_TRUE(head->findKey({1}));
        head->edit();
        head->fieldByName("Naam").setAsString("Nieuw");
        head->post();
        for (int i = 0; i < 2000; ++i) // more than fits the space the disk has left, below
            add(*lines, 1000 + i, QString(150, u'r'));
    };

    {
        Transaction booking(*box.session, {a, b});
        editBoth();
        // Another program replaces the lines' file meanwhile.
        ASSERT_TRUE(QFile::rename(b, b + ".oud"));
        ASSERT_TRUE(QFile::copy(b + ".oud", b));
        try {
            booking.commit();
            FAIL() << "committed over a replaced file";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains("verwijderd of vervangen")) << e.message().toStdString();
        }
    }
    QFile::remove(b + ".oud");
    EXPECT_EQ(rowsOf(a), beforeA);
    EXPECT_EQ(rowsOf(b), beforeB);
    EXPECT_TRUE(editableByOthers(a, 1));

    {
        // The folder turns read-only after the first table's write: the second's fails.
        Transaction booking(*box.session, {a, b});
        ASSERT_TRUE(head->findKey({1}));
        head->edit();
        head->fieldByName("Naam").setAsString("Nieuw");
        head->post();
        pel::test::HonourWriteProtection honour;
        pel::test::WriteProtected protect(box.folder());
        EXPECT_THROW(add(*lines, 500), EngineError);
        lines->cancel();
    }
    EXPECT_EQ(rowsOf(a), beforeA);
    EXPECT_EQ(rowsOf(b), beforeB);
    EXPECT_TRUE(editableByOthers(a, 1));

    {
        Transaction booking(*box.session, {a, b});
        editBoth();
        EXPECT_FALSE(commitOnAFullDisk(booking, b).isEmpty()) << "a commit on a full disk reported success";
    }
    EXPECT_EQ(rowsOf(a), beforeA);
    EXPECT_EQ(rowsOf(b), beforeB);
    EXPECT_TRUE(editableByOthers(a, 1));
    EXPECT_FALSE(box.session->inTransaction());
}

// A scratch table (written without waiting for the disk) is a table of a group as any other: its
// rows commit and roll back with the others', also when the commit fails half-way on a full disk,
// and it stays a scratch table when it is opened again or copied.
TEST_F(GroupTest, AScratchTableCommitsAndRollsBackWithTheOthers) {
    const QString werk = box.path("TempKO.db");
    TableDef def = namesTable();
    def.scratch = true;
    createTable(werk, def);
    auto head = box.table("KasBnHfd.db");
    auto scratch = box.table("TempKO.db");
    head->open();
    scratch->open();
    add(*scratch, 1, "Rij 1"); // outside a group: a commit of its own
    const QStringList beforeA = rowsOf(a);
    const QStringList beforeWerk{"1 Rij 1"};
    EXPECT_EQ(rowsOf(werk), beforeWerk);

    {
        Transaction booking(*box.session, {a, werk});
        add(*head, 10, "tien");
        add(*scratch, 10, "tien");
        booking.rollback();
    }
    EXPECT_EQ(rowsOf(a), beforeA);
    EXPECT_EQ(rowsOf(werk), beforeWerk);
    {
        Transaction booking(*box.session, {a, werk});
        add(*head, 10, "tien");
        for (int i = 0; i < 2000; ++i)
            add(*scratch, 1000 + i, QString(150, u'r'));
        EXPECT_FALSE(commitOnAFullDisk(booking, werk).isEmpty()) << "a commit on a full disk reported success";
    }
    EXPECT_EQ(rowsOf(a), beforeA);
    EXPECT_EQ(rowsOf(werk), beforeWerk);
    {
        Transaction booking(*box.session, {a, werk});
        add(*head, 10, "tien");
        add(*scratch, 10, "tien");
        booking.commit();
    }
    EXPECT_EQ(rowsOf(a), beforeA + QStringList{"10 tien"});
    EXPECT_EQ(rowsOf(werk), beforeWerk + QStringList{"10 tien"});

    EXPECT_TRUE(scratch->definition().scratch);
    EXPECT_FALSE(head->definition().scratch);
    scratch->close();
    copyTable(werk, box.path("Kopie.db"), box.session.get());
    EXPECT_TRUE(readTableDef(box.path("Kopie.db")).scratch);
    EXPECT_FALSE(readTableDef(a).scratch);
}

// Failures that used to pass unnoticed: the lock registry's writes, the definitions of a new
// table, a query over a damaged table.
TEST(EngineFailureTest, FailuresAreRaisedOrLoggedWithTheTable) {
    EngineSandbox box;
    QTemporaryDir locks;
    const QString path = box.path("art.DB");
    makeTable(path);
    {
        LockRegistry registry(locks.path(), QStringLiteral("eigenaar"), QStringLiteral("JAN"));
        registry.openTable(path, false, path);
        registry.lockRecord(path, 1, path);
        pel::test::HonourWriteProtection honour;
        pel::test::WriteProtected protect(locks.path());
        EXPECT_THROW(registry.unlockRecord(path, 1), EngineError);
        EXPECT_THROW(registry.closeTable(path), EngineError);
        EXPECT_THROW(registry.releaseAll(), EngineError);
    }

    // Through a cursor, where Cancel and Close cannot undo themselves: logged with the table.
    Session session(QStringLiteral("los"));
    session.setConfig(box.config.get());
    session.setNetFileDir(locks.path());
    session.setUserName(QStringLiteral("JAN"));
    session.open();
    auto t = box.table("art.DB", &session);
    t->open();
    t->edit();
    {
        LogCapture log;
        pel::test::HonourWriteProtection honour;
        pel::test::WriteProtected protect(locks.path());
        t->cancel();
        t->close();
        EXPECT_EQ(LogCapture::lines().filter(path).size(), 2) << log.text().toStdString();
    }

    // A disk too full for the new table's definitions: an error, and the old table stays.
    {
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit full = old;
        full.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &full);
        TableDef wide = namesTable();
        for (int i = 0; i < 200; ++i)
            wide.fields << fieldDef(QStringLiteral("Veld%1").arg(i), FieldType::String, 40);
        QString message;
        try {
            createTable(path, wide);
        } catch (const EngineError& e) {
            message = e.message();
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(readTableDef(path).fields.size(), 2);
        EXPECT_TRUE(QDir(box.folder()).entryList({"*.new-*"}).isEmpty());
    }

    // A query over a table whose rows are gone says which table it cannot read.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE data", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    Query q;
    q.setSession(box.session.get());
    q.setDatabaseName(box.folder());
    q.setSql("SELECT Nummer FROM art");
    try {
        q.open();
        FAIL() << "a query over a damaged table opened";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains("art.DB")) << e.message().toStdString();
    }
}

} // namespace
