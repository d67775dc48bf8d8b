/*
 * Shows a dataset in a table view from a cache of rows that grows page by page, with a bar of
 * buttons that act on the dataset itself. Coupling a dataset runs herlees, which rebuilds the
 * column map, empties the cache and has fetchMore load the first page; the dataset's change signal
 * later runs herlees again. Reading a page moves the dataset's own cursor, so fetchMore puts it
 * back and holds Bezig meanwhile to keep herlees out. Cells come from the cache, except those of a
 * record being edited, and setData writes into the dataset's edit buffer without posting it.
 */
#include "tabelkijk/tabelgrid.h"

#include "platform/db/dataset.h"
#include "platform/text/format.h"
#include "platform/widgets/errorhook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace {

// Rows per page, and also the end test in fetchMore: a read that yields fewer new rows than this
// is taken as the last one.
constexpr int kPagina = 200;

// The null test comes first, so an empty memo or blob gives an empty cell and not a placeholder.
// After that the type of the value decides before the type of the field: a byte array in a Memo
// field gives "(BLOB)", while a string in the same field falls through the switch and gives
// "(MEMO)".
QString alsTekst(const QVariant& waarde, pel::db::FieldType type) {
    if (!waarde.isValid() || waarde.isNull())
        return {};
    switch (waarde.typeId()) {
    case QMetaType::QDate:
        return pel::text::dateToStr(waarde.toDate());
    case QMetaType::QTime:
        return pel::text::timeToStr(waarde.toTime());
    case QMetaType::QDateTime:
        return pel::text::dateToStr(waarde.toDateTime().date()) + QLatin1Char(' ') +
               pel::text::timeToStr(waarde.toDateTime().time());
    case QMetaType::Bool:
        return waarde.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return pel::text::floatToStr(waarde.toDouble());
    case QMetaType::QByteArray:
        return QStringLiteral("(%1)").arg(pel::db::FieldType::Graphic == type ? QStringLiteral("GRAPHIC")
                                                                              : QStringLiteral("BLOB"));
    default:
        break;
    }
    if (type == pel::db::FieldType::Memo)
        return QStringLiteral("(MEMO)");
    if (type == pel::db::FieldType::FmtMemo)
        return QStringLiteral("(FMTMEMO)");
    return waarde.toString();
}

} // namespace

TabelModel::TabelModel(QObject* parent) : QAbstractTableModel(parent) {}

void TabelModel::koppel(pel::db::DataSet* tabel) {
    Tabel = tabel;
    herlees();
}

// Starts over from the dataset's current state: the column map is rebuilt and the rows shrink back
// to the first page, however far the view had scrolled.
void TabelModel::herlees() {
    if (Bezig) // our own page read moved the cursor
        return;
    beginResetModel();
    Kolommen.clear();
    Rijen.clear();
    // With no open dataset this stays true, so canFetchMore refuses and the model remains empty.
    Alles = true;
    if (Tabel && Tabel->active()) {
        // Maps grid columns to field numbers. With fields 0, 1 and 2 of which 1 is hidden,
        // Kolommen becomes 0, 2 and grid column 1 shows field 2.
        for (int i = 0; i < Tabel->fieldCount(); ++i)
            if (Tabel->field(i).visible())
                Kolommen << i;
        Alles = false;
    }
    // The reset has to end before the first page is fetched, because fetchMore announces its rows
    // with beginInsertRows, which may not be nested in a reset.
    endResetModel();
    // The first page at once, also before the view asks for it.
    if (!Alles)
        fetchMore({});
}

// The model is a flat table, so a valid parent, being a cell, has no rows or columns below it.
int TabelModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Rijen.size());
}

int TabelModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Kolommen.size());
}

bool TabelModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !Alles && Tabel && Tabel->active();
}

// Appends one page. For 450 rows the calls add 200, 200 and 50, and the short third page sets
// Alles. For exactly 400 rows a third call finds nothing new and sets it.
void TabelModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent) || Bezig)
        return;
    Bezig = true;
    pel::db::DataSet& t = *Tabel;
    // The user's place in the dataset, restored after the read so that scrolling the view does not
    // change the current record.
    const pel::db::Bookmark plek = t.bookmark();
    QList<pel::db::StoredRow> nieuw;
    t.disableControls();
    try {
        if (Rijen.isEmpty()) {
            t.first();
            nieuw = t.peekRows(kPagina);
        } else {
            // Continues from the last cached row by its id. peekRows returns that row again as the
            // first one, so one extra is asked for and the first is dropped: 201 read, 200 new.
            t.gotoBookmark(pel::db::Bookmark{Rijen.last().id, true});
            nieuw = t.peekRows(kPagina + 1);
            if (!nieuw.isEmpty())
                nieuw.removeFirst();
        }
        if (plek.valid)
            t.gotoBookmark(plek);
    } catch (const pel::db::EngineError&) {
        // After an engine error no further pages are asked for until herlees starts again; rows
        // already cached stay visible.
        Alles = true;
    }
    t.enableControls();
    Bezig = false;
    if (nieuw.size() < kPagina)
        Alles = true;
    // Must precede beginInsertRows, since an empty page would give a last row that lies before the
    // first.
    if (nieuw.isEmpty())
        return;
    beginInsertRows({}, int(Rijen.size()), int(Rijen.size() + nieuw.size()) - 1);
    Rijen.append(nieuw);
    endInsertRows();
}

// Takes a grid column, not a field number, and gives null outside the visible columns or without a
// dataset.
pel::db::Field* TabelModel::veld(int kolom) const {
    if (!Tabel || kolom < 0 || kolom >= Kolommen.size())
        return nullptr;
    return &Tabel->field(Kolommen[kolom]);
}

// The id 0 stands for "no such row"; gaNaarRij relies on it for an invalid index, whose row is -1.
pel::db::RowId TabelModel::rijId(int rij) const {
    return rij >= 0 && rij < Rijen.size() ? Rijen[rij].id : 0;
}

QVariant TabelModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Rijen.size() || index.column() >= Kolommen.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Both the cached values and the edit buffer are indexed by field number, so the grid column
    // is translated first.
    const int veldNr = Kolommen[index.column()];
    const pel::db::StoredRow& rij = Rijen[index.row()];
    // The record being edited shows its edit buffer.
    const bool huidig = Tabel->state() != pel::db::DataSetState::Browse && Tabel->bookmark().id == rij.id;
    const QVariant waarde = huidig ? Tabel->currentValues().value(veldNr) : rij.values.value(veldNr);
    return alsTekst(waarde, Tabel->field(veldNr).dataType());
}

// Brings the dataset to the edited row, opens it for editing if it is still browsing, and sets the
// field from the text. An exception on the way is reported here and gives false, so it does not
// escape into the view.
bool TabelModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !Tabel || index.row() >= Rijen.size())
        return false;
    pel::db::DataSet& t = *Tabel;
    try {
        // When the cursor is already on this row the jump is skipped, so several cells of one
        // record can be changed within the same edit.
        if (t.bookmark().id != Rijen[index.row()].id) {
            t.checkBrowseMode();
            t.gotoBookmark(pel::db::Bookmark{Rijen[index.row()].id, true});
        }
        if (t.state() == pel::db::DataSetState::Browse)
            t.edit();
        veld(index.column())->setAsString(value.toString());
    } catch (const std::exception& fout) {
        pel::ui::handleError(fout, nullptr);
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant TabelModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        const pel::db::Field* v = veld(section);
        return v ? v->displayLabel() : QVariant();
    }
    return {};
}

Qt::ItemFlags TabelModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editing needs both the grid's own switch, set by zetSelectMode, and a dataset that can be
    // modified.
    if (Bewerkbaar && Tabel && Tabel->canModify())
        f |= Qt::ItemIsEditable;
    return f;
}

// View and navigator belong to the parent widget and the model to the view, so the destructor
// deletes nothing. The button handlers use this object, which must therefore exist as long as the
// buttons can be clicked.
TabelGrid::TabelGrid(QWidget* parent) {
    View = new QTableView(parent);
    Model = new TabelModel(View);
    View->setModel(Model);
    View->verticalHeader()->setDefaultSectionSize(View->fontMetrics().height() + 4);
    Navigator = new QWidget(parent);
    auto* rij = new QHBoxLayout(Navigator);
    rij->setContentsMargins(0, 0, 0, 0);
    rij->setSpacing(0);
    // The position in this list is the button number. The captions in tekens, the switch below and
    // the numbers passed to knop follow the same order, so a new button has to be entered in each
    // of them.
    const QStringList hints{QStringLiteral("Eerste rij"),   QStringLiteral("Vorige rij"),
                            QStringLiteral("Volgende rij"), QStringLiteral("Laatste rij"),
                            QStringLiteral("Rij invoegen"), QStringLiteral("Rij verwijderen"),
                            QStringLiteral("Bewerken"),     QStringLiteral("Opslaan"),
                            QStringLiteral("Annuleren"),    QStringLiteral("Verversen")};
    const QStringList tekens{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                             QStringLiteral(">|"), QStringLiteral("+"), QStringLiteral("-"),
                             QStringLiteral("^"),  QStringLiteral("v"), QStringLiteral("x"),
                             QStringLiteral("@")};
    for (int i = 0; i < hints.size(); ++i) {
        auto* k = new QToolButton(Navigator);
        k->setText(tekens[i]);
        k->setToolTip(hints[i]);
        rij->addWidget(k);
        Knoppen << k;
        QObject::connect(k, &QToolButton::clicked, View, [this, i] {
            pel::db::DataSet* t = Model->tabel();
            if (!t || !t->active())
                return;
            switch (i) {
            case 0:
                t->first();
                break;
            case 1:
                t->prior();
                break;
            case 2:
                t->next();
                break;
            case 3:
                t->last();
                break;
            case 4:
                t->insert();
                break;
            case 5:
                t->deleteRecord();
                break;
            case 6:
                t->edit();
                break;
            case 7:
                t->post();
                break;
            case 8:
                t->cancel();
                break;
            case 9:
                t->refresh();
                break;
            }
            // Buttons 0 to 3 only move the cursor and leave the loaded pages alone; from 4 on the
            // record or its state may change, so the cache is read again.
            if (i >= 4)
                Model->herlees();
        });
    }
}

TabelGrid::~TabelGrid() = default;

// A number outside the list gives null.
QToolButton* TabelGrid::knop(int nummer) const {
    return Knoppen.value(nummer);
}

void TabelGrid::koppel(pel::db::DataSet* tabel) {
    // Without this the previous dataset would go on resetting the model after another one has been
    // coupled.
    QObject::disconnect(Verbinding);
    Model->koppel(tabel);
    if (tabel)
        Verbinding = QObject::connect(tabel, &pel::db::DataSet::dataSetChanged, Model, &TabelModel::herlees);
}

pel::db::Field* TabelGrid::veldVan(const QModelIndex& index) const {
    return index.isValid() ? Model->veld(index.column()) : nullptr;
}

void TabelGrid::gaNaarRij(const QModelIndex& index) {
    pel::db::DataSet* t = Model->tabel();
    const pel::db::RowId id = Model->rijId(index.row());
    // Leaving early on the current row keeps an edit in progress there untouched.
    if (!t || !id || t->bookmark().id == id)
        return;
    t->checkBrowseMode();
    t->gotoBookmark(pel::db::Bookmark{id, true});
}

void TabelGrid::veldenGewijzigd() {
    // Visibility is looked at only while the column map is built, so a change shows up after a
    // full reread.
    Model->herlees();
}

// Switches between picking whole rows, with editing off and column widths fixed, and editing
// single cells. The model's switch changes along with the view's triggers, so its flags agree with
// what the view offers.
void TabelGrid::zetSelectMode(bool aan) {
    if (aan) {
        View->setEditTriggers(QAbstractItemView::NoEditTriggers);
        View->setSelectionBehavior(QAbstractItemView::SelectRows);
        View->setSelectionMode(QAbstractItemView::ExtendedSelection);
        View->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    } else {
        View->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        View->setSelectionBehavior(QAbstractItemView::SelectItems);
        View->setSelectionMode(QAbstractItemView::SingleSelection);
        View->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }
    Model->zetBewerkbaar(!aan);
}
