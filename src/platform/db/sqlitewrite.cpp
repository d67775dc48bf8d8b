// Writing: values bound in their stored forms (valuecodec.h), the fixed statements, a write's own transaction or savepoint, inserts, updates, deletes.
#include "platform/db/sqlitebase.h"
#include "platform/db/sqlitegroup.h"
#include "platform/db/sqlitestorage.h"

#include "platform/db/errors.h"
#include "platform/db/valuecodec.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <sqlite3.h>

namespace pel::db {

using namespace sqlite;

namespace {

// The commonest values bound as encodeValue() stores them, without making the stored value first;
// false for anything else.
bool bindDirectly(sqlite3_stmt* st, int index, const QVariant& value, FieldType type) {
    const auto among = [type](std::initializer_list<FieldType> kinds) {
        return std::find(kinds.begin(), kinds.end(), type) != kinds.end();
    };
    const void* data = value.constData();
    if (value.typeId() == QMetaType::LongLong &&
        among({FieldType::Smallint, FieldType::Integer, FieldType::Word, FieldType::AutoInc,
               FieldType::LargeInt})) {
        sqlite3_bind_int64(st, index, *static_cast<const qint64*>(data));
        return true;
    }
    if (value.typeId() == QMetaType::Double &&
        among({FieldType::Float, FieldType::Currency, FieldType::BCD})) {
        sqlite3_bind_double(st, index, *static_cast<const double*>(data));
        return true;
    }
    if (value.typeId() == QMetaType::QString && isText(type)) {
        const QByteArray utf8 = static_cast<const QString*>(data)->toUtf8();
        sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return true;
    }
    if (value.typeId() == QMetaType::Bool && type == FieldType::Boolean) {
        sqlite3_bind_int64(st, index, *static_cast<const bool*>(data) ? 1 : 0);
        return true;
    }
    char date[10];
    if (type == FieldType::Date && value.typeId() == QMetaType::QDate &&
        storedDateText(*static_cast<const QDate*>(data), date)) {
        sqlite3_bind_text(st, index, date, 10, SQLITE_TRANSIENT);
        return true;
    }
    char time[8];
    if (type == FieldType::Time && value.typeId() == QMetaType::QTime &&
        storedTimeText(*static_cast<const QTime*>(data), time)) {
        sqlite3_bind_text(st, index, time, 8, SQLITE_TRANSIENT);
        return true;
    }
    return false;
}

} // namespace

void bindValue(sqlite3_stmt* st, int index, const QVariant& value, FieldType type) {
    if (bindDirectly(st, index, value, type))
        return;
    const QVariant stored = encodeValue(value, type);
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(st, index);
        return;
    case QMetaType::LongLong:
        sqlite3_bind_int64(st, index, *static_cast<const qint64*>(stored.constData()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(st, index, *static_cast<const double*>(stored.constData()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(stored.constData());
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = static_cast<const QString*>(stored.constData())->toUtf8();
        sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}


sqlite3_stmt* SqliteStorage::statement(Sql kind) {
    sqlite3_stmt*& slot = (group_ ? fixedGroup_ : fixedOwn_)[int(kind)];
    if (slot)
        return slot;
    QString sql;
    QString marks = QStringLiteral("?");
    for (int i = 1; i < def_.fields.size(); ++i)
        marks += QStringLiteral(",?");
    QStringList sets;
    for (int i = 0; i < def_.fields.size(); ++i)
        sets << quoted(i) + QStringLiteral("=?");
    switch (kind) {
    case Sql::Row:
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE _id = ?").arg(columnList_, tableRef());
        break;
    case Sql::Insert:
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tableRef(), columnList_.mid(columnList_.indexOf(u',') + 1), marks);
        break;
    case Sql::Update:
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE _id=?").arg(tableRef(), sets.join(u','));
        break;
    case Sql::UpdateKeptIndexes: {
        // The same parameters as Update: the fields outside the indexes are set, the indexed ones
        // are compared with what the file holds, value and kind (a text date against its text, an
        // integer against an integer), so that it changes no row whose indexed fields differ.
        QStringList set, kept;
        const int id = int(def_.fields.size()) + 1;
        for (int i = 0; i < def_.fields.size(); ++i) {
            if (isIndexed(def_, i))
                kept << QStringLiteral("%1 IS ?%2 AND typeof(%1)=typeof(?%2)").arg(quoted(i)).arg(i + 1);
            else
                set << QStringLiteral("%1=?%2").arg(quoted(i)).arg(i + 1);
        }
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE _id=?%3 AND %4")
                  .arg(tableRef(), set.join(u','))
                  .arg(id)
                  .arg(kept.join(QStringLiteral(" AND ")));
        break;
    }
    case Sql::Delete:
        sql = QStringLiteral("DELETE FROM %1 WHERE _id=?").arg(tableRef());
        break;
    case Sql::Savepoint:
        sql = QStringLiteral("SAVEPOINT pel_write");
        break;
    case Sql::Release:
        sql = QStringLiteral("RELEASE pel_write");
        break;
    case Sql::RollbackTo:
        sql = QStringLiteral("ROLLBACK TO pel_write");
        break;
    case Sql::Begin:
        sql = QStringLiteral("BEGIN IMMEDIATE");
        break;
    case Sql::Commit:
        sql = QStringLiteral("COMMIT");
        break;
    case Sql::Rollback:
        sql = QStringLiteral("ROLLBACK");
        break;
    }
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(conn(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &slot, nullptr);
    if (rc != SQLITE_OK)
        raise(conn(), rc, def_.name, QStringLiteral("voorbereiden"));
    return slot;
}

void SqliteStorage::step(Sql kind) {
    sqlite3_stmt* st = statement(kind);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        raise(conn(), rc, def_.name, QStringLiteral("schrijven"));
}

void SqliteStorage::writeBegin() {
    if (readOnly_)
        throw EngineError(QStringLiteral("Tabel '%1' is alleen geopend om te lezen").arg(def_.name));
    if (group_)
        group_->checkRunning();
    // Inside a transaction a savepoint keeps a failed write of several statements (the AutoInc
    // counter and the row) from leaving half of itself behind; one statement is atomic by itself.
    if (!inTransaction())
        step(Sql::Begin);
    else if (!autoIncFields_.isEmpty())
        step(Sql::Savepoint);
}

void SqliteStorage::writeEnd(bool ok) {
    ++localChanges_;
    if (inTransaction()) {
        if (autoIncFields_.isEmpty())
            return;
        if (!ok)
            step(Sql::RollbackTo);
        step(Sql::Release);
    } else {
        step(ok ? Sql::Commit : Sql::Rollback);
    }
}

void SqliteStorage::checkRequired(const RowValues& values) const {
    for (int i = 0; i < def_.fields.size(); ++i)
        if (def_.fields[i].required && (i >= values.size() || values[i].isNull() || !values[i].isValid()))
            throw ValidationError(
                QStringLiteral("Veld '%1' moet een waarde hebben.").arg(def_.fields[i].name));
}

RowValues SqliteStorage::prepareRow(const RowValues& values, bool forInsert) {
    // Mostly the values come from a cursor's buffer, which holds them coerced already: the row
    // then shares the caller's list, and only a value that needs it is replaced.
    RowValues row = values;
    if (row.size() != def_.fields.size())
        row.resize(def_.fields.size());
    for (int i = 0; i < def_.fields.size(); ++i)
        if (!isCoerced(std::as_const(row)[i], def_.fields[i]))
            row[i] = coerceValue(std::as_const(row)[i], def_.fields[i]);
    for (int f : autoIncFields_) {
        const QString key = QStringLiteral("autoinc:") + def_.fields[f].name;
        sqlite3_stmt* st =
            prepare(QStringLiteral("SELECT value FROM %1._pel_meta WHERE key = ?").arg(schema_));
        const QByteArray k = key.toUtf8();
        sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        const int read = sqlite3_step(st);
        const qint64 last = read == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        if (read != SQLITE_ROW && read != SQLITE_DONE)
            fail(QStringLiteral("lezen"));
        qint64 next = last;
        if (row[f].isNull() && forInsert)
            row[f] = QVariant::fromValue<qint64>(next = last + 1);
        else if (!row[f].isNull())
            next = std::max(last, row[f].toLongLong());
        if (next != last) {
            sqlite3_stmt* up =
                prepare(QStringLiteral("INSERT OR REPLACE INTO %1._pel_meta (key, value) VALUES (?, ?)")
                            .arg(schema_));
            sqlite3_bind_text(up, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(up, 2, next);
            const int rc = sqlite3_step(up);
            sqlite3_reset(up);
            if (rc != SQLITE_DONE)
                fail(QStringLiteral("schrijven"));
        }
    }
    checkRequired(row);
    return row;
}

// Every parameter of the row's statement from `first` on; nulls are what clearing leaves.
void SqliteStorage::bindRow(sqlite3_stmt* st, const RowValues& values, int first) {
    sqlite3_clear_bindings(st);
    for (qsizetype i = 0; i < def_.fields.size(); ++i)
        if (const QVariant& v = values[i]; v.isValid() && !v.isNull())
            bindValue(st, first + int(i), v, def_.fields[i].type);
}

void SqliteStorage::write(const std::function<void()>& work) {
    writeBegin();
    try {
        work();
        writeEnd(true);
    } catch (...) {
        try {
            writeEnd(false);
        } catch (...) {
        }
        throw;
    }
}

RowId SqliteStorage::insertRow(const RowValues& values) {
    StoredRow stored;
    write([&] {
        stored.values = prepareRow(values, true);
        sqlite3_stmt* st = statement(Sql::Insert);
        bindRow(st, stored.values, 1);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            raise(conn(), rc, def_.name, QStringLiteral("toevoegen"));
        stored.id = sqlite3_last_insert_rowid(conn());
    });
    lastWritten_ = stored;
    return stored.id;
}

void SqliteStorage::insertRows(const QList<RowValues>& rows) {
    if (inTransaction() || rows.size() < 2) {
        TableStorage::insertRows(rows);
        return;
    }
    // Outside a transaction the rows are committed together, instead of each with a wait for the
    // disk. When one fails, none of them is stored then: they go again one by one, so that those
    // before it are stored and it fails with its own error.
    beginTransaction();
    try {
        TableStorage::insertRows(rows);
        commit();
        return;
    } catch (const EngineError&) {
    } catch (...) {
        rollbackQuietly();
        throw;
    }
    rollbackQuietly();
    TableStorage::insertRows(rows);
}

void SqliteStorage::updateRow(RowId id, const RowValues& values) {
    StoredRow stored{id, {}};
    write([&] {
        stored.values = prepareRow(values, false);
        auto run = [&](Sql kind) {
            sqlite3_stmt* st = statement(kind);
            bindRow(st, stored.values, 1);
            sqlite3_bind_int64(st, int(def_.fields.size()) + 1, id);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                raise(conn(), rc, def_.name, QStringLiteral("wijzigen"));
            return sqlite3_changes(conn()) > 0;
        };
        // Most updates keep the indexed fields as they are stored: then the row is changed without
        // rewriting its index entries, and the file ends as a write of every field would leave it.
        // When that changed nothing (an indexed field changes, or the file holds it in another
        // form), every field is written.
        if (keepsIndexes_ && run(Sql::UpdateKeptIndexes))
            return;
        if (!run(Sql::Update))
            throw EngineError(
                QStringLiteral("Record is verwijderd door een andere gebruiker.\nTabel: %1").arg(def_.name));
    });
    lastWritten_ = stored;
}

void SqliteStorage::deleteRow(RowId id) {
    write([&] {
        sqlite3_stmt* st = statement(Sql::Delete);
        sqlite3_bind_int64(st, 1, id);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            raise(conn(), rc, def_.name, QStringLiteral("verwijderen"));
    });
}

} // namespace pel::db
