#include "tabelkijk/formmain.h"

#include "platform/db/tabletools.h"
#include "platform/text/format.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/folderchooser.h"
#include "tabelkijk/beschrijving.h"
#include "tabelkijk/formfilter.h"
#include "tabelkijk/formvelden.h"
#include "tabelkijk/regelsafdrukken.h"
#include "tabelkijk/replaceform.h"
#include "tabelkijk/toonmemoform.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

using pel::db::Aborted;
using pel::db::DataSetState;
using pel::db::EngineError;

namespace {

QString foutTekst(const std::exception& fout) {
    if (auto* e = dynamic_cast<const EngineError*>(&fout))
        return e->message();
    return QString::fromLocal8Bit(fout.what());
}

QGroupBox* groep(const QString& titel, QWidget* ouder, const char* naam) {
    auto* box = new QGroupBox(titel, ouder);
    box->setObjectName(QLatin1String(naam));
    return box;
}

} // namespace

TFormMain::TFormMain(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Database browser"));
    setWindowFlags(Qt::Window);
    Table1 = new pel::db::Table(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setSession(&SessionTabelkijk);
    // A table with a value that its field cannot hold is shown all the same, the value as stored and
    // marked in the grid, so that it can be mended or its record deleted here.
    Table1->setShowDamagedValues(true);
    DataSource1 = new pel::ui::DataSource(Table1, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    SessionTabelkijk.open();
    bouwVensters();
    bouwMenus();
    ReplaceForm = new TReplaceForm(this);
    ReplaceForm->setTabel(Table1);
    pel::ui::resizeWithinScreen(*this, QSize(957, 552));
}

TFormMain::~TFormMain() = default;

void TFormMain::bouwVensters() {
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    // Left: folder choice, aliases and the record count.
    PanelLinks = new QWidget(Splitter1);
    PanelLinks->setMinimumWidth(1); // gives way to the right-hand panel
    auto* links = new QVBoxLayout(PanelLinks);
    links->setContentsMargins(0, 0, 0, 0);
    GroupBoxDatabases = groep(QStringLiteral("Databases"), PanelLinks, "GroupBoxDatabases");
    DriveComboBox1 = new pel::ui::DriveComboBox(GroupBoxDatabases);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DirectoryListBox1 = new pel::ui::DirectoryListBox(GroupBoxDatabases);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DriveComboBox1->setDirList(DirectoryListBox1);
    auto* databases = new QVBoxLayout(GroupBoxDatabases);
    databases->addWidget(DriveComboBox1);
    databases->addWidget(DirectoryListBox1);
    GroupBoxAliassen = groep(QStringLiteral("Aliassen"), PanelLinks, "GroupBoxAliassen");
    ListBoxAliassen = new QListWidget(GroupBoxAliassen);
    ListBoxAliassen->setObjectName(QStringLiteral("ListBoxAliassen"));
    ListBoxAliassen->setSortingEnabled(true);
    auto* aliassen = new QVBoxLayout(GroupBoxAliassen);
    aliassen->addWidget(ListBoxAliassen);
    LabelAantalRec = new QLabel(QStringLiteral("Aantal records:"), PanelLinks);
    LabelAantalRec->setObjectName(QStringLiteral("LabelAantalRec"));
    links->addWidget(GroupBoxDatabases, 3);
    links->addWidget(GroupBoxAliassen, 2);
    links->addWidget(LabelAantalRec);

    // Right: tables and contents above the description.
    PanelRechts = new QWidget(Splitter1);
    PanelRechts->setObjectName(QStringLiteral("PanelRechts"));
    PanelRechts->setMinimumWidth(270);
    auto* rechts = new QVBoxLayout(PanelRechts);
    rechts->setContentsMargins(0, 0, 0, 0);
    Splitter3 = new QSplitter(Qt::Vertical, PanelRechts);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    rechts->addWidget(Splitter3);

    PanelRechtsBoven = new QWidget(Splitter3);
    PanelRechtsBoven->setObjectName(QStringLiteral("PanelRechtsBoven"));
    PanelRechtsBoven->setMinimumHeight(1); // the splitter may fold it to a strip (see Splitter3Moved)
    auto* boven = new QVBoxLayout(PanelRechtsBoven);
    boven->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Horizontal, PanelRechtsBoven);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    boven->addWidget(Splitter2);

    GroupBoxTabellen = groep(QStringLiteral("Tabellen"), Splitter2, "GroupBoxTabellen");
    FileListBoxTabellen = new pel::ui::FileListBox(GroupBoxTabellen);
    FileListBoxTabellen->setObjectName(QStringLiteral("FileListBoxTabellen"));
    FileListBoxTabellen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListBoxTabellen->setMask(QStringLiteral("*.db;*.dbf"));
    FileListBoxTabellen->installEventFilter(this);
    FileListBoxTabellen->viewport()->installEventFilter(this);
    auto* tabellen = new QVBoxLayout(GroupBoxTabellen);
    tabellen->addWidget(FileListBoxTabellen);

    GroupBoxInhoud = groep(QStringLiteral("Inhoud"), Splitter2, "GroupBoxInhoud");
    GroupBoxInhoud->setMinimumWidth(207);
    DBGridTabellen = new pel::ui::DBGrid(GroupBoxInhoud);
    DBGridTabellen->setObjectName(QStringLiteral("DBGridTabellen"));
    DBGridTabellen->setEnabled(false);
    DBGridTabellen->setContextMenuPolicy(Qt::CustomContextMenu);
    PanelNavigator = new QWidget(GroupBoxInhoud);
    PanelNavigator->setObjectName(QStringLiteral("PanelNavigator"));
    DBNavigator1 = new pel::ui::DBNavigator(PanelNavigator);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setHints({QStringLiteral("Eerste rij"), QStringLiteral("Vorige rij"),
                            QStringLiteral("Volgende rij"), QStringLiteral("Laatste rij"),
                            QStringLiteral("Rij invoegen"), QStringLiteral("Rij verwijderen"),
                            QStringLiteral("Bewerken"), QStringLiteral("Opslaan"),
                            QStringLiteral("Annuleren"), QStringLiteral("Verversen")});
    auto* navigator = new QHBoxLayout(PanelNavigator);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->addWidget(DBNavigator1);
    navigator->addStretch();
    auto* inhoud = new QVBoxLayout(GroupBoxInhoud);
    inhoud->addWidget(DBGridTabellen);
    inhoud->addWidget(PanelNavigator);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 3);

    GroupBoxIndices = groep(QStringLiteral("Indices"), Splitter3, "GroupBoxIndices");
    MemoIndicesNamen = new QPlainTextEdit(GroupBoxIndices);
    MemoIndicesNamen->setObjectName(QStringLiteral("MemoIndicesNamen"));
    MemoIndicesNamen->setReadOnly(true);
    MemoIndicesNamen->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoIndicesNamen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoIndicesNamen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* indices = new QVBoxLayout(GroupBoxIndices);
    indices->addWidget(MemoIndicesNamen);
    Splitter3->setStretchFactor(0, 3);
    Splitter3->setStretchFactor(1, 1);
    Splitter3->setSizes({330, 190});

    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({220, 737});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Splitter1);

    connect(Splitter1, &QSplitter::splitterMoved, this, &TFormMain::Splitter1Moved);
    connect(Splitter2, &QSplitter::splitterMoved, this, &TFormMain::Splitter2Moved);
    connect(Splitter3, &QSplitter::splitterMoved, this, &TFormMain::Splitter3Moved);
    connect(ListBoxAliassen, &QListWidget::itemDoubleClicked, this, &TFormMain::ListBoxAliassenDblClick);
    connect(DirectoryListBox1, &pel::ui::DirectoryListBox::directoryChanged, this,
            [this](const QString& map) {
                {
                    const QSignalBlocker stil(FileListBoxTabellen);
                    FileListBoxTabellen->setDirectory(map);
                }
                FileListBoxTabellenChange();
            });
    connect(FileListBoxTabellen, &QListWidget::itemSelectionChanged, this, &TFormMain::lijstGewijzigd);
    connect(FileListBoxTabellen, &QListWidget::currentRowChanged, this, &TFormMain::lijstGewijzigd);
    connect(DBGridTabellen, &pel::ui::DBGrid::cellClick, this, &TFormMain::DBGridTabellenCellClick);
    connect(DBGridTabellen, &QWidget::customContextMenuRequested, this, [this](const QPoint& punt) {
        if (!DBGridTabellen->isEnabled())
            return;
        PopupMenu1Popup();
        PopupMenu1->popup(DBGridTabellen->viewport()->mapToGlobal(punt));
    });
}

void TFormMain::bouwMenus() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(MainMenu1);

    QMenu* bestand = MainMenu1->addMenu(QStringLiteral("&Bestand"));
    QMenu* afdrukken = bestand->addMenu(QStringLiteral("A&fdrukken"));
    Afdrukken1 = afdrukken->menuAction();
    Indices2 = afdrukken->addAction(QStringLiteral("Indices"), this, &TFormMain::Indices2Click);
    bestand->addSeparator();
    Setprivatedir1 =
        bestand->addAction(QStringLiteral("Set private dir"), this, &TFormMain::Setprivatedir1Click);
    Setnetfiledir1 =
        bestand->addAction(QStringLiteral("Set netfile dir"), this, &TFormMain::Setnetfiledir1Click);
    bestand->addSeparator();
    Afsluiten1 = bestand->addAction(QStringLiteral("&Afsluiten"), this, &TFormMain::Afsluiten1Click);

    Weergave1 = MainMenu1->addMenu(QStringLiteral("&Weergave"));
    Weergave1->addAction(QStringLiteral("&Indices"));
    Weergave1->addAction(QStringLiteral("&Veld namen"));
    Weergave1->setEnabled(false);

    Tools1 = MainMenu1->addMenu(QStringLiteral("&Tools"));
    Packtable1 = Tools1->addAction(QStringLiteral("&Pack table"), this, &TFormMain::Packtable1Click);
    Empty1 = Tools1->addAction(QStringLiteral("&Empty"), this, &TFormMain::Empty1Click);

    Export1 = MainMenu1->addMenu(QStringLiteral("&Export"));
    Export1->addAction(QStringLiteral("E&xcel"));
    Export1->addSeparator();
    Export1->addAction(QStringLiteral("&ASCII bestand"));
    Export1->setEnabled(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Info1 = PopupMenu1->addAction(QStringLiteral("Info"), this, &TFormMain::Info1Click);
    PopupMenu1->addSeparator();
    Filter1 = PopupMenu1->addAction(QStringLiteral("Filter"), this, &TFormMain::Filter1Click);
    PopupMenu1->addSeparator();
    Velden1 = PopupMenu1->addAction(QStringLiteral("Velden"), this, &TFormMain::Velden1Click);
    Indexkiezen1 = PopupMenu1->addMenu(QStringLiteral("Index kiezen"));
    connect(Indexkiezen1, &QMenu::triggered, this, &TFormMain::IndexClick);
    PopupMenu1->addSeparator();
    Selectmodeon1 =
        PopupMenu1->addAction(QStringLiteral("Select mode on"), this, &TFormMain::Selectmodeon1Click);
    Selectmodeoff1 =
        PopupMenu1->addAction(QStringLiteral("Select mode off"), this, &TFormMain::Selectmodeoff1Click);
    Selectmodeoff1->setEnabled(false);
    PopupMenu1->addSeparator();
    DeleteRange1 =
        PopupMenu1->addAction(QStringLiteral("Delete All Records"), this, &TFormMain::DeleteRange1Click);
    PopupMenu1->addSeparator();
    Replace1 = PopupMenu1->addAction(QStringLiteral("Replace..."), this, &TFormMain::Replace1Click);
}

void TFormMain::FormCreate() {
    pel::text::installDutchLocale();
    ListBoxAliassen->clear();
    ListBoxAliassen->addItems(SessionTabelkijk.aliasNames());
    DirectoryListBox1->setDirectory(QDir::currentPath());
}

void TFormMain::FormActivate() {
    Activering = true;
    const auto terug = qScopeGuard([this] { Activering = false; });
    ZetAan();
}

void TFormMain::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}

void TFormMain::Afsluiten1Click() {
    Close();
}

bool TFormMain::event(QEvent* e) {
    // The table is read again when the user comes back from another window of this program (a
    // dialog, a box, the memo viewer), not when he comes back from another program.
    if (e->type() == QEvent::WindowDeactivate)
        NaarAnderProgramma = QApplication::activeWindow() == nullptr;
    if (e->type() == QEvent::WindowActivate && NaarAnderProgramma) {
        NaarAnderProgramma = false;
        return QDialog::event(e); // past the form's activation handler
    }
    return pel::ui::Form::event(e);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FileListBoxTabellen && event->type() == QEvent::FocusIn)
        FileListBoxTabellenEnter();
    if (watched == FileListBoxTabellen && event->type() == QEvent::KeyPress)
        lijstInvoerBegint();
    if (FileListBoxTabellen && watched == FileListBoxTabellen->viewport()) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
            t == QEvent::MouseButtonRelease ||
            (t == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton))
            lijstInvoerBegint();
    }
    return pel::ui::Form::eventFilter(watched, event);
}

// --- Errors

void TFormMain::meldFout(const QString& bericht) {
    // Coming back to the window reads the table again; a refusal that was just shown is not shown
    // again for that, or its box would bring the window back and show it for ever.
    if (Activering && bericht == LaatsteMelding)
        return;
    LaatsteMelding = bericht;
    pel::ui::dialogs().error(bericht);
}

bool TFormMain::bewaarBewerking() {
    if (!Table1->active())
        return true;
    const DataSetState toestand = Table1->state();
    if (toestand != DataSetState::Edit && toestand != DataSetState::Insert)
        return true;
    try {
        Table1->post();
        return true;
    } catch (const Aborted&) {
        return false; // a value its field refused, reported at its control
    } catch (const EngineError& fout) {
        meldFout(fout.message());
        return false;
    }
}

void TFormMain::toonAantal() {
    LabelAantalRec->setText(QStringLiteral("Aantal records: ") + QString::number(Table1->recordCount()));
}

void TFormMain::wisAantal() {
    LabelAantalRec->setText(QStringLiteral("Aantal records:"));
}

// --- Reading the chosen tables

void TFormMain::gridKoppelen(bool koppelen) {
    DBGridTabellen->setDataSource(koppelen ? DataSource1 : nullptr);
    DBNavigator1->setDataSource(koppelen ? DataSource1 : nullptr);
}

void TFormMain::ZetAan() {
    if (!bewaarBewerking())
        return;
    DBGridTabellen->setEnabled(false);
    gridKoppelen(false);
    Table1->close();

    const int huidig = FileListBoxTabellen->currentRow();
    if (huidig < 0) {
        GroupBoxInhoud->setTitle(QStringLiteral("Inhoud"));
        MemoIndicesNamen->clear();
        wisAantal();
        LaatsteMelding.clear();
        return;
    }

    QStringList fouten = leesGekozen(huidig);
    const QStringList gekozen = FileListBoxTabellen->selectedFileNames();
    QListWidgetItem* item = FileListBoxTabellen->item(huidig);
    if (!fouten.isEmpty() && gekozen.size() < 2 && gekozen != QStringList{item->text()}) {
        // A refused table while the description and the contents are of different tables: the
        // current item becomes the only choice, so that the box, the caption and the description
        // speak of the one table.
        {
            const QSignalBlocker stil(FileListBoxTabellen);
            FileListBoxTabellen->clearSelection();
            item->setSelected(true);
        }
        fouten = leesGekozen(huidig);
    }
    if (fouten.isEmpty())
        LaatsteMelding.clear();
    else
        meldFout(fouten.join(QLatin1Char('\n')));
}

QStringList TFormMain::leesGekozen(int huidig) {
    DBGridTabellen->setEnabled(false);
    gridKoppelen(false);
    Table1->close();
    MemoIndicesNamen->clear();
    wisAantal();
    const QString map = DirectoryListBox1->directory();
    const QStringList gekozen = FileListBoxTabellen->selectedFileNames();
    QStringList regels;
    QStringList fouten;
    for (const QString& naam : gekozen) {
        Table1->close();
        if (regels.isEmpty())
            regels << BeschrijvingKop(map);
        try {
            Table1->setDatabaseName(map);
            Table1->setTableName(naam);
            Table1->open();
            toonAantal();
            regels << TabelBeschrijving(*Table1, naam);
            regels << Table1->notices(); // how the engine opened it (a missing index file, say)
        } catch (const std::exception& fout) {
            // An unreadable file is described by the engine's refusal; the others still are. The
            // count is that of the last table read, so none is shown for one that could not be.
            wisAantal();
            regels << QString() << naam << QString() << foutTekst(fout);
            fouten << foutTekst(fout);
        }
    }
    Table1->close();
    MemoIndicesNamen->setPlainText(regels.join(QLatin1Char('\n')));

    if (gekozen.size() < 2) {
        const QString pad = FileListBoxTabellen->filePath(huidig);
        GroupBoxInhoud->setTitle(QStringLiteral("Inhoud van ") + pad);
        try {
            Table1->setTableName(pad);
            Table1->open();
            for (pel::db::Field* veld : Table1->fields())
                veld->setVisible(true);
            if (VeldenGekozen)
                ToonVelden(*Table1, ListBoxVelden);
            gridKoppelen(true);
            DBGridTabellen->setEnabled(true);
        } catch (const std::exception& fout) {
            gridKoppelen(false);
            Table1->close();
            if (!fouten.contains(foutTekst(fout)))
                fouten << foutTekst(fout);
        }
    } else {
        GroupBoxInhoud->setTitle(QStringLiteral("Multiselect geeft geen inhoud"));
    }
    return fouten;
}

void TFormMain::ListBoxAliassenDblClick() {
    QListWidgetItem* item = ListBoxAliassen->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString pad = SessionTabelkijk.config().aliasPath(item->text());
    if (!DirectoryListBox1->setDirectory(pad)) {
        pel::ui::dialogs().error(
            QStringLiteral("De map '%1' van alias %2 bestaat niet.").arg(pad, item->text()));
        return;
    }
    ZetAan();
}

void TFormMain::FileListBoxTabellenChange() {
    if (!bewaarBewerking())
        return;
    Table1->close();
    Table1->setIndexName(QString());
    Table1->setFilter(QString());
    Table1->setFiltered(false);
    ListBoxVelden.clear();
    VeldenGekozen = false;
    ZetAan();
}

void TFormMain::lijstInvoerBegint() {
    if (LijstInvoer)
        return;
    LijstInvoer = true;
    // Runs when the event that began the gesture has been handled to the end.
    QMetaObject::invokeMethod(this, &TFormMain::lijstInvoerKlaar, Qt::QueuedConnection);
}

void TFormMain::lijstInvoerKlaar() {
    LijstInvoer = false;
    if (std::exchange(LijstGewijzigdTijdensInvoer, false))
        FileListBoxTabellenChange();
}

void TFormMain::lijstGewijzigd() {
    if (LijstInvoer)
        LijstGewijzigdTijdensInvoer = true;
    else
        FileListBoxTabellenChange();
}

void TFormMain::FileListBoxTabellenEnter() {
    if (FileListBoxTabellen->count() > 0 && FileListBoxTabellen->currentRow() < 0) {
        {
            const QSignalBlocker stil(FileListBoxTabellen);
            FileListBoxTabellen->setCurrentRow(0);
            FileListBoxTabellen->item(0)->setSelected(true);
        }
        FileListBoxTabellenChange();
    }
}

void TFormMain::DBGridTabellenCellClick(int row, int column) {
    pel::ui::GridModel* model = DBGridTabellen->gridModel();
    pel::db::Field* veld = model ? model->columnField(column) : nullptr;
    if (!veld || veld->dataType() != pel::db::FieldType::Memo)
        return;
    model->goToRow(row);
    TToonMemoForm viewer(this);
    viewer.koppel(*DataSource1, veld->fieldName());
    viewer.ShowModal();
}

// --- Splitters

void TFormMain::Splitter1Moved() {
    // The right-hand panel keeps its minimum width; the left panel gives way.
    const QList<int> maten = Splitter1->sizes();
    if (maten.size() == 2 && maten[1] < PanelRechts->minimumWidth())
        Splitter1->setSizes({maten[0] + maten[1] - PanelRechts->minimumWidth(), PanelRechts->minimumWidth()});
}

void TFormMain::Splitter2Moved() {
    const QList<int> maten = Splitter2->sizes();
    if (maten.size() == 2 && maten[1] < GroupBoxInhoud->minimumWidth())
        Splitter2->setSizes(
            {maten[0] + maten[1] - GroupBoxInhoud->minimumWidth(), GroupBoxInhoud->minimumWidth()});
}

void TFormMain::Splitter3Moved() {
    QList<int> maten = Splitter3->sizes();
    if (maten.size() != 2)
        return;
    if (maten[0] < 40) {
        if (maten[0] != 15) {
            maten[1] += maten[0] - 15;
            maten[0] = 15;
            Splitter3->setSizes(maten);
        }
        PanelNavigator->hide();
    } else {
        PanelNavigator->show();
    }
}
