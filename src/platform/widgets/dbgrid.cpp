#include "platform/widgets/dbgrid.h"

#include "platform/widgets/errorhook.h"

#include <QHeaderView>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace pel::ui {

namespace {
// The cell editor opens only once the record may be changed: the edit starts first, and the editor
// then shows the record as it was read for the edit.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        GridModel* model = grid_->gridModel();
        if (!model || index.model() != model || !model->beginCellEdit(index))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    DBGrid* grid_;
};
} // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed); // constant row height: no row measuring
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new CellDelegate(this));
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit cellClick(i.row(), i.column()); });
}

void DBGrid::setDataSource(DataSource* source) {
    for (const auto& c : sourceConnections_)
        disconnect(c);
    sourceConnections_.clear();
    source_ = source;
    if (source_) {
        sourceConnections_ << connect(source_, &DataSource::updatingRecord, this, &DBGrid::writeOpenEditor);
        sourceConnections_ << connect(source_, &DataSource::stateChanged, this,
                                      &DBGrid::closeEditorAfterEdit);
    }
    QAbstractItemModel* old = model();
    model_ = new GridModel(source, this);
    model_->setReadOnly(readOnly_);
    for (const auto& [name, column] : computed_)
        model_->addComputedColumn(name, column);
    if (!columnOrder_.isEmpty())
        model_->setColumnOrder(columnOrder_);
    setModel(model_);
    delete old;
    connect(model_, &GridModel::currentRowChanged, this, &DBGrid::followCursor);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        followCursor(model_->locateCurrentRow());
    });
    applyWidths();
    followCursor(model_->locateCurrentRow());
}

void DBGrid::setReadOnly(bool on) {
    readOnly_ = on;
    if (model_)
        model_->setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

bool DBGrid::readOnly() const {
    return readOnly_;
}

void DBGrid::setRowSelect(bool on) {
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DBGrid::setMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<pel::db::Bookmark> DBGrid::selectedBookmarks() const {
    QList<pel::db::Bookmark> out;
    if (!model_)
        return out;
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        out << model_->rowBookmark(r);
    return out;
}

void DBGrid::refreshColumns() {
    if (model_)
        model_->reload();
}

void DBGrid::addComputedColumn(const QString& name, const ComputedColumn& column) {
    computed_.append({name, column});
    if (model_)
        model_->addComputedColumn(name, column);
}

void DBGrid::setColumnOrder(const QStringList& names) {
    columnOrder_ = names;
    if (model_)
        model_->setColumnOrder(names);
}

void DBGrid::writeOpenEditor() {
    if (!model_ || state() != QAbstractItemView::EditingState)
        return;
    const QModelIndex at = currentIndex();
    QWidget* editor = at.isValid() ? indexWidget(at) : nullptr;
    if (!editor || at.row() != model_->currentRow())
        return;
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (property.isEmpty()) {
        commitData(editor); // errors go to the error hook
        return;
    }
    const QVariant typed = editor->property(property.constData());
    if (typed.toString() != model_->data(at, Qt::EditRole).toString())
        model_->writeCell(at, typed); // a refused value stops the post; the editor keeps it
}

void DBGrid::closeEditorAfterEdit() {
    if (!source_ || source_->editing() || state() != QAbstractItemView::EditingState)
        return;
    // Posted (the text was written before) or cancelled: nothing of the editor is written now.
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::applyWidths() {
    if (!model_)
        return;
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnWidth(c, model_->columnWidthChars(c) * charWidth + 8);
}

void DBGrid::followCursor(int row) {
    if (!model_ || row < 0)
        return;
    if (currentIndex().row() == row)
        return;
    following_ = true;
    const int column = std::max(0, currentIndex().column());
    // With several rows selectable the selection stays; otherwise it moves with the cursor.
    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::NoUpdate;
    if (selectionMode() != QAbstractItemView::ExtendedSelection) {
        how = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == QAbstractItemView::SelectRows)
            how |= QItemSelectionModel::Rows;
    }
    selectionModel()->setCurrentIndex(model_->index(row, column), how);
    scrollTo(model_->index(row, column));
    following_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !model_ || !current.isValid() || current.row() == previous.row())
        return;
    try {
        model_->goToRow(current.row());
    } catch (const std::exception& e) {
        handleError(e, this);
    }
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        emit dblClick();
}

} // namespace pel::ui
