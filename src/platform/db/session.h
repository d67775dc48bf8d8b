#pragma once
// The engine session (the old TSession): its name, network control folder (NetFileDir, where the
// lock registry lives, shared by every process that uses the same folder), private folder, its
// databases, and grouped transactions across the tables of its databases.
#include "platform/db/config.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace pel::db {

class Database;
class LockRegistry;
class TransactionGroup;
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
    QStringList aliasParams(const QString& alias) const;
    // "PATH" of an alias, a database of this session, or the name itself when it is a folder.
    QString resolveFolder(const QString& databaseName) const;
    // Table files (*.db, *.dbf) of a database, sorted.
    QStringList tableNames(const QString& databaseName) const;

    // Databases of this session.
    QList<Database*> databases() const;
    Database* findDatabase(const QString& databaseName) const;
    Database& openDatabase(const QString& databaseName); // finds or makes one and opens it
    void closeDatabase(Database& database);

    // A grouped transaction across the tables of this session: every Post until commit() is kept
    // back and committed together. The tables open when it starts (up to ten files) commit
    // atomically as one; a table beyond those commits right after them. It holds the write locks
    // of those tables until commit() or rollback(); other users wait (up to 20 s) meanwhile.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    TransactionGroup* transactionGroup() const; // nullptr outside a transaction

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
};

} // namespace pel::db
