#pragma once
// A dBase (.dbf) file behind the engine's storage interface, so that it opens as a table like any
// other. Rows are the file's records that are not marked deleted, in record order; RowId is the
// record number (from 1). A dBase table here has no indexes: an order by fields is sorted in
// memory, which suits the small files this is for. Deleting a row marks its record deleted, as
// dBase does; packing removes the marked records.
//
// Transactions: beginTransaction takes a copy of the file beside it (".<name>.tx"); rollback puts
// it back, commit drops it. Writes outside a transaction are on disk when they return.
// Changes by other processes are seen: the file is opened again when it changed on disk. A file
// that cannot be written (write-protected, or in a write-protected folder) opens for reading all
// the same; a write then raises the engine's "alleen lezen" error, as on a .db table.
#include "platform/db/dbffile.h"
#include "platform/db/storage.h"

#include <memory>
#include <optional>

namespace pel::db {

class DbfStorage : public TableStorage {
public:
    DbfStorage(const QString& path, bool readOnly); // throws EngineError
    ~DbfStorage() override;                         // rolls back a transaction left open

    const TableDef& definition() const override { return def_; }
    QString filePath() const override { return path_; }
    bool readOnly() const override { return readOnly_; }

    QList<StoredRow> read(const ReadRequest& request) override;
    std::optional<StoredRow> readRow(RowId id) override;
    qint64 count(const SortOrder& order, const RowSelection& selection) override;

    RowId insertRow(const RowValues& values) override;
    void updateRow(RowId id, const RowValues& values) override;
    void deleteRow(RowId id) override;
    void deleteAll() override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return !backup_.isEmpty(); }

    quint64 changeStamp() override;

    void pack() override; // removes the records marked deleted

private:
    struct DiskState {
        qint64 size = -1, mtimeNs = -1, inode = -1;
        bool operator==(const DiskState&) const = default;
    };
    DiskState diskState() const;
    void followDisk(); // reopens the file when another process changed it
    void wrote();      // after a write of our own
    const QList<StoredRow>& rows();
    bool selected(const StoredRow& row, const SortOrder& order, const RowSelection& selection) const;
    RowValues coerced(const RowValues& values) const;
    int liveRecord(RowId id);

    QString path_;
    bool readOnly_;
    std::optional<DbfFile> file_;
    TableDef def_;
    QList<StoredRow> cache_;
    bool cacheValid_ = false;
    DiskState disk_;
    quint64 stamp_ = 1;
    QString backup_;
};

std::unique_ptr<TableStorage> openDbfStorage(const QString& path, bool readOnly);
// Creates (replaces) a .dbf file with the definition's fields; indexes are not kept. Field types a
// dBase file cannot hold (memo, blob, time, ...) raise EngineError.
void createDbfTable(const QString& path, const TableDef& def);

} // namespace pel::db
