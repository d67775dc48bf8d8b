#include "platform/db/dataset.h"

#include <algorithm>

namespace pel::db {

namespace {
constexpr int kFirstPage = 32;
constexpr int kMaxPage = 2048;
// The values a page of the window may hold at most: rows of many fields come fewer at a time, so
// that a scan's page stays within the processor's caches and the room of one page serves the next.
constexpr int kPageValues = 8192;

int largestPage(int fields) {
    return std::clamp(kPageValues / std::max(1, fields), kFirstPage, kMaxPage);
}

// Runs a step of Edit, Post or Delete; an engine error goes to the error event, which fails the
// step (the error goes on), aborts it silently or runs it again.
template <typename Step>
void retrying(DataSet& ds, const std::function<void(DataSet&, const EngineError&, DataAction&)>& onError,
              const Step& step) {
    for (;;) {
        try {
            step();
            return;
        } catch (const EngineError& e) {
            DataAction action = DataAction::Fail;
            if (onError)
                onError(ds, e, action);
            if (action == DataAction::Retry)
                continue;
            if (action == DataAction::Abort)
                throw Aborted();
            throw;
        }
    }
}

} // namespace

QStringList splitFieldNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// ---------------------------------------------------------------------------------------------
// Opening and closing

void DataSet::open() {
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    doOpen();
    state_ = DataSetState::Browse;
    try {
        if (!filterText_.isEmpty())
            setFilterExpression(filterText_, filterCaseInsensitive_, filterNoPartial_);
        stamp_ = changeStamp();
        resync(std::nullopt);
    } catch (...) {
        state_ = DataSetState::Inactive;
        doClose();
        throw;
    }
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
    emit stateChanged();
    notifyDataSetChanged();
}

void DataSet::close() {
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    if (state_ == DataSetState::Edit)
        unlockCurrent(editId_);
    doClose();
    clearWindow();
    state_ = DataSetState::Inactive;
    modified_ = false;
    if (afterClose)
        afterClose(*this);
    emit stateChanged();
    notifyDataSetChanged();
}

void DataSet::checkActive() const {
    if (!active())
        throw EngineError(QStringLiteral("Bewerking niet mogelijk: de tabel is gesloten"));
}

void DataSet::setFieldDefs(const QList<FieldDef>& defs) {
    bool same = int(defs.size()) == fieldCount();
    for (int i = 0; same && i < defs.size(); ++i) {
        const FieldDef& a = fields_[i]->def();
        same = a.name == defs[i].name && a.type == defs[i].type && a.size == defs[i].size &&
               a.required == defs[i].required;
    }
    if (same)
        return; // keeps labels, formats and visibility that callers set on the fields
    fields_.clear();
    fieldByNameCache_.clear();
    fieldListCache_.clear();
    for (int i = 0; i < defs.size(); ++i)
        fields_.push_back(std::make_unique<Field>(*this, i, defs[i]));
}

QList<Field*> DataSet::fields() const {
    QList<Field*> out;
    for (const auto& f : fields_)
        out.append(f.get());
    return out;
}

Field* DataSet::findField(const QString& name) const {
    // Rows are read and written field by field by name, so a name is looked up once per spelling
    if (const auto hit = fieldByNameCache_.constFind(name); hit != fieldByNameCache_.cend())
        return hit.value();
    const QString n = name.trimmed();
    for (const auto& f : fields_)
        if (f->fieldName().compare(n, Qt::CaseInsensitive) == 0) {
            if (fieldByNameCache_.size() < 1024)
                fieldByNameCache_.insert(name, f.get());
            return f.get();
        }
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const {
    if (Field* f = findField(name))
        return *f;
    throw EngineError(QStringLiteral("Veld '%1' bestaat niet").arg(name));
}

QList<int> DataSet::namedFields(const QString& names) const {
    if (const auto hit = fieldListCache_.constFind(names); hit != fieldListCache_.cend())
        return hit.value();
    QList<int> fields;
    for (const QString& n : splitFieldNames(names))
        fields << fieldByName(n).index();
    if (fieldListCache_.size() < 256)
        fieldListCache_.insert(names, fields);
    return fields;
}

void DataSet::setState(DataSetState state) {
    if (state_ == state)
        return;
    state_ = state;
    if (disableCount_ > 0)
        pendingChange_ = true;
    else
        emit stateChanged();
}

void DataSet::notifyDataSetChanged() {
    if (disableCount_ > 0)
        pendingChange_ = true;
    else
        emit dataSetChanged();
}

void DataSet::notifyRecordChanged(Field* field) {
    if (disableCount_ > 0)
        pendingChange_ = true;
    else
        emit recordChanged(field);
}

void DataSet::disableControls() {
    ++disableCount_;
}

void DataSet::enableControls() {
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        emit stateChanged();
        emit dataSetChanged();
    }
}

QString DataSet::writeRefusal() const {
    return QStringLiteral("Deze gegevens kunnen niet worden gewijzigd");
}

bool DataSet::canModify() const {
    return canWrite();
}

// ---------------------------------------------------------------------------------------------
// The row window

void DataSet::clearWindow() {
    window_.clear();
    pos_ = -1;
    bof_ = eof_ = true;
    buffer_.clear();
}

// While browsing, fields read the window's row itself; the buffer holds only an edit or insert.
void DataSet::loadCurrent() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        buffer_ = pos_ >= 0 && pos_ < window_.size() ? window_[pos_].values : RowValues(fieldCount());
    }
    modified_ = false;
}

const RowValues& DataSet::currentValues() const {
    static const RowValues none;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return buffer_;
    if (pos_ < 0 || pos_ >= window_.size())
        return none;
    if (window_[pos_].partial)
        const_cast<DataSet*>(this)->readWholeCurrent();
    return window_[pos_].values;
}

bool DataSet::passesCallback(const StoredRow& row) {
    if (!filtered_ || !onFilterRecord)
        return true;
    const RowValues* saved = evalRow_;
    evalRow_ = &row.values;
    bool ok = false;
    try {
        ok = onFilterRecord(*this);
    } catch (...) {
        evalRow_ = saved;
        throw;
    }
    evalRow_ = saved;
    return ok;
}

QList<StoredRow> DataSet::fetchFiltered(const std::optional<StoredRow>& from, bool inclusive, bool forward,
                                        int limit, bool forWindow) {
    if (!filtered_ || !onFilterRecord)
        return fetch(from, inclusive, forward, limit, forWindow);
    QList<StoredRow> out;
    std::optional<StoredRow> at = from;
    bool inc = inclusive;
    while (out.size() < limit) {
        // The callback may read any field: whole rows.
        const QList<StoredRow> rows = fetch(at, inc, forward, std::max(limit, kFirstPage), false);
        for (const StoredRow& r : rows) {
            if (passesCallback(r)) {
                out.append(r);
                if (out.size() >= limit)
                    break;
            }
        }
        if (rows.size() < std::max(limit, kFirstPage))
            break;
        at = rows.last();
        inc = false;
    }
    return out;
}

QList<StoredRow> DataSet::peekRows(int count) {
    checkActive();
    if (pos_ < 0)
        return {};
    if (std::any_of(window_.cbegin() + pos_, window_.cend(), [](const StoredRow& r) { return r.partial; }))
        return fetchFiltered(window_[pos_], true, true, count); // whole rows
    QList<StoredRow> out;
    for (int i = pos_; i < window_.size() && out.size() < count; ++i)
        out.append(window_[i]);
    if (out.size() < count && !out.isEmpty())
        out.append(fetchFiltered(out.last(), false, true, count - int(out.size())));
    return out;
}

QList<StoredRow> DataSet::readFrom(const std::optional<StoredRow>& from, bool inclusive, qint64 skip,
                                   int count, bool forward) {
    if (count <= 0 || skip < 0)
        return {};
    std::optional<StoredRow> at = from;
    bool inc = inclusive;
    // Far places are reached in pages of the largest size; the last step reads what it skips and
    // the wanted rows in one go.
    while (skip + count > kMaxPage && skip > 0) {
        const int chunk = int(std::min<qint64>(skip, kMaxPage));
        const QList<StoredRow> rows = fetchFiltered(at, inc, forward, chunk);
        if (rows.size() < chunk)
            return {};
        skip -= chunk;
        at = rows.last();
        inc = false;
    }
    const QList<StoredRow> rows = fetchFiltered(at, inc, forward, int(skip) + count);
    return rows.size() > skip ? rows.mid(int(skip)) : QList<StoredRow>{};
}

QList<StoredRow> DataSet::readRows(const Bookmark& from, qint64 offset, int count, bool forward) {
    checkActive();
    if (!from.valid)
        throw EngineError(QStringLiteral("Ongeldige bladwijzer"));
    const std::optional<StoredRow> row = fetchRow(from.id);
    if (!row)
        throw EngineError(QStringLiteral("Record niet gevonden"));
    return readFrom(*row, true, offset, count, forward);
}

QList<StoredRow> DataSet::readRowsAt(qint64 position, int count, bool fromEnd) {
    checkActive();
    return readFrom(std::nullopt, false, position, count, !fromEnd);
}

void DataSet::checkStale() {
    const quint64 s = changeStamp();
    if (s != stamp_) {
        stamp_ = s;
        // Keep only the current row; its neighbours are read again, a row at first and more as
        // long as nothing changes (a scan beside which others write reads a row per step instead
        // of a page that the next change throws away).
        pageSize_ = 1;
        if (pos_ >= 0) {
            StoredRow cur = window_[pos_];
            window_ = {cur};
            pos_ = 0;
        }
    }
}

void DataSet::resync(const std::optional<StoredRow>& at) {
    pageSize_ = kFirstPage;
    stamp_ = changeStamp();
    if (!at) {
        window_ = fetchFiltered(std::nullopt, false, true, pageSize_, true);
        pos_ = window_.isEmpty() ? -1 : 0;
        bof_ = true;
        eof_ = window_.isEmpty();
        loadCurrent();
        return;
    }
    window_ = fetchFiltered(*at, true, true, pageSize_, true);
    if (!window_.isEmpty()) {
        pos_ = 0;
        bof_ = eof_ = false;
        // At the first row of the view?
        if (fetchFiltered(window_.first(), false, false, 1, true).isEmpty())
            bof_ = true;
        loadCurrent();
    } else {
        resyncLast(); // nothing at or after the place: stand on the last row
    }
}

bool DataSet::stepForward() {
    if (pos_ < 0)
        return false;
    if (pos_ + 1 < window_.size()) {
        ++pos_;
        return true;
    }
    const QList<StoredRow> rows = fetchFiltered(window_[pos_], false, true, pageSize_, true);
    pageSize_ = std::min(pageSize_ * 2, largestPage(fieldCount())); // a scan reads larger pages as it goes
    if (rows.isEmpty())
        return false;
    window_ = rows;
    pos_ = 0;
    return true;
}

bool DataSet::stepBackward() {
    if (pos_ < 0)
        return false;
    if (pos_ > 0) {
        --pos_;
        return true;
    }
    QList<StoredRow> rows = fetchFiltered(window_[pos_], false, false, pageSize_, true);
    pageSize_ = std::min(pageSize_ * 2, largestPage(fieldCount()));
    if (rows.isEmpty())
        return false;
    std::reverse(rows.begin(), rows.end());
    window_ = rows;
    pos_ = int(window_.size()) - 1;
    return true;
}

void DataSet::doScroll(const std::function<void()>& move) {
    checkActive();
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    move();
    loadCurrent();
    if (afterScroll)
        afterScroll(*this);
    if (disableCount_ > 0)
        pendingChange_ = true;
    else
        emit scrolled();
}

// ---------------------------------------------------------------------------------------------
// Navigation

void DataSet::first() {
    doScroll([this] { resync(std::nullopt); });
}

void DataSet::resyncLast() {
    pageSize_ = kFirstPage;
    stamp_ = changeStamp();
    window_ = fetchFiltered(std::nullopt, false, false, pageSize_, true);
    std::reverse(window_.begin(), window_.end());
    pos_ = window_.isEmpty() ? -1 : int(window_.size()) - 1;
    eof_ = true;
    bof_ = window_.isEmpty();
    loadCurrent();
}

void DataSet::positionOn(const StoredRow& row) {
    pageSize_ = kFirstPage;
    stamp_ = changeStamp();
    window_ = {row};
    pos_ = 0;
    bof_ = eof_ = false; // found by a search: Prior and Next find out whether there is more
    loadCurrent();
}

void DataSet::last() {
    doScroll([this] { resyncLast(); });
}

void DataSet::next() {
    checkActive();
    // The common step of a scan: the next row is in the window and nothing listens to scrolling.
    if (state_ == DataSetState::Browse && !beforeScroll && !afterScroll && !eof_ && pos_ >= 0 &&
        pos_ + 1 < window_.size() && changeStamp() == stamp_) {
        ++pos_;
        bof_ = false;
        modified_ = false;
        if (disableCount_ > 0)
            pendingChange_ = true;
        else
            emit scrolled();
        return;
    }
    if (eof_ && state_ == DataSetState::Browse)
        return;
    doScroll([this] {
        checkStale();
        if (stepForward())
            bof_ = false;
        else
            eof_ = true;
    });
}

void DataSet::prior() {
    checkActive();
    checkBrowseMode();
    if (bof_)
        return;
    doScroll([this] {
        checkStale();
        if (stepBackward())
            eof_ = false;
        else
            bof_ = true;
    });
}

int DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    int moved = 0;
    if (distance == 0)
        return 0;
    doScroll([&] {
        checkStale();
        while (moved != distance) {
            if (distance > 0) {
                if (eof_ || !stepForward()) {
                    eof_ = true;
                    break;
                }
                bof_ = false;
                ++moved;
            } else {
                if (bof_ || !stepBackward()) {
                    bof_ = true;
                    break;
                }
                eof_ = false;
                --moved;
            }
        }
    });
    return moved;
}

bool DataSet::isEmpty() {
    checkActive();
    if (state_ == DataSetState::Insert)
        return false;
    if (pos_ < 0 || changeStamp() != stamp_) {
        // Others may have added or removed rows since the window was read.
        const auto cur = pos_ >= 0 ? std::optional<StoredRow>(window_[pos_]) : std::nullopt;
        if (fetchFiltered(std::nullopt, false, true, 1, true).isEmpty())
            return true;
        if (pos_ < 0)
            resync(cur);
    }
    return pos_ < 0;
}

qint64 DataSet::recordCount() {
    checkActive();
    if (!filtered_ || !onFilterRecord)
        return countRows();
    qint64 n = 0;
    std::optional<StoredRow> at;
    for (;;) {
        const QList<StoredRow> rows = fetch(at, false, true, kMaxPage, false);
        for (const StoredRow& r : rows)
            if (passesCallback(r))
                ++n;
        if (rows.size() < kMaxPage)
            break;
        at = rows.last();
    }
    return n;
}

void DataSet::refresh() {
    checkActive();
    checkBrowseMode();
    const auto cur = pos_ >= 0 ? std::optional<StoredRow>(window_[pos_]) : std::nullopt;
    resync(cur);
    notifyDataSetChanged();
}

// ---------------------------------------------------------------------------------------------
// Field values

namespace {
const QVariant kNull; // what a field without a value reads
} // namespace

const QVariant& DataSet::readValueOf(int index) const {
    const RowValues* row;
    if (!evalRow_ && !scanRow_ && state_ == DataSetState::Browse) {
        // The common case first: a field of the current row while browsing.
        if (pos_ < 0 || pos_ >= window_.size())
            return kNull;
        const StoredRow& current = window_[pos_];
        if (current.partial && !partialHas(index))
            const_cast<DataSet*>(this)->readWholeCurrent();
        row = &window_[pos_].values;
    } else if (evalRow_) {
        row = evalRow_;
    } else if (scanRow_) {
        return const_cast<DataSet*>(this)->scanValue(index);
    } else if (state_ == DataSetState::SetKey) {
        row = &keyBuffer_;
    } else if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        row = &buffer_;
    } else {
        return kNull;
    }
    return index < row->size() ? row->at(index) : kNull;
}

void DataSet::setScanRow(const ScanRow* row) {
    scanRow_ = row;
    scanWhole_.reset();
}

const QVariant& DataSet::scanValue(int index) {
    static const QVariant null;
    if (index >= 0 && index < scanRow_->fields && scanRow_->places[index] >= 0)
        return scanRow_->values[scanRow_->places[index]];
    if (index < 0 || index >= fieldCount())
        return null;
    if (!scanWhole_ || scanWhole_->id != scanRow_->id) {
        scanWhole_ = fetchRow(scanRow_->id);
        if (!scanWhole_) // gone meanwhile: what was read stays, the rest is null
            scanWhole_ = StoredRow{scanRow_->id, RowValues(fieldCount()), false};
    }
    return index < scanWhole_->values.size() ? scanWhole_->values.at(index) : null;
}

bool DataSet::partialHas(int index) const {
    return index >= 0 && size_t(index) < partialFields_.size() && partialFields_[size_t(index)];
}

void DataSet::readWholeCurrent() {
    StoredRow& cur = window_[pos_];
    if (std::optional<StoredRow> whole = fetchRow(cur.id))
        cur = std::move(*whole);
    else
        cur.partial = false; // gone meanwhile: what was read stays, the rest is null
}

void DataSet::setPartialFields(std::vector<bool> fields) {
    if (fields == partialFields_)
        return;
    partialFields_ = std::move(fields);
    // Rows read for the former fields: the current one is made whole, its neighbours are read again
    // as the cursor moves (as after a change by others).
    if (pos_ < 0 ||
        std::none_of(window_.cbegin(), window_.cend(), [](const StoredRow& r) { return r.partial; }))
        return;
    if (window_[pos_].partial)
        readWholeCurrent();
    StoredRow cur = window_[pos_];
    window_ = {cur};
    pos_ = 0;
    pageSize_ = kFirstPage;
}

void DataSet::writeValue(int index, const QVariant& value) {
    Field& f = field(index);
    if (state_ == DataSetState::SetKey) {
        if (keyBuffer_.size() < fieldCount())
            keyBuffer_.resize(fieldCount());
        keyBuffer_[index] = coerceValue(value, f.def());
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw EngineError(
            QStringLiteral("Tabel is niet in wijzig- of invoegmodus (veld '%1')").arg(f.fieldName()));
    // A value already in the field's form is taken as it is, without a coerced copy.
    const bool asItIs = isCoerced(value, f.def());
    const QVariant coerced = asItIs ? QVariant() : coerceValue(value, f.def());
    const QVariant& v = asItIs ? value : coerced;
    if (f.onValidate)
        f.onValidate(f, v);
    if (buffer_.size() < fieldCount())
        buffer_.resize(fieldCount());
    if (v.isValid() || buffer_[index].isValid()) // a null over a null changes nothing
        buffer_[index] = v;
    modified_ = true;
    if (f.onChange)
        f.onChange(f);
    notifyRecordChanged(&f);
}

// ---------------------------------------------------------------------------------------------
// Editing

RowId DataSet::doInsert(const RowValues&) {
    throw EngineError(QStringLiteral("Deze gegevens kunnen niet worden gewijzigd"));
}

void DataSet::doUpdate(RowId, const RowValues&) {
    throw EngineError(QStringLiteral("Deze gegevens kunnen niet worden gewijzigd"));
}

void DataSet::doDelete(RowId) {
    throw EngineError(QStringLiteral("Deze gegevens kunnen niet worden gewijzigd"));
}

void DataSet::setFilterExpression(const QString& text, bool, bool) {
    if (!text.trimmed().isEmpty())
        throw EngineError(QStringLiteral("Filteren is hier niet mogelijk"));
}

std::optional<StoredRow> DataSet::seek(const QVariantList&, bool) {
    return std::nullopt;
}

void DataSet::checkBrowseMode() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        post();
    else if (state_ == DataSetState::SetKey)
        setState(DataSetState::Browse);
}

void DataSet::edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    if (!canWrite())
        throw EngineError(writeRefusal());
    if (pos_ < 0) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    const RowId id = window_[pos_].id;
    retrying(*this, onEditError, [&] { lockCurrent(id); });
    // Edit the row as it is now, not as it was when this cursor read it.
    std::optional<StoredRow> fresh;
    try {
        fresh = fetchRow(id);
    } catch (...) {
        unlockCurrent(id);
        throw;
    }
    if (!fresh) {
        unlockCurrent(id);
        throw EngineError(QStringLiteral("Record is verwijderd door een andere gebruiker."));
    }
    window_[pos_] = *fresh;
    buffer_ = fresh->values;
    editId_ = id;
    modified_ = false;
    setState(DataSetState::Edit);
    if (afterEdit)
        afterEdit(*this);
    notifyRecordChanged(nullptr);
}

void DataSet::insert() {
    checkActive();
    checkBrowseMode();
    if (!canWrite())
        throw EngineError(writeRefusal());
    if (beforeInsert)
        beforeInsert(*this);
    buffer_ = RowValues(fieldCount());
    initNewRecord(buffer_);
    editId_ = 0;
    setState(DataSetState::Insert);
    if (onNewRecord)
        onNewRecord(*this);
    modified_ = false;
    if (afterInsert)
        afterInsert(*this);
    notifyRecordChanged(nullptr);
}

void DataSet::append() {
    insert();
}

bool DataSet::copyFields(const std::vector<std::pair<const Field*, Field*>>& pairs) {
    bool all = true;
    const bool editing = state_ == DataSetState::Edit || state_ == DataSetState::Insert;
    if (editing && buffer_.size() < fieldCount())
        buffer_.resize(fieldCount());
    // The source's current row, looked up once for the fields that follow of the same source
    // (not while it evaluates a filter, scans or holds a search key, where its fields read
    // elsewhere).
    const DataSet* source = nullptr;
    const RowValues* row = nullptr;
    for (const auto& [from, to] : pairs) {
        if (&from->dataSet() != source) {
            source = &from->dataSet();
            row = source != this && !source->evalRow_ && !source->scanRow_ && source->state_ != DataSetState::SetKey
                      ? &source->currentValues()
                      : nullptr;
        }
        const int index = from->index();
        const QVariant& v = row ? (index < row->size() ? row->at(index) : kNull) : source->readValue(index);
        // In place when the target has no events of its own and the value is in its form; the
        // rest goes through the field's setter (whose events may move the source: it is looked up
        // again after it).
        if (!editing || source == this || &to->dataSet() != this || to->onValidate || to->onChange ||
            (v.isValid() && !isCoerced(v, to->def()))) {
            try {
                to->setValue(QVariant(v));
            } catch (const EngineError&) {
                all = false;
            }
            source = nullptr;
            continue;
        }
        QVariant& slot = buffer_[to->index()];
        if (v.isValid() || slot.isValid()) // a null over a null changes nothing
            slot = v;
        modified_ = true;
        notifyRecordChanged(to);
    }
    return all;
}

void DataSet::postOnce() {
    // Required fields are checked here too, so every backend refuses them with the same message.
    for (const auto& f : fields_)
        if (f->required() && f->dataType() != FieldType::AutoInc && f->isNull())
            throw ValidationError(QStringLiteral("Veld '%1' moet een waarde hebben.").arg(f->fieldName()));
    RowId id = editId_;
    const bool update = state_ == DataSetState::Edit;
    // The window is still as it was read and the cursor stands on the edited row.
    const quint64 before = changeStamp();
    const bool windowCurrent =
        update && before == stamp_ && pos_ >= 0 && pos_ < window_.size() && window_[pos_].id == editId_;
    if (update) {
        doUpdate(editId_, buffer_);
        unlockCurrent(editId_);
    } else {
        id = doInsert(buffer_);
    }
    editId_ = 0;
    state_ = DataSetState::Browse;
    // The posted row takes its place in the order (a changed key moves it); its neighbours are
    // read when the cursor moves.
    std::optional<StoredRow> row = fetchRow(id);
    const bool inView = row && (!filtered_ || matchesFilterExpression(row->values)) &&
                        inSelection(row->values) && passesCallback(*row);
    if (inView && windowCurrent && changeStamp() == before + 1 &&
        keepsPlace(window_[pos_].values, row->values)) {
        // Only this row changed, and it kept its place: the rest of the window still holds, so a
        // scan that edits its rows goes on through it instead of reading each next row anew.
        window_[pos_] = *row;
        stamp_ = changeStamp();
        loadCurrent();
    } else if (inView) {
        positionOn(*row);
    } else if (row) {
        resync(row);
        if (pos_ >= 0 && window_[pos_].id != id) {
            // Outside the filter or range: keep showing it until the next move, as the old engine did.
            window_.insert(pos_, *row);
            loadCurrent();
        }
    } else {
        resync(std::nullopt);
    }
}

void DataSet::post() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    emit aboutToPost();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return; // a listener cancelled
    if (beforePost)
        beforePost(*this);
    retrying(*this, onPostError, [&] { postOnce(); });
    if (afterPost)
        afterPost(*this);
    if (disableCount_ > 0) {
        pendingChange_ = true;
    } else {
        emit stateChanged();
        emit dataSetChanged();
    }
}

void DataSet::cancel() {
    checkActive();
    if (state_ == DataSetState::SetKey) {
        setState(DataSetState::Browse);
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (beforeCancel)
        beforeCancel(*this);
    if (state_ == DataSetState::Edit)
        unlockCurrent(editId_);
    editId_ = 0;
    state_ = DataSetState::Browse;
    loadCurrent();
    if (afterCancel)
        afterCancel(*this);
    if (disableCount_ > 0) {
        pendingChange_ = true;
    } else {
        emit stateChanged();
        emit recordChanged(nullptr);
    }
}

void DataSet::deleteRecord() {
    checkActive();
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::SetKey)
        setState(DataSetState::Browse);
    if (pos_ < 0)
        throw EngineError(QStringLiteral("Er is geen record om te verwijderen"));
    if (!canWrite())
        throw EngineError(writeRefusal());
    if (beforeDelete)
        beforeDelete(*this);
    const bool editing = state_ == DataSetState::Edit;
    const StoredRow row = window_[pos_];
    retrying(*this, onDeleteError, [&] {
        if (!editing)
            lockCurrent(row.id);
        try {
            doDelete(row.id);
        } catch (...) {
            if (!editing)
                unlockCurrent(row.id);
            throw;
        }
        unlockCurrent(row.id);
    });
    editId_ = 0;
    state_ = DataSetState::Browse;
    // Stand on the next row, or on the new last one.
    window_ = fetchFiltered(row, false, true, pageSize_, true);
    if (!window_.isEmpty()) {
        pos_ = 0;
        eof_ = false;
        bof_ = fetchFiltered(window_.first(), false, false, 1, true).isEmpty();
    } else {
        resync(row);
    }
    stamp_ = changeStamp();
    loadCurrent();
    if (afterDelete)
        afterDelete(*this);
    if (disableCount_ > 0) {
        pendingChange_ = true;
    } else {
        emit stateChanged();
        emit dataSetChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// Bookmarks, Locate

Bookmark DataSet::bookmark() const {
    if (!active() || pos_ < 0)
        return {};
    return Bookmark{window_[pos_].id, true};
}

void DataSet::gotoBookmark(const Bookmark& mark) {
    checkActive();
    if (!mark.valid)
        throw EngineError(QStringLiteral("Ongeldige bladwijzer"));
    const std::optional<StoredRow> row = fetchRow(mark.id);
    if (!row)
        throw EngineError(QStringLiteral("Record niet gevonden"));
    doScroll([&] {
        if ((!filtered_ || matchesFilterExpression(row->values)) && inSelection(row->values) &&
            passesCallback(*row)) {
            positionOn(*row);
            return;
        }
        resync(row);
        if (pos_ >= 0 && window_[pos_].id != mark.id) {
            window_.insert(pos_, *row);
            eof_ = false;
            loadCurrent();
        }
    });
}

bool DataSet::bookmarkValid(const Bookmark& mark) {
    return mark.valid && active() && fetchRow(mark.id).has_value();
}

bool DataSet::matchesLocate(const RowValues& values, const QList<int>& idx, const QVariantList& vals,
                            LocateOptions options) const {
    const bool ci = options & CaseInsensitive;
    for (int i = 0; i < idx.size(); ++i) {
        const QVariant& have = values.value(idx[i]);
        const QVariant& want = vals[i];
        if (want.isNull() || !want.isValid()) {
            if (!(have.isNull() || !have.isValid()))
                return false;
            continue;
        }
        if (have.isNull() || !have.isValid())
            return false;
        if ((options & PartialKey) && have.typeId() == QMetaType::QString) {
            if (!have.toString().startsWith(want.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive))
                return false;
            continue;
        }
        if (compareValues(have, want, ci) != 0)
            return false;
    }
    return true;
}

bool DataSet::locate(const QString& fieldNames, const QVariantList& values, LocateOptions options) {
    checkActive();
    checkBrowseMode();
    // The names are counted before they are looked up, so a wrong count is reported first.
    const auto cached = fieldListCache_.constFind(fieldNames);
    const qsizetype count =
        cached != fieldListCache_.cend() ? cached->size() : splitFieldNames(fieldNames).size();
    if (count != values.size())
        throw EngineError(QStringLiteral("Locate: %1 velden maar %2 waarden").arg(count).arg(values.size()));
    const QList<int> idx = cached != fieldListCache_.cend() ? cached.value() : namedFields(fieldNames);
    QVariantList vals;
    vals.reserve(idx.size());
    for (int i = 0; i < idx.size(); ++i) {
        const Field& f = field(idx[i]);
        const bool textual = f.dataType() == FieldType::String || f.dataType() == FieldType::Memo;
        vals << (textual ? QVariant(values[i].isNull() ? QVariant() : QVariant(values[i].toString()))
                         : coerceValue(values[i], f.def()));
    }
    if (options == 0 && !(filtered_ && onFilterRecord)) {
        if (const auto found = locateByKey(idx, vals)) {
            if (!*found)
                return false;
            doScroll([&] { positionOn(**found); });
            return true;
        }
    }
    std::optional<StoredRow> at;
    for (;;) {
        const QList<StoredRow> rows = fetchFiltered(at, false, true, kMaxPage);
        for (const StoredRow& r : rows) {
            if (matchesLocate(r.values, idx, vals, options)) {
                doScroll([&] { positionOn(r); });
                return true;
            }
        }
        if (rows.size() < kMaxPage)
            return false;
        at = rows.last();
    }
}

QVariant DataSet::lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) {
    checkActive();
    const QStringList names = splitFieldNames(keyFields);
    QList<int> idx;
    QVariantList vals;
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        Field& f = fieldByName(names[i]);
        idx << f.index();
        vals << coerceValue(values[i], f.def());
    }
    const QList<int> result = namedFields(resultFields);
    const auto resultOf = [&](const StoredRow& r) -> QVariant {
        if (result.size() == 1)
            return r.values.value(result[0]);
        QVariantList out;
        for (int f : result)
            out << r.values.value(f);
        return out;
    };
    if (!(filtered_ && onFilterRecord)) {
        if (const auto found = locateByKey(idx, vals))
            return *found ? resultOf(**found) : QVariant();
    }
    std::optional<StoredRow> at;
    for (;;) {
        const QList<StoredRow> rows = fetchFiltered(at, false, true, kMaxPage);
        for (const StoredRow& r : rows) {
            if (matchesLocate(r.values, idx, vals, 0))
                return resultOf(r);
        }
        if (rows.size() < kMaxPage)
            return {};
        at = rows.last();
    }
}

// ---------------------------------------------------------------------------------------------
// Filters

void DataSet::setFilter(const QString& expression) {
    if (active() && filtered_) {
        setFilterExpression(expression, filterCaseInsensitive_, filterNoPartial_); // throws on a bad text
        filterText_ = expression;
        checkBrowseMode();
        resync(std::nullopt);
        notifyDataSetChanged();
        return;
    }
    if (active())
        setFilterExpression(expression, filterCaseInsensitive_, filterNoPartial_);
    filterText_ = expression;
}

void DataSet::setFiltered(bool filtered) {
    if (filtered_ == filtered)
        return;
    filtered_ = filtered;
    if (active()) {
        checkBrowseMode();
        resync(std::nullopt);
        notifyDataSetChanged();
    }
}

void DataSet::setFilterCaseInsensitive(bool on) {
    filterCaseInsensitive_ = on;
    if (active() && !filterText_.isEmpty())
        setFilter(filterText_);
}

void DataSet::setFilterNoPartialCompare(bool on) {
    filterNoPartial_ = on;
    if (active() && !filterText_.isEmpty())
        setFilter(filterText_);
}

} // namespace pel::db
