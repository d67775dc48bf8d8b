#include "platform/db/sqlitebase.h"
#include "platform/db/sqlitestorage.h"

#include "platform/db/busywait.h"
#include "platform/db/errors.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace pel::db::sqlite {

QString fileLabel(const QString& path) {
    return QFileInfo(path).fileName();
}

QString quotedName(const QString& name) {
    return sqliteDialect().quoted(name);
}

sqlite3* openConnection(const QString& path, int flags, const QString& label) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden geopend: %2").arg(label, msg));
    }
    installBusyWait(db);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

[[noreturn]] void raise(sqlite3* db, int rc, const QString& label, const QString& what) {
    const int primary = rc & 0xff;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw KeyViolation();
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        throw EngineError(QStringLiteral("Tabel '%1' is beschadigd of geen tabel (%2)").arg(label, msg));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw EngineError(
            QStringLiteral("Tabel '%1' is bezet door een andere gebruiker; probeer het later nog eens")
                .arg(label));
    if (primary == SQLITE_READONLY)
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden gewijzigd (alleen lezen)").arg(label));
    if (primary == SQLITE_FULL)
        throw EngineError(QStringLiteral("De schijf is vol; tabel '%1' is niet gewijzigd").arg(label));
    throw EngineError(QStringLiteral("Fout in tabel '%1' bij %2: %3").arg(label, what, msg));
}

void execOn(sqlite3* db, const QString& sql, const QString& label) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raise(db, rc, label, sql.section(u' ', 0, 0));
}

bool isScratch(sqlite3* db, const QString& schema, const QString& label) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT value FROM %1._pel_meta WHERE key = '%2'").arg(schema, QLatin1String(kScratchKey)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const int rc = sqlite3_step(st);
    const bool scratch = rc == SQLITE_ROW && sqlite3_column_int(st, 0) != 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(db, rc, label, QStringLiteral("openen"));
    return scratch;
}

QString syncSetting(sqlite3* db, const QString& schema, const QString& label) {
    return isScratch(db, schema, label) ? QStringLiteral("OFF") : QStringLiteral("FULL");
}

bool isIndexed(const TableDef& def, int field) {
    for (const IndexDef& ix : def.indexes)
        for (const QString& name : ix.fields)
            if (def.fieldIndex(name) == field)
                return true;
    return false;
}

} // namespace pel::db::sqlite

