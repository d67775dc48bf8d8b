/*
 * Picks the storage for a table file from its path: a dbf suffix leads to dBase, a file that
 * ParadoxFile recognises to Paradox, and whatever remains to SQLite. The functions below repeat
 * that choice for opening, creating, copying, checking and grouping tables, so a change to one
 * test changes where they all go. Whole tables are read in pages, each request continuing from the
 * id of the last row received.
 */
#include "platform/db/storage.h"

#include "platform/db/dbfstorage.h"
#include "platform/db/errors.h"
#include "platform/db/paradoxstorage.h"
#include "platform/db/sqlitegroup.h"
#include "platform/db/sqlitestorage.h"
#include "platform/db/storagetools.h"
#include "platform/db/heldtablefile.h"

#include <QFile>
#include <QFileInfo>

namespace pel::db {

namespace {
// Only the last suffix counts, in either case, without opening the file: "KLANT.DBF" is one,
// "klant.dbf.bak" is not.
bool isDbf(const QString& path) {
    return QFileInfo(path).suffix().compare(u"dbf", Qt::CaseInsensitive) == 0;
}
// A copy of a Paradox table as an SQLite table file of the same definition and rows.
void copyParadoxToSqlite(const QString& source, const QString& copy) {
    ParadoxStorage from(source);
    TableDef def = from.definition();
    def.name = QFileInfo(copy).fileName();
    SqliteStorage::create(copy, def);
    try {
        SqliteStorage to(copy, false);
        // One transaction spans all rows; without it every insertRow() would begin and commit its
        // own.
        to.beginTransaction();
        ReadRequest request;
        request.limit = 2048;
        for (;;) {
            const QList<StoredRow> rows = from.read(request);
            for (const StoredRow& r : rows)
                to.insertRow(r.values);
            // A short page is the last. With exactly 4096 rows a third, empty page ends the loop,
            // so last() below is not called on an empty list.
            if (rows.size() < request.limit)
                break;
            request.from = KeyPosition{{}, rows.last().id, false};
        }
        to.commit();
    } catch (...) {
        // Unwinding has already destroyed both storages here, so the half-filled copy is removed
        // after they are gone. A failure of create() does not pass through here.
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace

bool isParadoxTable(const QString& path) {
    return !isDbf(path) && ParadoxFile::isTableFile(path);
}

// The field numbers a request needs, ascending and without duplicates. An empty field list means
// all fields; the fields of the order are added even when not asked for, and numbers out of range
// are dropped. With 6 fields, a request for {4,1} ordered on {1,2} gives {1,2,4}.
QList<int> fieldsRead(const ReadRequest& request, int fieldCount) {
    std::vector<bool> read(size_t(std::max(fieldCount, 0)), request.fields.isEmpty());
    for (const QList<int>* fields : {&request.fields, &request.order.fields})
        for (const int f : *fields)
            if (f >= 0 && f < fieldCount)
                read[size_t(f)] = true;
    QList<int> out;
    for (int f = 0; f < fieldCount; ++f)
        if (read[size_t(f)])
            out << f;
    return out;
}

// Lays the rows end to end in one flat list, in the field order of fieldsRead(). With 3 fields
// read, the second field of the third row is at 2*3+1 = 7.
int TableStorage::readValues(const ReadRequest& request, std::vector<QVariant>& values, std::vector<RowId>& ids) {
    values.clear();
    ids.clear();
    const QList<int> fields = fieldsRead(request, int(definition().fields.size()));
    const QList<StoredRow> rows = read(request);
    for (const StoredRow& r : rows) {
        ids.push_back(r.id);
        // value() yields an invalid QVariant when a row is too short, which keeps the places of
        // later rows right.
        for (const int f : fields)
            values.push_back(r.values.value(f));
    }
    return int(rows.size());
}

std::unique_ptr<TableStorage> openTableStorage(const QString& path, bool readOnly) {
    if (isDbf(path))
        return openDbfStorage(path, readOnly);
    if (isParadoxTable(path))
        return openParadoxStorage(path);
    return std::make_unique<SqliteStorage>(path, readOnly);
}

void createTableStorage(const QString& path, const TableDef& def) {
    if (isDbf(path)) {
        createDbfTable(path, def);
        return;
    }
    SqliteStorage::create(path, def);
}

// Every file is tested before the group is made, so one unsuitable table stops it before it
// starts.
std::unique_ptr<TransactionGroup> beginTransactionGroup(const QStringList& files, const QString& anchorFolder) {
    for (const QString& path : files)
        if (!canGroupTransactions(path))
            throw EngineError(
                QStringLiteral("%1-tabel '%2' kan niet in een transactie over meerdere tabellen meedoen")
                    .arg(isDbf(path) ? QStringLiteral("dBase") : QStringLiteral("Paradox"), QFileInfo(path).fileName()));
    return std::make_unique<SqliteTransactionGroup>(files, anchorFolder);
}

QueryResult runQuery(const QString& folder, const QString& sql,
                     const std::function<QVariant(const QString& name)>& param) {
    return runSqliteQuery(folder, sql, param); // queries read the folder's SQLite tables
}

void copyTableFile(const QString& source, const QString& copy, const QString& target) {
    // The suffix of the target decides the form, not that of the copy, which is the file written.
    if (isParadoxTable(source) && !isDbf(target)) {
        copyParadoxToSqlite(source, copy);
        return;
    }
    if (!isDbf(source) && !isDbf(target)) {
        copySqliteTable(source, copy, target);
        return;
    }
    if (!QFile::copy(source, copy)) {
        QFile::remove(copy);
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden gekopieerd naar '%2'").arg(source, target));
    }
}

bool isSharedTableFile(const QString& path) {
    return isDbf(path) || isSqliteFile(path);
}

std::unique_ptr<HeldTableFile> tryHoldTableFile(const QString& path, int waitMs) {
    return isDbf(path) ? tryHoldDbfFile(path, waitMs) : tryHoldSqliteFile(path, waitMs);
}

QStringList checkTableFile(const QString& path) {
    const bool paradox = isParadoxTable(path);
    if (!isDbf(path) && !paradox)
        return checkSqliteTable(path);
    // A dBase or Paradox file has no check of its own: every record must read.
    auto table = openTableStorage(path, true);
    // No fields are named, so every field of each record is read; a failure reaches the caller as
    // an exception, not as a line in the list.
    ReadRequest request;
    request.limit = 2048;
    for (;;) {
        const QList<StoredRow> rows = table->read(request);
        if (rows.size() < request.limit)
            break;
        request.from = KeyPosition{{}, rows.last().id, false};
    }
    return {};
}

void rebuildTableIndexes(const QString& path) {
    if (!isDbf(path) && !isParadoxTable(path)) // dBase tables keep no index files, Paradox ones are read only
        reindexSqliteTable(path);
}

bool canGroupTransactions(const QString& path) {
    return !isDbf(path) && !isParadoxTable(path);
}

int transactionGroupLimit() {
    return SqliteTransactionGroup::maxFiles();
}

} // namespace pel::db
