#pragma once
// The lock registry of a network control folder (the session's NetFileDir): record locks taken by
// Edit, table opens (shared or exclusive) and named holds, shared by every process that uses the folder.
//
// It is a small SQLite file "PELMORA.LCK" in the folder. Each process holds an flock on its own
// liveness file "PELMORA-<token>.LIV" for as long as it lives; a lock whose process no longer
// holds its liveness file (it died or its machine went away) is dropped by the next process that
// meets it. Owners are sessions: two sessions of one process exclude each other like two users.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace pel::db {

class LockRegistry {
public:
    LockRegistry(const QString& folder, const QString& ownerId, const QString& userName);
    ~LockRegistry(); // releases every lock of this owner
    LockRegistry(const LockRegistry&) = delete;
    LockRegistry& operator=(const LockRegistry&) = delete;

    const QString& folder() const { return folder_; }

    // The registry's files in a folder, for a monitor that shows them without taking part: the
    // registry file itself, and the liveness files of the processes that use the folder now.
    static QString registryFile(const QString& folder);
    static QStringList livenessFiles(const QString& folder);
    // Whether the process of a token uses the folder now (holds its liveness file there); this
    // process always does. A file that cannot be tested counts as held.
    static bool processUsesFolder(const QString& folder, const QString& token);
    // The tokens of the other processes, of any machine, that use the folder now.
    static QStringList otherProcesses(const QString& folder);

    // table: the table's file path (as the key); label: its name for messages.
    void lockRecord(const QString& table, qint64 record, const QString& label); // throws RecordLocked
    void unlockRecord(const QString& table, qint64 record);
    void openTable(const QString& table, bool exclusive, const QString& label); // throws TableBusy
    void closeTable(const QString& table);
    // Throws TableBusy when any session (this one too, unless includeSelf is false) has the table open.
    void checkUnused(const QString& table, const QString& label, bool includeSelf = true);
    // A named hold (a run on a company, for one): one holder at a time among all sessions of all
    // processes that use the folder, this session included, so a second take by the holder is
    // refused too. False, and nothing taken, while a live session holds it (its user in *holder).
    // It goes with releaseName, releaseAll (the session's close) or the death of its process.
    bool holdName(const QString& name, QString* holder = nullptr);
    void releaseName(const QString& name);
    void releaseAll();
    // Record locks the session held until its grouped transaction ended, released at once.
    void unlockRecords(const QHash<QString, QSet<qint64>>& records); // per table

    // Inside a grouped transaction the registry gathers its changes into one registry transaction
    // instead of one per lock: committed once it is a few milliseconds old, when another session of
    // this process needs the registry, and by endBatch at the latest. While it is open, other
    // processes that change the registry wait for it (they read it freely). A batch reads the record
    // locks of a table once and keeps them while no other connection has changed the registry (see
    // KnownLocks); its new record locks are written together just before the batch commits, which is
    // when other processes can first see them in any case, as one set per table (runs of records)
    // that every test of a record lock consults as it does the single locks.
    void beginBatch();
    // Commits what the batch holds and ends it; throws when the registry dropped part of it (an
    // error inside the registry rolled the batch back), so the caller can undo what the locks covered.
    void endBatch();

private:
    void begin();
    void commit();
    void rollback();
    void flushBatch();
    friend class BatchFlusher;
    bool flushIfAged(); // false: no batch open any more
    sqlite3_stmt* statement(const QByteArray& sql);
    // The user of the first live conflicting lock, or empty; dead owners' locks are removed.
    QString conflict(const QString& table, qint64 record, const QString& kinds, bool includeSelf);
    bool ownerAlive(const QString& token);
    void exec(const QString& sql);
    void dropDeadOwner(const QString& token);

    // The record locks of one table as the registry held them when a batch read them, kept up to
    // date with this owner's own changes. Other owners' locks are known only while no other
    // connection has committed to the registry since (PRAGMA data_version, tested whenever a batch
    // begins its registry transaction): while that transaction is open, nobody else can change the
    // registry. A record another owner is known to hold is tested against the registry itself.
    struct KnownLocks {
        QByteArray table;          // the table's key as bound
        QSet<qint64> mine;         // this owner's record locks, the pending ones among them
        QHash<qint64, int> others; // other owners' (live or dead), with their number of rows
        QList<qint64> pending;     // taken in the open batch, not yet written
    };
    KnownLocks* knownLocks(const QString& table); // inside an open batch; loads the table's locks
    void noteMine(const QString& table, qint64 record, bool held);
    void writePending(); // before anything that reads or removes this owner's record locks
    void removeFromSets(const QString& table, const QSet<qint64>& records); // this owner's written sets
    void forgetKnown() { known_.clear(); } // pending locks too: write them first where they count
    qint64 dataVersion();

    QString folder_;
    QString owner_;
    QString user_;
    QByteArray ownerBound_; // owner_, processToken() and user_ in UTF-8, as bound
    QByteArray tokenBound_;
    QByteArray userBound_;
    sqlite3* db_ = nullptr;
    QHash<QByteArray, sqlite3_stmt*> statements_;
    QHash<QString, KnownLocks> known_;
    qint64 knownVersion_ = -1; // the registry's data_version that known_ belongs to

    bool batching_ = false;
    bool batchOpen_ = false;
    bool batchLost_ = false;
    qint64 batchStarted_ = 0;    // steady clock, ms
    std::recursive_mutex mutex_; // a change of the registry against the batch flusher
};

// The token of this process, as written in its liveness file name: "<host>-<pid>-<id>".
QString processToken();
// The machine's name in a token.
QString hostOfToken(const QString& token);

// This process uses a folder while it lives, without a registry there: its liveness file in the
// folder is held (shared with the registries of the process that use the folder too).
class FolderUse {
public:
    explicit FolderUse(const QString& folder); // throws EngineError when the folder cannot take it
    ~FolderUse();
    FolderUse(const FolderUse&) = delete;
    FolderUse& operator=(const FolderUse&) = delete;

private:
    QString folder_;
};

} // namespace pel::db
