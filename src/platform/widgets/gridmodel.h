#pragma once
// The grid's model: a lazy QAbstractTableModel over the data source's cursor. Rows are read in
// pages when the view asks for them; the first page comes straight from the cursor at open, the
// row count follows right after (so a million-row table opens at once), and a page far away is
// reached from the nearest page already read, or from the last row (scrolling to the end reads no
// rows in between). Columns are the visible fields with their display labels, widths and formats;
// memo fields show "(MEMO)". Editing in place goes through the data source (auto-edit) and the
// record is posted when another row becomes current, as the old grid did.
//
// A record being inserted shows as an extra row where the current record was, until it is posted
// or cancelled.
//
// Pages are read beside the cursor (DataSet::readRows), which never moves for them: a screen's
// scroll handlers do not run, and pages are read while the record is being edited. A separate
// reading cursor over the same rows can still be given with setReader().
#include "platform/widgets/datasource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <map>

namespace pel::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(DataSource* source, QObject* parent = nullptr);

    void setReader(pel::db::DataSet* reader); // nullptr: the data source's own cursor
    void setReadOnly(bool on);
    bool readOnly() const { return readOnly_; }
    void setPageSize(int rows) { pageSize_ = std::max(1, rows); }

    // Columns: the fields that are visible (Field::setVisible) again, and everything read again.
    void reload();
    pel::db::Field* columnField(int column) const;
    int columnOf(const QString& fieldName) const;
    // Width of a column in characters (the field's display width, at least its label's length).
    int columnWidthChars(int column) const;

    // The row of the current record, or -1 when it has not been read.
    int currentRow() const;
    // Makes the row's record the current one (posting a pending edit first).
    bool goToRow(int row);
    // Before a cell editor opens: true when the cell's record is the current one and may be changed
    // now (auto-edit starts the edit, so the navigator shows it). An error of the edit (a record
    // held by another user) goes to the error hook; false then.
    bool beginCellEdit(const QModelIndex& index);
    // Writes a cell's text into the current record, which is being edited; throws the engine's
    // error when the field refuses the value. False when the column has no field.
    bool writeCell(const QModelIndex& index, const QVariant& value);
    // The text a cell shows, and the bookmark of a row (invalid when not read).
    QString cellText(int row, int column) const;
    pel::db::Bookmark rowBookmark(int row) const;

    // How many rows were read from the cursor so far (reads of the same row count again).
    qint64 rowsRead() const { return rowsRead_; }
    bool rowCountKnown() const { return countKnown_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The text of a stored value as the field shows it (its display format).
    static QString displayText(const pel::db::Field& field, const QVariant& value);

signals:
    void currentRowChanged(int row);

private:
    pel::db::DataSet* dataSet() const;
    pel::db::DataSet* reader() const;
    void connectSource();
    void countRows();
    const pel::db::StoredRow* rowAt(int row) const;
    void readPage(int row) const;
    void store(int row, const pel::db::StoredRow& stored) const;
    void trimCache(int around) const;
    void currentValuesChanged();

    QPointer<DataSource> source_;
    QPointer<pel::db::DataSet> reader_;
    QList<QMetaObject::Connection> connections_;
    QList<pel::db::Field*> columns_;
    mutable std::map<int, pel::db::StoredRow> rows_;
    mutable QHash<pel::db::RowId, int> rowOfId_;
    mutable qint64 rowsRead_ = 0;
    mutable bool reading_ = false;
    mutable bool stale_ = false;
    int rowCount_ = 0;  // rows of the cursor (without a new record being inserted)
    int insertAt_ = -1; // the row that shows the record being inserted; -1 when none
    int lastCurrentRow_ = 0;
    mutable pel::db::StoredRow insertRow_;
    bool countKnown_ = true;
    bool countScheduled_ = false;
    bool readOnly_ = false;
    int pageSize_ = 64;
};

} // namespace pel::ui
