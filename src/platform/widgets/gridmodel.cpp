/*
 * Shows the rows of a data set as a table without moving its cursor to read them. Rows are read in
 * pages when a cell is asked for and kept in rows_ by row number, with rowOfId_ leading back from
 * record id to row. reload() starts afresh with the first page, and countRows() corrects the
 * number of rows afterwards. The data set's signals drive reloads, the extra row of a new record
 * and the current row, while reading_ mutes them during page reads. Edits go the other way,
 * through setData() to the current record.
 */
#include "platform/widgets/gridmodel.h"

#include "platform/widgets/errorhook.h"

#include <QColor>
#include <QTimer>

namespace pel::ui {

using pel::db::DataSet;
using pel::db::DataSetState;
using pel::db::Field;
using pel::db::FieldType;
using pel::db::StoredRow;

namespace {
constexpr int kCachedRows = 20000; // rows kept around the last page read

// Memo, graphic and blob cells show their kind and are not typed in, as in the old grid.
bool isBlob(FieldType t) {
    return t == FieldType::Memo || t == FieldType::FmtMemo || t == FieldType::Blob || t == FieldType::Graphic;
}

bool isNumber(FieldType t) {
    return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word || t == FieldType::Float ||
           t == FieldType::Currency || t == FieldType::BCD || t == FieldType::AutoInc || t == FieldType::LargeInt;
}
} // namespace

GridModel::GridModel(DataSource* source, QObject* parent) : QAbstractTableModel(parent), source_(source) {
    // The source may have been given another data set, so its signal leads to new connections and
    // a full reload. Without a source the model stays empty.
    if (source_)
        connect(source_, &DataSource::dataChanged, this, [this] {
            if (!reading_)
                connectSource();
        });
    connectSource();
}

DataSet* GridModel::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

void GridModel::setReadOnly(bool on) {
    readOnly_ = on;
    // Qt has no signal for changed item flags, so the whole table is reported as changed to make
    // views look again.
    if (rowCount() > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, int(columns_.size()) - 1), {Qt::EditRole});
}

void GridModel::connectSource() {
    // The old connections go first; otherwise a second call would run each handler twice, and a
    // data set no longer shown could still reload the grid.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    DataSet* ds = dataSet();
    if (ds) {
        connections_ << connect(ds, &DataSet::dataSetChanged, this, [this] {
            if (!reading_)
                reload();
        });
        connections_ << connect(ds, &DataSet::stateChanged, this, [this] {
            if (reading_ || !dataSet())
                return;
            const DataSetState state = dataSet()->state();
            if (state == DataSetState::Insert && insertAt_ < 0) {
                // The new record shows as a row of its own where the current one was.
                const int at = std::clamp(lastCurrentRow_, 0, rowCount_);
                // rowCount_ does not count this extra row. insertAt_ is set between the begin and
                // end calls because rowCount() grows by one through it.
                beginInsertRows({}, at, at);
                insertAt_ = at;
                endInsertRows();
                emit currentRowChanged(at);
            } else if (state != DataSetState::Insert && insertAt_ >= 0) {
                // The insert ended by a post or a cancel. A posted record can belong at another
                // place, so the rows are read again instead of just removing the extra row.
                reload();
            } else if (state == DataSetState::Browse && stale_) {
                reload(); // back in browse after a post or cancel: the rows are read again
            } else if (!dataSet()->active()) {
                reload();
            }
        });
        connections_ << connect(ds, &DataSet::recordChanged, this, [this](Field*) {
            if (!reading_)
                currentValuesChanged();
        });
        connections_ << connect(ds, &DataSet::scrolled, this, [this] {
            if (reading_)
                return;
            // The row is -1 when the record cannot be placed; listeners are told so, while
            // lastCurrentRow_ keeps the last good place for a later insert.
            const int row = locateCurrentRow();
            if (row >= 0)
                lastCurrentRow_ = row;
            emit currentRowChanged(row);
        });
    }
    reload();
}

// Everything tied to the old rows and fields is dropped inside one model reset. lastCurrentRow_ is
// kept on purpose, since it says where a new record shows.
void GridModel::reload() {
    beginResetModel();
    rows_.clear();
    rowOfId_.clear();
    unplaced_ = 0;
    columns_.clear();
    rowCount_ = 0;
    insertAt_ = -1;
    countKnown_ = true;
    stale_ = false;
    DataSet* ds = dataSet();
    if (ds && ds->active()) {
        // Without a set order the visible fields come first, then the computed columns as they
        // were added. With one, only the names listed show, hidden fields included; a computed
        // column wins over a field of the same name, and unknown names are left out.
        if (columnOrder_.isEmpty()) {
            for (Field* f : ds->fields())
                if (f->visible())
                    columns_ << Column{f, {}};
            for (const QString& name : computedOrder_)
                columns_ << Column{nullptr, name.toLower()};
        } else {
            for (const QString& name : columnOrder_) {
                if (computed_.contains(name.toLower()))
                    columns_ << Column{nullptr, name.toLower()};
                else if (Field* f = ds->findField(name))
                    columns_ << Column{f, {}};
            }
        }
        try {
            // The first page straight from a cursor that stands on the first row; else read beside it.
            const QList<StoredRow> first = ds->bof() ? ds->peekRows(pageSize_) : ds->readRowsAt(0, pageSize_);
            for (int i = 0; i < first.size(); ++i)
                store(i, first[i]);
            rowsRead_ += first.size();
            const int have = rows_.empty() ? 0 : rows_.rbegin()->first + 1;
            rowCount_ = have;
            // A full page may have more rows behind it, so the count stays open: with pages of
            // 100, reading 100 rows leaves it open, reading 37 settles it at 37.
            if (have >= pageSize_ || (have == 0 && !ds->isEmpty()))
                countKnown_ = false;
        } catch (const std::exception& e) {
            // A failed read leaves the columns with no rows, and countKnown_ is still true, so no
            // count is tried either.
            qWarning("Grid: rows not read: %s", e.what());
        }
    }
    // A reload in the middle of an insert must keep the new record's row; the clamp fits it to the
    // rows just read.
    if (ds && ds->active() && ds->state() == DataSetState::Insert)
        insertAt_ = std::clamp(lastCurrentRow_, 0, rowCount_);
    else if (const int row = currentRow(); row >= 0)
        lastCurrentRow_ = row;
    endResetModel();
    // Counting waits for the event loop, so the reset is finished before more rows are announced.
    // countScheduled_ keeps a second timer from being started.
    if (!countKnown_ && !countScheduled_) {
        countScheduled_ = true;
        QTimer::singleShot(0, this, [this] { countRows(); });
    }
}

void GridModel::countRows() {
    countScheduled_ = false;
    if (countKnown_ || insertAt_ >= 0) // while a new record shows, the count waits for the next reload
        return;
    // Set before counting, so that a failing count is not tried over and over through
    // canFetchMore(); the grid then keeps the rows it knows.
    countKnown_ = true;
    DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return;
    qint64 n = 0;
    try {
        n = ds->recordCount();
    } catch (const std::exception& e) {
        qWarning("Grid: no record count: %s", e.what());
        return;
    }
    // Qt numbers rows with int, so a larger count is cut off at the largest int.
    const int total = int(std::min<qint64>(n, std::numeric_limits<int>::max()));
    if (total > rowCount_) {
        // Only the number of rows grows here: from 100 known to 2500 in all, rows 100 to 2499 are
        // announced, and their values are read when a view asks for them.
        beginInsertRows({}, rowCount_, total - 1);
        rowCount_ = total;
        endInsertRows();
    } else if (total < rowCount_) {
        beginRemoveRows({}, total, rowCount_ - 1);
        rowCount_ = total;
        // Cached rows past the new end go from both maps, or currentRow() could return a row that
        // no longer exists.
        for (auto it = rows_.lower_bound(total); it != rows_.end();) {
            rowOfId_.remove(it->second.id);
            it = rows_.erase(it);
        }
        endRemoveRows();
    }
}

// Keeps rows_ and rowOfId_ in step: the id that stood at this row is forgotten before the new one
// is entered. The cache is filled from const methods, as data() has to read rows on demand.
void GridModel::store(int row, const StoredRow& stored) const {
    auto it = rows_.find(row);
    if (it != rows_.end())
        rowOfId_.remove(it->second.id);
    rows_[row] = stored;
    rowOfId_.insert(stored.id, row);
}

void GridModel::trimCache(int around) const {
    if (int(rows_.size()) <= kCachedRows)
        return;
    // Past the limit, rows more than 10000 away from the given one are dropped: around row 50000,
    // rows 40000 to 60000 stay. A dropped row is read again when needed.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (std::abs(it->first - around) > kCachedRows / 2) {
            rowOfId_.remove(it->second.id);
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
}

// Fetches the page that holds the row, counting from the nearest known place to keep the distance
// skipped short. It does nothing while another read is running.
void GridModel::readPage(int row) const {
    DataSet* ds = dataSet();
    if (!ds || !ds->active() || reading_)
        return;
    // With pages of 100, row 257 starts at 200; if 230 rows are known to exist, a page starting
    // there wants only 30.
    const int start = row - row % pageSize_;
    const int wanted = countKnown_ ? std::min(pageSize_, rowCount_ - start) : pageSize_;
    // The nearest place known: a row read before, the first row, or the last one.
    int anchor = 0;
    std::optional<pel::db::Bookmark> anchorMark;
    // Without a mark the distance is counted from row 0. For start 400 with rows 0 to 99 and 500
    // to 599 cached, the candidates are 400, 100 (row 500) and 301 (row 99), so row 500 becomes
    // the anchor.
    int distance = start;
    auto after = rows_.lower_bound(start);
    if (after != rows_.end() && after->first - start < distance) {
        anchor = after->first;
        distance = after->first - start;
        anchorMark = pel::db::Bookmark{after->second.id, true};
    }
    if (after != rows_.begin()) {
        auto before = std::prev(after);
        if (start - before->first < distance) {
            anchor = before->first;
            distance = start - before->first;
            anchorMark = pel::db::Bookmark{before->second.id, true};
        }
    }
    const bool fromEnd = countKnown_ && rowCount_ > 0 && (rowCount_ - 1 - start) < distance;

    // The cursor stays where it is: the rows are read beside it, so no scroll events run and the
    // record being edited is left alone.
    reading_ = true;
    bool lost = false;
    try {
        QList<StoredRow> page;
        if (fromEnd) {
            // Offsets run backward from the last row: of 1000 rows, the page 800 to 899 begins 100
            // rows before the end, and reversing puts it in grid order. A short page means that
            // the row count no longer fits.
            const int end = start + wanted - 1;
            page = ds->readRowsAt(rowCount_ - 1 - end, wanted, true);
            std::reverse(page.begin(), page.end());
            lost = page.size() != wanted;
        } else if (anchorMark && anchor < start) {
            // From anchor 99 to start 200 the read goes 101 rows forward.
            page = ds->readRows(*anchorMark, start - anchor, wanted);
            lost = page.isEmpty();
        } else if (anchorMark) {
            // Before a row read earlier: the rows up to it, read backward from it.
            const int n = std::min(wanted, anchor - start);
            // With anchor 700, start 400 and 100 rows wanted, the read begins 201 rows back, at
            // row 499, and runs down to 400.
            page = ds->readRows(*anchorMark, anchor - (start + n - 1), n, false);
            std::reverse(page.begin(), page.end());
            lost = page.size() != n;
        } else {
            page = ds->readRowsAt(start, wanted);
            lost = page.isEmpty();
        }
        // A page that does not fit is not stored at all, as its rows would get wrong numbers.
        if (!lost) {
            rowsRead_ += page.size();
            for (int i = 0; i < page.size(); ++i)
                store(start + i, page[i]);
        }
    } catch (const std::exception& e) {
        qWarning("Grid: page not read: %s", e.what());
        lost = true; // rows came or went meanwhile
    }
    reading_ = false;
    trimCache(start);
    // A view may be asking for a cell right now, so the model must not be reset here; the reload
    // waits for the event loop. If another reload has cleared stale_ by then, the timer does
    // nothing.
    if (lost && !stale_) {
        stale_ = true;
        QTimer::singleShot(0, const_cast<GridModel*>(this), [self = const_cast<GridModel*>(this)] {
            if (self->stale_)
                self->reload();
        });
    }
}

// Turns a view row into a stored row. With a new record at row 5, rows 0 to 4 are themselves, row
// 5 holds the values being entered, and row 6 is stored row 5. The pointer lasts only until the
// next read or reload; null means that the row cannot be shown.
const StoredRow* GridModel::rowAt(int row) const {
    if (insertAt_ >= 0) {
        if (row == insertAt_) {
            DataSet* ds = dataSet();
            if (!ds)
                return nullptr;
            insertRow_ = StoredRow{0, ds->currentValues()};
            return &insertRow_;
        }
        if (row > insertAt_)
            --row;
    }
    if (row < 0 || row >= rowCount_)
        return nullptr;
    auto it = rows_.find(row);
    if (it == rows_.end()) {
        readPage(row);
        it = rows_.find(row);
        if (it == rows_.end())
            return nullptr;
    }
    return &it->second;
}

// Looks only among the rows already read; -1 can also mean that the cursor stands on a record
// outside the cache. locateCurrentRow() goes on to search for it.
int GridModel::currentRow() const {
    if (insertAt_ >= 0)
        return insertAt_;
    DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return -1;
    const pel::db::Bookmark b = ds->bookmark();
    return b.valid ? rowOfId_.value(b.id, -1) : -1;
}

int GridModel::locateCurrentRow() {
    if (const int row = currentRow(); row >= 0 || insertAt_ >= 0)
        return row;
    DataSet* ds = dataSet();
    if (!ds || !ds->active() || reading_)
        return -1;
    const pel::db::Bookmark mark = ds->bookmark();
    // unplaced_ holds the record whose search failed, so asking again does not repeat a long read.
    if (!mark.valid || mark.id == unplaced_)
        return -1;
    // The count is needed first, because a place found from the last row is worked out from
    // rowCount_.
    if (!countKnown_) {
        countRows();
        if (!countKnown_)
            return -1;
    }
    // The cursor stands on a row not read yet (a jump to the last row, a locate): its place is
    // found from the nearest place known, reading from the cursor backward and forward at once,
    // in steps that grow, until a row read before or an end of the rows is met. The rows read
    // next to it are then the grid's, so that the page around the cursor shows at once.
    QList<StoredRow> before, after; // nearest first; before[0] is the cursor's own row
    int place = -1;
    bool beforeDone = false, afterDone = false;
    // The next rows of one side, each read on from the last one read on that side.
    const auto next = [&](const QList<StoredRow>& side, int count, bool forward) {
        const bool fromCursor = side.isEmpty();
        const pel::db::Bookmark from = fromCursor ? mark : pel::db::Bookmark{side.last().id, true};
        // The first backward read skips nothing and so begins with the cursor's own row; every
        // other read skips one, the row it starts from.
        const QList<StoredRow> read = ds->readRows(from, fromCursor && !forward ? 0 : 1, count, forward);
        rowsRead_ += read.size();
        return read;
    };
    reading_ = true;
    try {
        // Steps double from the page size up to 16384 rows, and the loop ends when either side
        // gives the place or both have run out.
        for (int step = pageSize_; place < 0 && !(beforeDone && afterDone); step = std::min(step * 2, 1 << 14)) {
            if (!beforeDone) {
                const QList<StoredRow> read = next(before, step, false);
                for (const StoredRow& r : read) {
                    if (const auto known = rowOfId_.constFind(r.id); known != rowOfId_.constEnd() && !before.isEmpty()) {
                        // If the cursor's row and two more were read before known row 99 turned
                        // up, the cursor is at 99 + 3 = 102.
                        place = *known + int(before.size());
                        break;
                    }
                    before << r;
                }
                if (place < 0 && read.size() < step) {
                    beforeDone = true;
                    place = int(before.size()) - 1; // back at the first row
                }
            }
            if (place < 0 && !afterDone) {
                const QList<StoredRow> read = next(after, step, true);
                for (const StoredRow& r : read) {
                    if (const auto known = rowOfId_.constFind(r.id); known != rowOfId_.constEnd()) {
                        // If two rows lie between the cursor and known row 500, the cursor is at
                        // 500 - 2 - 1 = 497.
                        place = *known - int(after.size()) - 1;
                        break;
                    }
                    after << r;
                }
                // With 1000 rows and three read after the cursor before the end, it stands at 999
                // - 3 = 996.
                if (place < 0 && read.size() < step) {
                    afterDone = true;
                    place = rowCount_ - 1 - int(after.size()); // on at the last row
                }
            }
        }
    } catch (const std::exception& e) {
        qWarning("Grid: the current row not found: %s", e.what());
        place = -1;
    }
    reading_ = false;
    // The place must lie within the counted rows, and the first row read must be the cursor's own;
    // otherwise nothing is stored, as the numbers would be wrong.
    if (place < 0 || place >= rowCount_ || before.isEmpty() || before.first().id != mark.id) {
        unplaced_ = mark.id; // not looked for again until the cursor moves
        return -1;
    }
    unplaced_ = 0;
    // The rows next to the cursor, a page each way at most.
    for (int i = 0; i < std::min<int>(int(before.size()), pageSize_) && place - i >= 0; ++i)
        store(place - i, before[i]);
    for (int i = 0; i < std::min<int>(int(after.size()), pageSize_) && place + 1 + i < rowCount_; ++i)
        store(place + 1 + i, after[i]);
    trimCache(place);
    lastCurrentRow_ = place;
    return place;
}

bool GridModel::goToRow(int row) {
    DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return false;
    // Tested before moving, so that staying on the same record does not post its pending edit.
    if (row == currentRow() || row == insertAt_)
        return true;
    const StoredRow* r = rowAt(row);
    if (!r)
        return false;
    ds->gotoBookmark({r->id, true}); // posts a pending edit first, as leaving a row did
    return true;
}

void GridModel::currentValuesChanged() {
    DataSet* ds = dataSet();
    if (!ds)
        return;
    if (insertAt_ >= 0) {
        if (!columns_.isEmpty())
            emit dataChanged(index(insertAt_, 0), index(insertAt_, int(columns_.size()) - 1));
        return;
    }
    const int row = currentRow();
    // The record is not in the cache, so there is no cell to refresh; an edit is only noted for
    // the reload that follows it.
    if (row < 0) {
        if (ds->state() != DataSetState::Browse)
            stale_ = true;
        return;
    }
    // The cached copy takes the values being edited, so the cells show them before the post.
    // stale_ then makes the return to browse read the rows again, since the edit may have moved
    // the record.
    rows_[row].values = ds->currentValues();
    if (ds->state() != DataSetState::Browse)
        stale_ = true;
    if (!columns_.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void GridModel::addComputedColumn(const QString& name, const ComputedColumn& column) {
    const QString key = name.toLower();
    // Adding a name again, in any case, replaces the column but keeps its place in the order.
    if (!computed_.contains(key))
        computedOrder_ << name;
    computed_.insert(key, column);
    reload();
}

void GridModel::setColumnOrder(const QStringList& names) {
    columnOrder_ = names;
    reload();
}

Field* GridModel::columnField(int column) const {
    return column >= 0 && column < columns_.size() ? columns_[column].field : nullptr;
}

const ComputedColumn* GridModel::computedAt(int column) const {
    if (column < 0 || column >= columns_.size() || columns_[column].field)
        return nullptr;
    const auto it = computed_.constFind(columns_[column].computed);
    return it == computed_.constEnd() ? nullptr : &*it;
}

int GridModel::columnOf(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (c.field ? c.field->fieldName().compare(name, Qt::CaseInsensitive) == 0
                    : c.computed == name.toLower())
            return i;
    }
    return -1;
}

int GridModel::columnWidthChars(int column) const {
    if (const ComputedColumn* c = computedAt(column))
        return std::max<int>(c->widthChars, int(c->title.size()));
    const Field* f = columnField(column);
    if (!f)
        return 0;
    // A field's width is capped at 64 characters, but a longer label still gets its room: width
    // 200 with a label of 10 gives 64, with a label of 70 it gives 70.
    return std::max<int>(std::min(f->displayWidth(), 64), int(f->displayLabel().size()));
}

QString GridModel::computedText(int row, const ComputedColumn& column) const {
    const StoredRow* r = rowAt(row);
    DataSet* ds = dataSet();
    if (!r || !ds || !column.text)
        return {};
    // This runs while a view asks for cells, so an error in the column's function is logged and
    // leaves the cell empty instead of passing into Qt.
    try {
        return column.text(GridRow(*ds, r->values));
    } catch (const std::exception& e) {
        qWarning("Grid: computed cell not shown: %s", e.what());
        return {};
    }
}

QString GridModel::cellText(int row, int column) const {
    if (const ComputedColumn* c = computedAt(column))
        return computedText(row, *c);
    const Field* f = columnField(column);
    const StoredRow* r = f ? rowAt(row) : nullptr;
    if (!r)
        return {};
    // The text is made from the stored values of that row, so the data set's cursor need not stand
    // on it.
    return f->displayTextOf(r->values.value(f->index()));
}

pel::db::Bookmark GridModel::rowBookmark(int row) const {
    if (row == insertAt_)
        return {};
    const StoredRow* r = rowAt(row);
    return r ? pel::db::Bookmark{r->id, true} : pel::db::Bookmark{};
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_ + (insertAt_ >= 0 ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns_.size())
        return {};
    if (const ComputedColumn* c = computedAt(index.column())) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return cellText(index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(c->alignment | Qt::AlignVCenter));
        return {};
    }
    const Field* f = columns_[index.column()].field;
    if (!f)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::EditRole: {
        // The plain text form, as typing it back gives the same value.
        const StoredRow* r = rowAt(index.row());
        if (!r || isBlob(f->dataType()))
            return QString();
        return f->textOf(r->values.value(f->index()));
    }
    case Qt::TextAlignmentRole: {
        return QVariant::fromValue(
            Qt::Alignment((isNumber(f->dataType()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    case Qt::ToolTipRole:
    case Qt::ForegroundRole: {
        // A value that its field cannot hold, on a table opened to repair it: marked, and told.
        const StoredRow* r = rowAt(index.row());
        const QVariant v = r ? r->values.value(f->index()) : QVariant();
        if (v.typeId() != qMetaTypeId<pel::db::DamagedValue>())
            return {};
        if (role == Qt::ForegroundRole)
            return QColor(Qt::red);
        return QStringLiteral("Beschadigde waarde: %1").arg(v.value<pel::db::DamagedValue>().fault);
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (const ComputedColumn* c = computedAt(section))
            return c->title;
        const Field* f = columnField(section);
        return f ? f->displayLabel() : QVariant();
    }
    return section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Field* field = columnField(index.column());
    DataSet* ds = dataSet();
    // Computed columns have no field and so are never editable.
    if (!readOnly_ && field && !field->readOnly() && !isBlob(field->dataType()) && ds && ds->canModify())
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // The order matters: the cursor has to stand on the row before edit mode starts, as the
        // source edits its current record, and only then can the field be written. Errors are
        // reported through handleError(), and the view gets false.
        if (!goToRow(index.row()))
            return false;
        if (!source_->edit())
            return false;
        if (!writeCell(index, value))
            return false;
    } catch (const std::exception& e) {
        handleError(e, qobject_cast<QObject*>(parent()));
        return false;
    }
    return true;
}

bool GridModel::beginCellEdit(const QModelIndex& index) {
    // The editor opens on the current record only: moving from here would post and re-read the
    // rows under the view that is opening the editor.
    if (!(flags(index) & Qt::ItemIsEditable) || index.row() != currentRow())
        return false;
    try {
        return source_->edit();
    } catch (const std::exception& e) {
        handleError(e, qobject_cast<QObject*>(parent()));
        return false;
    }
}

bool GridModel::writeCell(const QModelIndex& index, const QVariant& value) {
    DataSet* ds = dataSet();
    // Checked again because goToRow() can post an edit and so cause a reload, which rebuilds the
    // columns.
    if (!ds || index.column() < 0 || index.column() >= columns_.size())
        return false;
    const Field* shown = columns_[index.column()].field;
    Field* f = shown ? ds->findField(shown->fieldName()) : nullptr;
    if (!f)
        return false;
    f->setAsString(value.toString());
    return true;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // There is more to fetch only while the count is open; fetching means counting, not reading
    // rows.
    return !parent.isValid() && !countKnown_;
}

void GridModel::fetchMore(const QModelIndex& parent) {
    // The count comes in the next round of events (the view asks again while rows are changing).
    if (!parent.isValid() && !countScheduled_) {
        countScheduled_ = true;
        QTimer::singleShot(0, this, [this] { countRows(); });
    }
}

QVariant GridRow::value(const QString& fieldName) const {
    const Field* f = dataSet_.findField(fieldName);
    return f ? values_.value(f->index()) : QVariant();
}

ComputedColumn lookupColumn(const QString& title, const QString& keyField, DataSet* lookup,
                            const QString& lookupKeyField, const QString& resultField, int widthChars) {
    ComputedColumn c;
    c.title = title;
    const Field* result = lookup ? lookup->findField(resultField) : nullptr;
    // A given width wins, then the result field's own up to 64, and 10 when that field is not
    // found.
    c.widthChars = widthChars > 0 ? widthChars : result ? std::min(result->displayWidth(), 64) : 10;
    if (result && isNumber(result->dataType()))
        c.alignment = Qt::AlignRight;
    // The lookup set is held through a QPointer, so cells turn empty once it is deleted, and the
    // result field is found by name at each call instead of being kept as a pointer.
    c.text = [keyField, set = QPointer<DataSet>(lookup), lookupKeyField, resultField](const GridRow& row) {
        const QVariant key = row.value(keyField);
        if (!set || !set->active() || !key.isValid() || key.isNull())
            return QString();
        const Field* f = set->findField(resultField);
        const QVariant v = f ? set->lookup(lookupKeyField, {key}, resultField) : QVariant();
        // A valid value comes only from a lookup made with the field found, so f is not null when
        // it is used.
        return v.isValid() && !v.isNull() ? f->displayTextOf(v) : QString();
    };
    return c;
}

} // namespace pel::ui
