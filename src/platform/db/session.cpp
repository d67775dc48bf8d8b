#include "platform/db/session.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/locks.h"
#include "platform/db/openregistry.h"
#include "platform/db/storage.h"
#include "platform/db/table.h"

#include <QDebug>
#include <QDir>
#include <QUuid>
#include <optional>
#include <unistd.h>

namespace pel::db {

Session::Session(const QString& sessionName, QObject* parent)
    : QObject(parent), name_(sessionName), ownerId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Session::~Session() {
    try {
        close();
    } catch (...) {
    }
}

Session& Session::defaultSession() {
    static Session* session = new Session(QStringLiteral("Default"));
    return *session;
}

void Session::setNetFileDir(const QString& folder) {
    if (folder == netFileDir_)
        return;
    if (locks_ && active_)
        throw EngineError(
            QStringLiteral("De netwerkmap kan alleen worden gewijzigd als de sessie gesloten is"));
    netFileDir_ = folder;
    locks_.reset();
}

void Session::setPrivateDir(const QString& folder) {
    privateDir_ = folder;
}

QString Session::netFolder() const {
    if (!netFileDir_.isEmpty())
        return netFileDir_;
    const QString configured = config().netDir();
    return configured.isEmpty() ? privateDir_ : configured;
}

void Session::open() {
    if (active_)
        return;
    for (const QString& dir : {netFolder(), privateDir_})
        if (!dir.isEmpty() && !QDir(dir).exists())
            throw EngineError(QStringLiteral("De map '%1' bestaat niet").arg(dir));
    active_ = true;
}

void Session::close() {
    emit closing();
    for (const auto& db : databases_)
        if (db)
            db->close();
    if (transaction_) {
        try {
            transaction_->rollback();
        } catch (const EngineError& e) {
            qWarning().noquote() << QStringLiteral("Sessie '%1': %2").arg(name_, e.message());
        }
        transaction_.reset();
    }
    heldLocks_.clear(); // the registry below releases every lock of the session
    locks_.reset();
    active_ = false;
}

EngineConfig& Session::config() const {
    return config_ ? *config_ : EngineConfig::instance();
}

QString Session::userName() const {
    return userName_.isEmpty() ? config().userName() : userName_;
}

QStringList Session::aliasNames() const {
    return config().aliasNames();
}

QString Session::resolveFolder(const QString& databaseName) const {
    const QString name = databaseName.trimmed();
    if (name.isEmpty())
        return QDir::currentPath();
    if (Database* db = findDatabase(name))
        return db->directory();
    if (config().hasAlias(name))
        return config().aliasPath(name);
    if (name.contains(u'/') || QDir(name).exists())
        return name;
    return {};
}

QStringList Session::tableNames(const QString& databaseName) const {
    const QString folder = resolveFolder(databaseName);
    if (folder.isEmpty() || !QDir(folder).exists())
        throw EngineError(QStringLiteral("Onbekende database of map: '%1'").arg(databaseName));
    QDir dir(folder);
    QStringList out;
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString suffix = QFileInfo(f).suffix().toLower();
        if (suffix == u"db" || suffix == u"dbf")
            out << f;
    }
    return out;
}

QList<Database*> Session::databases() const {
    QList<Database*> out;
    for (const auto& db : databases_)
        if (db)
            out << db.data();
    return out;
}

Database* Session::findDatabase(const QString& databaseName) const {
    for (const auto& db : databases_)
        if (db && db->databaseName().compare(databaseName.trimmed(), Qt::CaseInsensitive) == 0)
            return db.data();
    return nullptr;
}

void Session::registerDatabase(Database* database) {
    databases_.removeAll(nullptr);
    if (!databases_.contains(database))
        databases_.append(database);
}

void Session::unregisterDatabase(Database* database) {
    databases_.removeAll(database);
}

void Session::registerTable(Table* table) {
    tables_.removeAll(nullptr);
    if (!tables_.contains(table))
        tables_.append(table);
}

void Session::unregisterTable(Table* table) {
    tables_.removeAll(table);
}

void Session::startTransaction(const QStringList& tableFiles) {
    if (transaction_)
        throw EngineError(QStringLiteral("Er loopt al een transactie in sessie '%1'").arg(name_));
    QStringList files;
    for (const QString& file : tableFiles)
        if (const QString key = openregistry::key(file); !files.contains(key))
            files << key;
    QString anchor = netFileDir_.isEmpty() ? config().netDir() : netFileDir_;
    if (anchor.isEmpty() && !files.isEmpty())
        anchor = QFileInfo(files.first()).absolutePath();
    if (anchor.isEmpty())
        anchor = privateDir_;
    transaction_ = beginTransactionGroup(files, anchor);
    ++serial_;
    if (locks_)
        locks_->beginBatch();
}

void Session::startTransaction() {
    QStringList files;
    for (const auto& t : tables_)
        if (t && t->active() && canGroupTransactions(t->filePath()))
            files << t->filePath();
    startTransaction(files);
}

int Session::maxTransactionTables() {
    return transactionGroupLimit();
}

void Session::commit() {
    endTransaction(true);
}

void Session::rollback() {
    endTransaction(false);
}

void Session::endTransaction(bool commit) {
    if (!transaction_)
        throw EngineError(QStringLiteral("Er loopt geen transactie"));
    auto group = std::move(transaction_);
    auto refreshTables = [this] {
        for (const auto& t : tables_)
            if (t && t->active() && t->state() == DataSetState::Browse)
                t->refresh();
    };
    // The locks the group took are committed before its rows become visible, so they keep covering
    // those rows until the group is done; locks the registry lost undo the group.
    std::optional<EngineError> lost;
    if (locks_) {
        try {
            locks_->endBatch();
        } catch (const EngineError& e) {
            if (commit)
                lost = e;
            else
                qWarning().noquote() << e.message();
            commit = false;
        }
    }
    try {
        commit ? group->commit() : group->rollback();
    } catch (const EngineError&) {
        group.reset();
        releaseHeldLocks();
        try {
            refreshTables(); // they show rows that are gone again
        } catch (const EngineError& e) {
            qWarning().noquote() << e.message();
        }
        throw;
    }
    group.reset();
    releaseHeldLocks();
    if (!commit)
        refreshTables();
    if (lost)
        throw *lost;
}

const Session::HeldLocks* Session::heldFor(const QString& table) const {
    for (const HeldLocks& h : heldLocks_)
        if (h.table.constData() == table.constData())
            return &h;
    for (const HeldLocks& h : heldLocks_)
        if (h.table == table)
            return &h;
    return nullptr;
}

Session::HeldLocks* Session::heldFor(const QString& table) {
    return const_cast<HeldLocks*>(std::as_const(*this).heldFor(table));
}

void Session::holdRecordLock(const QString& table, qint64 record, const QString& label) {
    HeldLocks* held = heldFor(table);
    if (!held)
        held = &heldLocks_.emplaceBack(HeldLocks{table, label, {}});
    held->label = label;
    held->records.insert(record);
}

bool Session::holdsRecordLock(const QString& table, qint64 record) const {
    const HeldLocks* held = heldFor(table);
    return held && held->records.contains(record);
}

void Session::releaseHeldLocks() {
    const QList<HeldLocks> held = std::exchange(heldLocks_, {});
    if (held.isEmpty() || !locks_)
        return;
    QHash<QString, QSet<qint64>> records;
    for (const HeldLocks& h : held)
        records.insert(h.table, h.records);
    try {
        locks_->unlockRecords(records);
    } catch (const EngineError& e) {
        // The locks go at the latest when the session ends.
        qWarning().noquote() << QStringLiteral("Tabel '%1': %2").arg(held.first().label, e.message());
    }
}

bool Session::inTransaction() const {
    return transaction_ != nullptr;
}

TransactionGroup* Session::transactionGroup() const {
    return transaction_.get();
}

LockRegistry& Session::locks() {
    if (!locks_) {
        QString folder = netFolder();
        if (folder.isEmpty()) {
            // No shared folder given: a registry of this user's own processes only.
            folder = QDir::temp().filePath(QStringLiteral("pelmora-locks-%1").arg(::getuid()));
            QDir().mkpath(folder);
        }
        locks_ = std::make_unique<LockRegistry>(folder, ownerId_, userName());
        if (transaction_)
            locks_->beginBatch();
    }
    return *locks_;
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Session& session, const QStringList& tableFiles) : session_(&session) {
    session.startTransaction(tableFiles);
    serial_ = session.transactionSerial();
}

bool Transaction::running() const {
    return active_ && session_ && session_->inTransaction() && session_->transactionSerial() == serial_;
}

Transaction::~Transaction() {
    if (!running())
        return;
    try {
        session_->rollback();
    } catch (const EngineError& e) {
        qWarning().noquote() << QStringLiteral("Sessie '%1': %2").arg(session_->sessionName(), e.message());
    }
}

void Transaction::commit() {
    if (!running())
        throw EngineError(QStringLiteral("Er loopt geen transactie"));
    active_ = false;
    session_->commit();
}

void Transaction::rollback() {
    if (!running())
        throw EngineError(QStringLiteral("Er loopt geen transactie"));
    active_ = false;
    session_->rollback();
}

} // namespace pel::db
