// The anchors of grouped transactions whose process was killed: the next group in the folder
// removes them once the group's tables are whole. The writer is this test binary again, started
// with a filter that runs only AnchorChild.Write, and killed with SIGKILL.
#include "dbfixture.h"
#include "support/files.h"

#include "platform/db/errors.h"
#include "platform/db/locks.h"
#include "platform/db/sqliteanchors.h"
#include "platform/db/tablecheck.h"
#include "platform/db/tabletools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>


using namespace pel::db;
using namespace pel::db::test;
using pel::test::waitForFile;

namespace {

// Runs in the child: group after group, each appending the same 40 numbers to both tables.
TEST(AnchorChild, Write) {
    const QString dir = qEnvironmentVariable("PEL_ANCHOR_CHILD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "only run as the writer of the anchor tests";
    ChildSession child(dir);
    const QStringList files{dir + QStringLiteral("/kop.DB"), dir + QStringLiteral("/regel.DB")};
    Table& kop = child.open(files[0]);
    Table& regel = child.open(files[1]);
    pel::test::writeAll(dir + QStringLiteral("/ready"), {});
    while (qEnvironmentVariableIsSet("PEL_ANCHOR_CHILD_IDLE")) // uses the folder, in no group
        QThread::msleep(50);
    for (;;) {
        Transaction group(child.session, files);
        const int first = kop.recordCount() + 1;
        appendNumbered(kop, first, 40);
        appendNumbered(regel, first, 40);
        group.commit();
    }
}

class AnchorTest : public ::testing::Test {
protected:
    EngineSandbox box;
    QProcess child;

    void SetUp() override {
        for (const char* name : {"kop.DB", "regel.DB", "ander.DB"})
            createTable(box.path(name), numberedTable());
    }
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    }

    void startWriter(bool idle = false) {
        QFile::remove(box.path("ready"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PEL_ANCHOR_CHILD_DIR", box.folder());
        if (idle)
            env.insert("PEL_ANCHOR_CHILD_IDLE", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AnchorChild.Write"});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(waitForFile(box.path("ready"))) << child.readAll().toStdString();
    }
    void killWriter() {
        child.kill(); // SIGKILL
        child.waitForFinished();
    }

    QStringList anchorFiles() const {
        return QDir(box.folder()).entryList({"PELMORA-*.TRN*"}, QDir::Files | QDir::Hidden);
    }

    // A group of this process on a table of its own, as the next group in the folder.
    void nextGroup() {
        Transaction group(*box.session, {box.path("ander.DB")});
        auto t = box.table("ander.DB");
        t->open();
        appendNumbered(*t, t->recordCount() + 1, 1);
        group.commit();
    }

    // Both tables sound, with the same rows: each group is there whole or not at all.
    void expectWholeGroups(const std::string& when) {
        qint64 counts[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString name = i == 0 ? "kop.DB" : "regel.DB";
            auto t = box.table(name);
            t->open(); // rolls back what the killed writer had not committed
            counts[i] = t->recordCount();
            EXPECT_EQ(checkTable(box.path(name)), QStringList()) << name.toStdString() << when;
            EXPECT_EQ(counts[i] % 40, 0) << name.toStdString() << when;
            if (counts[i] > 0) {
                t->last();
                EXPECT_EQ(t->fieldByName("Nummer").asInteger(), counts[i]) << name.toStdString() << when;
            }
        }
        EXPECT_EQ(counts[0], counts[1]) << when;
    }
};

} // namespace

// Killed at random moments inside its groups, 15 times: each time the killed group's anchor is
// left, and its super-journal when it died in its commit (its tables' journals naming it, one of
// them maybe written already); the next group in the folder, on another table, settles those
// tables and removes the files, and both tables hold whole groups.
TEST_F(AnchorTest, TheNextGroupRemovesTheAnchorsOfAKilledWriter) {
    int anchors = 0, superJournals = 0;
    for (int kill = 0; kill < 15; ++kill) {
        startWriter();
        QThread::msleep(30 + QRandomGenerator::global()->bounded(200));
        killWriter();
        const std::string when = " after kill " + std::to_string(kill);
        const QStringList left = anchorFiles();
        anchors += int(left.filter(QRegularExpression("\\.TRN$")).size());
        superJournals += int(left.filter("-mj").size());
        nextGroup();
        EXPECT_EQ(anchorFiles(), QStringList()) << when;
        expectWholeGroups(when);
    }
    EXPECT_GT(anchors, 0) << "the kills left anchors for the next group";
    EXPECT_GT(superJournals, 0) << "some kills came in a commit";
    auto t = box.table("kop.DB");
    t->open();
    EXPECT_GT(t->recordCount(), 0) << "the writer committed groups";
}

// Anchors that stay: those of another process that uses the folder, this process's while its group
// runs, and files of other names; this process's go once its group is over (the other process
// clears its own the same way), the other process's once it died.
TEST_F(AnchorTest, AnchorsOfRunningGroupsStay) {
    startWriter(true);
    QString writer;
    for (const QString& liv : QDir(box.folder()).entryList({"PELMORA-*.LIV"}))
        if (liv != QStringLiteral("PELMORA-%1.LIV").arg(processToken()))
            writer = liv.mid(8).chopped(4);
    ASSERT_FALSE(writer.isEmpty());
    const QStringList kept{QStringLiteral("PELMORA-%1-999.TRN").arg(writer),
                           QStringLiteral("PELMORA-%1-77.TRN").arg(processToken()), "PELMORA-eigen.TRN"};
    for (const QString& name : kept)
        pel::test::writeAll(box.path(name), {});
    anchorInUse(box.path(kept[1]));
    nextGroup();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(box.path(name))) << name.toStdString();
    anchorDone(box.path(kept[1]));
    killWriter();
    nextGroup();
    EXPECT_EQ(anchorFiles(), QStringList({"PELMORA-eigen.TRN"}));
}
