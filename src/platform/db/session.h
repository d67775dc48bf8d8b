#pragma once
// The engine session (the old TSession): its name, network control folder (NetFileDir, where the
// lock registry lives, shared by every process that uses the same folder), private folder, its
// databases, and grouped transactions across the tables of its databases.
#include "platform/db/config.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

namespace pel::db {

class Database;
class LockRegistry;
class TransactionGroup;
class Transaction;
class Table;

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(const QString& sessionName = QStringLiteral("Default"), QObject* parent = nullptr);
    ~Session() override;

    // The process's default session, used by tables and databases that name no session.
    static Session& defaultSession();

    const QString& sessionName() const { return name_; }
    void setSessionName(const QString& name) { name_ = name; }

    // Folders. NetFileDir: empty means the configuration's NET DIR, else the private folder.
    // Changing one while active needs close().
    void setNetFileDir(const QString& folder);
    const QString& netFileDir() const { return netFileDir_; }
    // The folder its lock registry lives in: NetFileDir, else NET DIR, else the private folder;
    // empty when none is set.
    QString netFolder() const;
    void setPrivateDir(const QString& folder);
    const QString& privateDir() const { return privateDir_; }

    void open();  // checks the folders; opens the lock registry
    void close(); // closes its databases and tables, releases its locks
    bool active() const { return active_; }
    void setActive(bool a) { a ? open() : close(); }

    // The configuration (EngineConfig::instance() unless set) and the user name it gives.
    EngineConfig& config() const;
    void setConfig(EngineConfig* config) { config_ = config; }
    QString userName() const;
    void setUserName(const QString& name) { userName_ = name; } // overrides the configured name

    QStringList aliasNames() const;
    // "PATH" of an alias, a database of this session, or the name itself when it is a folder.
    QString resolveFolder(const QString& databaseName) const;
    // Table files (*.db, *.dbf) of a database, sorted.
    QStringList tableNames(const QString& databaseName) const;

    // Databases of this session.
    QList<Database*> databases() const;
    Database* findDatabase(const QString& databaseName) const;

    // A grouped transaction over named table files (their paths, as Table::filePath() gives them):
    // every Post to them until commit() is kept back and committed atomically with the others.
    // The files take part from the start, whether or not a cursor is open on them; a cursor opened
    // (or reopened) on one of them meanwhile works inside it. Other tables are read outside it, and
    // a write to one of them is refused. Record locks taken or released by Edit, Post and Delete on
    // the group's tables are held until the group ends. The group holds the write locks of its
    // files until commit() or rollback(); other users wait (up to 20 s) meanwhile. More files than
    // one group holds (maxTransactionTables()), a missing, read-only or dBase file: an error at the
    // start, and nothing begun. Prefer the Transaction scope object below.
    void startTransaction(const QStringList& tableFiles);
    // The same over the files of the tables of this session that are open now (dBase ones left out).
    void startTransaction();
    void commit(); // a failed commit leaves every file of the group as it was before
    void rollback();
    bool inTransaction() const;
    static int maxTransactionTables();
    TransactionGroup* transactionGroup() const;           // nullptr outside a transaction
    quint64 transactionSerial() const { return serial_; } // changes with every grouped transaction
    // Internal: a record lock of a table of the running group, released when the group ends.
    void holdRecordLock(const QString& table, qint64 record, const QString& label);
    // Whether the running group already holds that record's lock (a row written twice in one group
    // needs no second round through the registry).
    bool holdsRecordLock(const QString& table, qint64 record) const;

    // Internal: the lock registry (opens the session when needed) and the owner id of its locks.
    LockRegistry& locks();
    const QString& ownerId() const { return ownerId_; }
    void registerDatabase(Database* database);
    void unregisterDatabase(Database* database);
    void registerTable(Table* table);
    void unregisterTable(Table* table);

signals:
    void closing();

private:
    QString name_;
    QString netFileDir_;
    QString privateDir_;
    QString userName_;
    QString ownerId_;
    bool active_ = false;
    EngineConfig* config_ = nullptr;
    QList<QPointer<Database>> databases_;
    QList<QPointer<Table>> tables_;
    std::unique_ptr<LockRegistry> locks_;
    std::unique_ptr<TransactionGroup> transaction_;
    quint64 serial_ = 0;
    // The record locks the running group holds, per table (a group writes a few tables, so they
    // are found by a walk that mostly compares the shared text of the cursor's own key).
    struct HeldLocks {
        QString table;
        QString label;
        QSet<qint64> records;
    };
    QList<HeldLocks> heldLocks_;
    HeldLocks* heldFor(const QString& table);
    const HeldLocks* heldFor(const QString& table) const;
    void endTransaction(bool commit);
    void releaseHeldLocks();
};

// A grouped transaction as a scope: begins over the named table files (see
// Session::startTransaction) and rolls back when it goes out of scope uncommitted, also when an
// exception leaves the scope.
//
//     Transaction booking(session, {head.filePath(), lines.filePath()});
//     ... posts to both ...
//     booking.commit();
class Transaction {
public:
    Transaction(Session& session, const QStringList& tableFiles);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const { return active_; }

private:
    bool running() const; // this one, and not yet ended
    QPointer<Session> session_;
    quint64 serial_;
    bool active_ = true;
};

} // namespace pel::db
