#pragma once
// A Paradox-type table kept as one SQLite file: the rows in table "data" (one column per field,
// named after it, plus the row id "_id"), the field and index definitions in "_pel_fields" and
// "_pel_indexes". Journal mode DELETE (rollback journal) with synchronous FULL: it works on a
// folder shared over the network, and commits across attached files atomically.
#include "platform/db/sqldialect.h"
#include "platform/db/storage.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pel::db {

class SqliteStorage;
class FolderUse;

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

// One connection with the group's table files attached, for a transaction across them. The main
// database of the connection is a small anchor file in a shared folder, so that SQLite's
// super-journal (what makes the commit atomic across files) lies where every machine sees it.
class SqliteTransactionGroup : public TransactionGroup {
public:
    // Attaches every file and begins (BEGIN IMMEDIATE: the write locks of all files at once).
    SqliteTransactionGroup(const QStringList& files, const QString& anchorFolder);
    ~SqliteTransactionGroup() override;
    SqliteTransactionGroup(const SqliteTransactionGroup&) = delete;
    SqliteTransactionGroup& operator=(const SqliteTransactionGroup&) = delete;

    // How many table files one group can hold.
    static int maxFiles();

    bool contains(const QString& path) const override;
    void enlist(TableStorage& storage) override;
    void release(TableStorage& storage) override;
    void commit() override;
    void rollback() override;

    sqlite3* connection() const { return db_; }
    // Throws when SQLite ended the transaction after a failed write (a full disk, an I/O error):
    // what follows must not commit statement by statement.
    void checkRunning() const;

private:
    struct File {
        QString schema;
        quint64 device = 0;
        quint64 inode = 0;
    };
    void attach(const QString& path);
    void finish(bool commit);
    void checkFilesInPlace() const;
    std::unique_ptr<FolderUse> folderUse_; // first in, last out: held while the anchor exists
    sqlite3* db_ = nullptr;
    QString anchor_;
    QHash<QString, File> files_; // canonical file path -> its schema and identity
    QSet<SqliteStorage*> enlisted_;
    bool begun_ = false;
};

class SqliteStorage : public TableStorage {
public:
    SqliteStorage(const QString& path, bool readOnly); // throws EngineError
    ~SqliteStorage() override;

    static void create(const QString& path, const TableDef& def);
    static bool isTableFile(const QString& path);
    // How many definitions' empty files the process keeps to make new tables from (see create).
    static int emptyTablesKept();

    const TableDef& definition() const override { return def_; }
    QString filePath() const override { return path_; }
    bool readOnly() const override { return readOnly_; }
    void setKeepDamagedValues(bool keep) override { keepDamaged_ = keep; }

    QList<StoredRow> read(const ReadRequest& request) override;
    int readValues(const ReadRequest& request, std::vector<QVariant>& values, std::vector<RowId>& ids) override;
    std::optional<StoredRow> readRow(RowId id) override;
    qint64 count(const SortOrder& order, const RowSelection& selection) override;

    RowId insertRow(const RowValues& values) override;
    RowId insertRowInFieldForms(const RowValues& values) override;
    void insertRowsInFieldForms(const QList<RowValues>& rows) override;
    void insertValuesInFieldForms(const QVariant* values, qsizetype rows, int width, const std::vector<int>& place,
                                  const RowValues& rest) override;
    void updateRow(RowId id, const RowValues& values) override;
    void deleteRow(RowId id) override;
    void deleteAll() override;
    void pack() override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return ownTransaction_ || group_ != nullptr; }

    quint64 changeStamp() override;
    std::optional<QByteArray> committedVersion() override;

    std::optional<StoredRow> takeLastWritten() override { return std::exchange(lastWritten_, std::nullopt); }

    // Used by SqliteTransactionGroup.
    void useGroup(SqliteTransactionGroup* group, const QString& schema);
    void dropGroup();

private:
    struct Statement;
    sqlite3* conn() const;
    sqlite3_stmt* prepare(const QString& sql);
    void finalizeAll();
    void exec(const QString& sql);
    void writeBegin();
    void writeEnd(bool ok);
    void checkRequired(const RowValues& values) const;
    void checkRequired(const QVariant* const* values) const; // a value of each field
    RowValues prepareRow(const RowValues& values, bool forInsert, bool inFieldForms = false);
    RowId insert(const RowValues& values, bool inFieldForms);
    // Binds a row's values from parameter `first` on; `row`: its place among the rows of one
    // statement, whose texts need buffers of their own. The first row clears the bindings.
    void bindRow(sqlite3_stmt* st, const RowValues& values, int first, int row = 0);
    void bindRow(sqlite3_stmt* st, const QVariant* const* values, int first, int row); // a value of each field
    // Rows in statements of many rows each; columns(r, values) points values[f] at field f's value
    // of row r, row(r) makes that row for a statement of its own.
    template <class ColumnsOf, class RowOf>
    void insertInStatements(qsizetype rows, const ColumnsOf& columns, const RowOf& row);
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
    quint64 device_ = 0, inode_ = 0; // of the file as it was opened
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
    // The UTF-8 of each text field of the row being written, bound without a copy; each buffer
    // keeps its room from row to row.
    std::vector<QByteArray> textBuffers_;
    QString insertRowsMarks_; // the parameters of a statement of many rows
};

} // namespace pel::db
