#include "platform/db/locks.h"

#include "platform/db/errors.h"

#include "platform/db/busywait.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pel::db {

namespace {

// A batch is committed at the first change after it is this old.
constexpr qint64 kBatchMs = 10;

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Commits the batches of this process once they are old enough, also while their sessions are busy
// elsewhere or idle inside a grouped transaction, so that other processes never wait long for the
// registry. It only tries a registry's own lock: a registry in the middle of a change is passed by.
class BatchFlusher {
public:
    static BatchFlusher& instance() {
        static BatchFlusher* flusher = new BatchFlusher; // its thread may outlive the statics
        return *flusher;
    }
    void add(LockRegistry* r) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_.contains(r))
            open_.append(r);
        if (!running_) {
            running_ = true;
            std::thread([this] { run(); }).detach();
        }
        wake_.notify_one();
    }
    void remove(LockRegistry* r) {
        std::lock_guard<std::mutex> lock(mutex_);
        open_.removeAll(r);
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (open_.isEmpty())
                wake_.wait(lock);
            else
                wake_.wait_for(lock, std::chrono::milliseconds(kBatchMs / 2 + 1));
            for (qsizetype i = open_.size() - 1; i >= 0; --i)
                if (!open_[i]->flushIfAged())
                    open_.removeAt(i);
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    QList<LockRegistry*> open_;
    bool running_ = false;
};

namespace {

const QString livenessPrefix = QStringLiteral("PELMORA-");
const QString livenessSuffix = QStringLiteral(".LIV");

QString livenessFile(const QString& folder, const QString& token) {
    return QDir(folder).filePath(livenessPrefix + token + livenessSuffix);
}

bool sameFile(int fd, const QByteArray& path) {
    struct stat open;
    struct stat named;
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// This process's liveness files, one per folder, held while a registry of the process uses the
// folder and removed when the last one closes or the process ends normally, so that a clean exit
// leaves none behind.
class LivenessFiles {
public:
    static LivenessFiles& instance() {
        // Never destroyed: registries of static sessions may close after the exit clean-up ran.
        static LivenessFiles* files = [] {
            auto* f = new LivenessFiles;
            std::atexit([] { instance().removeAll(); });
            return f;
        }();
        return *files;
    }

    void acquire(const QString& given) {
        const QString folder = key(given);
        QMutexLocker lock(&mutex_);
        if (auto it = held_.find(folder); it != held_.end()) {
            ++it->users;
            return;
        }
        const QByteArray path = QFile::encodeName(livenessFile(folder, processToken()));
        // Another process that tests the file holds its flock for a moment, and may remove a file
        // it found free just before this one re-made it: try again until the file is ours.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                break;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path)) {
                held_.insert(folder, Held{fd, 1});
                return;
            }
            ::close(fd);
            QThread::msleep(2);
        }
        throw EngineError(
            QStringLiteral("De netwerkmap '%1' kan niet worden gebruikt voor vergrendelingen").arg(folder));
    }

    void release(const QString& given) {
        const QString folder = key(given);
        QMutexLocker lock(&mutex_);
        auto it = held_.find(folder);
        if (it == held_.end() || --it->users > 0)
            return;
        remove(folder, it->fd);
        held_.erase(it);
    }

private:
    struct Held {
        int fd;
        int users;
    };

    // One file per folder however the folder is spelled.
    static QString key(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

    void removeAll() {
        QMutexLocker lock(&mutex_);
        for (auto it = held_.cbegin(); it != held_.cend(); ++it)
            remove(it.key(), it->fd);
        held_.clear();
    }

    // Unlinked before the flock goes, so no other process takes a file that is being removed for
    // that of a dead process.
    static void remove(const QString& folder, int fd) {
        ::unlink(QFile::encodeName(livenessFile(folder, processToken())).constData());
        ::close(fd);
    }

    QMutex mutex_;
    QHash<QString, Held> held_;
};

[[noreturn]] void registryFailure(sqlite3* db, const QString& folder) {
    throw EngineError(QStringLiteral("Fout in het vergrendelbestand in '%1': %2")
                          .arg(folder, QString::fromUtf8(sqlite3_errmsg(db))));
}

// One use of a prepared statement of the registry; a failed step raises.
struct Stmt {
    sqlite3* db;
    const QString& folder;
    sqlite3_stmt* st;
    Stmt(sqlite3* db, const QString& folder, sqlite3_stmt* st) : db(db), folder(folder), st(st) {}
    ~Stmt() { done(); }
    void done() { // finished with: another statement may run
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& bind(int i, const QString& s) {
        const QByteArray b = s.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bind(int i, const QByteArray& b) { // b outlives the statement's use
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_STATIC);
        return *this;
    }
    Stmt& bind(int i, qint64 n) {
        sqlite3_bind_int64(st, i, n);
        return *this;
    }
    bool step() { // true: a row
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            registryFailure(db, folder);
        return rc == SQLITE_ROW;
    }
    QString text(int c) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    }
};

// The user of the first live holder among a query's lock rows (owner, token, user), or empty; the
// rows of `self` (when given) are passed over and reported in mine, and the locks of each dead
// process met on the way are dropped once the query is done.
template <typename Alive, typename Drop>
QString liveHolder(Stmt& st, const QString* self, bool* mine, const Alive& alive, const Drop& drop) {
    QStringList dead;
    QString holder;
    while (st.step()) {
        if (self && st.text(0) == *self) {
            *mine = true;
            continue;
        }
        const QString token = st.text(1);
        if (dead.contains(token))
            continue;
        if (alive(token)) {
            holder = st.text(2);
            break;
        }
        dead << token;
    }
    st.done();
    for (const QString& token : dead)
        drop(token);
    return holder;
}

const char* const kInsertRecordLock =
    "INSERT INTO locks (tbl, rec, kind, owner, token, user) VALUES (?,?,'R',?,?,?)";

// A set of record locks as it is stored: runs of consecutive records, each as its first and last
// record, 64-bit little-endian, in ascending order.
QByteArray encodeRuns(QList<qint64> records) {
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    QByteArray runs;
    auto put = [&runs](qint64 first, qint64 last) {
        const qint64 pair[2] = {qToLittleEndian(first), qToLittleEndian(last)};
        runs.append(reinterpret_cast<const char*>(pair), sizeof pair);
    };
    for (qsizetype i = 0; i < records.size();) {
        qsizetype j = i;
        while (j + 1 < records.size() && records[j + 1] == records[j] + 1)
            ++j;
        put(records[i], records[j]);
        i = j + 1;
    }
    return runs;
}

// The runs of a stored set, as (first, last) pairs; a blob of another length is read as far as it holds
// pairs.
struct Runs {
    const uchar* data;
    qsizetype count;
    Runs(const void* blob, qsizetype bytes) : data(static_cast<const uchar*>(blob)), count(bytes / 16) {}
    qint64 first(qsizetype i) const { return qFromLittleEndian<qint64>(data + 16 * i); }
    qint64 last(qsizetype i) const { return qFromLittleEndian<qint64>(data + 16 * i + 8); }
    bool contains(qint64 record) const {
        qsizetype lo = 0, hi = count;
        while (lo < hi) { // the first run that ends at or after the record
            const qsizetype mid = (lo + hi) / 2;
            if (last(mid) < record)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < count && first(lo) <= record;
    }
    template <typename F> void forEach(const F& f) const {
        for (qsizetype i = 0; i < count; ++i)
            for (qint64 r = first(i), end = last(i); r <= end; ++r)
                f(r);
    }
};

// SQL: lockset_has(recs, record), whether a stored set holds the record.
void locksetHas(sqlite3_context* context, int, sqlite3_value** args) {
    const Runs runs(sqlite3_value_blob(args[0]), sqlite3_value_bytes(args[0]));
    sqlite3_result_int(context, runs.contains(sqlite3_value_int64(args[1])) ? 1 : 0);
}

} // namespace

QString LockRegistry::registryFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("PELMORA.LCK"));
}

QStringList LockRegistry::livenessFiles(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({livenessPrefix + QLatin1Char('*') + livenessSuffix}, QDir::Files))
        files << dir.filePath(name);
    return files;
}

QString processToken() {
    static const QString token = QStringLiteral("%1-%2-%3")
                                     .arg(QSysInfo::machineHostName().left(20))
                                     .arg(::getpid())
                                     .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    return token;
}

QString hostOfToken(const QString& token) {
    return token.section(u'-', 0, -3);
}

FolderUse::FolderUse(const QString& folder) : folder_(folder) {
    LivenessFiles::instance().acquire(folder_);
}

FolderUse::~FolderUse() {
    LivenessFiles::instance().release(folder_);
}

LockRegistry::LockRegistry(const QString& folder, const QString& ownerId, const QString& userName)
    : folder_(folder), owner_(ownerId), user_(userName), ownerBound_(ownerId.toUtf8()),
      tokenBound_(processToken().toUtf8()), userBound_(userName.toUtf8()) {
    if (!QDir(folder).exists())
        throw EngineError(QStringLiteral("De netwerkmap '%1' bestaat niet").arg(folder));
    LivenessFiles::instance().acquire(folder_);
    // From here on a failure must give the liveness file back.
    auto guard = qScopeGuard([this] { LivenessFiles::instance().release(folder_); });
    const QString file = registryFile(folder);
    // Locks mean nothing after a crash of the machine, so the registry skips fsync; a registry that
    // such a crash damaged is simply made anew.
    for (int attempt = 0;; ++attempt) {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw EngineError(
                QStringLiteral("Het vergrendelbestand in '%1' kan niet worden geopend").arg(folder));
        }
        installBusyWait(db_);
        try {
            sqlite3_create_function(db_, "lockset_has", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    locksetHas, nullptr, nullptr);
            // Record locks one per row, and those a grouped transaction took as sets (lockSets).
            exec(QStringLiteral(
                "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF;"
                "CREATE TABLE IF NOT EXISTS locks (tbl TEXT NOT NULL, rec INTEGER NOT NULL, kind TEXT "
                "NOT NULL, owner TEXT NOT NULL, token TEXT NOT NULL, user TEXT NOT NULL);"
                "CREATE INDEX IF NOT EXISTS locks_tbl ON locks (tbl, rec);"
                "CREATE TABLE IF NOT EXISTS lockSets (tbl TEXT NOT NULL, owner TEXT NOT NULL, token TEXT "
                "NOT NULL, user TEXT NOT NULL, recs BLOB NOT NULL);"
                "CREATE INDEX IF NOT EXISTS lockSets_tbl ON lockSets (tbl, owner)"));
            Stmt check(db_, folder_, statement("SELECT count(*) FROM locks"));
            if (!check.step())
                throw EngineError(QStringLiteral("Het vergrendelbestand in '%1' is beschadigd").arg(folder));
            // Every user of the folder (sharing its group) writes the registry.
            QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup |
                                            QFileDevice::WriteGroup);
            guard.dismiss();
            return;
        } catch (const EngineError&) {
            const int code = sqlite3_errcode(db_) & 0xff;
            for (sqlite3_stmt* st : std::as_const(statements_))
                sqlite3_finalize(st);
            statements_.clear();
            sqlite3_close(db_);
            db_ = nullptr;
            if (attempt > 0 || (code != SQLITE_CORRUPT && code != SQLITE_NOTADB))
                throw;
            QFile::remove(file);
            QFile::remove(file + QStringLiteral("-journal"));
        }
    }
}

LockRegistry::~LockRegistry() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    try {
        batching_ = false;
        releaseAll();
        flushBatch();
    } catch (const EngineError& e) {
        // Not fatal: the locks of this owner name its process, whose liveness file goes below.
        qWarning().noquote() << e.message();
    }
    BatchFlusher::instance().remove(this);
    for (sqlite3_stmt* st : std::as_const(statements_))
        sqlite3_finalize(st);
    sqlite3_close_v2(db_);
    LivenessFiles::instance().release(folder_);
}

void LockRegistry::exec(const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throw EngineError(QStringLiteral("Fout in het vergrendelbestand in '%1': %2").arg(folder_, msg));
}

sqlite3_stmt* LockRegistry::statement(const QByteArray& sql) {
    if (sqlite3_stmt* st = statements_.value(sql))
        return st;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK)
        registryFailure(db_, folder_);
    statements_.insert(sql, st);
    return st;
}

void LockRegistry::begin() {
    if (!batching_) {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    if (!batchOpen_) {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        batchOpen_ = true;
        batchStarted_ = nowMs();
        BatchFlusher::instance().add(this);
        // What the batch knew of other owners' locks holds only while no other connection committed.
        if (const qint64 version = dataVersion(); version != knownVersion_) {
            forgetKnown();
            knownVersion_ = version;
        }
    }
    // No savepoint per change: a change that fails leaves at most the removal of dead owners'
    // locks behind, which stands on its own.
}

void LockRegistry::commit() {
    if (!batchOpen_) {
        exec(QStringLiteral("COMMIT"));
        return;
    }
    if (nowMs() - batchStarted_ >= kBatchMs)
        flushBatch();
}

void LockRegistry::flushBatch() {
    if (!batchOpen_)
        return;
    batchOpen_ = false;
    try {
        writePending();
        exec(QStringLiteral("COMMIT"));
    } catch (const EngineError&) {
        batchLost_ = true;
        forgetKnown();
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool LockRegistry::flushIfAged() {
    std::unique_lock<std::recursive_mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock())
        return true; // busy with a change: next time
    if (batchOpen_ && nowMs() - batchStarted_ >= kBatchMs) {
        try {
            flushBatch();
        } catch (const EngineError& e) {
            qWarning().noquote() << e.message(); // the batch's session hears of it at its end
        }
    }
    return batchOpen_;
}

void LockRegistry::beginBatch() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    batching_ = true;
    forgetKnown();
}

void LockRegistry::endBatch() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    batching_ = false;
    flushBatch();
    if (std::exchange(batchLost_, false))
        throw EngineError(
            QStringLiteral("De vergrendelingen in '%1' zijn tijdens de transactie verloren gegaan")
                .arg(folder_));
}

void LockRegistry::rollback() {
    if (batchOpen_) {
        if (sqlite3_get_autocommit(db_)) {
            // SQLite ended the whole batch: the locks taken in it are gone.
            batchOpen_ = false;
            batchLost_ = true;
            forgetKnown();
            return;
        }
        return;
    }
    if (sqlite3_get_autocommit(db_))
        return; // SQLite ended it already
    char* err = nullptr;
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, &err) != SQLITE_OK)
        qWarning().noquote() << QStringLiteral("Fout in het vergrendelbestand in '%1': %2")
                                    .arg(folder_, QString::fromUtf8(err ? err : ""));
    sqlite3_free(err);
}

bool LockRegistry::ownerAlive(const QString& token) {
    return processUsesFolder(folder_, token);
}

bool LockRegistry::processUsesFolder(const QString& folder, const QString& token) {
    if (token == processToken())
        return true;
    const QString file = livenessFile(folder, token);
    const QByteArray path = QFile::encodeName(file);
    // flock works on a descriptor opened for reading, so another OS user's file can be tested too.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // a file we may not read is no proof that its process died
    const bool alive = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    // Its process may have removed the file and made a new one meanwhile: that one stays.
    if (!alive && sameFile(fd, path)) {
        ::unlink(path.constData());
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return alive;
}

QStringList LockRegistry::otherProcesses(const QString& folder) {
    QStringList tokens;
    for (const QString& file : livenessFiles(folder)) {
        const QString name = QFileInfo(file).fileName();
        const QString token = name.mid(livenessPrefix.size(), name.size() - livenessPrefix.size() - livenessSuffix.size());
        if (token != processToken() && processUsesFolder(folder, token))
            tokens << token;
    }
    return tokens;
}

QString LockRegistry::conflict(const QString& table, qint64 record, const QString& kinds, bool includeSelf) {
    const QString sql =
        QStringLiteral("SELECT owner, token, user FROM locks WHERE tbl=? AND rec=? AND kind IN (%1)%2")
            .arg(kinds, includeSelf ? QString() : QStringLiteral(" AND owner<>?"));
    Stmt st(db_, folder_, statement(sql.toUtf8()));
    st.bind(1, table).bind(2, record);
    if (!includeSelf)
        st.bind(3, owner_);
    return liveHolder(
        st, nullptr, nullptr, [this](const QString& t) { return ownerAlive(t); },
        [this](const QString& t) { dropDeadOwner(t); });
}

void LockRegistry::dropDeadOwner(const QString& token) {
    Stmt(db_, folder_, statement("DELETE FROM locks WHERE token=?")).bind(1, token).step();
    Stmt(db_, folder_, statement("DELETE FROM lockSets WHERE token=?")).bind(1, token).step();
    writePending();
    forgetKnown(); // other owners' locks went
}

void LockRegistry::writePending() {
    for (auto it = known_.begin(); it != known_.end(); ++it) {
        if (it->pending.isEmpty())
            continue;
        // One row for all of them: a group takes thousands, mostly runs of consecutive records.
        const QByteArray runs = encodeRuns(it->pending);
        Stmt ins(db_, folder_,
                 statement("INSERT INTO lockSets (tbl, owner, token, user, recs) VALUES (?,?,?,?,?)"));
        ins.bind(1, it->table).bind(2, ownerBound_).bind(3, tokenBound_).bind(4, userBound_);
        sqlite3_bind_blob(ins.st, 5, runs.constData(), int(runs.size()), SQLITE_STATIC);
        ins.step();
        it->pending.clear();
    }
}

qint64 LockRegistry::dataVersion() {
    Stmt st(db_, folder_, statement("PRAGMA data_version"));
    return st.step() ? sqlite3_column_int64(st.st, 0) : -1;
}

LockRegistry::KnownLocks* LockRegistry::knownLocks(const QString& table) {
    if (auto it = known_.find(table); it != known_.end())
        return &*it;
    KnownLocks known;
    known.table = table.toUtf8();
    Stmt st(db_, folder_, statement("SELECT rec, owner FROM locks WHERE tbl=? AND kind='R'"));
    st.bind(1, known.table);
    while (st.step()) {
        const qint64 record = sqlite3_column_int64(st.st, 0);
        const QByteArrayView owner(reinterpret_cast<const char*>(sqlite3_column_text(st.st, 1)),
                                   sqlite3_column_bytes(st.st, 1));
        if (owner == ownerBound_)
            known.mine.insert(record);
        else
            ++known.others[record];
    }
    st.done();
    Stmt sets(db_, folder_, statement("SELECT recs, owner FROM lockSets WHERE tbl=?"));
    sets.bind(1, known.table);
    while (sets.step()) {
        const Runs runs(sqlite3_column_blob(sets.st, 0), sqlite3_column_bytes(sets.st, 0));
        const QByteArrayView owner(reinterpret_cast<const char*>(sqlite3_column_text(sets.st, 1)),
                                   sqlite3_column_bytes(sets.st, 1));
        if (owner == ownerBound_)
            runs.forEach([&](qint64 r) { known.mine.insert(r); });
        else
            runs.forEach([&](qint64 r) { ++known.others[r]; });
    }
    return &*known_.insert(table, std::move(known));
}

void LockRegistry::noteMine(const QString& table, qint64 record, bool held) {
    if (auto it = known_.find(table); it != known_.end()) {
        if (held)
            it->mine.insert(record);
        else
            it->mine.remove(record);
    }
}

void LockRegistry::lockRecord(const QString& table, qint64 record, const QString& label) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    begin();
    try {
        // In a batch, a record that no other owner is known to hold needs no read of the registry.
        if (KnownLocks* known = batchOpen_ ? knownLocks(table) : nullptr;
            known && !known->others.contains(record)) {
            if (!known->mine.contains(record)) {
                known->pending.append(record);
                known->mine.insert(record);
            }
            commit();
            return;
        }
        // The record's locks in one read: a live other owner's refuses it, dead owners' go, and
        // one of this owner's own makes a new one needless.
        writePending();
        bool mine = false;
        Stmt st(db_, folder_,
                statement("SELECT owner, token, user FROM locks WHERE tbl=?1 AND rec=?2 AND kind='R' "
                          "UNION ALL SELECT owner, token, user FROM lockSets WHERE tbl=?1 AND "
                          "lockset_has(recs, ?2)"));
        st.bind(1, table).bind(2, record);
        const QString holder = liveHolder(
            st, &owner_, &mine, [this](const QString& t) { return ownerAlive(t); },
            [this](const QString& t) { dropDeadOwner(t); });
        if (!holder.isEmpty())
            throw RecordLocked(label, holder);
        if (!mine) {
            Stmt ins(db_, folder_, statement(kInsertRecordLock));
            ins.bind(1, table)
                .bind(2, record)
                .bind(3, ownerBound_)
                .bind(4, tokenBound_)
                .bind(5, userBound_)
                .step();
        }
        noteMine(table, record, true);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

void LockRegistry::unlockRecord(const QString& table, qint64 record) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    writePending();
    Stmt del(db_, folder_, statement("DELETE FROM locks WHERE tbl=? AND rec=? AND kind='R' AND owner=?"));
    del.bind(1, table).bind(2, record).bind(3, owner_).step();
    del.done();
    removeFromSets(table, {record});
    noteMine(table, record, false);
}

void LockRegistry::removeFromSets(const QString& table, const QSet<qint64>& records) {
    QList<QPair<qint64, QList<qint64>>> changed; // a set's row and what stays of it
    {
        Stmt st(db_, folder_, statement("SELECT rowid, recs FROM lockSets WHERE tbl=? AND owner=?"));
        st.bind(1, table).bind(2, owner_);
        while (st.step()) {
            const Runs runs(sqlite3_column_blob(st.st, 1), sqlite3_column_bytes(st.st, 1));
            QList<qint64> kept;
            bool removed = false;
            runs.forEach([&](qint64 r) {
                if (records.contains(r))
                    removed = true;
                else
                    kept.append(r);
            });
            if (removed)
                changed.append({sqlite3_column_int64(st.st, 0), kept});
        }
    }
    for (const auto& [row, kept] : changed) {
        if (kept.isEmpty()) {
            Stmt(db_, folder_, statement("DELETE FROM lockSets WHERE rowid=?")).bind(1, row).step();
            continue;
        }
        const QByteArray runs = encodeRuns(kept);
        Stmt up(db_, folder_, statement("UPDATE lockSets SET recs=? WHERE rowid=?"));
        sqlite3_bind_blob(up.st, 1, runs.constData(), int(runs.size()), SQLITE_STATIC);
        up.bind(2, row).step();
    }
}

void LockRegistry::openTable(const QString& table, bool exclusive, const QString& label) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    begin();
    try {
        const QString holder =
            conflict(table, 0, exclusive ? QStringLiteral("'S','X'") : QStringLiteral("'X'"), false);
        if (!holder.isEmpty())
            throw TableBusy(label, holder);
        Stmt ins(db_, folder_,
                 statement("INSERT INTO locks (tbl, rec, kind, owner, token, user) VALUES (?,0,?,?,?,?)"));
        ins.bind(1, table)
            .bind(2, exclusive ? QStringLiteral("X") : QStringLiteral("S"))
            .bind(3, owner_)
            .bind(4, processToken())
            .bind(5, user_)
            .step();
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

void LockRegistry::closeTable(const QString& table) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Stmt del(db_, folder_,
             statement(
                 "DELETE FROM locks WHERE rowid = (SELECT rowid FROM locks WHERE tbl=? AND rec=0 AND kind IN "
                 "('S','X') AND owner=? LIMIT 1)"));
    del.bind(1, table).bind(2, owner_).step();
}

void LockRegistry::checkUnused(const QString& table, const QString& label, bool includeSelf) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const QString holder = conflict(table, 0, QStringLiteral("'S','X'"), includeSelf);
    if (!holder.isEmpty())
        throw TableBusy(label, holder);
}

bool LockRegistry::holdName(const QString& name, QString* holder) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    begin();
    try {
        const QString user = conflict(name, 0, QStringLiteral("'N'"), true);
        if (user.isEmpty()) {
            Stmt ins(
                db_, folder_,
                statement("INSERT INTO locks (tbl, rec, kind, owner, token, user) VALUES (?,0,'N',?,?,?)"));
            ins.bind(1, name).bind(2, owner_).bind(3, processToken()).bind(4, user_).step();
        }
        commit();
        if (holder)
            *holder = user;
        return user.isEmpty();
    } catch (...) {
        rollback();
        throw;
    }
}

void LockRegistry::releaseName(const QString& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Stmt del(db_, folder_, statement("DELETE FROM locks WHERE tbl=? AND kind='N' AND owner=?"));
    del.bind(1, name).bind(2, owner_).step();
}

void LockRegistry::releaseAll() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Stmt del(db_, folder_, statement("DELETE FROM locks WHERE owner=?"));
    del.bind(1, owner_).step();
    Stmt sets(db_, folder_, statement("DELETE FROM lockSets WHERE owner=?"));
    sets.bind(1, owner_).step();
    forgetKnown(); // with the locks not yet written: they were the owner's too
}

void LockRegistry::unlockRecords(const QHash<QString, QSet<qint64>>& byTable) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (byTable.isEmpty())
        return;
    begin();
    try {
        writePending();
        for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
            const QString& table = it.key();
            // When these are all of the owner's record locks on the table, one statement removes them.
            const auto known = known_.find(table);
            bool all = it->size() > 8;
            if (all && known != known_.end()) {
                for (auto r = known->mine.cbegin(); all && r != known->mine.cend(); ++r)
                    all = it->contains(*r);
            } else if (all) {
                Stmt held(db_, folder_,
                          statement("SELECT rec FROM locks WHERE tbl=? AND kind='R' AND owner=?"));
                held.bind(1, table).bind(2, owner_);
                while (all && held.step())
                    all = it->contains(sqlite3_column_int64(held.st, 0));
                held.done();
                Stmt sets(db_, folder_, statement("SELECT recs FROM lockSets WHERE tbl=? AND owner=?"));
                sets.bind(1, table).bind(2, owner_);
                while (all && sets.step())
                    Runs(sqlite3_column_blob(sets.st, 0), sqlite3_column_bytes(sets.st, 0))
                        .forEach([&](qint64 r) { all = all && it->contains(r); });
            }
            if (all) {
                Stmt del(db_, folder_, statement("DELETE FROM locks WHERE tbl=? AND kind='R' AND owner=?"));
                del.bind(1, table).bind(2, owner_).step();
                del.done();
                Stmt sets(db_, folder_, statement("DELETE FROM lockSets WHERE tbl=? AND owner=?"));
                sets.bind(1, table).bind(2, owner_).step();
                if (known != known_.end())
                    known->mine.clear();
                continue;
            }
            for (qint64 record : *it) {
                Stmt del(db_, folder_,
                         statement("DELETE FROM locks WHERE tbl=? AND rec=? AND kind='R' AND owner=?"));
                del.bind(1, table).bind(2, record).bind(3, owner_).step();
                if (known != known_.end())
                    known->mine.remove(record);
            }
            removeFromSets(table, *it);
        }
        commit();
        if (!batching_)
            forgetKnown(); // the group is over: the next one reads the registry afresh
    } catch (...) {
        rollback();
        throw;
    }
}

} // namespace pel::db
