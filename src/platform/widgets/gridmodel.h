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
// Besides fields, a grid can show computed columns, whose text is worked out from the row's values
// (lookupColumn: a description or price looked up in another table by the row's key), and the
// columns can be put in an order of their own (setColumnOrder), computed ones among the fields.
//
// Pages are read beside the cursor (DataSet::readRows), which never moves for them: a screen's
// scroll handlers do not run, and pages are read while the record is being edited.
#include "platform/widgets/datasource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <functional>
#include <map>

namespace pel::ui {

// The values of one row of the grid, read by field name.
class GridRow {
public:
    GridRow(const pel::db::DataSet& dataSet, const pel::db::RowValues& values)
        : dataSet_(dataSet), values_(values) {}
    // The stored value of the field; a null QVariant when it is empty or the data set lacks it.
    QVariant value(const QString& fieldName) const;

private:
    const pel::db::DataSet& dataSet_;
    const pel::db::RowValues& values_;
};

// A column that no field of the data set holds. Its text is computed for each row when the cell is
// shown; it cannot be edited.
struct ComputedColumn {
    QString title;
    int widthChars = 10;
    Qt::Alignment alignment = Qt::AlignLeft;
    std::function<QString(const GridRow& row)> text;
};

// A computed column showing `resultField` of the row of `lookup` whose `lookupKeyField` equals the
// grid row's `keyField`, in the result field's display format; empty when the key is empty, no row
// matches or `lookup` is closed. The look-up goes through lookup's index when lookupKeyField leads
// its order, and never moves its cursor.
ComputedColumn lookupColumn(const QString& title, const QString& keyField, pel::db::DataSet* lookup,
                            const QString& lookupKeyField, const QString& resultField, int widthChars = 0);

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(DataSource* source, QObject* parent = nullptr);

    void setReadOnly(bool on);
    bool readOnly() const { return readOnly_; }
    void setPageSize(int rows) { pageSize_ = std::max(1, rows); }

    // Columns: the fields that are visible (Field::setVisible) again, and everything read again.
    void reload();
    // Adds a computed column under `name` (a later one of the same name replaces it). Without a
    // column order it comes after the fields.
    void addComputedColumn(const QString& name, const ComputedColumn& column);
    // The columns in this order, by field name or computed column's name; fields not named are not
    // shown, nor are names that are neither. Empty: the visible fields, then the computed columns.
    void setColumnOrder(const QStringList& names);
    // The column's field; nullptr for a computed column.
    pel::db::Field* columnField(int column) const;
    // The column of a field or of a computed column, by name; -1 when it is not shown.
    int columnOf(const QString& name) const;
    // Width of a column in characters (the field's display width, at least its label's length).
    int columnWidthChars(int column) const;

    // The row of the current record, or -1 when it has not been read.
    int currentRow() const;
    // The same, and a current record that has not been read is looked for: its place is read from
    // the nearest row known (read before, the first or the last row) and the rows around it are
    // read, so that the grid can show it at any size of table. -1 when it cannot be placed.
    int locateCurrentRow();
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

signals:
    void currentRowChanged(int row);

private:
    pel::db::DataSet* dataSet() const;
    void connectSource();
    void countRows();
    const pel::db::StoredRow* rowAt(int row) const;
    void readPage(int row) const;
    void store(int row, const pel::db::StoredRow& stored) const;
    void trimCache(int around) const;
    void currentValuesChanged();

    QPointer<DataSource> source_;
    QList<QMetaObject::Connection> connections_;
    // A column: a field, or (field null) the computed column of that name.
    struct Column {
        pel::db::Field* field = nullptr;
        QString computed;
    };
    const ComputedColumn* computedAt(int column) const;
    QString computedText(int row, const ComputedColumn& column) const;
    QList<Column> columns_;
    QMap<QString, ComputedColumn> computed_; // by lower-case name
    QStringList computedOrder_;              // names as added
    QStringList columnOrder_;
    mutable std::map<int, pel::db::StoredRow> rows_;
    mutable QHash<pel::db::RowId, int> rowOfId_;
    mutable qint64 rowsRead_ = 0;
    pel::db::RowId unplaced_ = 0; // the current record last looked for in vain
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
