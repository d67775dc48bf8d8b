/*
 * Lets the user look up a record by its description in a modal window and puts the caller's table
 * on the record chosen. Each window browses a data set of its own, so the target table moves only
 * in Selecteer, which also leaves the result in Geselecteerd and GeselecteerdeKode for the caller.
 * TZoekLijstForm narrows an indexed table while the user types, and its small descendants supply
 * just the table, code field and texts. TZoekenArtikelOpTekstForm runs a query over up to five
 * words when asked. Constructors build the controls first, because FormCreate works with them, and
 * FormClose closes the data.
 */
#include "masterdata/zoekvensters.h"

#include "core/hoofddatamodule.h"
#include "core/onderhoudsvenster.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/maskedit.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kOmschrijving = QStringLiteral("Omschrijving");
// Above every character a description holds, so that "text" .. "text" + this ends a range that
// covers every description beginning with the text.
const QChar kHoogsteTeken(0xFFFF);

// HoofdDataModule is used without a check, so the data module must exist before a search window is
// made. The table has to get these settings before it is opened.
void zetLijstTabel(pel::db::Table& t, const QString& naam) {
    t.setSession(&HoofdDataModule->RuvoSession);
    t.setDatabaseName(QStringLiteral("RuvoDatabase"));
    t.setTableName(naam);
}

// The grid shows the code (under its own title) and the description; the other fields stay hidden.
void toonKodeEnOmschrijving(pel::db::DataSet& lijst, const QString& kodeVeld, const QString& kodeKop) {
    for (pel::db::Field* f : lijst.fields()) {
        // Field names are compared without regard to case, so a kodeVeld of "Kode" also finds a
        // field called "KODE".
        const bool kode = f->fieldName().compare(kodeVeld, Qt::CaseInsensitive) == 0;
        f->setVisible(kode || f->fieldName().compare(kOmschrijving, Qt::CaseInsensitive) == 0);
        if (kode)
            f->setDisplayLabel(kodeKop);
    }
}

pel::ui::DBGrid* maakGrid(QWidget* ouder, const char* naam, pel::ui::DataSource* bron) {
    auto* grid = pel::ui::makeNamed<pel::ui::DBGrid>(ouder, naam);
    // The grid serves only to pick a row: nothing can be typed into it, and a click marks the
    // whole row.
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setDataSource(bron);
    return grid;
}

} // namespace

// Entering the search field from another control of the window (a click in the grid, Tab from a
// button) selects; the window's first focus and a focus that only comes back with the window
// (after a message box) do not.
class ZoekveldTerug : public QObject {
public:
    // The form is the parent and so frees this object. ZoekEdit must exist already, which is why
    // the form makes the filter after its controls.
    explicit ZoekveldTerug(TZoekLijstForm* form) : QObject(form), form_(form) {
        form->ZoekEdit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reden = static_cast<QFocusEvent*>(e)->reason();
        // The first focus comes from opening the window. Without this flag it would select the
        // first row at once and close the window before the user could type.
        if (form_->FEersteFocus) {
            form_->FEersteFocus = false;
            return false;
        }
        // A message box shown by SelecterenBitBtnClick gives the focus back with one of these
        // reasons; selecting again then would repeat the message.
        if (reden == Qt::ActiveWindowFocusReason || reden == Qt::PopupFocusReason)
            return false;
        // An exception must not pass through Qt's event loop, so it ends here and goes to the
        // program's error handler.
        try {
            form_->SelecterenBitBtnClick();
        } catch (const std::exception& fout) {
            pel::ui::handleError(fout, form_->ZoekEdit);
        }
        // The event is never held back: the field still takes the focus in the normal way.
        return false;
    }

private:
    TZoekLijstForm* form_;
};

// ---------------------------------------------------------------------------------------------
// TZoekVenster

TZoekVenster::TZoekVenster(QWidget* parent, pel::db::Table& doel, const QString& kodeVeld)
    : pel::ui::Form(parent), FDoel(doel), FKodeVeld(kodeVeld) {
    setWindowFlags(pel::ui::noBorderIcons);
}

void TZoekVenster::FormClose(pel::ui::CloseAction& action) {
    // The caller reads the results after the modal show and frees the window.
    action = pel::ui::CloseAction::caHide;
}

// Returns false and changes nothing when there is no row to take, such as a query that has not run
// yet or a list narrowed to nothing; the caller then decides how to close. On success the window
// is already closing when this returns.
bool TZoekVenster::Selecteer(pel::db::DataSet& lijst) {
    if (!lijst.active() || lijst.isEmpty())
        return false;
    // The field belongs to the list's current row, so its value is used before Close, which leads
    // to FormClose closing the list.
    const pel::db::Field& kode = lijst.fieldByName(FKodeVeld);
    if (!FDoel.active())
        FDoel.open();
    FDoel.locate(FKodeVeld, kode.value());
    Geselecteerd = true;
    GeselecteerdeKode = kode.asString();
    setModalResult(pel::ui::mrOk);
    Close();
    return true;
}

// Leaves the target table where it was. The code is cleared too, so that a caller cannot take an
// old one for a choice.
void TZoekVenster::SluitZonderKeuze() {
    Geselecteerd = false;
    GeselecteerdeKode.clear();
    Close();
}

// ---------------------------------------------------------------------------------------------
// TZoekLijstForm

TZoekLijstForm::TZoekLijstForm(QWidget* parent, pel::db::Table& doel, const TZoekLijstSoort& soort)
    : TZoekVenster(parent, doel, soort.kodeVeld), FSoort(soort) {
    setObjectName(QString::fromLatin1(soort.objectNaam));
    setWindowTitle(soort.titel);

    LijstDS = new pel::ui::DataSource(&Lijst, this);
    LijstDS->setAutoEdit(false);
    ZoekLabel = new QLabel(kOmschrijving, this);
    ZoekEdit = new pel::ui::MaskEdit(this);
    ZoekEdit->setObjectName(QStringLiteral("ZoekEdit"));
    ZoekEdit->setMaxLength(30);
    ZoekEdit->setCharCase(pel::ui::MaskEdit::CharCase::Upper);
    ZoekLabel->setBuddy(ZoekEdit);
    LijstDBGrid = maakGrid(this, "LijstDBGrid", LijstDS);
    LijstDBNavigator = MaakBladerNavigator(this, "LijstDBNavigator", LijstDS);
    SelecterenBitBtn = pel::ui::makeButton(this, "SelecterenBitBtn", soort.selecterenTekst);
    SelecterenBitBtn->setDefault(true);
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", soort.afsluitenTekst);

    auto* zoekRij = new QHBoxLayout;
    zoekRij->addWidget(ZoekLabel);
    zoekRij->addWidget(ZoekEdit, 1);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(zoekRij);
    hoofd->addWidget(LijstDBGrid, 1);
    hoofd->addWidget(LijstDBNavigator, 0, Qt::AlignLeft);
    hoofd->addLayout(pel::ui::buttonRow({SelecterenBitBtn}, {AfsluitenBitBtn}));
    resize(480, 400);
    pel::ui::centreOnScreen(*this);

    // Connected before the list is open; a text change that comes too early does no harm, since
    // Vernauw returns while Lijst is inactive.
    connect(ZoekEdit, &QLineEdit::textChanged, this, [this] { ZoekEditChange(); });
    connect(SelecterenBitBtn, &QPushButton::clicked, this, [this] { SelecterenBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { AfsluitenBitBtnClick(); });
    connect(LijstDBGrid, &pel::ui::DBGrid::dblClick, this, [this] { SelecterenBitBtnClick(); });
    // In the search field the arrows move through the list as they look: Up to the previous row.
    pel::ui::onKeyDown(ZoekEdit, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Up)
            Lijst.prior();
        else if (e->key() == Qt::Key_Down)
            Lijst.next();
        else
            return;
        // Reached for the two arrows only; other keys stay unaccepted and go on to the field as
        // typing.
        e->accept();
    });
    new ZoekveldTerug(this);
    // Comes last because FormCreate reads ZoekEdit and refreshes LijstDBGrid.
    ensureCreated();
}

TZoekLijstForm::~TZoekLijstForm() {
    hide(); // the focus handlers still find the list
    // Lijst is a member and is destroyed before the child objects of the window, LijstDS among
    // them. Detaching it here keeps the data source from pointing at a table that is gone.
    LijstDS->setDataSet(nullptr);
}

void TZoekLijstForm::FormCreate() {
    zetLijstTabel(Lijst, FSoort.tabel);
    Lijst.setIndexName(QStringLiteral("OpOmschrijving"));
    Lijst.setReadOnly(true);
    // Compares with FGevouwen, which is already case-folded, so the description is folded as well.
    // It only counts while Vernauw has switched filtering on.
    Lijst.onFilterRecord = [this](pel::db::DataSet& ds) {
        return FGevouwen.isEmpty() || ds.fieldByName(kOmschrijving).asString().toCaseFolded().startsWith(FGevouwen);
    };
    Lijst.open();
    // Needs the fields of the opened table; the grid's columns are refreshed afterwards to take
    // over the visibility and the title.
    toonKodeEnOmschrijving(Lijst, FSoort.kodeVeld, FSoort.kodeKop);
    LijstDBGrid->refreshColumns();
    Vernauw(ZoekEdit->text());
}

void TZoekLijstForm::FormActivate() {
    // Only until the first focus has been handled. When the window becomes active again later,
    // setting the focus with OtherFocusReason would pass ZoekveldTerug's test and select a row.
    if (FEersteFocus)
        ZoekEdit->setFocus(Qt::OtherFocusReason);
}

// The list can be closed here because Selecteer has already copied the chosen code and moved the
// target table.
void TZoekLijstForm::FormClose(pel::ui::CloseAction& action) {
    Lijst.close();
    TZoekVenster::FormClose(action);
}

void TZoekLijstForm::Vernauw(const QString& tekst) {
    if (!Lijst.active())
        return;
    // The description index compares the ASCII letters without regard to case: it narrows by the
    // text's ASCII beginning, and a text with other letters is checked row by row after that.
    qsizetype ascii = 0;
    // With "BROOD" all five characters are ASCII and the range does all the work. With "CAFÉ B"
    // this stops at 3: the range runs on "CAF" and the filter checks for "café b".
    while (ascii < tekst.size() && tekst.at(ascii).unicode() < 0x80)
        ++ascii;
    const QString begin = tekst.left(ascii);
    // Set before setFiltered, because the filter reads it for each row. Empty means that the range
    // alone is exact.
    FGevouwen = ascii < tekst.size() ? tekst.toCaseFolded() : QString();
    Lijst.disableControls();
    // Switches the controls on again when the method ends, also by an exception from the range or
    // the filter; otherwise the grid would stay frozen. It also means the grid sees only the final
    // state, after first().
    struct Weer {
        pel::db::Table& t;
        ~Weer() { t.enableControls(); }
    } weer{Lijst};
    Lijst.setFiltered(!FGevouwen.isEmpty());
    // No ASCII beginning, as with an empty field or a text starting with "É", gives no range; in
    // the second case the filter goes through the whole table.
    if (begin.isEmpty())
        Lijst.cancelRange();
    else
        Lijst.setRange({begin}, {begin + kHoogsteTeken});
    Lijst.first();
}

void TZoekLijstForm::ZoekEditChange() {
    Vernauw(ZoekEdit->text());
}

// Used by the button, a double click in the grid and ZoekveldTerug. Without a row the window still
// closes, after a message if the member has one.
void TZoekLijstForm::SelecterenBitBtnClick() {
    if (Selecteer(Lijst))
        return;
    if (!FSoort.geenRijMelding.isEmpty())
        pel::ui::dialogs().information(FSoort.geenRijMelding);
    SluitZonderKeuze();
}

void TZoekLijstForm::AfsluitenBitBtnClick() {
    SluitZonderKeuze();
}

// The values stand in the order of TZoekLijstSoort's fields: object name, title, table, code
// field, column title, both button texts and the message for no row. Unlike the other lists, this
// one has a fixed target, ArtikelTabel.
TZoekenArtikelForm::TZoekenArtikelForm(QWidget* parent)
    : TZoekLijstForm(parent, HoofdDataModule->ArtikelTabel,
                     {"ZoekenArtikelForm", QStringLiteral("Zoeken plu"), QStringLiteral("art.DB"),
                      QStringLiteral("Kode"), QStringLiteral("Plu"), QStringLiteral("  &Selecteren"),
                      QStringLiteral("&Afsluiten"), QString()}) {}

TZoekenProduktieGroepenForm::TZoekenProduktieGroepenForm(QWidget* parent, pel::db::Table& doel)
    : TZoekLijstForm(parent, doel,
                     {"ZoekenProduktieGroepenForm", QStringLiteral("Een produktiegroep zoeken"),
                      QStringLiteral("prdgpn.DB"), QStringLiteral("Kode"), QStringLiteral("Kode"),
                      QStringLiteral("&Selecteren"), QStringLiteral("&Annuleren"),
                      QStringLiteral("Er is geen produktiegroep geselecteerd.")}) {}

TZoekenArtikelGroepForm::TZoekenArtikelGroepForm(QWidget* parent, pel::db::Table& doel)
    : TZoekLijstForm(parent, doel,
                     {"ZoekenArtikelGroepForm", QStringLiteral("Zoeken omzetgroepen"),
                      QStringLiteral("artgpn.db"), QStringLiteral("Kode"), QStringLiteral("Kode"),
                      QStringLiteral("&Selecteren"), QStringLiteral("&Afsluiten"), QString()}) {}

TZoekenKassaGroepenForm::TZoekenKassaGroepenForm(QWidget* parent, pel::db::Table& doel)
    : TZoekLijstForm(parent, doel,
                     {"ZoekenKassaGroepenForm", QStringLiteral("Een kassagroep zoeken"),
                      QStringLiteral("ArtGpnK.db"), QStringLiteral("Kode"), QStringLiteral("Kode"),
                      QStringLiteral("&Selecteren"), QStringLiteral("&Annuleren"),
                      QStringLiteral("Er is geen kassagroep geselecteerd.")}) {}

// The code field is Nummer here, and Selecteer looks for it under that name in `doel` too, so the
// table passed in must have it.
TZoekenAfrekenWijzenForm::TZoekenAfrekenWijzenForm(QWidget* parent, pel::db::Table& doel)
    : TZoekLijstForm(parent, doel,
                     {"ZoekenAfrekenWijzenForm", QStringLiteral("Een afrekenwijze zoeken"),
                      QStringLiteral("Afreken.db"), QStringLiteral("Nummer"), QStringLiteral("Nummer"),
                      QStringLiteral("&Selecteren"), QStringLiteral("&Annuleren"),
                      QStringLiteral("Er is geen afrekenwijze geselecteerd.")}) {}

// ---------------------------------------------------------------------------------------------
// "Zoeken plu op tekst"

QStringList ZoekWoorden(const QString& tekst, bool* teVeel) {
    // The result has five entries whatever the text. "rode wijn fles" gives "rode", "wijn", "fles"
    // and two empty ones. Each space ends a word, so two spaces in a row give an empty word that
    // takes up a place.
    QStringList woorden;
    QString rest = tekst;
    for (int i = 0; i < 4; ++i) {
        const qsizetype spatie = rest.indexOf(u' ');
        if (spatie < 0) {
            woorden << rest;
            rest.clear();
        } else {
            woorden << rest.left(spatie);
            rest = rest.mid(spatie + 1);
        }
    }
    // After four words the rest must be the fifth, so a space left in it means too many. "a b c d
    // e f" leaves "e f": the fifth entry becomes empty and teVeel true. `teVeel` may be null.
    const bool meer = rest.contains(u' ');
    woorden << (meer ? QString() : rest);
    if (teVeel)
        *teVeel = meer;
    return woorden;
}

TZoekenArtikelOpTekstForm::TZoekenArtikelOpTekstForm(QWidget* parent)
    : TZoekVenster(parent, HoofdDataModule->ArtikelTabel, QStringLiteral("Kode")) {
    setObjectName(QStringLiteral("ZoekenArtikelOpTekstForm"));
    setWindowTitle(QStringLiteral("Zoeken plu op tekst"));

    ZoekDS = new pel::ui::DataSource(&ZoekQuery, this);
    ZoekDS->setAutoEdit(false);
    ZoekEdit = new QLineEdit(this);
    ZoekEdit->setObjectName(QStringLiteral("ZoekEdit"));
    ZoekEdit->setToolTip(QStringLiteral("Geef max. 5 zoekarg. in gescheiden door een spatie"));
    ZoekEdit->setPlaceholderText(ZoekEdit->toolTip());
    ZoekDBGrid = maakGrid(this, "ZoekDBGrid", ZoekDS);
    ZoekDBNavigator = MaakBladerNavigator(this, "ZoekDBNavigator", ZoekDS);
    StartZoekenBitBtn = pel::ui::makeButton(this, "StartZoekenBitBtn", QStringLiteral("Start &zoeken"));
    // Enter normally starts the search in this window, which is why the grid catches Enter itself
    // below and selects the row.
    StartZoekenBitBtn->setDefault(true);
    SelecterenBitBtn = pel::ui::makeButton(this, "SelecterenBitBtn", QStringLiteral("&Selecteren"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));

    auto* zoekRij = new QHBoxLayout;
    zoekRij->addWidget(ZoekEdit, 1);
    zoekRij->addWidget(StartZoekenBitBtn);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(zoekRij);
    hoofd->addWidget(ZoekDBGrid, 1);
    hoofd->addWidget(ZoekDBNavigator, 0, Qt::AlignLeft);
    hoofd->addLayout(pel::ui::buttonRow({SelecterenBitBtn}, {AfsluitenBitBtn}));
    resize(560, 420);
    pel::ui::centreOnScreen(*this);

    connect(StartZoekenBitBtn, &QPushButton::clicked, this, [this] { StartZoekenBitBtnClick(); });
    connect(SelecterenBitBtn, &QPushButton::clicked, this, [this] { SelecterenBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { AfsluitenBitBtnClick(); });
    connect(ZoekDBGrid, &pel::ui::DBGrid::dblClick, this, [this] { SelecterenBitBtnClick(); });
    pel::ui::onKeyDown(ZoekDBGrid, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return;
        e->accept();
        SelecterenBitBtnClick();
    });
    ensureCreated();
}

TZoekenArtikelOpTekstForm::~TZoekenArtikelOpTekstForm() {
    hide();
    // As in the list window, the query member goes before the data source, which must not keep
    // pointing at it.
    ZoekDS->setDataSet(nullptr);
}

void TZoekenArtikelOpTekstForm::FormCreate() {
    // The query is only prepared, so the grid stays empty until the first search. The statement
    // has to keep Kode, which Selecteer reads, and the names Woord1 to Woord5, which
    // StartZoekenBitBtnClick fills.
    ZoekQuery.setSession(&HoofdDataModule->RuvoSession);
    ZoekQuery.setDatabaseName(QStringLiteral("RuvoDatabase"));
    // The words are parameters: what the user typed never becomes part of the statement.
    ZoekQuery.setSql(QStringLiteral(
        "SELECT Kode, Omschrijving, VerkoopPrijs FROM art "
        "WHERE lower(Omschrijving) LIKE :Woord1 AND lower(Omschrijving) LIKE :Woord2 "
        "AND lower(Omschrijving) LIKE :Woord3 AND lower(Omschrijving) LIKE :Woord4 "
        "AND lower(Omschrijving) LIKE :Woord5 ORDER BY Kode, Omschrijving"));
    ZoekEdit->setFocus(Qt::OtherFocusReason);
}

void TZoekenArtikelOpTekstForm::FormClose(pel::ui::CloseAction& action) {
    ZoekQuery.close();
    TZoekVenster::FormClose(action);
}

void TZoekenArtikelOpTekstForm::StartZoekenBitBtnClick() {
    bool teVeel = false;
    const QStringList woorden = ZoekWoorden(ZoekEdit->text(), &teVeel);
    // The message does not stop the search: it goes on with the first four words.
    if (teVeel)
        pel::ui::dialogs().message(QStringLiteral("Max. 5 zoekarg. gescheiden door spaties ingeven!"));
    ZoekQuery.close();
    // ZoekWoorden's five entries fill every parameter, index 0 going to Woord1. "Wijn" becomes
    // "%wijn%", in lower case to match lower() in the statement; an empty word becomes "%%", which
    // lets through any description that is not null.
    for (int i = 0; i < woorden.size(); ++i)
        ZoekQuery.setParam(QStringLiteral("Woord%1").arg(i + 1),
                           QStringLiteral("%") + woorden[i].toLower() + QStringLiteral("%"));
    ZoekQuery.open();
    // Set again after each search, on the fields of the result just opened.
    if (pel::db::Field* prijs = ZoekQuery.findField(QStringLiteral("VerkoopPrijs")))
        prijs->setDisplayFormat(QStringLiteral("0.00"));
    ZoekDBGrid->refreshColumns();
}

void TZoekenArtikelOpTekstForm::SelecterenBitBtnClick() {
    // Without a result row the window closes with no choice and no message.
    if (Selecteer(ZoekQuery))
        return;
    SluitZonderKeuze();
}

void TZoekenArtikelOpTekstForm::AfsluitenBitBtnClick() {
    SluitZonderKeuze();
}
