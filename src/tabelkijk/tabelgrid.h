#pragma once
// The grid of the open table with its navigator: rows are read page by page as the view scrolls,
// so a table of a million rows shows its first page at once. The navigator's buttons work on the
// table's cursor, which follows the grid's current row.
#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include "platform/db/storage.h"

class QTableView;
class QToolButton;

namespace pel::db {
class DataSet;
class Field;
} // namespace pel::db

class TabelModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TabelModel(QObject* parent = nullptr);
    void koppel(pel::db::DataSet* tabel);
    pel::db::DataSet* tabel() const { return Tabel; }
    void herlees();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    pel::db::Field* veld(int kolom) const; // the field shown in a column
    pel::db::RowId rijId(int rij) const;
    void zetBewerkbaar(bool bewerkbaar) { Bewerkbaar = bewerkbaar; }

private:
    QPointer<pel::db::DataSet> Tabel;
    QList<int> Kolommen; // visible fields
    QList<pel::db::StoredRow> Rijen;
    bool Alles = false;
    bool Bewerkbaar = true;
    bool Bezig = false;
};

class TabelGrid {
public:
    explicit TabelGrid(QWidget* parent);
    ~TabelGrid();

    QTableView* view() const { return View; }
    QWidget* navigator() const { return Navigator; }
    TabelModel* model() const { return Model; }

    void koppel(pel::db::DataSet* tabel); // nullptr detaches grid and navigator
    pel::db::Field* veldVan(const QModelIndex& index) const;
    void gaNaarRij(const QModelIndex& index); // the cursor to the row of the cell
    void veldenGewijzigd();                   // field visibility changed
    void zetSelectMode(bool aan);
    QToolButton* knop(int nummer) const; // navigator buttons, 0 = "Eerste rij"

private:
    QTableView* View;
    QWidget* Navigator;
    TabelModel* Model;
    QList<QToolButton*> Knoppen;
    QMetaObject::Connection Verbinding;
};
