// The table file: opening it (its definitions), making a new one, emptying and packing it.
#include "platform/db/sqlitebase.h"
#include "platform/db/sqlitestorage.h"

#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace pel::db {

using namespace sqlite;

namespace {

QString sqlType(FieldType t) {
    switch (t) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return QStringLiteral("REAL");
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

} // namespace

SqliteStorage::SqliteStorage(const QString& path, bool readOnly) : path_(path), readOnly_(readOnly) {
    const QFileInfo fi(path);
    if (!fi.exists())
        throw TableMissing(path);
    // A connection belongs to one cursor on one thread: SQLite's own locking of it is not needed.
    db_ = openConnection(path, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                     fi.fileName());
    try {
        sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA application_id"));
        int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            raise(db_, rc, fi.fileName(), QStringLiteral("openen"));
        const int appId = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        if (appId != kApplicationId)
            throw EngineError(QStringLiteral("'%1' is geen tabel of is beschadigd").arg(fi.fileName()));
        def_.scratch = isScratch(db_, QStringLiteral("main"), fi.fileName());
        exec(QStringLiteral("PRAGMA synchronous=") + (def_.scratch ? QStringLiteral("OFF") : QStringLiteral("FULL")));
        if (!readOnly) {
            sqlite3_stmt* jm = prepare(QStringLiteral("PRAGMA journal_mode=DELETE"));
            rc = sqlite3_step(jm);
            sqlite3_reset(jm);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                raise(db_, rc, fi.fileName(), QStringLiteral("openen"));
        }
        st = prepare(QStringLiteral("SELECT name, type, size, required FROM _pel_fields ORDER BY pos"));
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            FieldDef f;
            f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            f.type = fieldTypeFromName(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            f.size = sqlite3_column_int(st, 2);
            f.required = sqlite3_column_int(st, 3) != 0;
            def_.fields.append(f);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            raise(db_, rc, fi.fileName(), QStringLiteral("openen"));
        st = prepare(QStringLiteral(
            "SELECT name, fields, is_primary, is_unique, descending, nocase FROM _pel_indexes ORDER BY pos"));
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            IndexDef ix;
            ix.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            ix.fields = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))
                            .split(u';', Qt::SkipEmptyParts);
            ix.primary = sqlite3_column_int(st, 2) != 0;
            ix.unique = sqlite3_column_int(st, 3) != 0;
            ix.descending = sqlite3_column_int(st, 4) != 0;
            ix.caseInsensitive = sqlite3_column_int(st, 5) != 0;
            def_.indexes.append(ix);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            raise(db_, rc, fi.fileName(), QStringLiteral("openen"));
        if (def_.fields.isEmpty())
            throw EngineError(QStringLiteral("'%1' is geen tabel of is beschadigd").arg(fi.fileName()));
    } catch (...) {
        finalizeAll();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
    def_.name = fi.fileName();
    QStringList cols{QStringLiteral("_id")};
    for (int i = 0; i < def_.fields.size(); ++i) {
        quotedNames_ << quotedName(def_.fields[i].name);
        cols << quoted(i);
        if (def_.fields[i].type == FieldType::AutoInc)
            autoIncFields_ << i;
    }
    columnList_ = cols.join(u',');
    bool indexed = false, unindexed = false;
    for (int i = 0; i < def_.fields.size(); ++i)
        (isIndexed(def_, i) ? indexed : unindexed) = true;
    keepsIndexes_ = indexed && unindexed;
    allColumns_.list = columnList_;
    for (int i = 0; i < def_.fields.size(); ++i)
        allColumns_.columnOf.push_back(i + 1);
}

namespace {

// What makes a new table's file: the schema's statements and the rows of its definitions.
struct CreatePlan {
    struct FieldRow {
        QByteArray name, type;
        int size = 0;
        bool required = false;
    };
    struct IndexRow {
        QString create; // its CREATE INDEX
        QByteArray name, fields;
        bool primary = false, unique = false, descending = false, caseInsensitive = false;
    };
    QString schema;
    QList<FieldRow> fields;
    QList<IndexRow> indexes;
};

CreatePlan planCreate(const TableDef& def) {
    CreatePlan plan;
    QStringList cols{QStringLiteral("_id INTEGER PRIMARY KEY")};
    for (const FieldDef& f : def.fields)
        cols << quotedName(f.name) + u' ' + sqlType(f.type);
    // The new file is nobody's until it is renamed: it is written without a journal or syncs,
    // and synced once as a whole before the rename.
    QString& sql = plan.schema;
    sql = QStringLiteral("PRAGMA synchronous=OFF;PRAGMA journal_mode=OFF;BEGIN;PRAGMA application_id=%1;")
              .arg(kApplicationId);
    sql += QStringLiteral("CREATE TABLE data (%1);").arg(cols.join(u','));
    sql += QStringLiteral(
        "CREATE TABLE _pel_fields (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT "
        "NULL, size INTEGER NOT NULL, required INTEGER NOT NULL);");
    sql += QStringLiteral(
        "CREATE TABLE _pel_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT "
        "NOT NULL, is_primary INTEGER, is_unique INTEGER, descending INTEGER, nocase INTEGER);");
    sql += QStringLiteral("CREATE TABLE _pel_meta (key TEXT PRIMARY KEY, value);");
    if (def.scratch)
        sql += QStringLiteral("INSERT INTO _pel_meta VALUES ('%1', 1);").arg(QLatin1String(kScratchKey));
    for (const FieldDef& f : def.fields)
        plan.fields.append({f.name.toUtf8(), fieldTypeName(f.type).toUtf8(), f.size, f.required});
    // The primary index first, as the old engine lists it.
    QList<IndexDef> indexes;
    for (const IndexDef& ix : def.indexes)
        if (ix.primary)
            indexes.prepend(ix);
        else
            indexes.append(ix);
    for (int i = 0; i < indexes.size(); ++i) {
        const IndexDef& ix = indexes[i];
        QStringList canonical;
        QStringList terms;
        for (const QString& fname : ix.fields) {
            const FieldDef* f = def.field(fname);
            canonical << f->name;
            terms << quotedName(f->name) +
                         (ix.caseInsensitive && isText(f->type) ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                         (ix.descending ? QStringLiteral(" DESC") : QString());
        }
        CreatePlan::IndexRow row;
        row.create = QStringLiteral("CREATE %1INDEX ix%2 ON data (%3)")
                         .arg(ix.primary || ix.unique ? QStringLiteral("UNIQUE ") : QString())
                         .arg(i)
                         .arg(terms.join(u','));
        row.name = ix.name.toUtf8();
        row.fields = canonical.join(u';').toUtf8();
        row.primary = ix.primary;
        row.unique = ix.primary || ix.unique;
        row.descending = ix.descending;
        row.caseInsensitive = ix.caseInsensitive;
        plan.indexes.append(row);
    }
    return plan;
}

// Makes the new table's file at `path` with SQLite; the file is removed again when that fails.
void buildEmptyTable(const QString& path, const CreatePlan& plan, const QString& label) {
    sqlite3* db = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, label);
    try {
        execOn(db, plan.schema, label);
        // The definitions are what makes the file a table: a failed write of them fails the create.
        struct Prepared {
            sqlite3_stmt* st = nullptr;
            ~Prepared() { sqlite3_finalize(st); }
        };
        auto prepareOn = [&](Prepared& p, const char* text) {
            sqlite3_finalize(std::exchange(p.st, nullptr));
            const int rc = sqlite3_prepare_v2(db, text, -1, &p.st, nullptr);
            if (rc != SQLITE_OK)
                raise(db, rc, label, QStringLiteral("aanmaken"));
            return p.st;
        };
        auto stepOn = [&](sqlite3_stmt* st) {
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE)
                raise(db, rc, label, QStringLiteral("aanmaken"));
            sqlite3_reset(st);
        };
        Prepared insert;
        sqlite3_stmt* st = prepareOn(insert, "INSERT INTO _pel_fields VALUES (?,?,?,?,?)");
        for (int i = 0; i < plan.fields.size(); ++i) {
            const CreatePlan::FieldRow& f = plan.fields[i];
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, f.name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, f.type.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, f.size);
            sqlite3_bind_int(st, 5, f.required ? 1 : 0);
            stepOn(st);
        }
        st = prepareOn(insert, "INSERT INTO _pel_indexes VALUES (?,?,?,?,?,?,?)");
        for (int i = 0; i < plan.indexes.size(); ++i) {
            const CreatePlan::IndexRow& ix = plan.indexes[i];
            execOn(db, ix.create, label);
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, ix.name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, ix.fields.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, ix.primary);
            sqlite3_bind_int(st, 5, ix.unique);
            sqlite3_bind_int(st, 6, ix.descending);
            sqlite3_bind_int(st, 7, ix.caseInsensitive);
            stepOn(st);
        }
        sqlite3_finalize(std::exchange(insert.st, nullptr));
        execOn(db, QStringLiteral("COMMIT"), label);
        sqlite3_close_v2(db);
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace

void SqliteStorage::create(const QString& path, const TableDef& def) {
    const QString label = QFileInfo(path).fileName();
    if (def.fields.isEmpty())
        throw EngineError(QStringLiteral("Tabel '%1' heeft geen velden").arg(label));
    for (int i = 0; i < def.fields.size(); ++i) {
        const QString& n = def.fields[i].name;
        if (n.trimmed().isEmpty() || n.startsWith(u'_'))
            throw EngineError(QStringLiteral("Ongeldige veldnaam '%1' in tabel '%2'").arg(n, label));
        if (def.fieldIndex(n) != i)
            throw EngineError(QStringLiteral("Veld '%1' komt twee keer voor in tabel '%2'").arg(n, label));
    }
    for (const IndexDef& ix : def.indexes) {
        if (ix.fields.isEmpty())
            throw EngineError(
                QStringLiteral("Index '%1' van tabel '%2' heeft geen velden").arg(ix.name, label));
        for (const QString& f : ix.fields)
            if (def.fieldIndex(f) < 0)
                throw EngineError(QStringLiteral("Index '%1' noemt een onbekend veld '%2' in tabel '%3'")
                                      .arg(ix.name, f, label));
    }
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists())
        throw EngineError(QStringLiteral("De map '%1' bestaat niet").arg(fi.absolutePath()));
    // Built beside the target and renamed over it, so a failure leaves the old table intact.
    const QString tmp = fi.absoluteFilePath() + QStringLiteral(".new-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    buildEmptyTable(tmp, planCreate(def), label);
    const auto synced = [](const QString& p, int flags) {
        const int fd = ::open(QFile::encodeName(p).constData(), flags | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    // A scratch table need not be on the disk before it takes the name, nor the name after.
    if (!def.scratch && !synced(tmp, O_RDONLY)) {
        QFile::remove(tmp);
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden aangemaakt").arg(label));
    }
    // A journal left by the replaced file must never be played back into the new one.
    QFile::remove(fi.absoluteFilePath() + QStringLiteral("-journal"));
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) !=
        0) {
        QFile::remove(tmp);
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden aangemaakt").arg(label));
    }
    if (!def.scratch)
        synced(fi.absolutePath(), O_RDONLY | O_DIRECTORY); // the new name, where the folder can be synced
}

void SqliteStorage::deleteAll() {
    write([&] {
        exec(QStringLiteral("DELETE FROM %1; DELETE FROM %2._pel_meta WHERE key LIKE 'autoinc:%'")
                 .arg(tableRef(), schema_));
    });
}

void SqliteStorage::pack() {
    if (inTransaction())
        throw EngineError(
            QStringLiteral("Tabel '%1' kan niet worden gecomprimeerd tijdens een transactie").arg(def_.name));
    finalizeAll();
    exec(QStringLiteral("VACUUM"));
}

} // namespace pel::db
