#pragma once
// The data-aware grid: a table view on a GridModel. The selected row follows the current record and
// a click makes the clicked row current. Options: read-only, whole-row select, several rows
// selectable; a double click gives dblClick().
//
// Opening a cell editor starts the edit of the record (auto-edit), so Post and Cancel are offered
// while typing. Every post writes the open editor's text into the record first (a value the field
// refuses stops the post); when the edit ends (posted or cancelled) the editor closes without
// writing.
#include "platform/widgets/gridmodel.h"

#include <QTableView>

namespace pel::ui {

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    GridModel* gridModel() const { return model_; }

    void setReadOnly(bool on);
    bool readOnly() const;
    void setRowSelect(bool on);   // whole rows are selected
    void setMultiSelect(bool on); // several rows selectable (Ctrl/Shift)
    // Bookmarks of the selected rows, in row order.
    QList<pel::db::Bookmark> selectedBookmarks() const;
    // Columns again after fields were shown or hidden.
    void refreshColumns();
    // Computed columns and the order of the columns (GridModel's); kept when the source changes.
    void addComputedColumn(const QString& name, const ComputedColumn& column);
    void setColumnOrder(const QStringList& names);

signals:
    void dblClick();
    void cellClick(int row, int column);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void writeOpenEditor();
    void closeEditorAfterEdit();
    void applyWidths();
    void followCursor(int row);

    QPointer<DataSource> source_;
    QList<QMetaObject::Connection> sourceConnections_;
    GridModel* model_ = nullptr;
    bool readOnly_ = false;
    bool following_ = false;
    QList<std::pair<QString, ComputedColumn>> computed_;
    QStringList columnOrder_;
};

} // namespace pel::ui
