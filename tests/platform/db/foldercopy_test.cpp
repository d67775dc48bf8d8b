// A copy of a folder at one moment while another process writes its tables. The writer is this
// test binary again, started with a filter that runs only FolderCopyChild.Write.
#include "dbfixture.h"
#include "support/files.h"

#include "platform/db/errors.h"
#include "platform/db/foldercopy.h"
#include "platform/db/tablecheck.h"
#include "platform/db/tabletools.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QtEndian>

#include <sqlite3.h>

using namespace pel::db;
using namespace pel::db::test;
using pel::test::readAll;
using pel::test::waitForFile;
using pel::test::writeAll;

namespace {

// Runs in the child: grouped transactions of 40 rows into both tables of the folder "1", and a
// record appended to the dBase file after each.
TEST(FolderCopyChild, Write) {
    const QString dir = qEnvironmentVariable("PEL_COPY_CHILD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "only run as the writer of the folder copy tests";
    ChildSession child(dir);
    const QStringList files{dir + QStringLiteral("/1/kop.DB"), dir + QStringLiteral("/1/regel.DB")};
    Table& kop = child.open(files[0]);
    Table& regel = child.open(files[1]);
    Table& log = child.open(dir + QStringLiteral("/1/log.dbf"));
    writeAll(dir + QStringLiteral("/ready"), {});
    for (int n = 1; !QFile::exists(dir + QStringLiteral("/stop")); ++n) {
        Transaction group(child.session, files);
        const int first = kop.recordCount() + 1;
        appendNumbered(kop, first, 40);
        appendNumbered(regel, first, 40);
        group.commit();
        appendNumbered(log, n, 1);
    }
}

class FolderCopyTest : public ::testing::Test {
protected:
    EngineSandbox box;
    QProcess child;

    void SetUp() override {
        QDir().mkpath(box.path("1/sub"));
        for (const char* name : {"1/kop.DB", "1/regel.DB", "1/log.dbf"})
            createTable(box.path(name), numberedTable());
    }
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    }
};

// The dBase file's header tells exactly the records the file holds.
void expectWholeDbf(const QString& path, const std::string& when) {
    const QByteArray f = readAll(path);
    ASSERT_GE(f.size(), 12) << when;
    const quint32 records = qFromLittleEndian<quint32>(f.constData() + 4);
    const quint16 header = qFromLittleEndian<quint16>(f.constData() + 8);
    const quint16 length = qFromLittleEndian<quint16>(f.constData() + 10);
    const qint64 data = f.size() - header - (f.endsWith('\x1a') ? 1 : 0);
    EXPECT_EQ(data, qint64(records) * length) << when;
    EXPECT_EQ(checkTable(path), QStringList()) << when;
}

} // namespace

// 20 copies while the other process writes grouped transactions and dBase records: in each, both
// tables are sound with the same rows (whole groups only) and the dBase file whole; the copies
// see the writer go on.
TEST_F(FolderCopyTest, CopiesTakenWhileAnotherProcessWritesHoldWholeTransactions) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_COPY_CHILD_DIR", box.folder());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FolderCopyChild.Write"});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(waitForFile(box.path("ready"))) << child.readAll().toStdString();
    QSet<qint64> seen;
    for (int copy = 0; copy < 20; ++copy) {
        const QString target = box.box.path(QStringLiteral("kopie%1").arg(copy));
        copyFolderAtOneMoment(box.folder(), target);
        const std::string when = " in copy " + std::to_string(copy);
        qint64 counts[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString table = target + (i == 0 ? "/1/kop.DB" : "/1/regel.DB");
            EXPECT_EQ(checkTable(table), QStringList()) << table.toStdString() << when;
            Table t;
            t.setTableName(table);
            t.open();
            counts[i] = t.recordCount();
        }
        EXPECT_EQ(counts[0], counts[1]) << when;
        EXPECT_EQ(counts[0] % 40, 0) << when;
        seen << counts[0];
        expectWholeDbf(target + "/1/log.dbf", when);
        EXPECT_FALSE(QFileInfo::exists(target + "/1/kop.DB-journal")) << when;
        EXPECT_EQ(QDir(target).entryList({"PELMORA*"}, QDir::Files | QDir::Hidden), QStringList()) << when;
        QDir(target).removeRecursively();
    }
    writeAll(box.path("stop"), {});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_GT(seen.size(), 1) << "the writer went on between the copies";
}

// Other files byte for byte, in their sub-folders; SQLite's journals and the engine's files of
// running processes are left out. A table that stays locked fails the copy after the wait, with
// its name, and leaves no target behind; so does a target that exists already.
TEST_F(FolderCopyTest, FilesJournalsAndATableThatStaysBusy) {
    writeAll(box.path("1/sub/Kassa.ini"), "[KASSA]\r\nNAAM=Café\r\n");
    writeAll(box.path("1/leeg.txt"), {});
    for (const char* name : {"1/kop.DB-journal", "PELMORA-host-1-abc-1.TRN", "PELMORA-host-1-abc.LIV", "PELMORA.LCK"})
        writeAll(box.path(name), "x");
    const QString target = box.box.path("kopie");
    copyFolderAtOneMoment(box.folder(), target);
    EXPECT_EQ(readAll(target + "/1/sub/Kassa.ini"), readAll(box.path("1/sub/Kassa.ini")));
    EXPECT_TRUE(QFileInfo(target + "/1/leeg.txt").isFile());
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(target + "/1").entryList(QDir::Files), QStringList({"kop.DB", "leeg.txt", "log.dbf", "regel.DB"}));
    EXPECT_THROW(copyFolderAtOneMoment(box.folder(), target), EngineError) << "the target exists";
    EXPECT_TRUE(QFileInfo(target + "/1/kop.DB").isFile()) << "an existing target is left alone";
    QDir(target).removeRecursively();
    QFile::remove(box.path("1/kop.DB-journal"));

    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(box.path("1/regel.DB")).constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        copyFolderAtOneMoment(box.folder(), target, 300);
        ADD_FAILURE() << "copied while a table was locked";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tabel '%1' blijft bezet door een andere gebruiker; de gegevens kunnen "
                                              "niet op één moment worden gekopieerd")
                                   .arg(box.path("1/regel.DB")));
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}
