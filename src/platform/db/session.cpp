#include "platform/db/session.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/locks.h"
#include "platform/db/sqlitestorage.h"
#include "platform/db/table.h"

#include <QDir>
#include <QUuid>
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
        } catch (...) {
        }
        transaction_.reset();
    }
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

QStringList Session::aliasParams(const QString& alias) const {
    return config().aliasParams(alias);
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

Database& Session::openDatabase(const QString& databaseName) {
    Database* db = findDatabase(databaseName);
    if (!db) {
        db = new Database(this, this);
        db->setDatabaseName(databaseName);
        if (config().hasAlias(databaseName))
            db->setAliasName(databaseName);
    }
    db->open();
    return *db;
}

void Session::closeDatabase(Database& database) {
    database.close();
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

void Session::startTransaction() {
    if (transaction_)
        throw EngineError(QStringLiteral("Er loopt al een transactie in sessie '%1'").arg(name_));
    QString anchor = netFileDir_.isEmpty() ? config().netDir() : netFileDir_;
    if (anchor.isEmpty())
        for (const auto& t : tables_)
            if (t && t->active()) {
                anchor = QFileInfo(t->filePath()).absolutePath();
                break;
            }
    if (anchor.isEmpty())
        anchor = privateDir_;
    auto group = std::make_unique<TransactionGroup>(anchor);
    transaction_ = std::move(group);
    try {
        for (const auto& t : tables_)
            if (t && t->active())
                t->attachToTransaction(*transaction_);
        transaction_->begin();
    } catch (...) {
        transaction_.reset();
        throw;
    }
}

void Session::commit() {
    if (!transaction_)
        throw EngineError(QStringLiteral("Er loopt geen transactie"));
    auto group = std::move(transaction_);
    group->commit();
}

void Session::rollback() {
    if (!transaction_)
        throw EngineError(QStringLiteral("Er loopt geen transactie"));
    auto group = std::move(transaction_);
    group->rollback();
    for (const auto& t : tables_)
        if (t && t->active() && t->state() == DataSetState::Browse)
            t->refresh();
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
    }
    return *locks_;
}

} // namespace pel::db
