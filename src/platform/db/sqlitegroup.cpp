#include "platform/db/sqlitegroup.h"
#include "platform/db/sqliteanchors.h"
#include "platform/db/sqlitebase.h"
#include "platform/db/sqlitestorage.h"

#include "platform/db/errors.h"
#include "platform/db/locks.h"
#include "platform/db/openregistry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <sqlite3.h>
#include <sys/stat.h>

namespace pel::db {

using namespace sqlite;

int SqliteTransactionGroup::maxFiles() {
    // The number of files one connection can attach, as this SQLite was built.
    static const int limit = [] {
        sqlite3* db = nullptr;
        int n = 10;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            n = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
        sqlite3_close(db);
        return n;
    }();
    return limit;
}

SqliteTransactionGroup::SqliteTransactionGroup(const QStringList& files, const QString& anchorFolder) {
    if (files.size() > maxFiles())
        throw EngineError(QStringLiteral("Een transactie kan ten hoogste %1 tabellen omvatten; er zijn er %2 "
                                         "genoemd")
                              .arg(maxFiles())
                              .arg(files.size()));
    // An anchor of its own per transaction: BEGIN IMMEDIATE locks the main database too, so a
    // shared anchor would make every grouped transaction of every process wait for the others.
    static std::atomic<int> counter{0};
    const QString folder = anchorFolder.isEmpty() ? QDir::tempPath() : anchorFolder;
    // The process uses the folder while its anchor is there, so that the next group can tell the
    // anchors of groups that are over (their tables recovered, see removeLeftAnchors) from running ones.
    folderUse_ = std::make_unique<FolderUse>(folder);
    removeLeftAnchors(folder);
    anchor_ = QDir(folder).filePath(QStringLiteral("PELMORA-%1-%2.TRN").arg(processToken()).arg(++counter));
    anchorInUse(anchor_);
    try {
        // Like a table's own connection, the group's belongs to its session's thread.
        db_ = openConnection(anchor_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         QFileInfo(anchor_).fileName());
        // The anchor holds no rows: without a journal of its own it is no file of the commit, so a
        // group that writes one table commits as that table alone would (its journal, its syncs)
        // and a group that writes several commits them together through the super-journal, which
        // SQLite names after the anchor.
        execOn(db_, QStringLiteral("PRAGMA journal_mode=OFF"), anchor_);
        // Nor does it need its first page on the disk: BEGIN makes that page in the fresh file,
        // and without this the commit would wait for it as for a table's.
        execOn(db_, QStringLiteral("PRAGMA synchronous=OFF"), anchor_);
        for (const QString& path : files)
            attach(path);
        // The group's changes stay in memory to its commit: a spill of the page cache into a file
        // would lock it exclusively, and the group's own cursors that open it meanwhile (each on
        // a connection of its own) would find it busy.
        execOn(db_, QStringLiteral("PRAGMA cache_spill=OFF"), anchor_);
        execOn(db_, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("transactie"));
        begun_ = true;
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        QFile::remove(anchor_);
        anchorDone(anchor_);
        throw;
    }
}

SqliteTransactionGroup::~SqliteTransactionGroup() {
    try {
        finish(false);
    } catch (const EngineError& e) {
        qWarning().noquote() << QStringLiteral("Terugdraaien van de transactie mislukt: %1").arg(e.message());
    }
    sqlite3_close_v2(db_);
    // After a commit or rollback SQLite has removed the super-journal; the anchor can go as well.
    // One left behind (a crash, a commit that failed halfway) goes with the next group's clean-up.
    if (QDir(QFileInfo(anchor_).absolutePath())
            .entryList({QFileInfo(anchor_).fileName() + QStringLiteral("-mj*")})
            .isEmpty())
        QFile::remove(anchor_);
    anchorDone(anchor_);
}

void SqliteTransactionGroup::attach(const QString& path) {
    if (files_.contains(path))
        return;
    const QString label = fileLabel(path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw TableMissing(path);
    const QString schema = QStringLiteral("t%1").arg(files_.size());
    sqlite3_stmt* attach = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema).toUtf8().constData(),
                           -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray p = QFile::encodeName(path);
        sqlite3_bind_text(attach, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(attach);
    }
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE)
        raise(db_, rc, label, QStringLiteral("toevoegen aan de transactie"));
    files_.insert(path, File{schema, quint64(st.st_dev), quint64(st.st_ino)});
    sqlite3_stmt* id = nullptr;
    rc = sqlite3_prepare_v2(db_, QStringLiteral("PRAGMA %1.application_id").arg(schema).toUtf8().constData(),
                            -1, &id, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(id);
    const int appId = rc == SQLITE_ROW ? sqlite3_column_int(id, 0) : 0;
    sqlite3_finalize(id);
    if (rc != SQLITE_ROW)
        raise(db_, rc, label, QStringLiteral("toevoegen aan de transactie"));
    if (appId != kApplicationId)
        throw EngineError(QStringLiteral("'%1' is geen tabel of is beschadigd").arg(label));
    if (sqlite3_db_readonly(db_, schema.toUtf8().constData()) == 1)
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden gewijzigd (alleen lezen)").arg(label));
    execOn(db_, QStringLiteral("PRAGMA %1.synchronous=%2").arg(schema, syncSetting(db_, schema, label)), label);
}

bool SqliteTransactionGroup::contains(const QString& path) const {
    return files_.contains(path);
}

void SqliteTransactionGroup::enlist(TableStorage& storage) {
    auto* sqlite = dynamic_cast<SqliteStorage*>(&storage);
    const QString path = openregistry::key(storage.filePath());
    if (!sqlite || !files_.contains(path))
        throw EngineError(QStringLiteral("Tabel '%1' hoort niet bij de lopende transactie")
                              .arg(fileLabel(storage.filePath())));
    checkRunning();
    if (enlisted_.contains(sqlite))
        return;
    if (sqlite->inTransaction())
        throw EngineError(
            QStringLiteral("Er loopt al een transactie op tabel '%1'").arg(fileLabel(storage.filePath())));
    enlisted_.insert(sqlite);
    sqlite->useGroup(this, files_.value(path).schema);
}

void SqliteTransactionGroup::release(TableStorage& storage) {
    // A table closed during the transaction: its changes stay in the transaction.
    if (auto* sqlite = dynamic_cast<SqliteStorage*>(&storage); sqlite && enlisted_.remove(sqlite))
        sqlite->dropGroup();
}

void SqliteTransactionGroup::checkRunning() const {
    if (begun_ && sqlite3_get_autocommit(db_))
        throw EngineError(QStringLiteral(
            "De transactie is na een fout afgebroken; geen van de wijzigingen erin is opgeslagen"));
}

void SqliteTransactionGroup::checkFilesInPlace() const {
    for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
        struct stat st {};
        if (::stat(QFile::encodeName(it.key()).constData(), &st) != 0 || quint64(st.st_dev) != it->device ||
            quint64(st.st_ino) != it->inode)
            throw EngineError(QStringLiteral("Tabel '%1' is tijdens de transactie verwijderd of vervangen; "
                                             "geen van de wijzigingen is opgeslagen")
                                  .arg(it.key()));
    }
}

void SqliteTransactionGroup::commit() {
    finish(true);
}

void SqliteTransactionGroup::rollback() {
    finish(false);
}

void SqliteTransactionGroup::finish(bool commit) {
    if (!begun_)
        return;
    for (auto* s : enlisted_)
        s->dropGroup(); // statements on the group connection are finalized before COMMIT
    enlisted_.clear();
    if (!commit) {
        begun_ = false;
        if (!sqlite3_get_autocommit(db_))
            execOn(db_, QStringLiteral("ROLLBACK"), QStringLiteral("transactie"));
        return;
    }
    try {
        checkRunning();
        checkFilesInPlace();
        begun_ = false;
        execOn(db_, QStringLiteral("COMMIT"), QStringLiteral("transactie"));
    } catch (...) {
        begun_ = false;
        if (!sqlite3_get_autocommit(db_)) {
            char* err = nullptr;
            if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, &err) != SQLITE_OK)
                qWarning().noquote() << QStringLiteral("Terugdraaien van de transactie mislukt: %1")
                                            .arg(QString::fromUtf8(err ? err : ""));
            sqlite3_free(err);
        }
        throw;
    }
}

} // namespace pel::db
