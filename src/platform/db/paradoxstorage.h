#pragma once
// A real Paradox table (paradoxfile.h) behind the engine's storage interface, read only. Rows are
// the records in the order of the data blocks, which is the primary key's order in a keyed table;
// RowId is the record's place in that order (from 1). Other orders (secondary indexes,
// IndexFieldNames) and the primary order of a file whose blocks are not in key order are sorted in
// memory once per order and kept while the file stays the same (a list of the rows' places; an order
// the blocks keep already costs no room); a range is found in them by
// binary search, a filter is applied row by row. Values are decoded as they are read.
//
// Every write (Edit, Append, Delete, Empty, Pack) raises "<naam> is een Paradox-tabel en kan alleen
// worden gelezen" and leaves the files untouched. A change of the file on disk (by the program
// that still writes it) is seen at the next read: the file is read anew.
#include "platform/db/paradoxfile.h"
#include "platform/db/storage.h"

#include <map>

namespace pel::db {

class ParadoxStorage : public TableStorage {
public:
    explicit ParadoxStorage(const QString& path); // throws EngineError

    const TableDef& definition() const override { return def_; }
    QString filePath() const override { return path_; }
    bool readOnly() const override { return true; }
    QString writeRefusal() const override;
    QStringList notices() const override { return file_.notices(); }

    QList<StoredRow> read(const ReadRequest& request) override;
    std::optional<StoredRow> readRow(RowId id) override;
    qint64 count(const SortOrder& order, const RowSelection& selection) override;

    RowId insertRow(const RowValues& values) override;
    void updateRow(RowId id, const RowValues& values) override;
    void deleteRow(RowId id) override;
    void deleteAll() override;
    void pack() override;

    void beginTransaction() override { inTransaction_ = true; }
    void commit() override { inTransaction_ = false; }
    void rollback() override { inTransaction_ = false; }
    bool inTransaction() const override { return inTransaction_; }

    quint64 changeStamp() override;

private:
    struct DiskState {
        qint64 size = -1, mtimeNs = -1, inode = -1;
        bool operator==(const DiskState&) const = default;
    };
    DiskState diskState() const;
    void followDisk();
    [[noreturn]] void refuse() const;
    // Rows in an order: the i-th row's place in block order. Block order itself (no fields, or a key
    // the blocks keep) needs no list.
    struct Rows {
        const std::vector<quint32>* sorted = nullptr; // none: block order
        qsizetype size = 0;
        quint32 operator[](qsizetype i) const { return sorted ? (*sorted)[size_t(i)] : quint32(i); }
    };
    // The rows in ascending order of the fields (ties by RowId).
    Rows ordered(const SortOrder& order);
    // The part of `rows` within the selection's range: [begin, end).
    std::pair<qsizetype, qsizetype> range(const Rows& rows, const SortOrder& order, const RowSelection& selection);
    QVariantList keyOf(quint32 row, const QList<int>& fields, qsizetype n) const;
    bool passes(quint32 row, const RowSelection& selection) const;

    QString path_;
    ParadoxFile file_;
    TableDef def_;
    DiskState disk_;
    quint64 stamp_ = 1;
    bool inTransaction_ = false;
    // Each order's rows, sorted once; an empty list for an order the blocks keep.
    std::map<std::pair<QList<int>, bool>, std::vector<quint32>> orders_;
};

std::unique_ptr<TableStorage> openParadoxStorage(const QString& path);
// "<naam> is een Paradox-tabel en kan alleen worden gelezen", for the table file at `path`.
QString paradoxReadOnlyMessage(const QString& path);

} // namespace pel::db
