#include "platform/db/table.h"

#include "platform/db/database.h"
#include "platform/db/filter.h"
#include "platform/db/locks.h"
#include "platform/db/openregistry.h"
#include "platform/db/session.h"
#include "platform/db/storage.h"
#include "platform/db/tabletools.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace pel::db {

struct Table::Impl {
    std::unique_ptr<TableStorage> storage;
    QString path;    // the resolved file
    QString lockKey; // canonical path: the table's name in the lock registry
    openregistry::Counter changes;
    std::optional<FilterExpression> filter;
    bool locked = false;     // registered as open in the lock registry
    quint64 groupSerial = 0; // the session's grouped transaction this table last looked at
    bool inGroup = false;    // its file belongs to that transaction
    QMetaObject::Connection databaseClosing;
    QMetaObject::Connection sessionClosing;
    QVariantList masterValues;
    bool masterEmpty = false;
    std::optional<StoredRow> justWritten; // what the last Post stored, for reading it back at once
    // The row the last search found inside a grouped transaction, with the transaction and the
    // table's change count then. The group holds the write locks of its files from its start, so
    // nobody else changes them meanwhile: as long as no cursor of this process wrote the table
    // since, an Edit of that row finds it as it is without reading it again.
    struct Found {
        StoredRow row;
        quint64 serial = 0;
        quint64 changes = 0;
        bool written = false; // as this cursor wrote it: the file holds these values as a write leaves them
    };
    std::optional<Found> found;
    // The row this cursor last found or wrote inside a grouped transaction, on the same terms: a
    // search for its key on a unique order finds it without a read.
    std::optional<Found> known;
};

Table::Table(QObject* parent) : DataSet(parent), d_(std::make_unique<Impl>()) {}

Table::~Table() {
    try {
        close();
    } catch (...) {
    }
    if (session_)
        session_->unregisterTable(this);
}

void Table::setSession(Session* session) {
    if (active())
        throw EngineError(QStringLiteral("De sessie van een geopende tabel kan niet worden gewijzigd"));
    session_ = session;
}

Session& Table::session() const {
    return session_ ? *session_ : Session::defaultSession();
}

void Table::setDatabaseName(const QString& name) {
    if (active())
        close();
    databaseName_ = name;
}

void Table::setDatabase(Database* database) {
    if (database) {
        if (!session_)
            session_ = &database->session();
        setDatabaseName(database->databaseName());
    }
}

void Table::setTableName(const QString& name) {
    if (active())
        close();
    tableName_ = name.trimmed();
}

QString Table::filePath() const {
    if (tableName_.isEmpty())
        throw EngineError(QStringLiteral("Er is geen tabelnaam opgegeven"));
    if (tableName_.contains(u'/')) {
        const QFileInfo fi(tableName_);
        return resolveTablePath(fi.absolutePath(), fi.fileName());
    }
    const QString folder = session().resolveFolder(databaseName_);
    if (folder.isEmpty())
        throw EngineError(
            QStringLiteral("Onbekende database '%1' voor tabel '%2'").arg(databaseName_, tableName_));
    return resolveTablePath(folder, tableName_);
}

QString Table::label() const {
    return d_->path.isEmpty() ? tableName_ : d_->path;
}

void Table::setExclusive(bool exclusive) {
    if (active())
        throw EngineError(QStringLiteral("Sluit de tabel voordat u exclusief openen wijzigt"));
    exclusive_ = exclusive;
}

void Table::setReadOnly(bool readOnly) {
    if (active())
        throw EngineError(QStringLiteral("Sluit de tabel voordat u alleen-lezen wijzigt"));
    readOnly_ = readOnly;
}

const TableDef& Table::definition() const {
    return def_;
}

// ---------------------------------------------------------------------------------------------
// Opening

void Table::doOpen() {
    Database* db = session().findDatabase(databaseName_);
    if (db && !tableName_.contains(u'/'))
        db->open();
    const QString path = filePath();
    if (!QFileInfo(path).absoluteDir().exists())
        throw EngineError(QStringLiteral("De map '%1' bestaat niet").arg(QFileInfo(path).absolutePath()));
    auto storage = openTableStorage(path, readOnly_);
    storage->setKeepDamagedValues(showDamaged_);
    d_->path = path;
    d_->lockKey = openregistry::key(path);
    session().locks().openTable(d_->lockKey, exclusive_, path);
    d_->locked = true;
    d_->storage = std::move(storage);
    d_->changes = openregistry::counter(path);
    openregistry::opened(path);
    def_ = d_->storage->definition();
    setFieldDefs(def_.fields);
    try {
        applyOrder();
        // A range set before opening gets the key fields' types now.
        rangeLow_ = coerceKey(rangeLow_);
        rangeHigh_ = coerceKey(rangeHigh_);
    } catch (...) {
        doClose();
        throw;
    }
    session().registerTable(this);
    if (db)
        d_->databaseClosing = connect(db, &Database::closing, this, [this] { close(); });
    d_->sessionClosing = connect(&session(), &Session::closing, this, [this] { close(); });
    if (master_) {
        masterConnection_ = connect(master_, &DataSet::scrolled, this, [this] { masterChanged(); });
        masterConnection2_ = connect(master_, &DataSet::dataSetChanged, this, [this] { masterChanged(); });
    }
    computeMasterValues();
}

void Table::doClose() {
    disconnect(d_->databaseClosing);
    disconnect(d_->sessionClosing);
    disconnect(masterConnection_);
    disconnect(masterConnection2_);
    if (inRunningGroup() && d_->storage)
        session().transactionGroup()->release(*d_->storage);
    d_->inGroup = false;
    d_->groupSerial = 0;
    d_->found.reset();
    d_->known.reset();
    if (d_->storage) {
        d_->storage.reset();
        openregistry::closed(d_->path);
    }
    if (d_->locked) {
        d_->locked = false;
        try {
            session().locks().closeTable(d_->lockKey);
        } catch (const EngineError& e) {
            // The table is closed all the same; its entry goes when the session or process ends.
            qWarning().noquote() << QStringLiteral("Tabel '%1': %2").arg(d_->path, e.message());
        }
    }
    d_->filter.reset();
}

void Table::joinTransaction() {
    TransactionGroup* group = session().transactionGroup();
    if (!group) {
        d_->inGroup = false;
        d_->groupSerial = 0;
        return;
    }
    const quint64 serial = session().transactionSerial();
    if (d_->groupSerial == serial)
        return;
    const bool member = group->contains(d_->lockKey);
    if (member)
        group->enlist(*d_->storage);
    d_->inGroup = member;
    d_->groupSerial = serial;
}

bool Table::inRunningGroup() const {
    return d_->inGroup && session().inTransaction() && d_->groupSerial == session().transactionSerial();
}

void Table::joinForWrite() {
    joinTransaction();
    if (session().inTransaction() && !d_->inGroup)
        throw EngineError(
            QStringLiteral("Tabel '%1' hoort niet bij de lopende transactie; de wijziging is niet opgeslagen")
                .arg(label()));
}

// ---------------------------------------------------------------------------------------------
// Order

void Table::setIndexName(const QString& name) {
    indexName_ = name.trimmed();
    indexFieldNames_.clear();
    reopenOrder();
}

void Table::setIndexFieldNames(const QString& names) {
    indexFieldNames_ = names.trimmed();
    indexName_.clear();
    reopenOrder();
}

QString Table::indexFieldNames() const {
    if (!indexFieldNames_.isEmpty())
        return indexFieldNames_;
    QStringList names;
    for (int f : order_.fields)
        names << def_.fields[f].name;
    return names.join(u';');
}

Field& Table::indexField(int i) const {
    if (i < 0 || i >= order_.fields.size())
        throw EngineError(QStringLiteral("Tabel '%1' heeft geen indexveld %2").arg(label()).arg(i));
    return field(order_.fields[i]);
}

void Table::reopenOrder() {
    if (!active())
        return;
    checkBrowseMode();
    const std::optional<StoredRow> cur = bookmark().valid ? fetchRow(bookmark().id) : std::nullopt;
    applyOrder();
    resync(cur);
    notifyDataSetChanged();
}

void Table::applyOrder() {
    SortOrder order;
    if (!indexFieldNames_.isEmpty()) {
        for (const QString& n : splitFieldNames(indexFieldNames_)) {
            const int f = def_.fieldIndex(n);
            if (f < 0)
                throw EngineError(QStringLiteral("Veld '%1' bestaat niet in tabel '%2'").arg(n, label()));
            order.fields << f;
        }
        // An index over the same fields lends its direction and case rule.
        for (const IndexDef& ix : def_.indexes) {
            if (ix.fields.size() < order.fields.size())
                continue;
            bool same = true;
            for (int i = 0; same && i < order.fields.size(); ++i)
                same = def_.fieldIndex(ix.fields[i]) == order.fields[i];
            if (same) {
                order.descending = ix.descending;
                order.caseInsensitive = ix.caseInsensitive;
                order.unique = (ix.primary || ix.unique) && ix.fields.size() == order.fields.size();
                break;
            }
        }
    } else {
        const IndexDef* ix = indexName_.isEmpty() ? def_.primaryIndex() : def_.index(indexName_);
        if (!indexName_.isEmpty() && !ix)
            throw EngineError(
                QStringLiteral("Index '%1' bestaat niet in tabel '%2'").arg(indexName_, label()));
        if (ix) {
            for (const QString& n : ix->fields)
                order.fields << def_.fieldIndex(n);
            order.descending = ix->descending;
            order.caseInsensitive = ix->caseInsensitive;
            order.unique = ix->primary || ix->unique;
        }
    }
    if (!masterFields_.isEmpty() && masterFields_.size() > order.fields.size())
        throw EngineError(
            QStringLiteral("De koppeling van tabel '%1' heeft meer velden dan de index").arg(label()));
    order_ = order;
    applyFieldsToRead();
}

void Table::setFieldsToRead(const QString& names) {
    const QString previous = std::exchange(fieldsToRead_, names.trimmed());
    if (!active())
        return;
    try {
        applyFieldsToRead();
    } catch (...) {
        fieldsToRead_ = previous;
        throw;
    }
}

void Table::applyFieldsToRead() {
    std::vector<bool> read(size_t(def_.fields.size()), fieldsToRead_.isEmpty());
    for (const QString& n : splitFieldNames(fieldsToRead_)) {
        const int f = def_.fieldIndex(n);
        if (f < 0)
            throw EngineError(QStringLiteral("Veld '%1' bestaat niet in tabel '%2'").arg(n, label()));
        read[size_t(f)] = true;
    }
    for (int f : order_.fields)
        read[size_t(f)] = true;
    QList<int> fields;
    for (int i = 0; i < int(read.size()); ++i)
        if (read[size_t(i)])
            fields << i;
    readFields_ = fields.size() < def_.fields.size() ? fields : QList<int>();
    setPartialFields(std::move(read));
}

namespace {
// The values a page of a scan holds at most, as a page of the cursor's window.
constexpr int kScanValues = 8192;
} // namespace

void Table::scan(const std::function<void()>& row) {
    checkActive();
    checkBrowseMode();
    const auto back = qScopeGuard([this] { setScanRow(nullptr); });
    ScanRow current;
    if (filtered() && onFilterRecord) {
        // The callback may read any field: whole rows, as readRows reads them.
        std::vector<int> every(size_t(def_.fields.size()));
        for (size_t i = 0; i < every.size(); ++i)
            every[i] = int(i);
        current.places = every.data();
        current.fields = int(every.size());
        const int page = std::clamp(kScanValues / std::max<int>(1, int(every.size())), 64, 2048);
        std::optional<StoredRow> at;
        for (;;) {
            setScanRow(nullptr);
            const QList<StoredRow> rows = fetchFiltered(at, false, true, page, false);
            for (const StoredRow& r : rows) {
                current.values = r.values.constData();
                current.id = r.id;
                setScanRow(&current);
                row();
            }
            if (rows.size() < page)
                return;
            at = rows.last();
        }
    }
    if (master_ && d_->masterEmpty)
        return;
    ReadRequest request;
    request.order = order_;
    request.fields = readFields_;
    const QList<int> read = fieldsRead(request, int(def_.fields.size()));
    std::vector<int> places(size_t(def_.fields.size()), -1);
    for (int i = 0; i < read.size(); ++i)
        places[size_t(read[i])] = i;
    current.places = places.data();
    current.fields = int(places.size());
    const size_t width = size_t(read.size());
    request.limit = std::clamp(kScanValues / std::max<int>(1, int(width)), 64, 4096);
    std::vector<QVariant> values;
    std::vector<RowId> ids;
    for (;;) {
        setScanRow(nullptr);
        joinTransaction();
        request.selection = selection();
        const int n = d_->storage->readValues(request, values, ids);
        for (int i = 0; i < n; ++i) {
            current.values = values.data() + size_t(i) * width;
            current.id = ids[size_t(i)];
            setScanRow(&current);
            row();
        }
        if (n < request.limit)
            return;
        // The next page from the last row's key and id, as the cursor's next page.
        const QVariant* last = values.data() + size_t(n - 1) * width;
        QVariantList key;
        key.reserve(order_.fields.size());
        for (const int f : order_.fields)
            key << last[places[size_t(f)]];
        request.from = KeyPosition{key, ids[size_t(n - 1)], false};
    }
}

QVariantList Table::keyOf(const RowValues& values) const {
    QVariantList key;
    key.reserve(order_.fields.size());
    for (int f : order_.fields)
        key << values.value(f);
    return key;
}

int Table::compareKeyOf(const RowValues& values, const QVariantList& key) const {
    // compareKeys(keyOf(values), key) without making the list
    static const QVariant none;
    const qsizetype n = std::min(key.size(), qsizetype(order_.fields.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const int f = order_.fields[int(i)];
        const QVariant& v = f < values.size() ? values.at(f) : none;
        const QVariant& k = key.at(i);
        // Whole numbers and dates, the common keys, compared in place.
        if (v.typeId() == k.typeId() && !v.isNull() && !k.isNull()) {
            if (v.typeId() == QMetaType::LongLong) {
                const qint64 a = *static_cast<const qint64*>(v.constData());
                const qint64 b = *static_cast<const qint64*>(k.constData());
                if (a != b)
                    return a < b ? -1 : 1;
                continue;
            }
            if (v.typeId() == QMetaType::QDate) {
                const QDate& a = *static_cast<const QDate*>(v.constData());
                const QDate& b = *static_cast<const QDate*>(k.constData());
                if (a != b)
                    return a < b ? -1 : 1;
                continue;
            }
        }
        if (const int c = compareValues(v, k, false))
            return c;
    }
    return 0;
}

KeyPosition Table::positionOf(const StoredRow& row, bool inclusive) const {
    return KeyPosition{keyOf(row.values), row.id, inclusive};
}

QVariantList Table::coerceKey(const QVariantList& values) const {
    if (values.size() > order_.fields.size())
        throw EngineError(QStringLiteral("Te veel sleutelwaarden voor de index van tabel '%1'").arg(label()));
    QVariantList key;
    for (int i = 0; i < values.size(); ++i)
        key << coerceValue(values[i], def_.fields[order_.fields[i]]);
    return key;
}

RowSelection Table::selection() const {
    RowSelection sel;
    if (master_) {
        sel.low = d_->masterValues;
        sel.high = d_->masterValues;
    } else {
        sel.low = rangeLow_;
        sel.high = rangeHigh_;
    }
    if (filtered() && d_->filter && !d_->filter->isEmpty())
        sel.filter = &*d_->filter;
    return sel;
}

// ---------------------------------------------------------------------------------------------
// Reading

QList<StoredRow> Table::fetch(const std::optional<StoredRow>& from, bool inclusive, bool forward, int limit,
                              bool forWindow) {
    if (master_ && d_->masterEmpty)
        return {};
    joinTransaction();
    ReadRequest request;
    request.order = order_;
    request.selection = selection();
    if (from)
        request.from = positionOf(*from, inclusive);
    request.forward = forward;
    request.limit = limit;
    if (forWindow)
        request.fields = readFields_;
    return d_->storage->read(request);
}

std::optional<StoredRow> Table::fetchRow(RowId id) {
    if (auto row = std::exchange(d_->justWritten, std::nullopt); row && row->id == id) {
        if (inRunningGroup())
            d_->known = Impl::Found{*row, session().transactionSerial(), d_->changes->load(), true};
        return row;
    }
    joinTransaction();
    if (auto found = std::exchange(d_->found, std::nullopt);
        found && found->row.id == id && inRunningGroup() && found->serial == session().transactionSerial() &&
        found->changes == d_->changes->load())
        return std::move(found->row);
    return d_->storage->readRow(id);
}

qint64 Table::countRows() {
    if (master_ && d_->masterEmpty)
        return 0;
    joinTransaction();
    return d_->storage->count(order_, selection());
}

quint64 Table::changeStamp() {
    return d_->changes ? d_->changes->load() : 0;
}

std::optional<StoredRow> Table::seek(const QVariantList& key, bool inclusive) {
    if (master_ && d_->masterEmpty)
        return std::nullopt;
    joinTransaction();
    ReadRequest request;
    request.order = order_;
    request.selection = selection();
    request.from = KeyPosition{key, std::nullopt, inclusive};
    request.limit = 1;
    const QList<StoredRow> rows = d_->storage->read(request);
    d_->found.reset();
    if (rows.isEmpty())
        return std::nullopt;
    if (inRunningGroup()) {
        d_->found = Impl::Found{rows.first(), session().transactionSerial(), d_->changes->load()};
        d_->known = d_->found;
    }
    return rows.first();
}

std::optional<std::optional<StoredRow>> Table::locateByKey(const QList<int>& fields,
                                                           const QVariantList& values) {
    // Only when the located fields are the leading fields of the order, compared as the index
    // compares them (a case-insensitive index would find more than an exact Locate).
    if (fields.isEmpty() || fields.size() > order_.fields.size() || order_.caseInsensitive)
        return std::nullopt;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i] != order_.fields[i])
            return std::nullopt;
    QVariantList key;
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].isNull())
            return std::nullopt;
        const QVariant v = coerceValue(values[i], def_.fields[fields[i]]);
        if (v.typeId() == QMetaType::QString && v.toString() != values[i].toString())
            return std::nullopt; // cut to the field's size: it cannot equal a stored value
        key << v;
    }
    // The row last found or written here, when nothing changed the table since and it is the only
    // row of its key (a unique order over just these fields, and no range, link or filter).
    if (const auto& known = d_->known;
        known && order_.unique && fields.size() == order_.fields.size() && inRunningGroup() &&
        known->serial == session().transactionSerial() && known->changes == d_->changes->load() && !master_ &&
        rangeLow_.isEmpty() && rangeHigh_.isEmpty() &&
        !(filtered() && d_->filter && !d_->filter->isEmpty()) && compareKeyOf(known->row.values, key) == 0) {
        d_->found = known; // what an Edit of it takes, as after a search
        return std::optional<StoredRow>(known->row);
    }
    const std::optional<StoredRow> row = seek(key, true);
    if (!row || compareKeyOf(row->values, key) != 0)
        return std::optional<StoredRow>();
    return row;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool Table::canWrite() const {
    return !readOnly_ && d_->storage && !d_->storage->readOnly();
}

QStringList Table::notices() const {
    return d_->storage ? d_->storage->notices() : QStringList();
}

QString Table::writeRefusal() const {
    if (d_->storage && !d_->storage->writeRefusal().isEmpty())
        return d_->storage->writeRefusal();
    return DataSet::writeRefusal();
}

RowId Table::doInsert(const RowValues& values) {
    joinForWrite();
    const RowId id = d_->storage->insertRow(values);
    d_->changes->fetch_add(1);
    d_->justWritten = d_->storage->takeLastWritten();
    return id;
}

namespace {

// The same values of the same kinds, a double to the bit.
bool sameValues(const RowValues& a, const RowValues& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariant& x = a.at(i);
        const QVariant& y = b.at(i);
        if (x.typeId() != y.typeId() || x.isNull() != y.isNull())
            return false;
        if (x.isNull())
            continue;
        if (x.typeId() == QMetaType::Double) {
            const double dx = *static_cast<const double*>(x.constData());
            const double dy = *static_cast<const double*>(y.constData());
            if (std::memcmp(&dx, &dy, sizeof dx) != 0)
                return false;
        } else if (!(x == y)) {
            return false;
        }
    }
    return true;
}

} // namespace

void Table::doUpdate(RowId id, const RowValues& values) {
    joinForWrite();
    // The row this cursor wrote in the group, posted again as it was written while nobody changed
    // the table since (a receipt's header stored again with each of its lines): the file holds it.
    if (const auto& known = d_->known; known && known->written && known->row.id == id && inRunningGroup() &&
                                       known->serial == session().transactionSerial() &&
                                       known->changes == d_->changes->load() &&
                                       sameValues(values, known->row.values)) {
        d_->justWritten = known->row;
        return;
    }
    d_->storage->updateRow(id, values);
    d_->changes->fetch_add(1);
    d_->justWritten = d_->storage->takeLastWritten();
}

void Table::doDelete(RowId id) {
    joinForWrite();
    d_->storage->deleteRow(id);
    d_->changes->fetch_add(1);
}

void Table::lockCurrent(RowId id) {
    if (inRunningGroup() && session().holdsRecordLock(d_->lockKey, id))
        return; // written before in this group: the lock is ours until the group ends
    session().locks().lockRecord(d_->lockKey, id, d_->path);
}

void Table::unlockCurrent(RowId id) {
    if (inRunningGroup()) {
        // What was written stays uncommitted until the group ends: until then nobody else may
        // edit the row and overwrite it.
        session().holdRecordLock(d_->lockKey, id, d_->path);
        return;
    }
    try {
        session().locks().unlockRecord(d_->lockKey, id);
    } catch (const EngineError& e) {
        // Post and Cancel are done; the lock goes at the latest when the session ends.
        qWarning().noquote() << QStringLiteral("Tabel '%1': %2").arg(d_->path, e.message());
    }
}

void Table::initNewRecord(RowValues& values) {
    if (!master_)
        return;
    for (int i = 0; i < d_->masterValues.size() && i < order_.fields.size(); ++i)
        values[order_.fields[i]] = d_->masterValues[i];
}

void Table::appendRows(const QString& fieldNames, const std::vector<QVariant>& values) {
    checkActive();
    checkBrowseMode();
    if (!canWrite())
        throw EngineError(QStringLiteral("Deze gegevens kunnen niet worden gewijzigd"));
    QList<int> named;
    for (const QString& n : splitFieldNames(fieldNames))
        named << fieldByName(n).index();
    const size_t width = size_t(named.size());
    if (width == 0 || values.size() % width != 0)
        throw EngineError(QStringLiteral("Tabel '%1': %2 waarden voor rijen van %3 velden")
                              .arg(label())
                              .arg(values.size())
                              .arg(width));
    const int n = int(def_.fields.size());
    RowValues blank(n);
    initNewRecord(blank);
    // Per field, its place among the named ones (-1: from the blank record).
    std::vector<int> place(size_t(n), -1);
    for (qsizetype i = 0; i < named.size(); ++i)
        place[size_t(named[i])] = int(i);
    std::vector<int> required;
    for (int f = 0; f < n; ++f)
        if (def_.fields[f].required && def_.fields[f].type != FieldType::AutoInc)
            required.push_back(f);
    joinForWrite();
    // The rows go to the storage a few hundred at a time.
    QList<RowValues> batch;
    const auto store = [&] {
        if (batch.isEmpty())
            return;
        const QList<RowValues> rows = std::exchange(batch, {});
        d_->changes->fetch_add(1);
        d_->storage->insertRows(rows);
    };
    const auto changed = qScopeGuard([this] {
        d_->storage->takeLastWritten(); // no row of these is read back
        d_->justWritten.reset();
        notifyDataSetChanged();
    });
    // The record of a row as Append makes it and the fields' setters leave it.
    const auto record = [&](size_t at) {
        RowValues row;
        row.reserve(n);
        for (int f = 0; f < n; ++f) {
            const int i = place[size_t(f)];
            if (i < 0) {
                row.append(blank.at(f));
                continue;
            }
            const QVariant& v = values[at + size_t(i)];
            if (!v.isValid() && !blank.at(f).isValid()) // a null over a null leaves it
                row.append(blank.at(f));
            else if (isCoerced(v, def_.fields[f]))
                row.append(v);
            else
                row.append(coerceValue(v, def_.fields[f]));
        }
        for (const int f : required) // as a Post checks them
            if (!row.at(f).isValid() || row.at(f).isNull())
                throw ValidationError(QStringLiteral("Veld '%1' moet een waarde hebben.").arg(def_.fields[f].name));
        return row;
    };
    for (size_t at = 0; at < values.size(); at += width) {
        try {
            batch.append(record(at));
        } catch (...) {
            store(); // the rows before it are stored, as their Posts would have stored them
            throw;
        }
        if (batch.size() == 500)
            store();
    }
    store();
}

// ---------------------------------------------------------------------------------------------
// Filters

void Table::setFilterExpression(const QString& text, bool caseInsensitive, bool noPartial) {
    if (text.trimmed().isEmpty()) {
        d_->filter.reset();
        return;
    }
    FilterExpression::Options options;
    options.caseInsensitive = caseInsensitive;
    options.noPartialCompare = noPartial;
    d_->filter = FilterExpression::parse(text, def_, options);
}

bool Table::hasFilterExpression() const {
    return d_->filter.has_value();
}

bool Table::matchesFilterExpression(const RowValues& values) const {
    return !d_->filter || d_->filter->matches([&](int f) { return values.value(f); });
}

bool Table::keepsPlace(const RowValues& before, const RowValues& after) const {
    // The order's ties go by row id, which stays.
    for (int f : order_.fields)
        if (!(before.value(f) == after.value(f)))
            return false;
    return true;
}

bool Table::inSelection(const RowValues& values) const {
    if (master_ && d_->masterEmpty)
        return false;
    if (!master_ && rangeLow_.isEmpty() && rangeHigh_.isEmpty())
        return true;
    const RowSelection sel = selection();
    const QVariantList key = keyOf(values);
    if (!sel.low.isEmpty() && compareKeys(key, sel.low, order_.caseInsensitive) < 0)
        return false;
    if (!sel.high.isEmpty() && compareKeys(key, sel.high, order_.caseInsensitive) > 0)
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Search and ranges

bool Table::findKey(const QVariantList& values) {
    checkActive();
    checkBrowseMode();
    const QVariantList key = coerceKey(values);
    const std::optional<StoredRow> row = seek(key, true);
    if (!row || compareKeys(keyOf(row->values), key, order_.caseInsensitive) != 0)
        return false;
    doScroll([&] { positionOn(*row); });
    return true;
}

void Table::findNearest(const QVariantList& values) {
    checkActive();
    checkBrowseMode();
    const QVariantList key = coerceKey(values);
    const std::optional<StoredRow> row = seek(key, true);
    doScroll([&] {
        if (row)
            positionOn(*row);
        else
            resyncLast();
    });
}

void Table::setKey() {
    checkActive();
    checkBrowseMode();
    keyBuffer_ = RowValues(fieldCount());
    setState(DataSetState::SetKey);
}

namespace {
QVariantList keyFromBuffer(const RowValues& buffer, const QList<int>& fields) {
    QVariantList key;
    for (int f : fields)
        key << buffer.value(f);
    while (!key.isEmpty() && key.last().isNull())
        key.removeLast();
    return key;
}
} // namespace

bool Table::gotoKey() {
    const QVariantList key = keyFromBuffer(keyBuffer_, order_.fields);
    if (state() == DataSetState::SetKey)
        setState(DataSetState::Browse);
    return findKey(key);
}

void Table::setRange(const QVariantList& start, const QVariantList& end) {
    if (active())
        checkBrowseMode();
    rangeLow_ = active() ? coerceKey(start) : start;
    rangeHigh_ = active() ? coerceKey(end) : end;
    if (active()) {
        resync(std::nullopt);
        notifyDataSetChanged();
    }
}

void Table::cancelRange() {
    rangeLow_.clear();
    rangeHigh_.clear();
    if (active()) {
        checkBrowseMode();
        resync(std::nullopt);
        notifyDataSetChanged();
    }
}

void Table::setMasterSource(DataSet* master, const QString& masterFields) {
    const QStringList fields = master ? splitFieldNames(masterFields) : QStringList();
    if (active() && fields.size() > order_.fields.size())
        throw EngineError(
            QStringLiteral("De koppeling van tabel '%1' heeft meer velden dan de index").arg(label()));
    disconnect(masterConnection_);
    disconnect(masterConnection2_);
    master_ = master;
    masterFields_ = fields;
    if (active()) {
        checkBrowseMode();
        applyOrder();
        if (master_) {
            masterConnection_ = connect(master_, &DataSet::scrolled, this, [this] { masterChanged(); });
            masterConnection2_ =
                connect(master_, &DataSet::dataSetChanged, this, [this] { masterChanged(); });
        }
        masterChanged();
    }
}

void Table::masterChanged() {
    if (!master_) {
        d_->masterValues.clear();
        d_->masterEmpty = false;
        if (active()) {
            resync(std::nullopt);
            notifyDataSetChanged();
        }
        return;
    }
    if (!active())
        return;
    checkBrowseMode(); // a pending detail edit is posted before the detail follows its master
    computeMasterValues();
    resync(std::nullopt);
    notifyDataSetChanged();
}

void Table::computeMasterValues() {
    QVariantList values;
    d_->masterEmpty = !master_ || !master_->active() || master_->isEmpty();
    if (!d_->masterEmpty)
        for (int i = 0; i < masterFields_.size(); ++i)
            values << coerceValue(master_->fieldByName(masterFields_[i]).value(),
                                  def_.fields[order_.fields[i]]);
    d_->masterValues = values;
}

// ---------------------------------------------------------------------------------------------
// Table tools

void Table::checkClosedForTools() const {
    if (active())
        throw EngineError(QStringLiteral("Tabel '%1' moet gesloten zijn").arg(tableName_));
}

void Table::createTable() {
    checkClosedForTools();
    const QString path = filePath();
    if (tableExists(path))
        session().locks().checkUnused(openregistry::key(path), path);
    TableDef def = createDef_;
    def.name = QFileInfo(path).fileName();
    pel::db::createTable(path, def);
}

void Table::deleteTable() {
    checkClosedForTools();
    pel::db::deleteTable(filePath(), &session());
}

void Table::emptyTable() {
    if (active()) {
        // The old engine empties an open table when nobody else has it open.
        checkBrowseMode();
        session().locks().checkUnused(d_->lockKey, d_->path, false);
        joinForWrite();
        d_->storage->deleteAll();
        d_->changes->fetch_add(1);
        resync(std::nullopt);
        notifyDataSetChanged();
        return;
    }
    pel::db::emptyTable(filePath(), &session());
}

bool Table::exists() const {
    try {
        return tableExists(filePath());
    } catch (const EngineError&) {
        return false;
    }
}

} // namespace pel::db
