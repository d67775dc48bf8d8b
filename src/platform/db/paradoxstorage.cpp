/*
 * Answers reads, single-row lookups and counts on a Paradox table through a ParadoxFile, and
 * refuses writes. Rows are numbered by their place in the data blocks, and a row's id is that
 * number plus one. A read first lets followDisk reopen a changed file, then takes the row order
 * from ordered, narrows it with range to the key bounds and walks what is left past the filter.
 * The orders worked out are kept in orders_ and hold only for the file now open, so followDisk
 * must run before one is fetched.
 */
#include "platform/db/paradoxstorage.h"

#include "platform/db/config.h"
#include "platform/db/errors.h"
#include "platform/db/filter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <sys/stat.h>

namespace pel::db {

// Members are initialised in the order the class declares them, so file_ must be declared before
// def_, which is filled from it.
ParadoxStorage::ParadoxStorage(const QString& path)
    : path_(path), file_(ParadoxFile::open(path, EngineConfig::instance().paradoxCodePage())),
      def_(file_.definition()) {
    disk_ = diskState();
}

QString paradoxReadOnlyMessage(const QString& path) {
    return QStringLiteral("%1 is een Paradox-tabel en kan alleen worden gelezen").arg(QFileInfo(path).fileName());
}

QString ParadoxStorage::writeRefusal() const {
    return paradoxReadOnlyMessage(path_);
}

void ParadoxStorage::refuse() const {
    throw EngineError(writeRefusal());
}

RowId ParadoxStorage::insertRow(const RowValues&) { refuse(); }
void ParadoxStorage::updateRow(RowId, const RowValues&) { refuse(); }
void ParadoxStorage::deleteRow(RowId) { refuse(); }
void ParadoxStorage::deleteAll() { refuse(); }
void ParadoxStorage::pack() { refuse(); }

// A failed stat gives a default state instead of an error. The inode is included so that a file
// swapped for another of the same size and time still counts as changed.
ParadoxStorage::DiskState ParadoxStorage::diskState() const {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_ino)};
}

void ParadoxStorage::followDisk() {
    const DiskState now = diskState();
    if (now == disk_)
        return;
    // Opened into a local first: if this throws, the old file, definition, orders and state all
    // stay, and the next call tries again.
    ParadoxFile fresh = ParadoxFile::open(path_, EngineConfig::instance().paradoxCodePage());
    file_ = std::move(fresh);
    def_ = file_.definition();
    // Keeps the state taken before the open, so that a write during the open shows up as a
    // difference next time.
    disk_ = now;
    // The kept orders hold row numbers of the previous file.
    orders_.clear();
    ++stamp_;
}

quint64 ParadoxStorage::changeStamp() {
    followDisk();
    return stamp_;
}

// Stops after n fields, so that a bound on the first fields of an order is compared with just
// those fields of a row.
QVariantList ParadoxStorage::keyOf(quint32 row, const QList<int>& fields, qsizetype n) const {
    QVariantList key;
    const qsizetype m = std::min(n, fields.size());
    key.reserve(m);
    for (qsizetype i = 0; i < m; ++i)
        key.append(file_.value(row, fields[i]));
    return key;
}

namespace {
// The first place in [lo, hi) whose row fails `pred`, where every row that passes comes first.
template <class Rows, class Pred>
qsizetype partitionPoint(const Rows& rows, qsizetype lo, qsizetype hi, Pred pred) {
    // With five rows of which the first three pass: mid 2 gives lo 3, mid 4 gives hi 4, mid 3
    // gives hi 3, and 3 is returned. If all pass the result is hi.
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (pred(rows[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
} // namespace

ParadoxStorage::Rows ParadoxStorage::ordered(const SortOrder& order) {
    const qsizetype n = qsizetype(file_.rowCount());
    if (order.fields.isEmpty())
        return {nullptr, n};
    // The direction is left out of the key: orders are kept ascending, and read walks them from
    // the end for a descending one.
    const auto k = std::make_pair(order.fields, order.caseInsensitive);
    auto it = orders_.find(k);
    if (it == orders_.end()) {
        // The blocks of a keyed table are in key order already: sort only when they are not, and
        // keep every row's key only then.
        bool sorted = true;
        // The primary key is taken as the leading fields, so two key fields give {0, 1}. Without a
        // key the list is empty and cannot equal order.fields, which has at least one field here.
        const int keyFields = def_.primaryIndex() ? int(def_.primaryIndex()->fields.size()) : 0;
        QList<int> primary(keyFields);
        std::iota(primary.begin(), primary.end(), 0);
        if (file_.blocksInKeyOrder() && order.fields == primary) {
            // Seen in key order when the blocks were read.
        } else if (std::all_of(order.fields.begin(), order.fields.end(), [&](int f) { return file_.sortsByBytes(f); })) {
            // Whole numbers and dates: the keys' bytes compare as the keys.
            QByteArray previous, key;
            for (qsizetype i = 0; i < n && sorted; ++i) {
                key.clear();
                for (const int f : order.fields)
                    file_.appendBytes(i, f, key);
                // Equal neighbours count as sorted, because ties go by row number and block order
                // has that already.
                sorted = i == 0 || std::memcmp(previous.constData(), key.constData(), size_t(key.size())) <= 0;
                std::swap(previous, key);
            }
        } else {
            QVariantList previous;
            for (qsizetype i = 0; i < n && sorted; ++i) {
                QVariantList key = keyOf(quint32(i), order.fields, order.fields.size());
                sorted = i == 0 || compareKeys(previous, key, order.caseInsensitive) <= 0;
                previous = std::move(key);
            }
        }
        std::vector<quint32> rows;
        if (!sorted) {
            rows.resize(size_t(n));
            std::iota(rows.begin(), rows.end(), 0u);
            // Each key is read once here, not again at every comparison of the sort.
            std::vector<QVariantList> keys(rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                keys[i] = keyOf(quint32(i), order.fields, order.fields.size());
            std::sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
                const int c = compareKeys(keys[a], keys[b], order.caseInsensitive);
                // Ties go by row number, which agrees with the id comparison in read; its binary
                // search from a position depends on that.
                return c != 0 ? c < 0 : a < b;
            });
        }
        // An empty vector records that block order is already right, so the check is not repeated.
        it = orders_.emplace(k, std::move(rows)).first;
    }
    return {it->second.empty() ? nullptr : &it->second, n};
}

// Gives a half-open range. For keys 1, 3, 3, 5 with low and high both 3, begin is 1 and end is 3.
// The second search starts at begin, so a low above the high gives an empty range.
std::pair<qsizetype, qsizetype> ParadoxStorage::range(const Rows& rows, const SortOrder& order,
                                                      const RowSelection& sel) {
    qsizetype begin = 0;
    qsizetype end = rows.size;
    if (!sel.low.isEmpty())
        begin = partitionPoint(rows, begin, end, [&](quint32 r) {
            return compareKeys(keyOf(r, order.fields, sel.low.size()), sel.low, order.caseInsensitive) < 0;
        });
    if (!sel.high.isEmpty())
        end = partitionPoint(rows, begin, end, [&](quint32 r) {
            return compareKeys(keyOf(r, order.fields, sel.high.size()), sel.high, order.caseInsensitive) <= 0;
        });
    return {begin, end};
}

bool ParadoxStorage::passes(quint32 row, const RowSelection& sel) const {
    return !sel.filter || sel.filter->matches([&](int f) { return file_.value(row, f); });
}

QList<StoredRow> ParadoxStorage::read(const ReadRequest& request) {
    followDisk();
    const SortOrder& order = request.order;
    const Rows rows = ordered(order);
    auto [lo, hi] = range(rows, order, request.selection);
    // Going forward in a descending order, or backward in an ascending one, walks down from hi.
    const bool up = request.forward != order.descending;

    if (request.from) {
        // The rows beyond the position form one end of the ascending order.
        const KeyPosition& from = *request.from;
        const qsizetype m = std::min(from.key.size(), qsizetype(order.fields.size()));
        // The id breaks ties only when the position gives a value for all order fields; a shorter
        // key matches a whole group of rows. With no order fields this is true as well, and the id
        // alone decides.
        const bool full = m == order.fields.size();
        const QVariantList key = from.key.mid(0, m);
        const auto against = [&](quint32 r) {
            int c = compareKeys(keyOf(r, order.fields, m), key, order.caseInsensitive);
            if (c == 0 && full && from.id) {
                const RowId id = RowId(r) + 1;
                c = id == *from.id ? 0 : (id < *from.id ? -1 : 1);
            }
            return c;
        };
        // In block order a row's place is its id: a position at a row of the table (the next page
        // of a cursor) needs no search.
        const qint64 at = from.id ? *from.id - 1 : -1;
        if (full && !rows.sorted && at >= lo && at < hi && against(quint32(at)) == 0) {
            // For id 5, at is 4: going up without the row itself sets lo to 5, so the next row has
            // id 6.
            if (up)
                lo = from.inclusive ? at : at + 1;
            else
                hi = from.inclusive ? at + 1 : at;
        } else if (up)
            lo = partitionPoint(rows, lo, hi, [&](quint32 r) {
                const int c = against(r);
                return c < 0 || (c == 0 && !from.inclusive);
            });
        else
            hi = partitionPoint(rows, lo, hi, [&](quint32 r) {
                const int c = against(r);
                return c < 0 || (c == 0 && from.inclusive);
            });
    }

    QList<StoredRow> out;
    // A negative limit reads nothing. The limit counts rows that pass the filter, not rows looked
    // at.
    const int limit = std::max(request.limit, 0);
    out.reserve(qsizetype(std::min<qint64>(limit, hi - lo)));
    const QList<int> fields = fieldsRead(request, int(def_.fields.size()));
    const bool partial = fields.size() != def_.fields.size();
    for (qsizetype i = 0; i < hi - lo && out.size() < limit; ++i) {
        // With lo 2 and hi 5 this visits places 2, 3, 4 going up and 4, 3, 2 going down.
        const quint32 r = rows[up ? lo + i : hi - 1 - i];
        if (!passes(r, request.selection))
            continue;
        StoredRow row;
        row.id = RowId(r) + 1;
        if (partial) {
            // Sized for all fields, so that values keep their field numbers though only some are
            // filled.
            row.values = RowValues(def_.fields.size());
            for (const int f : fields)
                row.values[f] = file_.value(r, f);
            row.partial = true;
        } else {
            row.values = file_.row(r);
        }
        out.append(std::move(row));
    }
    return out;
}

std::optional<StoredRow> ParadoxStorage::readRow(RowId id) {
    followDisk();
    // Ids run from 1 to the row count; others give no row.
    if (id < 1 || id > file_.rowCount())
        return std::nullopt;
    return StoredRow{id, file_.row(id - 1)};
}

qint64 ParadoxStorage::count(const SortOrder& order, const RowSelection& selection) {
    followDisk();
    if (selection.low.isEmpty() && selection.high.isEmpty() && !selection.filter)
        return file_.rowCount();
    // With only a filter the order cannot change the count, so block order is used and no sort is
    // made.
    const Rows rows = ordered(selection.low.isEmpty() && selection.high.isEmpty() ? SortOrder{} : order);
    const auto [lo, hi] = range(rows, order, selection);
    if (!selection.filter)
        return hi - lo;
    qint64 n = 0;
    for (qsizetype i = lo; i < hi; ++i)
        n += passes(rows[i], selection) ? 1 : 0;
    return n;
}

std::unique_ptr<TableStorage> openParadoxStorage(const QString& path) {
    return std::make_unique<ParadoxStorage>(path);
}

} // namespace pel::db
