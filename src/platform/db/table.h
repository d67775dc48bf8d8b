#pragma once
// A table cursor (the old engine's TTable): a table of a database (alias, database name or folder)
// in the order of its primary key, a named index, IndexFieldNames, or insertion order for a table
// without a key; FindKey/FindNearest/SetKey/GotoKey, SetRange/CancelRange, master-detail links,
// record locks on Edit, exclusive opens, and the table tools on the table it names.
#include "platform/db/dataset.h"
#include "platform/db/fielddef.h"

#include <QPointer>

namespace pel::db {

class Session;
class Database;
class LockRegistry;

class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(QObject* parent = nullptr);
    ~Table() override;

    // Where the table lives. The database name is a Database of the session, an alias of the
    // engine configuration, or a folder. A table name with a folder ("/x/art.DB") ignores it.
    void setSession(Session* session); // default: Session::defaultSession()
    Session& session() const;
    void setDatabaseName(const QString& name);
    const QString& databaseName() const { return databaseName_; }
    void setDatabase(Database* database);   // sets the database name as well
    void setTableName(const QString& name); // file name such as "Kassa.db"; case does not matter
    const QString& tableName() const { return tableName_; }
    QString filePath() const; // the resolved file; throws when the folder is unknown
    void setExclusive(bool exclusive);
    bool exclusive() const { return exclusive_; }
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }
    // For a table opened to repair it: a stored value that its field cannot hold is read as a
    // DamagedValue (shown as stored, refused at Post until replaced) instead of raising
    // DamagedValueError, so that the rows around it can be seen and it can be mended or deleted.
    // Set it before Open.
    void setShowDamagedValues(bool show) { showDamaged_ = show; }
    bool showDamagedValues() const { return showDamaged_; }
    // What the back end said of how the open table was opened (TableStorage::notices).
    QStringList notices() const;

    // Definitions: read from the table when open; set them before createTable().
    TableDef& fieldDefsForCreate() { return createDef_; }
    const TableDef& definition() const; // of the open table (or the last one read)

    // Order.
    void setIndexName(const QString& name); // "" = primary index
    QString indexName() const { return indexName_; }
    void setIndexFieldNames(const QString& names); // "A;B"; an index need not exist
    QString indexFieldNames() const;
    int indexFieldCount() const { return static_cast<int>(order_.fields.size()); }
    Field& indexField(int i) const;

    // A hint for a walk that reads a few of many fields: while browsing, rows are read with only
    // these fields ("A;B") and those of the current order. A field outside them is read, with the
    // whole row, when it is first asked for on a row, so every value is the stored one; Locate,
    // lookup, a filter callback, Edit and the rows that readRows and peekRows hand out see whole
    // rows. Empty (the default): whole rows.
    void setFieldsToRead(const QString& names);
    QString fieldsToRead() const { return fieldsToRead_; }

    // A walk over every row of the view (order, range, master link, filter), first to last, for a
    // pass that reads fields of many rows: `row` is called for each row while the fields read that
    // row, as they would read it as the current record. The rows are read in pages of plain values
    // (of the fields of fieldsToRead and the order's when it is set; a field left out is read with
    // its whole row when asked for), not as the cursor's records. The cursor stays where it was and
    // its fields read its current record again after the walk, also when `row` throws. Inside
    // `row` the table's fields are only read; a pending edit is posted first, as a move would.
    void scan(const std::function<void()>& row);

    // Appends rows, for filling a work table: `values` holds, row after row, a value of each of
    // the named fields ("A;B"; the other fields are null, or the master link's values). Each row
    // is checked and stored as an Append, the fields set to these values and a Post store it:
    // inside the running grouped transaction, or committed as they go; a row that fails raises
    // its error with the rows before it stored. The cursor's events and the fields' hooks do not
    // run, and the cursor stays on its record.
    void appendRows(const QString& fieldNames, const std::vector<QVariant>& values);

    // Search on the fields of the current order.
    bool findKey(const QVariantList& values);
    void findNearest(const QVariantList& values);
    void setKey(); // enter SetKey state: fieldByName(...).setValue(...) fills the key
    void editKey() { setKey(); }
    bool gotoKey();

    // Range on the leading fields of the current order (both ends inclusive).
    void setRange(const QVariantList& start, const QVariantList& end);
    void cancelRange();
    bool hasRange() const { return !rangeLow_.isEmpty() || !rangeHigh_.isEmpty(); }
    const QVariantList& rangeStart() const { return rangeLow_; }
    const QVariantList& rangeEnd() const { return rangeHigh_; }

    // Master-detail: while the master's current record changes, this table shows only the rows
    // whose leading order fields equal the master's masterFields ("A;B").
    void setMasterSource(DataSet* master, const QString& masterFields);
    void clearMasterSource() { setMasterSource(nullptr, QString()); }
    DataSet* masterSource() const { return master_; }
    QString masterFields() const { return masterFields_.join(u';'); }

    // Table tools on the named table (closed).
    void createTable(); // from fieldDefsForCreate(); replaces an existing table
    void deleteTable(); // error when it is missing or open
    void emptyTable();  // error when open elsewhere
    bool exists() const;

protected:
    void doOpen() override;
    void doClose() override;
    QList<StoredRow> fetch(const std::optional<StoredRow>& from, bool inclusive, bool forward, int limit,
                           bool forWindow) override;
    std::optional<StoredRow> fetchRow(RowId id) override;
    qint64 countRows() override;
    bool canWrite() const override;
    QString writeRefusal() const override;
    RowId doInsert(const RowValues& values) override;
    void doUpdate(RowId id, const RowValues& values) override;
    void doDelete(RowId id) override;
    void lockCurrent(RowId id) override;
    void unlockCurrent(RowId id) override;
    quint64 changeStamp() override;
    void initNewRecord(RowValues& values) override;
    void setFilterExpression(const QString& text, bool caseInsensitive, bool noPartial) override;
    bool hasFilterExpression() const override;
    bool matchesFilterExpression(const RowValues& values) const override;
    bool inSelection(const RowValues& values) const override;
    bool keepsPlace(const RowValues& before, const RowValues& after) const override;
    std::optional<StoredRow> seek(const QVariantList& key, bool inclusive) override;
    std::optional<std::optional<StoredRow>> locateByKey(const QList<int>& fields,
                                                        const QVariantList& values) override;

private:
    void applyOrder();
    void applyFieldsToRead(); // after the order (whose fields are always read)
    RowSelection selection() const;
    QVariantList keyOf(const RowValues& values) const;
    int compareKeyOf(const RowValues& values, const QVariantList& key) const; // exact, as compareKeys
    KeyPosition positionOf(const StoredRow& row, bool inclusive) const;
    void masterChanged();
    void computeMasterValues();
    void reopenOrder();
    QVariantList coerceKey(const QVariantList& values) const;
    void checkClosedForTools() const;
    void joinTransaction(); // enlists the storage when its file belongs to the running group
    void joinForWrite();    // and refuses a write to a table outside the group
    bool inRunningGroup() const;
    QString label() const;

    struct Impl;
    std::unique_ptr<Impl> d_;
    QPointer<Session> session_;
    QString databaseName_;
    QString tableName_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    bool showDamaged_ = false;
    TableDef createDef_;
    TableDef def_;
    QString indexName_;
    QString indexFieldNames_;
    SortOrder order_;
    QString fieldsToRead_;
    QList<int> readFields_; // of fieldsToRead_, when they leave fields out
    QVariantList rangeLow_;
    QVariantList rangeHigh_;
    QPointer<DataSet> master_;
    QStringList masterFields_;
    QMetaObject::Connection masterConnection_;
    QMetaObject::Connection masterConnection2_;
};

} // namespace pel::db
