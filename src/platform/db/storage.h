#pragma once
// The narrow interface between the cursor logic and where rows live. The cursor, filter, lock and
// table tools talk only to this, so that SQLite files, dBase files and later a client-server
// database can stand behind one table API.
//
// Values: one QVariant per field, in field order. Null is a null QVariant. Types per FieldType:
// String/Memo/FmtMemo QString; Smallint/Integer/Word/AutoInc/LargeInt qint64; Boolean bool;
// Float/Currency/BCD double; Date QDate; Time QTime; DateTime QDateTime;
// Bytes/VarBytes/Blob/Graphic QByteArray.
#include "platform/db/fielddef.h"

#include <QList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace pel::db {

class FilterExpression;

using RowId = qint64;              // a row's identity within its table (SQLite rowid, dBase record number)
using RowValues = QList<QVariant>; // one value per field, in field order

struct StoredRow {
    RowId id = 0;
    RowValues values;
    bool partial = false; // read with ReadRequest::fields: the fields outside them were not read (null)
};

} // namespace pel::db

// A row moves in memory as a plain block (an id and an implicitly shared list).
Q_DECLARE_TYPEINFO(pel::db::StoredRow, Q_RELOCATABLE_TYPE);

namespace pel::db {

// An order of rows: by the given fields (ties broken by RowId), or insertion order when empty.
struct SortOrder {
    QList<int> fields;
    bool descending = false;
    bool caseInsensitive = false; // text fields compare without regard to case
    bool unique = false;          // a unique index: two rows never share a key without nulls (a hint)
};

// Which rows a read or count sees. The range applies to the leading fields of the order:
// a row is in range when its first low.size() order fields are >= low and its first high.size()
// order fields are <= high, compared as tuples (the old engine's SetRange).
struct RowSelection {
    QVariantList low;
    QVariantList high;
    const FilterExpression* filter = nullptr; // not owned; may be null
    bool filterCaseInsensitive = false;
};

// A place in an order. `key` holds values of the order's fields (a prefix is allowed); `id` breaks
// ties and is only used with a full key (and alone for insertion order).
struct KeyPosition {
    QVariantList key;
    std::optional<RowId> id;
    bool inclusive = false; // include rows that sit exactly at the position
};

struct ReadRequest {
    SortOrder order;
    RowSelection selection;
    std::optional<KeyPosition> from; // none: from the start (forward) or the end (backward)
    bool forward = true;             // backward returns rows in descending order of the sort
    int limit = 100;
    // The fields to read (indexes); empty: every field. The fields of the order are read all the
    // same; the others come back null in rows marked partial. A storage may read whole rows.
    QList<int> fields;
};

// The fields whose values a read of the request gives, in field order: those it names together
// with the order's, or every field of a table of `fieldCount` when it names none.
QList<int> fieldsRead(const ReadRequest& request, int fieldCount);

// One open table. Implementations throw EngineError (KeyViolation for duplicate keys) and never
// leave a half-written row visible.
class TableStorage {
public:
    virtual ~TableStorage() = default;

    virtual const TableDef& definition() const = 0;
    virtual QString filePath() const = 0;
    virtual bool readOnly() const = 0;
    // Whether a stored value that its field cannot hold is read as a DamagedValue (for a table
    // opened to repair it) instead of raising DamagedValueError. Off unless set.
    virtual void setKeepDamagedValues(bool) {}
    // Why the storage takes no writes whatever the table was opened for, as the message a write
    // then raises; empty where it takes them (or refuses only because it was opened read-only).
    virtual QString writeRefusal() const { return {}; }
    // What the user should know of how the table was opened (a missing index file, say).
    virtual QStringList notices() const { return {}; }

    virtual QList<StoredRow> read(const ReadRequest& request) = 0;
    // The rows read() gives, as plain values for a walk over many rows: each row's id goes to
    // `ids` and the values of the fields read (fieldsRead) one after the other to `values`. Both
    // are emptied first and keep their room for the next page. Returns the number of rows.
    virtual int readValues(const ReadRequest& request, std::vector<QVariant>& values, std::vector<RowId>& ids);
    virtual std::optional<StoredRow> readRow(RowId id) = 0;
    virtual qint64 count(const SortOrder& order, const RowSelection& selection) = 0;

    // Writes. insertRow fills AutoInc fields that are null and returns the new row's id.
    virtual RowId insertRow(const RowValues& values) = 0;
    // Several rows at once, as insertRow stores each in turn: a failure leaves the rows before the
    // failing one stored and raises its error.
    virtual void insertRows(const QList<RowValues>& rows) {
        for (const RowValues& r : rows)
            insertRow(r);
    }
    virtual void updateRow(RowId id, const RowValues& values) = 0;
    virtual void deleteRow(RowId id) = 0;
    virtual void deleteAll() = 0; // structure and indexes kept
    virtual void pack() {}        // reclaims the room of deleted rows (closed table, no other users)

    // Every write outside a transaction is committed before it returns.
    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Changes whenever the table's contents may have changed (by this or any other connection or
    // process); cursors use it to drop cached rows.
    virtual quint64 changeStamp() = 0;

    // The row as the last insert or update stored it, when the storage keeps it (saves reading it
    // back); taken once.
    virtual std::optional<StoredRow> takeLastWritten() { return std::nullopt; }
};

// A transaction over named table files of one back end, committed or rolled back as one. The
// files take part from the start, whether or not a storage is open on them; a storage of one of
// them that is opened (or reopened) while it runs is enlisted and then reads and writes inside it.
class TransactionGroup {
public:
    virtual ~TransactionGroup() = default; // rolls back what is not committed

    // Whether the file (a canonical path, see openregistry::key) belongs to the group.
    virtual bool contains(const QString& path) const = 0;
    // Puts an open storage of one of the group's files into it; EngineError for another file.
    virtual void enlist(TableStorage& storage) = 0;
    // The storage is about to close: its changes stay in the group.
    virtual void release(TableStorage& storage) = 0;
    // Both end the group; a failed commit rolls every file back before it raises.
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

// Begins a grouped transaction over the given table files (canonical paths), all of them attached
// before it begins. anchorFolder: a folder every machine sharing the files sees (the network
// control folder). Throws EngineError for a file that is missing, not one of our tables, of a back
// end that cannot group its files, or for more files than one group can hold.
std::unique_ptr<TransactionGroup> beginTransactionGroup(const QStringList& files,
                                                        const QString& anchorFolder);
// How many table files one grouped transaction can hold.
int transactionGroupLimit();
// Whether the file's back end can take part in a grouped transaction (dBase and Paradox files
// cannot).
bool canGroupTransactions(const QString& path);

// Opens a table file: ".dbf" through the dBase backend, a file that begins as a real Paradox
// table's (paradoxstorage.h, read only) through the Paradox backend, anything else as an SQLite
// table file. Throws EngineError for a missing, damaged or foreign file.
std::unique_ptr<TableStorage> openTableStorage(const QString& path, bool readOnly);
// Whether the file is a real Paradox table (by its header, not its name).
bool isParadoxTable(const QString& path);
// Creates (or replaces) a table file from a definition.
void createTableStorage(const QString& path, const TableDef& def);

// The dBase backend (dbfstorage.h/.cpp) provides these two; the functions above dispatch to them
// for ".dbf" files once dbfstorage.h is present:
//   std::unique_ptr<TableStorage> openDbfStorage(const QString& path, bool readOnly);
//   void createDbfTable(const QString& path, const TableDef& def);

// Compares two values of one field type the way the storages order them (null first).
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);
// Compares the first min(a.size(), b.size()) values as a tuple.
int compareKeys(const QVariantList& a, const QVariantList& b, bool caseInsensitive = false);
// Converts a value to the representation of a field type (see above); throws ValidationError with
// a Dutch message when it does not fit. Texts are cut to the field's size.
QVariant coerceValue(const QVariant& value, const FieldDef& field);
// The bounds of an integer field type (the whole of qint64 for LargeInt).
std::pair<qint64, qint64> integerRange(FieldType type);
// Whether a value is already what coerceValue makes of it (null, or the field type's
// representation within the field's size, range and decimals), so that it can be taken as it is.
bool isCoerced(const QVariant& value, const FieldDef& field);
// The values of a row in a compact form, the kind and the value of each, for keeping many rows to
// compare with a later read of them: the forms of two rows are the same when their values are
// equal and of the same kinds (a null text and an empty one alike).
QByteArray compactRow(const RowValues& values);

} // namespace pel::db
