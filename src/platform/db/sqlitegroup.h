#pragma once
// A transaction over several SQLite table files, committed atomically across them.
#include "platform/db/storage.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

struct sqlite3;

namespace pel::db {

class FolderUse;
class SqliteStorage;

// One connection with the group's table files attached, for a transaction across them. The main
// database of the connection is a small anchor file in a shared folder, so that SQLite's
// super-journal (what makes the commit atomic across files) lies where every machine sees it.
class SqliteTransactionGroup : public TransactionGroup {
public:
    // Attaches every file and begins (BEGIN IMMEDIATE: the write locks of all files at once).
    SqliteTransactionGroup(const QStringList& files, const QString& anchorFolder);
    ~SqliteTransactionGroup() override;
    SqliteTransactionGroup(const SqliteTransactionGroup&) = delete;
    SqliteTransactionGroup& operator=(const SqliteTransactionGroup&) = delete;

    // How many table files one group can hold.
    static int maxFiles();

    bool contains(const QString& path) const override;
    void enlist(TableStorage& storage) override;
    void release(TableStorage& storage) override;
    void commit() override;
    void rollback() override;

    sqlite3* connection() const { return db_; }
    // Throws when SQLite ended the transaction after a failed write (a full disk, an I/O error):
    // what follows must not commit statement by statement.
    void checkRunning() const;

private:
    struct File {
        QString schema;
        quint64 device = 0;
        quint64 inode = 0;
    };
    void attach(const QString& path);
    void finish(bool commit);
    void checkFilesInPlace() const;
    std::unique_ptr<FolderUse> folderUse_; // first in, last out: held while the anchor exists
    sqlite3* db_ = nullptr;
    QString anchor_;
    QHash<QString, File> files_; // canonical file path -> its schema and identity
    QSet<SqliteStorage*> enlisted_;
    bool begun_ = false;
};

} // namespace pel::db
