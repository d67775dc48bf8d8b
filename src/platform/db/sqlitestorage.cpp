#include "platform/db/sqlitestorage.h"
#include "platform/db/sqlitebase.h"
#include "platform/db/sqlitegroup.h"

#include "platform/db/errors.h"

#include <QDebug>
#include <QFileInfo>
#include <sqlite3.h>

namespace pel::db {

using namespace sqlite;

namespace {

constexpr int kMaxCachedStatements = 64;

} // namespace

SqliteStorage::~SqliteStorage() {
    if (group_)
        dropGroup();
    if (ownTransaction_) {
        try {
            rollback();
        } catch (...) {
        }
    }
    finalizeAll();
    sqlite3_close_v2(db_);
}

sqlite3* SqliteStorage::conn() const {
    return group_ ? group_->connection() : db_;
}

sqlite3_stmt* SqliteStorage::prepare(const QString& sql) {
    auto& cache = group_ ? groupStatements_ : statements_;
    if (auto it = cache.constFind(sql); it != cache.constEnd())
        return it.value();
    if (cache.size() >= kMaxCachedStatements) {
        for (auto* st : cache)
            sqlite3_finalize(st);
        cache.clear();
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(conn(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &st, nullptr);
    if (rc != SQLITE_OK)
        raise(conn(), rc, def_.name.isEmpty() ? fileLabel(path_) : def_.name, QStringLiteral("lezen"));
    cache.insert(sql, st);
    return st;
}

void SqliteStorage::finalizeAll() {
    for (auto* st : statements_)
        sqlite3_finalize(st);
    statements_.clear();
    for (auto*& st : fixedOwn_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    finalizeGroupStatements();
}

void SqliteStorage::exec(const QString& sql) {
    execOn(conn(), sql, fileLabel(path_));
}

void SqliteStorage::fail(const QString& what) const {
    raise(conn(), sqlite3_errcode(conn()), def_.name, what);
}

void SqliteStorage::finalizeGroupStatements() {
    for (auto* st : groupStatements_)
        sqlite3_finalize(st);
    groupStatements_.clear();
    for (auto*& st : fixedGroup_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
}

void SqliteStorage::useGroup(SqliteTransactionGroup* group, const QString& schema) {
    finalizeGroupStatements();
    group_ = group;
    schema_ = schema;
}

void SqliteStorage::dropGroup() {
    finalizeGroupStatements();
    group_ = nullptr;
    schema_ = QStringLiteral("main");
    ++localChanges_;
}

QString SqliteStorage::tableRef() const {
    return schema_ + QStringLiteral(".data");
}

QString SqliteStorage::quoted(int field) const {
    return quotedNames_.at(field);
}

QString SqliteStorage::orderTerm(int field, bool caseInsensitive) const {
    return sqliteDialect().orderTerm(quoted(field), caseInsensitive && isText(def_.fields.at(field).type));
}

void SqliteStorage::beginTransaction() {
    if (inTransaction())
        throw EngineError(QStringLiteral("Er loopt al een transactie op tabel '%1'").arg(def_.name));
    if (readOnly_)
        throw EngineError(QStringLiteral("Tabel '%1' is alleen geopend om te lezen").arg(def_.name));
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    ownTransaction_ = true;
}

void SqliteStorage::commit() {
    if (!ownTransaction_)
        return;
    exec(QStringLiteral("COMMIT"));
    ownTransaction_ = false;
    ++localChanges_;
}

void SqliteStorage::rollbackQuietly() {
    try {
        rollback();
    } catch (const EngineError& e) {
        qWarning().noquote() << e.message();
    }
}

void SqliteStorage::rollback() {
    if (!ownTransaction_)
        return;
    ownTransaction_ = false;
    ++localChanges_;
    exec(QStringLiteral("ROLLBACK"));
}

quint64 SqliteStorage::changeStamp() {
    auto& cache = statements_;
    sqlite3_stmt* st = cache.value(QStringLiteral("PRAGMA data_version"));
    if (!st) {
        const int rc =
            sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK)
            raise(db_, rc, def_.name, QStringLiteral("lezen"));
        cache.insert(QStringLiteral("PRAGMA data_version"), st);
    }
    const int rc = sqlite3_step(st);
    const quint64 v = rc == SQLITE_ROW ? quint64(sqlite3_column_int64(st, 0)) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        raise(db_, rc, def_.name, QStringLiteral("lezen"));
    return (v << 32) ^ localChanges_;
}

} // namespace pel::db
