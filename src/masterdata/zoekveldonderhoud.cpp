/*
 * Maintains a table one record at a time around a search field that doubles as the code's entry
 * field. While browsing, typing moves the table and the data source's signals bring the record
 * back to the screen; Nieuw and Wijzigen switch to entering, where those signals are ignored until
 * Opslaan posts or Annuleren cancels and NaarBladeren returns. FModus and the table's own state
 * must change together. The derived screens supply a TZoekveldSoort with table, texts and code
 * type; the subgroup screen also replaces the plain description edit by bound controls and checks
 * its main group.
 */
#include "masterdata/zoekveldonderhoud.h"

#include "core/hoofddatamodule.h"
#include "core/onderhoudsvenster.h"
#include "masterdata/zoekvensters.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/maskedit.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kOmschrijving = QStringLiteral("Omschrijving");
const QString kProduktieGroepKode = QStringLiteral("ProduktieGroepKode");

// Wraps the making of search window Z in a function with one common signature, so a TZoekveldSoort
// can carry it as a value and the base class can open the window without knowing its type.
template <class Z> std::function<std::unique_ptr<TZoekLijstForm>(QWidget*, pel::db::Table&)> zoekVenster() {
    return [](QWidget* ouder, pel::db::Table& tabel) -> std::unique_ptr<TZoekLijstForm> {
        return pel::ui::makeForm<Z>(ouder, tabel);
    };
}

} // namespace

// Builds what the screens have in common. The table is not touched yet: FormCreate opens it, after
// a derived constructor has had the chance to add its own controls to the panel.
TZoekveldOnderhoudForm::TZoekveldOnderhoudForm(QWidget* parent, TZoekveldSoort soort)
    : TOnderhoudsVenster(parent), FSoort(std::move(soort)) {
    setObjectName(QString::fromLatin1(FSoort.objectNaam));
    setWindowTitle(FSoort.titel);
    setWindowFlags(pel::ui::noBorderIcons);
    KeyPreview = true;

    TabelDS = new pel::ui::DataSource(this);
    // Typing in a bound control must not start an edit by itself; that is left to Wijzigen, which
    // first checks whether the record is in use.
    TabelDS->setAutoEdit(false);
    TabelDBNavigator = MaakBladerNavigator(this, "TabelDBNavigator", TabelDS);

    ZoekEdit = new pel::ui::MaskEdit(this);
    ZoekEdit->setObjectName(QStringLiteral("ZoekEdit"));
    ZoekEdit->setMaxLength(6);
    ZoekEdit->setCharCase(pel::ui::MaskEdit::CharCase::Upper);
    ZoekenBitBtn = pel::ui::makeButton(this, "ZoekenBitBtn", QStringLiteral("&Zoeken"));
    QBoxLayout* knoppen = MaakKnoppen();

    DataPanel = new QWidget(this);
    DataPanel->setObjectName(QStringLiteral("DataPanel"));
    FPanelVelden = new QFormLayout(DataPanel);
    FPanelVelden->setContentsMargins(0, 0, 0, 0);

    auto* kodeRij = new QHBoxLayout;
    FZoekRij = kodeRij;
    auto* kodeLabel = new QLabel(QStringLiteral("&Kode"), this);
    FKodeLabel = kodeLabel;
    kodeLabel->setBuddy(ZoekEdit);
    kodeRij->addWidget(kodeLabel);
    kodeRij->addWidget(ZoekEdit);
    kodeRij->addWidget(ZoekenBitBtn);
    kodeRij->addStretch();
    kodeRij->addWidget(TabelDBNavigator);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(kodeRij);
    hoofd->addWidget(DataPanel);
    hoofd->addStretch();
    hoofd->addLayout(knoppen);

    connect(ZoekenBitBtn, &QPushButton::clicked, this, [this] { ZoekenBitBtnClick(); });
    // textEdited comes from the user's typing and not from setText, so the code that ToonRecord
    // puts in the field does not start a new search.
    connect(ZoekEdit, &QLineEdit::textEdited, this, [this] { ZoekEditChange(); });
    pel::ui::onExit(ZoekEdit, [this] { ZoekEditExit(); });
    // Whatever moved the record (navigator, keys, search window), the screen shows it.
    for (auto signaal : {&pel::ui::DataSource::recordChanged, &pel::ui::DataSource::dataChanged})
        connect(TabelDS, signaal, this, [this] {
            // While entering, the search field and the description hold typed text that is not in
            // the record yet; showing the record would overwrite it.
            if (!Bewerken())
                ToonRecord();
        });
}

TZoekveldOnderhoudForm::~TZoekveldOnderhoudForm() {
    // Hidden while the screen is whole: the focus that leaves the search field on hiding still
    // finds everything the exit handler reads.
    hide();
    // The table lives on in the data module, so the data source lets go of it before the screen is
    // taken down.
    TabelDS->setDataSet(nullptr);
}

// The kind holds a pointer to a member, not a table, so it is resolved against the data module at
// every call.
pel::db::Table& TZoekveldOnderhoudForm::Tabel() const {
    return HoofdDataModule->*(FSoort.tabel);
}

void TZoekveldOnderhoudForm::FormCreate() {
    // A derived screen that set FOmschrijvingVeld in its constructor has its own description
    // control. Otherwise a plain edit is made here, and ToonRecord and SchrijfVelden copy its text
    // from and to the record.
    if (!OmschrijvingEdit && !FOmschrijvingVeld) {
        OmschrijvingEdit = new QLineEdit(DataPanel);
        OmschrijvingEdit->setObjectName(QStringLiteral("OmschrijvingEdit"));
        OmschrijvingEdit->setMaxLength(30);
        FPanelVelden->addRow(QStringLiteral("&Omschrijving"), OmschrijvingEdit);
        FOmschrijvingVeld = OmschrijvingEdit;
    }
    resize(qMax(width(), 560), sizeHint().height());
    pel::ui::centreOnScreen(*this);
    auto& t = Tabel();
    t.open();
    // The table may have been open already with older rows, hence the refresh. It comes before the
    // data source is attached, so the screen first meets the table with its current contents.
    t.refresh();
    TabelDS->setDataSet(&t);
    NaarBladeren();
}

// Entering and browsing have separate keys. While entering, Escape cancels and the other keys are
// left to the controls, so Enter or Insert cannot start a second Nieuw or Wijzigen over the record
// being typed.
void TZoekveldOnderhoudForm::FormKeyDown(QKeyEvent* event) {
    if (Bewerken()) {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            AnnulerenBitBtnClick();
        }
        return;
    }
    // After the step the text of the focused edit is selected, so the next character typed
    // replaces the code shown and starts a fresh search instead of being added to it.
    const auto pijl = [](void (pel::db::Table::*stap)(), pel::db::Table& t) {
        (t.*stap)();
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            edit->selectAll();
    };
    switch (event->key()) {
    case Qt::Key_F2:
        event->accept();
        ZoekenBitBtnClick();
        break;
    case Qt::Key_Insert:
        event->accept();
        NieuwBitBtnClick();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        WijzigenBitBtnClick();
        break;
    case Qt::Key_Up: // the next record, as the old screens had it
        event->accept();
        pijl(&pel::db::Table::next, Tabel());
        break;
    case Qt::Key_Down:
        event->accept();
        pijl(&pel::db::Table::prior, Tabel());
        break;
    case Qt::Key_Escape:
        event->accept();
        ZoekEdit->setFocus(Qt::ShortcutFocusReason);
        if (FEscapeSelecteertZoekveld)
            ZoekEdit->selectAll();
        break;
    default:
        break;
    }
}

void TZoekveldOnderhoudForm::FormClose(pel::ui::CloseAction& action) {
    // The table belongs to the data module: an edit left behind is taken back, the table stays open.
    auto& t = Tabel();
    if (t.state() == pel::db::DataSetState::Edit || t.state() == pel::db::DataSetState::Insert)
        t.cancel();
    TabelDS->setDataSet(nullptr);
    action = pel::ui::CloseAction::caFree;
}

// FModus must be set before this call, since it decides whether the search field is switched off:
// that happens for Wijzigen on a screen that asks for it, never for Nieuw, where the code has to
// be typed.
void TZoekveldOnderhoudForm::ZetBewerken(bool bewerken) {
    ZetStaat(bewerken, {TabelDBNavigator, ZoekenBitBtn});
    ZoekEdit->setEnabled(!(bewerken && FZoekveldUitBijWijzigen && FModus == Modus::Wijzigen));
}

// The search field is enabled again before it gets the focus, because a disabled control cannot
// take it.
void TZoekveldOnderhoudForm::NaarBladeren() {
    FModus = Modus::Bladeren;
    ZetBewerken(false);
    ToonRecord();
    ZoekEdit->setFocus(Qt::OtherFocusReason);
}

// Copies the current record to the unbound edits. An empty table gives empty edits, and a closed
// one leaves them as they are.
void TZoekveldOnderhoudForm::ToonRecord() {
    auto& t = Tabel();
    if (!t.active())
        return;
    const bool leeg = t.isEmpty();
    const QString kode = leeg ? QString() : t.fieldByName(FSoort.kodeVeld).asString();
    // An equal text is not set again, because setText would drop the selection and move the cursor
    // to the end while the user is typing a code that was just found.
    if (ZoekEdit->text() != kode)
        ZoekEdit->setText(kode);
    if (OmschrijvingEdit)
        OmschrijvingEdit->setText(leeg ? QString() : t.fieldByName(kOmschrijving).asString());
}

// Moves the table to the record with that code and tells whether it is there. Text codes match in
// either case, so "AB" also finds "ab". Number codes must be a whole number: "12" is looked up,
// "12a" counts as not found without a search, and so does an empty text.
bool TZoekveldOnderhoudForm::ZoekKode(const QString& tekst) {
    auto& t = Tabel();
    if (!t.active() || tekst.isEmpty())
        return false;
    if (FSoort.kode == TZoekveldSoort::Kode::Tekst)
        return t.locate(FSoort.kodeVeld, tekst, pel::db::CaseInsensitive);
    bool getal = false;
    const qint64 nummer = tekst.toLongLong(&getal);
    return getal && t.locate(FSoort.kodeVeld, nummer);
}

// Searches at every character typed. The result is ignored on purpose, as "12" may be on its way
// to "123"; the typed text then stays, and the description shows the record the table is on.
void TZoekveldOnderhoudForm::ZoekEditChange() {
    if (Bewerken() || ZoekEdit->text().isEmpty())
        return;
    ZoekKode(ZoekEdit->text());
    if (OmschrijvingEdit && Tabel().active() && !Tabel().isEmpty())
        OmschrijvingEdit->setText(Tabel().fieldByName(kOmschrijving).asString());
}

// On leaving the field a half-typed code gives way to that of the current record. In Nieuw the
// typed code is not in the record before SchrijfKode, so it would be lost here.
void TZoekveldOnderhoudForm::ZoekEditExit() {
    if (FModus != Modus::Nieuw)
        ToonRecord();
}

void TZoekveldOnderhoudForm::ZoekenBitBtnClick() {
    if (Bewerken())
        return; // a search would move the table away from the record being typed
    // The search window gets the same table, so the record it leaves current is the one shown
    // afterwards; no result has to be passed back.
    const std::unique_ptr<TZoekLijstForm> zoek = FSoort.zoekVenster(this, Tabel());
    zoek->ShowModal();
    ToonRecord();
}

// The mode and the entering state come before append: the signals that append gives would
// otherwise run ToonRecord and replace the typed code by that of the blank record.
void TZoekveldOnderhoudForm::NieuwBitBtnClick() {
    FModus = Modus::Nieuw;
    ZetBewerken(true);
    if (OmschrijvingEdit)
        OmschrijvingEdit->clear();
    // With FNieuwHoudtKode the code on screen stays as a start for the new one. Saved unchanged it
    // would be a duplicate, which the post then has to refuse.
    if (!FNieuwHoudtKode)
        ZoekEdit->clear();
    ZoekEdit->setFocus(Qt::OtherFocusReason);
    Tabel().append();
}

// Looks up the typed code first, so the edit falls on the record the user named. A code that is
// not found, an empty one included, turns into a new record instead. A record that is in use
// leaves the screen browsing.
void TZoekveldOnderhoudForm::WijzigenBitBtnClick() {
    const QString getypt = ZoekEdit->text();
    if (!ZoekKode(getypt)) {
        OnbekendeKode(getypt);
        return;
    }
    auto& t = Tabel();
    if (HoofdDataModule->RecordInGebruik(t))
        return;
    // Set before ZetBewerken, which reads it for the search field; t.edit() follows when the
    // screen is already entering, so its signals do not redraw the edits.
    FModus = Modus::Wijzigen;
    ZetBewerken(true);
    t.edit();
    FOmschrijvingVeld->setFocus(Qt::OtherFocusReason);
}

// NieuwBitBtnClick may clear the search field, so the code is put back after it. The caller passes
// a copy of the text, which survives that clearing.
void TZoekveldOnderhoudForm::OnbekendeKode(const QString& getypt) {
    NieuwBitBtnClick();
    ZoekEdit->setText(getypt);
    FocusNaOnbekendeKode()->setFocus(Qt::OtherFocusReason);
}

QWidget* TZoekveldOnderhoudForm::FocusNaOnbekendeKode() {
    return FOmschrijvingVeld;
}

// The checks run from cheap to final: an empty table, a record in use, the screen's own
// MagVerwijderen, and then the question. Nothing is deleted before the user agrees.
void TZoekveldOnderhoudForm::VerwijderenBitBtnClick() {
    auto& t = Tabel();
    if (t.isEmpty()) {
        pel::ui::dialogs().information(QStringLiteral("Er zijn geen gegevens ingevoerd"));
        return;
    }
    if (HoofdDataModule->RecordInGebruik(t))
        return;
    if (!MagVerwijderen())
        return;
    if (pel::ui::dialogs().question(FSoort.verwijderVraag, pel::ui::BoxIcon::Information)) {
        VerwijderRecord();
        t.refresh();
        // The deleted record leaves no position to return to, so the screen goes to the first one;
        // if that was the last record, ToonRecord shows empty edits.
        t.first();
        ToonRecord();
    }
    ZoekEdit->selectAll();
}

void TZoekveldOnderhoudForm::VerwijderRecord() {
    Tabel().deleteRecord();
}

void TZoekveldOnderhoudForm::Plaats() {
    Tabel().post();
}

// Writes the code in the way its kind asks for. False means that a message was shown and the field
// was not written; the strict number kind throws instead of returning false.
bool TZoekveldOnderhoudForm::SchrijfKode(const QString& kode) {
    pel::db::Field& veld = Tabel().fieldByName(FSoort.kodeVeld);
    switch (FSoort.kode) {
    case TZoekveldSoort::Kode::Tekst:
        veld.setAsString(kode);
        return true;
    case TZoekveldSoort::Kode::GeheelGetal: {
        bool getal = false;
        const int nummer = kode.toInt(&getal);
        if (!getal) {
            // A text that is no number, such as "12A", gets the same message as a duplicate. A
            // kind that uses GeheelGetal therefore needs a text that covers both cases.
            pel::ui::dialogs().error(FSoort.dubbelMelding(kode));
            return false;
        }
        veld.setAsInteger(nummer);
        return true;
    }
    case TZoekveldSoort::Kode::GeheelStreng:
        // Another text is a conversion error, which the program's error handler reports.
        veld.setAsInteger(pel::text::strToInt(kode));
        return true;
    }
    // Reached only with a value outside the three kinds; nothing is written, and
    // OpslaanBitBtnClick does not go on to the post.
    return false;
}

// Needs the plain edit made in FormCreate; a screen with its own description control has no such
// edit and must replace this method.
void TZoekveldOnderhoudForm::SchrijfVelden() {
    Tabel().fieldByName(kOmschrijving).setAsString(OmschrijvingEdit->text());
}

void TZoekveldOnderhoudForm::MeldPostFout(const pel::db::EngineError& fout, const QString& kode) {
    // Only a code that is there already is reported as one; any other failure says what it was.
    if (dynamic_cast<const pel::db::KeyViolation*>(&fout))
        pel::ui::dialogs().error(FSoort.dubbelMelding(kode));
    else
        pel::ui::dialogs().error(fout.message());
}

// Checks the code and the fields, writes both into the record and posts it. NaarBladeren is
// reached only after a post that succeeded; every earlier exit keeps the screen entering with the
// typed text in place, so the user can correct it and save again. The focus goes back to the code
// when that was empty, was refused or the engine reported an error.
void TZoekveldOnderhoudForm::OpslaanBitBtnClick() {
    if (!Bewerken())
        return;
    const QString kode = ZoekEdit->text();
    if (kode.isEmpty()) {
        pel::ui::dialogs().information(FSoort.geenKodeMelding);
        ZoekEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ControleerVelden())
        return;
    try {
        if (!SchrijfKode(kode)) {
            ZoekEdit->setFocus(Qt::OtherFocusReason);
            return;
        }
        SchrijfVelden();
        Plaats();
    } catch (const pel::db::Aborted&) {
        return; // a value its field refused, reported at its control
    } catch (const pel::db::ValidationError&) {
        throw; // the program's handler: "Ongeldige waarde voor dit veld."
    } catch (const pel::db::EngineError& fout) {
        MeldPostFout(fout, kode);
        ZoekEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    NaarBladeren();
}

// Cancels the table before NaarBladeren, whose ToonRecord must read the stored record and not the
// abandoned one.
void TZoekveldOnderhoudForm::AnnulerenBitBtnClick() {
    if (!Bewerken())
        return;
    Tabel().cancel();
    NaarBladeren();
}

// Typed data is not thrown away here: while entering, the user gets a message and must first save
// or cancel.
void TZoekveldOnderhoudForm::AfsluitenBitBtnClick() {
    if (Bewerken()) {
        pel::ui::dialogs().information(FSoort.afsluitMelding);
        return;
    }
    Close();
}

// ---------------------------------------------------------------------------------------------
// The members

TOnderhoudProduktieGroepenForm::TOnderhoudProduktieGroepenForm(QWidget* parent)
    : TZoekveldOnderhoudForm(
          parent, {"OnderhoudProduktieGroepenForm", QStringLiteral("Onderhoud hoofdgroepen"),
                   &THoofdDataModule::ProduktieGroepenTabel, QStringLiteral("Kode"), TZoekveldSoort::Kode::Tekst,
                   QStringLiteral("Wilt U deze Produktiegroep verwijderen ?"),
                   QStringLiteral("U heeft het Record niet opgeslagen"),
                   [](const QString& kode) {
                       return QStringLiteral("De produktiekode ") + kode +
                              QStringLiteral(" bestaat reeds.\n\nU moet een nieuwe, niet bestaande, "
                                             "produktiekode invoeren.");
                   },
                   zoekVenster<TZoekenProduktieGroepenForm>()}) {
    // Runs after the base constructor has stored the kind, which FormCreate needs to find the
    // table.
    ensureCreated();
}

TOnderhoudKassaGroepenForm::TOnderhoudKassaGroepenForm(QWidget* parent)
    : TZoekveldOnderhoudForm(
          parent, {"OnderhoudKassaGroepenForm", QStringLiteral("Onderhoud kassagroepen"),
                   &THoofdDataModule::KassaGroepenTable, QStringLiteral("Kode"),
                   TZoekveldSoort::Kode::GeheelGetal, QStringLiteral("Wilt U deze kassagroep verwijderen ?"),
                   QStringLiteral("U heeft het record niet opgeslagen"),
                   [](const QString& kode) {
                       // Covers two cases because SchrijfKode also uses it for a code that is no
                       // whole number.
                       return QStringLiteral("De kassagroepkode ") + kode +
                              QStringLiteral(" bestaat reeds, of is niet correct ingevuld");
                   },
                   zoekVenster<TZoekenKassaGroepenForm>()}) {
    ensureCreated();
}

TOnderhoudAfrekenwijzenForm::TOnderhoudAfrekenwijzenForm(QWidget* parent)
    : TZoekveldOnderhoudForm(
          parent, {"OnderhoudAfrekenwijzenForm", QStringLiteral("Onderhoud afrekenwijzen"),
                   &THoofdDataModule::AfrekenWijzeTable, QStringLiteral("Nummer"),
                   TZoekveldSoort::Kode::GeheelStreng, QStringLiteral("Wilt u deze afrekenwijze verwijderen ?"),
                   QStringLiteral("U heeft het record niet opgeslagen"),
                   [](const QString& kode) {
                       // Speaks of a duplicate alone: with GeheelStreng a text that is no number
                       // raises a conversion error and does not come here.
                       return QStringLiteral("De afrekenwijze ") + kode +
                              QStringLiteral(" bestaat reeds.\n\nU moet een nieuwe, nog niet bestaande, "
                                             "kode invoeren");
                   },
                   zoekVenster<TZoekenAfrekenWijzenForm>()}) {
    ensureCreated();
}

// ---------------------------------------------------------------------------------------------
// Subgroups

TOnderhoudArtikelgroepenForm::TOnderhoudArtikelgroepenForm(QWidget* parent)
    : TZoekveldOnderhoudForm(
          parent, {"OnderhoudArtikelgroepenForm", QStringLiteral("Onderhoud omzetgroepen"),
                   &THoofdDataModule::ArtikelGroepenTabel, QStringLiteral("Kode"), TZoekveldSoort::Kode::Tekst,
                   QStringLiteral("Wilt U deze omzetgroep verwijderen ?"),
                   QStringLiteral("U heeft het Record niet opgeslagen"),
                   [](const QString&) { return QStringLiteral("Een omzetgroep met de opgegeven kode bestaat reeds."); },
                   zoekVenster<TZoekenArtikelGroepForm>()}) {
    // Here Nieuw starts from the code on screen, the code cannot be changed during Wijzigen, and
    // Escape while browsing also selects the search text so that it can be typed over.
    FNieuwHoudtKode = true;
    FZoekveldUitBijWijzigen = true;
    FEscapeSelecteertZoekveld = true;
    pel::ui::BoundFields velden(PanelVelden(), TabelDS);
    // These controls are bound to the table through TabelDS. OmschrijvingEdit stays null, and the
    // base class tests for that before it copies a description to the screen.
    OmschrijvingDBEdit = velden.edit("OmschrijvingDBEdit", QStringLiteral("&Omschrijving"), "Omschrijving");
    ProduktieGroepDBComboBox =
        velden.combo("ProduktieGroepDBComboBox", QStringLiteral("&Hoofdgroep"), "ProduktieGroepKode", {}, true);
    ProduktieGroepOmschrijvingLabel = new QLabel(DataPanel);
    ProduktieGroepOmschrijvingLabel->setObjectName(QStringLiteral("ProduktieGroepOmschrijvingLabel"));
    velden.row(QString(), ProduktieGroepOmschrijvingLabel);
    // Must be set before ensureCreated: FormCreate would otherwise add a second, unbound
    // description edit, and Wijzigen puts the focus on this control.
    FOmschrijvingVeld = OmschrijvingDBEdit;

    pel::ui::onEnter(ProduktieGroepDBComboBox, [this] { ProduktieGroepDBComboBoxEnter(); });
    connect(ProduktieGroepDBComboBox, &QComboBox::editTextChanged, this, [this] { ProduktieGroepDBComboBoxChange(); });
    // Keeps the name beside the combo box in step when a field changes without a move to another
    // record.
    connect(TabelDS, &pel::ui::DataSource::fieldChanged, this, [this] { ToonHoofdgroep(); });
    ensureCreated();
}

// This class's members are destroyed before the base destructor runs, so the hide() there would
// come too late for handlers that read the main-group list.
TOnderhoudArtikelgroepenForm::~TOnderhoudArtikelgroepenForm() {
    hide(); // before the main-group list goes
}

// Uses a read-only table of its own for the main groups, so that filling the combo box or checking
// a code does not move the data module's table. It is opened before the base FormCreate, whose
// first ToonRecord already looks up a main-group name in it.
void TOnderhoudArtikelgroepenForm::FormCreate() {
    ProduktieGroepenLijst.setSession(&HoofdDataModule->RuvoSession);
    ProduktieGroepenLijst.setDatabaseName(QStringLiteral("RuvoDatabase"));
    ProduktieGroepenLijst.setTableName(QStringLiteral("prdgpn.DB"));
    ProduktieGroepenLijst.setReadOnly(true);
    ProduktieGroepenLijst.open();
    TZoekveldOnderhoudForm::FormCreate();
}

// The base first cancels an open edit and detaches the data source; the list closes after that,
// when the record signals no longer need it.
void TOnderhoudArtikelgroepenForm::FormClose(pel::ui::CloseAction& action) {
    TZoekveldOnderhoudForm::FormClose(action);
    ProduktieGroepenLijst.close();
}

void TOnderhoudArtikelgroepenForm::ProduktieGroepDBComboBoxEnter() {
    // The main groups as they are now, also those another user added meanwhile.
    QStringList kodes;
    ProduktieGroepenLijst.refresh();
    for (ProduktieGroepenLijst.first(); !ProduktieGroepenLijst.eof(); ProduktieGroepenLijst.next())
        kodes << ProduktieGroepenLijst.fieldByName(QStringLiteral("Kode")).asString();
    // The text is kept and put back around setItems, so that refilling the list on entry cannot
    // change the main group of the record.
    const QString getypt = ProduktieGroepDBComboBox->currentText();
    ProduktieGroepDBComboBox->setItems(kodes);
    ProduktieGroepDBComboBox->setEditText(getypt);
}

// Writes the typed code into the record in upper case at every change: "ab" stores "AB" and then
// shows "AB". Without an edit in progress the change comes from showing a record, and writing it
// back would be wrong.
void TOnderhoudArtikelgroepenForm::ProduktieGroepDBComboBoxChange() {
    if (FHoofdletters || !TabelDS->editing())
        return;
    const QString tekst = ProduktieGroepDBComboBox->currentText();
    const QString groot = tekst.toUpper();
    Tabel().fieldByName(kProduktieGroepKode).setAsString(groot);
    if (groot != tekst) {
        // setEditText raises editTextChanged again; the flag makes that nested call return at
        // once, so the field is written once per change.
        FHoofdletters = true;
        ProduktieGroepDBComboBox->setEditText(groot);
        FHoofdletters = false;
    }
    // Puts the cursor behind the text without selecting it, so the next character is added and
    // does not replace the code.
    if (QLineEdit* regel = ProduktieGroepDBComboBox->lineEdit())
        regel->end(false);
    ToonHoofdgroep();
}

// Looks up the name of the main group in the record. With no record, a closed list or a blank code
// the label is emptied, so the name of an earlier record does not linger.
void TOnderhoudArtikelgroepenForm::ToonHoofdgroep() {
    auto& t = Tabel();
    QString omschrijving;
    if (t.active() && !t.isEmpty() && ProduktieGroepenLijst.active()) {
        const QString kode = t.fieldByName(kProduktieGroepKode).asString().trimmed();
        if (!kode.isEmpty())
            omschrijving =
                ProduktieGroepenLijst.lookup(QStringLiteral("Kode"), {kode}, kOmschrijving).toString();
    }
    ProduktieGroepOmschrijvingLabel->setText(omschrijving);
}

void TOnderhoudArtikelgroepenForm::ToonRecord() {
    TZoekveldOnderhoudForm::ToonRecord();
    ToonHoofdgroep();
}

// First brings the text of the bound controls into the record, so that the checks see what was
// typed last. The main group must be filled in and must exist; the list is refreshed just before,
// so a group that another user added or removed meanwhile counts. It runs before SchrijfKode, so a
// refusal leaves the code unwritten.
bool TOnderhoudArtikelgroepenForm::ControleerVelden() {
    if (!TabelDS->writeControls())
        return false;
    const QString groep = Tabel().fieldByName(kProduktieGroepKode).asString().trimmed();
    if (groep.isEmpty()) {
        pel::ui::dialogs().information(QStringLiteral("U moet een kode invullen!"));
        ProduktieGroepDBComboBox->setFocus(Qt::OtherFocusReason);
        return false;
    }
    ProduktieGroepenLijst.refresh();
    if (!ProduktieGroepenLijst.locate(QStringLiteral("Kode"), groep)) {
        pel::ui::dialogs().information(QStringLiteral("De door u opgegeven omzetgroep bestaat niet!"));
        ProduktieGroepDBComboBox->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TOnderhoudArtikelgroepenForm::SchrijfVelden() {
    // The description and the main group are written by their own controls.
}

// For an unknown code the entry starts at the main group, which ControleerVelden demands, and not
// at the description.
QWidget* TOnderhoudArtikelgroepenForm::FocusNaOnbekendeKode() {
    return ProduktieGroepDBComboBox;
}
