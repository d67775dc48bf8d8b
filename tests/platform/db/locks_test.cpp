// Record locks and exclusive opens between sessions and between real processes. The second
// process is this test binary again, started with a filter that runs only LockChild.Hold.
#include "dbfixture.h"
#include "support/files.h"

#include "platform/db/errors.h"
#include "platform/db/locks.h"
#include "platform/db/storage.h"
#include "platform/db/tabletools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <memory>
#include <optional>

using namespace pel::db;
using namespace pel::db::test;
using pel::test::waitForFile;

namespace {

void makeTable(const QString& path) {
    TableDef def;
    def.fields = {fieldDef("Nummer", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 20)};
    def.indexes = {primaryKey({"Nummer"})};
    createTable(path, def);
    Table t;
    t.setTableName(path);
    t.open();
    for (int i = 1; i <= 3; ++i) {
        t.append();
        t.fieldByName("Nummer").setAsInteger(i);
        t.fieldByName("Naam").setAsString(QStringLiteral("Bedrijf %1").arg(i));
        t.post();
    }
}

// Runs in the child: takes what the parent asks for and holds it until told to stop or killed.
TEST(LockChild, Hold) {
    const QString dir = qEnvironmentVariable("PEL_LOCK_CHILD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "only run as the second process of the lock tests";
    const QString mode = qEnvironmentVariable("PEL_LOCK_CHILD_MODE");
    EngineConfig config(dir + QStringLiteral("/engine.cfg"));
    Session session(QStringLiteral("kind"));
    session.setConfig(&config);
    session.setNetFileDir(dir);
    session.setUserName(QStringLiteral("PIET"));
    session.open();
    // A group over both tables: a row posted in it and held until the parent says commit, or
    // (crash) the first table's pages on its file and the second written when the process dies.
    std::optional<Transaction> group;
    if (mode.startsWith(u"group"))
        group.emplace(session,
                      QStringList{dir + QStringLiteral("/bdrksn.DB"), dir + QStringLiteral("/regels.DB")});
    Table t;
    t.setSession(&session);
    t.setTableName(dir + QStringLiteral("/bdrksn.DB"));
    t.setExclusive(mode == u"exclusive");
    t.open();
    if (mode == u"group-edit") {
        ASSERT_TRUE(t.findKey({2}));
        t.edit();
        t.fieldByName("Naam").setAsString("Van PIET");
        t.post();
        pel::test::writeAll(dir + QStringLiteral("/ready"), {});
        ASSERT_TRUE(waitForFile(dir + QStringLiteral("/commit"), 60000));
        group->commit();
        pel::test::writeAll(dir + QStringLiteral("/committed"), {});
    }
    if (mode == u"group-edit-all") {
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(t.findKey({n}));
            t.edit();
            t.fieldByName("Naam").setAsString("Van PIET");
            t.post();
        }
    }
    if (mode == u"group-crash") {
        for (int n = 100; n < 60100; ++n) {
            t.append();
            t.fieldByName("Nummer").setAsInteger(n);
            t.fieldByName("Naam").setAsString(QString(20, u'x'));
            t.post();
        }
        Table regels;
        regels.setSession(&session);
        regels.setTableName(dir + QStringLiteral("/regels.DB"));
        regels.open();
        regels.append();
        regels.fieldByName("Nummer").setAsInteger(100);
        regels.post();
    }
    if (mode == u"hold") {
        ASSERT_TRUE(session.locks().holdName(QStringLiteral("communicatie bedrijf 1")));
    }
    if (mode == u"record") {
        t.findKey({2});
        t.edit();
    }
    if (mode == u"crash") {
        // Two committed Posts, then a transaction the process dies in.
        for (int n : {10, 11}) {
            t.append();
            t.fieldByName("Nummer").setAsInteger(n);
            t.post();
        }
        session.startTransaction();
        for (int n = 100; n < 60100; ++n) { // more than the page cache holds: pages reach the file
            t.append();
            t.fieldByName("Nummer").setAsInteger(n);
            t.fieldByName("Naam").setAsString(QString(20, u'x'));
            t.post();
        }
    }
    if (mode == u"exit") {
        // The process's default session is never closed: only the normal end of the process
        // can give its liveness file back.
        Session& standaard = Session::defaultSession();
        standaard.setNetFileDir(dir);
        auto eigen = std::make_unique<Table>();
        eigen->setTableName(dir + QStringLiteral("/bdrksn.DB"));
        eigen->open();
        eigen.release(); // left open, as at the end of a program
        ASSERT_TRUE(QFile::exists(dir + QStringLiteral("/PELMORA-%1.LIV").arg(processToken())));
        QFile(dir + QStringLiteral("/ready")).open(QIODevice::WriteOnly);
        return;
    }
    QFile(dir + QStringLiteral("/ready")).open(QIODevice::WriteOnly);
    if (mode == u"append") {
        for (int n = 1000; n < 1300; ++n) {
            t.append();
            t.fieldByName("Nummer").setAsInteger(n);
            t.post();
        }
        return;
    }
    ASSERT_TRUE(waitForFile(dir + QStringLiteral("/stop"), 60000));
}

class LockTest : public ::testing::Test {
protected:
    EngineSandbox box;
    QProcess child;

    void SetUp() override { makeTable(box.path("bdrksn.DB")); }
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    }

    // As the registry lists them for a monitor.
    QStringList livenessFiles() const {
        QStringList names;
        for (const QString& file : LockRegistry::livenessFiles(box.folder()))
            names << QFileInfo(file).fileName();
        return names;
    }

    void startChild(const QString& mode) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PEL_LOCK_CHILD_DIR", box.folder());
        env.insert("PEL_LOCK_CHILD_MODE", mode);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LockChild.Hold"});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(waitForFile(box.path("ready"))) << child.readAllStandardOutput().toStdString();
    }
};

TEST_F(LockTest, RecordLockedByAnotherProcessUntilItDies) {
    startChild("record");
    auto t = box.table("bdrksn.db");
    t->open();
    t->findKey({2});
    try {
        t->edit();
        FAIL() << "edited a record another process holds";
    } catch (const RecordLocked& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Het record is in gebruik bij een andere gebruiker.\nTabel: %1\nGebruiker: PIET")
                                   .arg(box.path("bdrksn.DB")));
        EXPECT_EQ(e.user(), "PIET");
    }
    EXPECT_EQ(t->state(), DataSetState::Browse);
    t->findKey({1}); // other records are free
    t->edit();
    t->cancel();

    child.kill(); // the holder dies without cleaning up
    child.waitForFinished();
    t->findKey({2});
    t->edit();
    t->fieldByName("Naam").setAsString("Overgenomen");
    t->post();
}

TEST_F(LockTest, KilledInATransactionLosesOnlyTheUncommitted) {
    startChild("crash");
    child.kill();
    child.waitForFinished();
    EXPECT_TRUE(QFile::exists(box.path("bdrksn.DB-journal"))) << "the crash left no journal to recover";
    auto t = box.table("bdrksn.db");
    t->open();
    EXPECT_EQ(t->recordCount(), 5); // three from the set-up and the two committed Posts
    EXPECT_TRUE(t->findKey({11}));
    EXPECT_FALSE(t->findKey({100}));
    t->append(); // and the table takes new rows
    t->fieldByName("Nummer").setAsInteger(100);
    t->post();
}

// A Post inside a group keeps the row locked until the group commits: nobody edits the old values
// and overwrites the uncommitted ones.
TEST_F(LockTest, ARowPostedInAnOpenGroupStaysLockedUntilItCommits) {
    makeTable(box.path("regels.DB"));
    startChild("group-edit");
    auto t = box.table("bdrksn.db");
    t->open();
    ASSERT_TRUE(t->findKey({2}));
    try {
        t->edit();
        FAIL() << "edited a row another process posted in a group that is still open";
    } catch (const RecordLocked& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Het record is in gebruik bij een andere gebruiker.\nTabel: %1\nGebruiker: PIET")
                                   .arg(box.path("bdrksn.DB")));
    }
    pel::test::writeAll(box.path("commit"), {});
    ASSERT_TRUE(waitForFile(box.path("committed"))) << child.readAllStandardOutput().toStdString();
    ASSERT_TRUE(t->findKey({2}));
    t->edit();
    EXPECT_EQ(t->fieldByName("Naam").asString(), "Van PIET");
    t->cancel();
    pel::test::writeAll(box.path("stop"), {});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

// What a cursor keeps of a table holds while the table's change stamp stays the same: the stamp
// holds while another process's change is not yet committed, and moves with that commit, with a
// commit of another connection of this process and with a write of its own.
TEST_F(LockTest, TheChangeStampMovesWithEveryCommitOfAnyProcess) {
    makeTable(box.path("regels.DB"));
    const std::unique_ptr<TableStorage> storage = openTableStorage(box.path("bdrksn.DB"), false);
    const quint64 eerst = storage->changeStamp();
    EXPECT_EQ(storage->changeStamp(), eerst) << "nothing changed";
    startChild("group-edit");
    EXPECT_EQ(storage->changeStamp(), eerst) << "a change not yet committed";
    pel::test::writeAll(box.path("commit"), {});
    ASSERT_TRUE(waitForFile(box.path("committed"))) << child.readAllStandardOutput().toStdString();
    const quint64 daarna = storage->changeStamp();
    EXPECT_NE(daarna, eerst) << "another process's commit";
    pel::test::writeAll(box.path("stop"), {});
    ASSERT_TRUE(child.waitForFinished(20000));

    auto t = box.table("bdrksn.db");
    t->open();
    ASSERT_TRUE(t->findKey({1}));
    t->edit();
    t->fieldByName("Naam").setAsString("Eigen");
    t->post();
    const quint64 cursor = storage->changeStamp();
    EXPECT_NE(cursor, daarna) << "a commit of another connection";
    storage->insertRow({9, QStringLiteral("Negen")});
    EXPECT_NE(storage->changeStamp(), cursor) << "a write of its own";
}

TEST_F(LockTest, AProcessKilledBetweenTwoTablesOfAGroupLeavesBothAsBefore) {
    makeTable(box.path("regels.DB"));
    startChild("group-crash");
    child.kill();
    child.waitForFinished();
    EXPECT_TRUE(QFile::exists(box.path("bdrksn.DB-journal")))
        << "nothing of the first table reached its file";
    for (const char* name : {"bdrksn.db", "regels.db"}) {
        auto t = box.table(name);
        t->open();
        EXPECT_EQ(t->recordCount(), 3) << name;
        EXPECT_FALSE(t->findKey({100})) << name;
    }
    // and both take a new group
    Transaction again(*box.session, {box.path("bdrksn.DB"), box.path("regels.DB")});
    auto t = box.table("regels.db");
    t->open();
    t->append();
    t->fieldByName("Nummer").setAsInteger(100);
    t->post();
    again.commit();
    EXPECT_EQ(t->recordCount(), 4);
}

TEST_F(LockTest, TwoProcessesPostingToOneTableBothSucceed) {
    auto t = box.table("bdrksn.db");
    t->open();
    startChild("append");
    for (int n = 5000; n < 5300; ++n) {
        t->append();
        t->fieldByName("Nummer").setAsInteger(n);
        t->post();
    }
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_EQ(t->recordCount(), 603);
}

// A named hold has one holder among all sessions, its own included, until released or its
// process dies.
TEST_F(LockTest, ANamedHoldHasOneHolderUntilReleasedOrItsProcessDies) {
    const QString naam = QStringLiteral("communicatie bedrijf 1");
    LockRegistry& mijn = box.session->locks();
    auto other = box.makeSession("KEES");
    QString houder;
    ASSERT_TRUE(mijn.holdName(naam, &houder));
    EXPECT_TRUE(houder.isEmpty());
    EXPECT_FALSE(mijn.holdName(naam, &houder)) << "the holder took it a second time";
    EXPECT_EQ(houder, "JAN");
    EXPECT_FALSE(other->locks().holdName(naam, &houder));
    EXPECT_EQ(houder, "JAN");
    EXPECT_TRUE(other->locks().holdName(QStringLiteral("communicatie bedrijf 2"))) << "names are apart";
    // Other kinds of lock on the same key neither block it nor are blocked by it.
    auto t = box.table("bdrksn.db");
    t->open();
    t->findKey({1});
    t->edit();
    t->cancel();
    other->locks().releaseName(naam); // not KEES's to release
    EXPECT_FALSE(other->locks().holdName(naam));
    mijn.releaseName(naam);
    EXPECT_TRUE(other->locks().holdName(naam));
    other->close(); // the session's close gives it back
    EXPECT_TRUE(mijn.holdName(naam));
    mijn.releaseName(naam);

    startChild("hold");
    EXPECT_FALSE(mijn.holdName(naam, &houder));
    EXPECT_EQ(houder, "PIET");
    child.kill(); // dies holding it
    child.waitForFinished();
    EXPECT_TRUE(mijn.holdName(naam, &houder));
    EXPECT_TRUE(houder.isEmpty());
    mijn.releaseName(naam);
}

TEST_F(LockTest, ExclusiveOpenElsewhereRefusesEveryOpen) {
    startChild("exclusive");
    auto t = box.table("bdrksn.db");
    EXPECT_THROW(t->open(), TableBusy);
    EXPECT_THROW(deleteTable(box.path("bdrksn.db"), box.session.get()), TableBusy);
    QFile(box.path("stop")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(child.waitForFinished(20000));
    t->open(); // released on the child's normal end
    EXPECT_EQ(t->recordCount(), 3);
}

TEST(LockRegistryTest, ADamagedRegistryIsMadeAnew) {
    EngineSandbox box;
    {
        QFile f(box.path("PELMORA.LCK"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\x5a'));
    }
    makeTable(box.path("bdrksn.DB"));
    auto t = box.table("bdrksn.db");
    t->open();
    t->edit();
    auto other = box.makeSession("KEES");
    auto u = box.table("bdrksn.db", other.get());
    u->open();
    EXPECT_THROW(u->edit(), RecordLocked);
}

TEST_F(LockTest, SessionsExcludeEachOtherAndPostOrCancelRelease) {
    auto other = box.makeSession("KEES");
    auto a = box.table("bdrksn.db");
    auto b = box.table("bdrksn.db", other.get());
    a->open();
    b->open();
    a->findKey({1});
    b->findKey({1});
    a->edit();
    EXPECT_THROW(b->edit(), RecordLocked);
    EXPECT_THROW(b->deleteRecord(), RecordLocked);
    a->post();
    b->edit(); // Post released it
    EXPECT_THROW(a->edit(), RecordLocked);
    b->cancel();
    a->edit();  // and so did Cancel
    a->close(); // and closing
    b->edit();
    b->cancel();

    // Exclusive opens: refused while another session has the table open, and they refuse others.
    auto x = box.table("bdrksn.db", other.get());
    x->setExclusive(true);
    a->open();
    EXPECT_THROW(x->open(), TableBusy);
    a->close();
    x->open(); // b is of the same session: no conflict
    try {
        a->open();
        FAIL();
    } catch (const TableBusy& e) {
        EXPECT_TRUE(e.message().startsWith("De tabel is in gebruik.")) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith("Gebruiker: KEES")) << e.message().toStdString();
    }
}

// A grouped transaction gathers its record locks in the registry and commits them in batches: a
// group that posted rows and then waits still shows them as locked at once, not after a wait for
// the registry, and rows it did not touch stay free.
TEST_F(LockTest, AWaitingGroupsLocksReachOthersAtOnce) {
    auto other = box.makeSession("KEES");
    auto a = box.table("bdrksn.db");
    auto b = box.table("bdrksn.db", other.get());
    a->open();
    b->open();
    Transaction group(*box.session, {box.path("bdrksn.DB")});
    for (int n : {1, 2}) {
        ASSERT_TRUE(a->findKey({n}));
        a->edit();
        a->fieldByName("Naam").setAsString(QStringLiteral("Geboekt"));
        a->post();
    }
    QElapsedTimer timer;
    timer.start();
    for (int n : {1, 2}) {
        ASSERT_TRUE(b->findKey({n}));
        EXPECT_THROW(b->edit(), RecordLocked) << n;
    }
    ASSERT_TRUE(b->findKey({3}));
    b->edit();
    b->cancel();
    EXPECT_LT(timer.elapsed(), 2000) << "the other session waited for the registry";
    group.commit();
    ASSERT_TRUE(b->findKey({1}));
    b->edit(); // released with the commit
    EXPECT_EQ(b->fieldByName("Naam").asString(), QStringLiteral("Geboekt"));
    b->cancel();
}

// A group reads a table's record locks once and then takes its own without reading the registry
// again; locks that another process or another session takes while the group runs still refuse the
// group's Edit with the same message, and a record whose holder died is taken over.
TEST_F(LockTest, AGroupMeetsTheLocksOthersTakeWhileItRuns) {
    makeTable(box.path("regels.DB"));
    auto other = box.makeSession("KEES");
    auto kees = box.table("bdrksn.db", other.get());
    kees->open();
    auto t = box.table("bdrksn.db");
    t->open();
    Transaction group(*box.session, {box.path("bdrksn.DB")});
    auto boek = [&](int nummer) {
        ASSERT_TRUE(t->findKey({nummer}));
        t->edit();
        t->fieldByName("Naam").setAsString(QStringLiteral("Geboekt %1").arg(nummer));
        t->post();
    };
    auto geweigerd = [&](int nummer, const char* user) {
        ASSERT_TRUE(t->findKey({nummer}));
        try {
            t->edit();
            ADD_FAILURE() << "the group edited record " << nummer << " that " << user << " holds";
        } catch (const RecordLocked& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Het record is in gebruik bij een andere gebruiker.\nTabel: %1\nGebruiker: %2")
                                       .arg(box.path("bdrksn.DB"), QLatin1String(user)));
        }
        EXPECT_EQ(t->state(), DataSetState::Browse);
    };
    boek(1);
    startChild("record"); // locks record 2 and holds it
    geweigerd(2, "PIET");
    ASSERT_TRUE(kees->findKey({3}));
    kees->edit();
    geweigerd(3, "KEES");
    kees->cancel();
    boek(3);
    child.kill(); // dies holding record 2
    child.waitForFinished();
    boek(2);
    group.commit();
    ASSERT_TRUE(kees->findKey({2}));
    kees->edit(); // the group's locks went with its commit
    EXPECT_EQ(kees->fieldByName("Naam").asString(), "Geboekt 2");
    kees->cancel();
}

// A group's record locks reach the registry as sets of records: a session outside the group meets
// them as it meets single locks, the sets of a process that died in its group are taken over by
// the next group, and a lock released from the middle of a set leaves the rest of the set held.
TEST_F(LockTest, AGroupsSetsOfLocksAreMetTakenOverAndReleasedOneByOne) {
    makeTable(box.path("regels.DB"));
    startChild("group-edit-all");
    auto t = box.table("bdrksn.db");
    t->open();
    for (int n : {1, 3}) {
        ASSERT_TRUE(t->findKey({n}));
        try {
            t->edit();
            ADD_FAILURE() << "edited record " << n << " of another process's open group";
        } catch (const RecordLocked& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Het record is in gebruik bij een andere gebruiker.\nTabel: %1\nGebruiker: PIET")
                                       .arg(box.path("bdrksn.DB")));
        }
    }
    child.kill(); // dies in its group, its locks left in the registry
    child.waitForFinished();

    auto other = box.makeSession("KEES");
    auto kees = box.table("bdrksn.db", other.get());
    kees->open();
    {
        Transaction group(*box.session, {box.path("bdrksn.DB")});
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(t->findKey({n}));
            t->edit();
            t->fieldByName("Naam").setAsString(QStringLiteral("Overgenomen %1").arg(n));
            t->post();
        }
        ASSERT_TRUE(kees->findKey({2}));
        EXPECT_THROW(kees->edit(), RecordLocked) << "the group's own set";

        // Two locks of a table outside the group, taken inside it, then one of them released.
        auto r1 = box.table("regels.db");
        auto r2 = box.table("regels.db");
        auto keesRegels = box.table("regels.db", other.get());
        for (auto* r : {r1.get(), r2.get(), keesRegels.get()})
            r->open();
        ASSERT_TRUE(r1->findKey({1}));
        r1->edit();
        ASSERT_TRUE(r2->findKey({2}));
        r2->edit();
        r1->cancel();
        ASSERT_TRUE(keesRegels->findKey({1}));
        keesRegels->edit();
        keesRegels->cancel();
        ASSERT_TRUE(keesRegels->findKey({2}));
        EXPECT_THROW(keesRegels->edit(), RecordLocked) << "released with its neighbour";
        r2->cancel();
        keesRegels->edit();
        keesRegels->cancel();
        group.commit();
    }
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(kees->findKey({n}));
        kees->edit(); // the group's locks went with its commit
        EXPECT_EQ(kees->fieldByName("Naam").asString(), QStringLiteral("Overgenomen %1").arg(n));
        kees->cancel();
    }
}

// A session without a NetFileDir of its own (Tabelkijk's) uses the configuration's NET DIR, and
// so sees the locks of a session that names that folder (Pelmora's).
TEST_F(LockTest, NetDirOfTheConfigurationIsSharedWithANamedNetFileDir) {
    EngineConfig config(box.path("tabelkijk.cfg"));
    config.setNetDir(box.folder());
    Session tabelkijk(QStringLiteral("Tabelkijk"));
    tabelkijk.setConfig(&config);
    tabelkijk.setUserName(QStringLiteral("KEES"));
    tabelkijk.open();
    EXPECT_EQ(tabelkijk.netFolder(), box.folder());

    auto pelmora = box.table("bdrksn.db");
    auto kijk = box.table("bdrksn.db", &tabelkijk);
    pelmora->open();
    kijk->open();
    pelmora->findKey({2});
    kijk->findKey({2});
    pelmora->edit();
    try {
        kijk->edit();
        FAIL() << "edited a record the other program holds";
    } catch (const RecordLocked& e) {
        EXPECT_EQ(e.user(), "JAN");
    }
    pelmora->cancel();
    kijk->edit();
    EXPECT_THROW(pelmora->edit(), RecordLocked);
    kijk->cancel();

    // A NetFileDir of the session's own goes before the configuration's.
    QTemporaryDir elders;
    tabelkijk.close();
    tabelkijk.setNetFileDir(elders.path());
    EXPECT_EQ(tabelkijk.netFolder(), elders.path());
}

// Liveness files belong to the process only while it uses the folder: closing the last session
// of the folder gives it back, and a normal end of the process does too.
TEST_F(LockTest, NoLivenessFileStaysAfterCloseOrANormalEnd) {
    auto t = box.table("bdrksn.db");
    auto other = box.makeSession("KEES");
    auto u = box.table("bdrksn.db", other.get());
    t->open();
    u->open();
    const QString mine = QStringLiteral("PELMORA-%1.LIV").arg(processToken());
    EXPECT_EQ(livenessFiles(), QStringList{mine});
    EXPECT_TRUE(QFileInfo(LockRegistry::registryFile(box.folder())).isFile());
    u->close();
    other->close();
    EXPECT_EQ(livenessFiles(), QStringList{mine}) << "the sandbox's session still uses the folder";
    t->edit(); // and its locks still count
    auto piet = box.makeSession("PIET");
    auto v = box.table("bdrksn.db", piet.get());
    v->open();
    EXPECT_THROW(v->edit(), RecordLocked);
    v->close();
    piet->close();
    t->cancel();
    t->close();
    box.session->close();
    EXPECT_TRUE(livenessFiles().isEmpty());

    // Taken again when the folder is used again.
    box.session->open();
    t->open();
    EXPECT_EQ(livenessFiles(), QStringList{mine});
    t->close();
    box.session->close();

    startChild("exit");
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_TRUE(livenessFiles().isEmpty()) << livenessFiles().join(u' ').toStdString();
}

} // namespace
