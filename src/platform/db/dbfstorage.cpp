/*
 * Serves a dBase table as rows with ids, on top of DbfFile. Public calls that touch the table
 * first compare the file's state on disk with the remembered one and reopen it when another
 * program changed it; only then do they read or write. Reads by order, selection and position work
 * on an in-memory cache of the live records, which a change drops and the next read rebuilds.
 * Writes go straight to the file, so a transaction is a full copy made at its start: commit
 * discards it, rollback puts it back.
 */
#include "platform/db/dbfstorage.h"

#include "platform/db/errors.h"
#include "platform/db/filter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace pel::db {

namespace {

// The copy lies in the table's own folder under a name with a leading dot: klant.dbf gives
// .klant.dbf.tx.
QString backupPath(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".%1.tx").arg(info.fileName()));
}

// Takes the first n order fields only, so a row can be compared with a key that covers just the
// leading fields.
QVariantList keyOf(const StoredRow& row, const QList<int>& fields, qsizetype n) {
    QVariantList key;
    for (qsizetype i = 0; i < std::min(n, fields.size()); ++i)
        key.append(row.values.at(fields[i]));
    return key;
}

} // namespace

DbfStorage::DbfStorage(const QString& path, bool readOnly)
    : path_(path), readOnly_(readOnly),
      file_(DbfFile::open(path, readOnly ? DbfFile::Mode::ReadOnly : DbfFile::Mode::ReadWrite)) {
    def_.name = QFileInfo(path).fileName();
    def_.fields = file_->fieldDefs();
    disk_ = diskState();
}

DbfStorage::~DbfStorage() {
    if (inTransaction()) {
        try {
            rollback();
        } catch (const EngineError&) {
            // The copy stays beside the table; nothing more can be done in a destructor.
        }
    }
}

// The inode is included because a pack replaces the file by a rename, which size and time alone
// might not reveal.
DbfStorage::DiskState DbfStorage::diskState() const {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ino)};
}

void DbfStorage::followDisk() {
    const DiskState now = diskState();
    if (now == disk_)
        return;
    file_.reset(); // close before opening again
    file_.emplace(DbfFile::open(path_, readOnly_ ? DbfFile::Mode::ReadOnly : DbfFile::Mode::ReadWrite));
    disk_ = diskState();
    cacheValid_ = false;
    ++stamp_;
}

// Remembers the state after our own write; otherwise followDisk would take it for a foreign change
// and reopen the file.
void DbfStorage::wrote() {
    disk_ = diskState();
    cacheValid_ = false;
    ++stamp_;
}

// Ids are record numbers plus one and deleted records leave gaps: with record 1 of 0 to 2 deleted,
// the ids are 1 and 3. The reference points into the cache, which a later call may rebuild.
const QList<StoredRow>& DbfStorage::rows() {
    followDisk();
    if (!cacheValid_) {
        cache_.clear();
        const int n = file_->recordCount();
        for (int r = 0; r < n; ++r)
            if (!file_->isDeleted(r))
                cache_.append({RowId(r) + 1, file_->readRecord(r)});
        cacheValid_ = true;
    }
    return cache_;
}

// Both bounds are inclusive and compare only as many fields as they hold: low [5] on a two-field
// order admits every row whose first field is 5 or more. An empty bound does not limit.
bool DbfStorage::selected(const StoredRow& row, const SortOrder& order, const RowSelection& sel) const {
    if (!sel.low.isEmpty() &&
        compareKeys(keyOf(row, order.fields, sel.low.size()), sel.low, order.caseInsensitive) < 0)
        return false;
    if (!sel.high.isEmpty() &&
        compareKeys(keyOf(row, order.fields, sel.high.size()), sel.high, order.caseInsensitive) > 0)
        return false;
    if (sel.filter && !sel.filter->matches([&](int f) { return row.values.at(f); }))
        return false;
    return true;
}

QList<StoredRow> DbfStorage::read(const ReadRequest& request) {
    const SortOrder& order = request.order;
    // Backward through a descending order is ascending again, so the two flags cancel out.
    const bool up = request.forward != order.descending;
    QList<const StoredRow*> picked;
    for (const StoredRow& row : rows())
        if (selected(row, order, request.selection))
            picked.append(&row);

    // Ascending comparison in the order, ties broken by record number.
    auto compare = [&](const StoredRow& a, const StoredRow& b) {
        for (int f : order.fields)
            if (int c = compareValues(a.values.at(f), b.values.at(f), order.caseInsensitive))
                return c;
        // The id as last criterion makes the order total, so a position with a full key and an id
        // denotes one exact place.
        return a.id == b.id ? 0 : (a.id < b.id ? -1 : 1);
    };
    std::stable_sort(picked.begin(), picked.end(),
                     [&](const StoredRow* a, const StoredRow* b) { return compare(*a, *b) < 0; });
    if (!up)
        std::reverse(picked.begin(), picked.end());

    // Where a row lies against the position, ascending; 0 is "at" it.
    std::function<bool(const StoredRow&)> beyond = [](const StoredRow&) { return true; };
    if (request.from) {
        const KeyPosition& from = *request.from;
        const qsizetype m = std::min(from.key.size(), qsizetype(order.fields.size()));
        const bool full = m == order.fields.size();
        beyond = [&, m, full](const StoredRow& row) {
            // With key 5 and id 3, going up, a row with key 5 and id 4 gives c = 1 and is taken;
            // id 3 itself gives 0 and depends on inclusive. With a partial key, every row sharing
            // it counts as being at the position.
            int c = compareKeys(keyOf(row, order.fields, m), from.key.mid(0, m), order.caseInsensitive);
            if (c == 0 && full && from.id)
                c = row.id == *from.id ? 0 : (row.id < *from.id ? -1 : 1);
            return c == 0 ? from.inclusive : (up ? c > 0 : c < 0);
        };
    }
    QList<StoredRow> out;
    for (const StoredRow* row : picked) {
        if (out.size() >= request.limit)
            break;
        if (beyond(*row))
            out.append(*row);
    }
    return out;
}

std::optional<StoredRow> DbfStorage::readRow(RowId id) {
    followDisk();
    if (id < 1 || id > file_->recordCount() || file_->isDeleted(int(id - 1)))
        return std::nullopt;
    return StoredRow{id, file_->readRecord(int(id - 1))};
}

qint64 DbfStorage::count(const SortOrder& order, const RowSelection& selection) {
    qint64 n = 0;
    for (const StoredRow& row : rows())
        if (selected(row, order, selection))
            ++n;
    return n;
}

// Unknown fields, such as memos, pass through unconverted; the others are converted to their
// field's type.
RowValues DbfStorage::coerced(const RowValues& values) const {
    if (values.size() != def_.fields.size())
        throw EngineError(QStringLiteral("%1 waarden voor de %2 velden van %3.")
                              .arg(values.size())
                              .arg(def_.fields.size())
                              .arg(def_.name));
    RowValues out;
    out.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(def_.fields[i].type == FieldType::Unknown ? values[i]
                                                             : coerceValue(values[i], def_.fields[i]));
    return out;
}

// Catches up with the disk before checking the id, so the returned record number belongs to the
// file as it is now.
int DbfStorage::liveRecord(RowId id) {
    followDisk();
    if (id < 1 || id > file_->recordCount() || file_->isDeleted(int(id - 1)))
        throw EngineError(QStringLiteral("Record %1 van %2 bestaat niet meer.").arg(id).arg(def_.name));
    return int(id - 1);
}

RowId DbfStorage::insertRow(const RowValues& values) {
    followDisk();
    const RowValues v = coerced(values);
    const int record = file_->appendRecord(v);
    wrote();
    return RowId(record) + 1;
}

void DbfStorage::updateRow(RowId id, const RowValues& values) {
    const int record = liveRecord(id);
    file_->writeRecord(record, coerced(values));
    wrote();
}

// Only marks the record, so other rows keep their ids until a pack.
void DbfStorage::deleteRow(RowId id) {
    const int record = liveRecord(id);
    file_->setDeleted(record, true);
    wrote();
}

void DbfStorage::deleteAll() {
    followDisk();
    file_->clear();
    wrote();
}

void DbfStorage::pack() {
    followDisk();
    file_->pack();
    wrote();
}

void DbfStorage::beginTransaction() {
    if (inTransaction())
        throw EngineError(QStringLiteral("Op %1 loopt al een transactie.").arg(def_.name));
    followDisk();
    file_->requireWritable();
    const QString copy = backupPath(path_);
    file_->saveCopy(copy);
    // Set only after the copy succeeded, so a failed saveCopy leaves no path for rollback to
    // restore from.
    backup_ = copy;
}

void DbfStorage::commit() {
    if (!inTransaction())
        return;
    QFile::remove(backup_);
    backup_.clear();
}

void DbfStorage::rollback() {
    if (!inTransaction())
        return;
    const QString copy = backup_;
    // Cleared before restoring, so a restore that throws is not repeated from this path.
    backup_.clear();
    file_->restoreFrom(copy);
    wrote();
}

// Rises with our own writes as well as with foreign changes noticed here; an unchanged stamp means
// cached rows still hold.
quint64 DbfStorage::changeStamp() {
    followDisk();
    return stamp_;
}

std::unique_ptr<TableStorage> openDbfStorage(const QString& path, bool readOnly) {
    return std::make_unique<DbfStorage>(path, readOnly);
}

void createDbfTable(const QString& path, const TableDef& def) {
    DbfFile::create(path, def.fields);
}

} // namespace pel::db
