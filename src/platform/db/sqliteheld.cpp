#include "platform/db/busywait.h"
#include "platform/db/errors.h"
#include "platform/db/heldtablefile.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace pel::db {

namespace {

class HeldSqliteFile : public HeldTableFile {
public:
    HeldSqliteFile(const QString& path, sqlite3* db) : path_(path), db_(db) {}
    ~HeldSqliteFile() override {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    void copyTo(const QString& target) override {
        sqlite3* to = nullptr;
        QFile::remove(target);
        int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // A copy that only the archiver reads: no journal of its own, no waits for the disk.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(to, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            // From the holding connection: inside its read transaction, so nothing changes meanwhile.
            sqlite3_backup* b = sqlite3_backup_init(to, "main", db_, "main");
            rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(to);
            const int finished = b ? sqlite3_backup_finish(b) : rc;
            rc = rc == SQLITE_DONE ? finished : rc;
        }
        const QString why = QString::fromUtf8(sqlite3_errmsg(to));
        sqlite3_close_v2(to);
        if (rc != SQLITE_OK) {
            QFile::remove(target);
            throw EngineError(QStringLiteral("Tabel '%1' kan niet worden gekopieerd naar '%2': %3")
                                  .arg(path_, target, why));
        }
    }

private:
    QString path_;
    sqlite3* db_;
};

// A file SQLite cannot read as a database: copied as it is.
class PlainFile : public HeldTableFile {
public:
    explicit PlainFile(const QString& path) : path_(path) {}
    void copyTo(const QString& target) override {
        if (!QFile::copy(path_, target))
            throw EngineError(QStringLiteral("Bestand '%1' kan niet worden gekopieerd naar '%2'").arg(path_, target));
    }

private:
    QString path_;
};

} // namespace

bool isSqliteFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

std::unique_ptr<HeldTableFile> tryHoldSqliteFile(const QString& path, int waitMs) {
    // Read-write, so that a journal of a crashed writer can be rolled back first.
    const bool writable = QFileInfo(path).isWritable();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        if (waitMs > 0)
            installBusyWait(db, waitMs);
        rc = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        return std::make_unique<HeldSqliteFile>(path, db);
    const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    sqlite3_close_v2(db);
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return nullptr;
    if (!QFileInfo::exists(path))
        throw EngineError(QStringLiteral("Tabel '%1' is tijdens het kopiëren verwijderd").arg(path));
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return std::make_unique<PlainFile>(path);
    throw EngineError(QStringLiteral("Tabel '%1' kan niet worden geopend: %2").arg(path, why));
}

} // namespace pel::db
