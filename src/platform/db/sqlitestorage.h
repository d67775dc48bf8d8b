#pragma once
// A Paradox-type table kept as one SQLite file: the rows in table "data" (one column per field,
// named after it, plus the row id "_id"), the field and index definitions in "_pel_fields" and
// "_pel_indexes". Journal mode DELETE (rollback journal) with synchronous FULL: it works on a
// folder shared over the network, and commits across attached files atomically. The grouped
// transaction is in sqlitegroup.h; what the back end's files share is in sqlitebase.h.
#include "platform/db/sqldialect.h"
#include "platform/db/storage.h"

#include <QHash>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pel::db {

class SqliteTransactionGroup;

// The SQL text of SQLite that the storage and the filters write.
const SqlDialect& sqliteDialect();

// The back end's queries and copies (sqlitetools.cpp; see storagetools.h).
struct QueryResult;
QueryResult runSqliteQuery(const QString& folder, const QString& sql,
                           const std::function<QVariant(const QString&)>& param);
void copySqliteTable(const QString& source, const QString& copy, const QString& target);
QStringList checkSqliteTable(const QString& path);
void reindexSqliteTable(const QString& path);

// Binds a value of a field type in its stored form (valuecodec.h); Unknown: by the value's own type.
void bindValue(sqlite3_stmt* st, int index, const QVariant& value, FieldType type);
// Reads a column back as a value of the field type; Unknown: the stored form itself. A stored
// value that the field type cannot hold (a text in an Integer field, a number beyond a Smallint,
// a text that is no date) raises UnfitValue, for the caller to name its table, field and row.
QVariant columnValue(sqlite3_stmt* st, int column, FieldType type);
struct UnfitValue {
    QString fault; // e.g. "de tekst 'abc' is geen geheel getal"
};
// The column's value as stored (qint64, double, QString, QByteArray or null), for a DamagedValue.
QVariant storedColumnValue(sqlite3_stmt* st, int column);

class SqliteStorage : public TableStorage {
public:
    SqliteStorage(const QString& path, bool readOnly); // throws EngineError
    ~SqliteStorage() override;

    static void create(const QString& path, const TableDef& def);

    const TableDef& definition() const override { return def_; }
    QString filePath() const override { return path_; }
    bool readOnly() const override { return readOnly_; }
    void setKeepDamagedValues(bool keep) override { keepDamaged_ = keep; }

    QList<StoredRow> read(const ReadRequest& request) override;
    int readValues(const ReadRequest& request, std::vector<QVariant>& values, std::vector<RowId>& ids) override;
    std::optional<StoredRow> readRow(RowId id) override;
    qint64 count(const SortOrder& order, const RowSelection& selection) override;

    RowId insertRow(const RowValues& values) override;
    void insertRows(const QList<RowValues>& rows) override;
    void updateRow(RowId id, const RowValues& values) override;
    void deleteRow(RowId id) override;
    void deleteAll() override;
    void pack() override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return ownTransaction_ || group_ != nullptr; }

    quint64 changeStamp() override;

    std::optional<StoredRow> takeLastWritten() override { return std::exchange(lastWritten_, std::nullopt); }

    // Used by SqliteTransactionGroup.
    void useGroup(SqliteTransactionGroup* group, const QString& schema);
    void dropGroup();

private:
    struct Statement;
    sqlite3* conn() const;
    sqlite3_stmt* prepare(const QString& sql);
    void finalizeAll();
    void finalizeGroupStatements(); // those on the group's connection
    void exec(const QString& sql);
    void writeBegin();
    void writeEnd(bool ok);
    // Runs a write between writeBegin and writeEnd: committed on return outside a transaction,
    // and nothing of it left when it fails.
    void write(const std::function<void()>& work);
    void rollbackQuietly(); // of the storage's own transaction, a failure of it logged
    void checkRequired(const RowValues& values) const;
    RowValues prepareRow(const RowValues& values, bool forInsert);
    void bindRow(sqlite3_stmt* st, const RowValues& values, int first);
    // The result columns of a read: their list and, per field, its column (-1: not read).
    struct Columns {
        QList<int> fields; // as asked for (empty: all)
        QList<int> order;  // the order's fields, read all the same
        QString list;
        std::vector<int> columnOf;
        bool partial = false;
    };
    const Columns& columnsFor(const QList<int>& fields, const SortOrder& order);
    StoredRow readCurrent(sqlite3_stmt* st, const Columns& columns) const;
    // The value of a field that its stored value does not fit: a DamagedValue on a cursor that
    // keeps them, else the damaged-table error naming the row (the id in column 0).
    QVariant damagedValue(sqlite3_stmt* st, int column, int field, const UnfitValue& unfit) const;
    // What a read does with each row it steps to, as read() and readValues() take them.
    using RowSink = std::function<void(sqlite3_stmt*, const Columns&)>;
    int select(const ReadRequest& request, const RowSink& onRow); // the number of rows
    std::optional<int> selectFromKey(const ReadRequest& request, const RowSink& onRow);
    int readAll(sqlite3_stmt* st, const Columns& columns, const RowSink& onRow);
    QString tableRef() const;
    QString quoted(int field) const;
    QString orderTerm(int field, bool caseInsensitive) const;
    // Adds "AND (...)" conditions for a keyset position; binds go to params.
    void keysetCondition(const SortOrder& order, const QVariantList& key, const std::optional<RowId>& id,
                         bool inclusive, bool forward, QString& where,
                         QList<QPair<QVariant, FieldType>>& params) const;
    // Adds the conditions of a selection. NullLead: of its rows whose leading order field is null
    // (see read()).
    enum class Rows { All, NullLead };
    void selectionCondition(const SortOrder& order, const RowSelection& sel, Rows rows, QString& where,
                            QList<QPair<QVariant, FieldType>>& params) const;
    [[noreturn]] void fail(const QString& what) const;
    enum class Sql {
        Row,
        Insert,
        Update,
        UpdateKeptIndexes,
        Delete,
        Savepoint,
        Release,
        RollbackTo,
        Begin,
        Commit,
        Rollback
    };
    sqlite3_stmt* statement(Sql kind); // the fixed statements, built once per connection
    void step(Sql kind);

    QString path_;
    bool readOnly_;
    bool keepDamaged_ = false; // see setKeepDamagedValues
    TableDef def_;
    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_;      // on db_
    QHash<QString, sqlite3_stmt*> groupStatements_; // on the group's connection
    SqliteTransactionGroup* group_ = nullptr;
    QString schema_ = QStringLiteral("main");
    bool ownTransaction_ = false;
    quint64 localChanges_ = 0;
    QList<int> autoIncFields_;
    QString columnList_;
    QStringList quotedNames_; // each field's quoted column name
    Columns allColumns_;      // every field
    Columns projected_;       // the last projection asked for
    // The text of the commonest read, a search from a key on the order's leading fields, by its
    // shape (built once, as its building costs more than SQLite's answer).
    struct SeekSql {
        QList<int> fields;
        int keyFields;
        bool inclusive;
        bool caseInsensitive;
        QString schema;
        QString columns;
        QString sql;
    };
    QList<SeekSql> seekSql_;
    // Whether an update may first try to leave the indexed fields alone (see updateRow): the table
    // has fields both in and outside its indexes.
    bool keepsIndexes_ = false;
    static constexpr int kFixedCount = 11;
    sqlite3_stmt* fixedOwn_[kFixedCount] = {};   // on db_
    sqlite3_stmt* fixedGroup_[kFixedCount] = {}; // on the group's connection
    std::optional<StoredRow> lastWritten_;
};

} // namespace pel::db
