/*
 * Shows the tills one record at a time and lets the user add, change and delete them. KassaDS ties
 * most controls to fields of KassaTabel, but the make buttons and the handshake box have no such
 * link: VernieuwScherm fills them from the record and OpslaanBitBtnClick writes them back before
 * the post. The state of the table itself tells whether an edit is open, and Bewerken() reads it
 * for the other methods. Nieuw or Wijzigen starts an edit, Opslaan or Annuleren ends it, and
 * ZetStaat follows each of these steps.
 */
#include "masterdata/kassaonderhoud.h"

#include "core/onderhoudsvenster.h"

#include "core/hoofddatamodule.h"
#include "export/kassamerken.h"
#include "platform/db/errors.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kType = QStringLiteral("Type");
const QString kHandShake = QStringLiteral("HandShake");

} // namespace

// Built at the first call and kept from then on. A make without a button name is left out, so a
// position here can differ from the one in KassaMerken(); the button ids of the screen count in
// this list.
const QList<TKassaMerkKeuze>& KassaMerkKeuzes() {
    static const QList<TKassaMerkKeuze> keuzes = [] {
        QList<TKassaMerkKeuze> k;
        for (const KassaMerk* merk : KassaMerken())
            if (merk->Knop)
                k.append({merk->Knop, merk->Naam, merk->Letter});
        return k;
    }();
    return keuzes;
}

TOnderhoudKassaForm::TOnderhoudKassaForm(QWidget* parent) : TOnderhoudsVenster(parent) {
    setObjectName(QStringLiteral("OnderhoudKassaForm"));
    setWindowTitle(QStringLiteral("Onderhoud kassas"));
    setWindowFlags(pel::ui::noBorderIcons);

    KassaDS = new pel::ui::DataSource(&KassaTabel, this);
    // Typing must not start an edit by itself: Nieuw and Wijzigen also set which fields are
    // read-only and switch the window's state.
    KassaDS->setAutoEdit(false);
    KassaDBNavigator = MaakBladerNavigator(this, "KassaDBNavigator", KassaDS);

    DataPanel = new QWidget(this);
    DataPanel->setObjectName(QStringLiteral("DataPanel"));
    auto* links = new QFormLayout;
    pel::ui::BoundFields kassa(links, KassaDS);
    // The layouts join the panel below; the controls are made on it.
    auto* paneel = new QGridLayout(DataPanel);
    paneel->setContentsMargins(0, 0, 0, 0);
    paneel->addLayout(links, 0, 0);
    KassaNummerDBEdit = kassa.edit("KassaNummerDBEdit", QStringLiteral("Nummer"), "KassaNummer");
    KassaLocatieDBEdit = kassa.edit("KassaLocatieDBEdit", QStringLiteral("Locatie"), "KassaLocatie");
    AfdelingDBEdit = kassa.edit("AfdelingDBEdit", QStringLiteral("Afdeling"), "Afdeling");
    AfdelingDBEdit->setMaxLength(2);
    SchaalNrDBEdit = kassa.edit("SchaalNrDBEdit", QStringLiteral("Schaalnummer"), "SchaalNr");
    SchaalNrDBEdit->setMaxLength(2);
    MachineNrDBEdit = kassa.edit("MachineNrDBEdit", QStringLiteral("Machnr./Channel/Groep"), "MachineNr");
    ToetsenbordDBEdit = kassa.edit("ToetsenbordDBEdit", QStringLiteral("Realtimebuffer"), "Toetsenbord");
    ToetsenbordDBEdit->setMaxLength(3);
    ToetsenbordDBEdit->setCharCase(pel::ui::MaskEdit::CharCase::Upper);
    ToetsenbordDBEdit->setToolTip(QStringLiteral("JA of Nee ; 'leeg' dan via Inifile"));
    AantalPresetsDBEdit = kassa.edit("AantalPresetsDBEdit", QStringLiteral("Aantal presets"), "AantalPresets");
    AantalPresetsDBEdit->setMaxLength(4);

    auto* rechts = new QFormLayout;
    paneel->addLayout(rechts, 0, 1);
    pel::ui::BoundFields verbinding(rechts, KassaDS);
    PoortDBEdit = verbinding.edit("PoortDBEdit", QStringLiteral("Poort"), "Poort");
    BaudrateDBEdit = verbinding.edit("BaudrateDBEdit", QStringLiteral("Snelheid (bps)"), "Baudrate");
    ModemDBCheckBox = verbinding.check("ModemDBCheckBox", QStringLiteral("Via modem"), "Modem");
    TelefoonDBEdit = verbinding.edit("TelefoonDBEdit", QStringLiteral("Telefoon"), "Telefoon");
    PulseDBCheckBox = verbinding.check("PulseDBCheckBox", QStringLiteral("Pulse telefoon"), "Pulse");
    ModemConfigDBEdit = verbinding.edit("ModemConfigDBEdit", QStringLiteral("Configuratie"), "ModemConfig");
    HandShakeCheckBox =
        verbinding.unbound<QCheckBox>("HandShakeCheckBox", QString(), QStringLiteral("Handshake"));

    MerkGroupBox = new QGroupBox(QStringLiteral("Merk"), DataPanel);
    MerkGroupBox->setObjectName(QStringLiteral("MerkGroupBox"));
    MerkGroep = new QButtonGroup(this);
    auto* merken = new QGridLayout(MerkGroupBox);
    for (const TKassaMerkKeuze& keuze : KassaMerkKeuzes()) {
        auto* knop = new QRadioButton(keuze.tekst, MerkGroupBox);
        knop->setObjectName(QString::fromLatin1(keuze.knop));
        // The size before the button is added is its position in KassaMerkKeuzes(), and it serves
        // as the button's id as well. The grid fills downwards in columns of three: button 4
        // stands in row 1, column 1.
        const int i = int(MerkRadioButtons.size());
        merken->addWidget(knop, i % 3, i / 3);
        MerkGroep->addButton(knop, i);
        MerkRadioButtons << knop;
    }
    // Requires at least one make with a button, as first() may not be called on an empty list.
    MerkRadioButtons.first()->setChecked(true);
    paneel->addWidget(MerkGroupBox, 1, 0, 1, 2);

    QBoxLayout* knoppen = MaakKnoppen();

    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(KassaDBNavigator, 0, Qt::AlignLeft);
    hoofd->addWidget(DataPanel);
    hoofd->addLayout(knoppen);
    resize(sizeHint());
    pel::ui::centreOnScreen(*this);

    // clicked rather than toggled: setChecked in VernieuwScherm does not emit it, so showing a
    // till never counts as a change by the user.
    connect(HandShakeCheckBox, &QCheckBox::clicked, this, [this] { HandShakeCheckBoxClick(); });
    // Another till shown (the number changes): its make and handshake.
    for (auto signaal : {&pel::ui::DataSource::recordChanged, &pel::ui::DataSource::dataChanged})
        connect(KassaDS, signaal, this, [this] {
            // During an edit a refill would wipe out the make just picked, which is not in the
            // record until Opslaan.
            if (!Bewerken())
                VernieuwScherm();
        });
    ensureCreated();
}

// KassaTabel is a member and is destroyed before the child objects of the window, KassaDS among
// them. Detaching it here keeps the data source from pointing to a table that is gone.
TOnderhoudKassaForm::~TOnderhoudKassaForm() {
    hide();
    KassaDS->setDataSet(nullptr);
}

void TOnderhoudKassaForm::FormCreate() {
    KassaTabel.setSession(&HoofdDataModule->RuvoSession);
    KassaTabel.setDatabaseName(QStringLiteral("RuvoDatabase"));
    KassaTabel.setTableName(QStringLiteral("Kassa.db"));
    KassaTabel.open();
    ZetStaat(false);
    KassaDBNavigator->setFocus(Qt::OtherFocusReason);
}

void TOnderhoudKassaForm::FormActivate() {
    if (!Bewerken())
        VernieuwScherm();
}

void TOnderhoudKassaForm::FormClose(pel::ui::CloseAction& action) {
    // An edit still open at this point is dropped, not posted.
    if (Bewerken())
        KassaTabel.cancel();
    KassaTabel.close();
    action = pel::ui::CloseAction::caFree;
}

bool TOnderhoudKassaForm::Bewerken() const {
    return KassaTabel.state() == pel::db::DataSetState::Edit ||
           KassaTabel.state() == pel::db::DataSetState::Insert;
}

void TOnderhoudKassaForm::VernieuwScherm() {
    const bool rij = KassaTabel.active() && !KassaTabel.isEmpty();
    const QString type = rij ? KassaTabel.fieldByName(kType).asString() : QString();
    // A till without a make letter shows none selected.
    MerkGroep->setExclusive(false);
    // Button i belongs to entry i of the list. A letter that no entry has leaves all buttons off,
    // and Opslaan then asks for a make.
    for (int i = 0; i < MerkRadioButtons.size(); ++i)
        MerkRadioButtons[i]->setChecked(rij && type == KassaMerkKeuzes()[i].letter);
    // Made exclusive again only after the loop: an exclusive group refuses to uncheck its checked
    // button, so the previous till's make would stay on for a till without one.
    MerkGroep->setExclusive(true);
    HandShakeCheckBox->setChecked(rij && KassaTabel.fieldByName(kHandShake).asBoolean());
}

QString TOnderhoudKassaForm::GekozenMerk() const {
    const int i = MerkGroep->checkedId();
    // checkedId() is -1 when no button is on; the ids given in the constructor start at 0.
    return i >= 0 ? KassaMerkKeuzes()[i].letter : QString();
}

void TOnderhoudKassaForm::NieuwBitBtnClick() {
    // The make and the handshake shown stay: a new till takes them unless the user picks others.
    KassaTabel.append();
    // Lifts the lock that an earlier Wijzigen put on these two fields, since ending an edit does
    // not remove it.
    KassaNummerDBEdit->setFieldReadOnly(false);
    KassaLocatieDBEdit->setFieldReadOnly(false);
    ZetStaat(true);
    KassaLocatieDBEdit->setFocus(Qt::OtherFocusReason);
}

void TOnderhoudKassaForm::WijzigenBitBtnClick() {
    if (!KassaTabel.active() || KassaTabel.isEmpty())
        return;
    KassaTabel.edit();
    // Number and location can be typed for a new till only, so the focus goes to the department,
    // the first field still open.
    KassaNummerDBEdit->setFieldReadOnly(true);
    KassaLocatieDBEdit->setFieldReadOnly(true);
    ZetStaat(true);
    AfdelingDBEdit->setFocus(Qt::OtherFocusReason);
}

void TOnderhoudKassaForm::HandShakeCheckBoxClick() {
    if (Bewerken())
        KassaTabel.fieldByName(kHandShake).setAsBoolean(HandShakeCheckBox->isChecked());
}

void TOnderhoudKassaForm::OpslaanBitBtnClick() {
    if (!Bewerken())
        return;
    // What was typed first, each refused value at its own control; then the till must be usable by
    // the exports and imports: a number and a make.
    if (!KassaDS->writeControls())
        return;
    // Comes after writeControls(), which puts a number still being typed into the field. Only an
    // empty number is refused; 0 passes.
    if (KassaTabel.fieldByName(QStringLiteral("KassaNummer")).isNull()) {
        pel::ui::dialogs().information(QStringLiteral("U moet een kassanummer invullen!"));
        KassaNummerDBEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString merk = GekozenMerk();
    if (merk.isEmpty()) {
        pel::ui::dialogs().information(QStringLiteral("U moet een merk kiezen!"));
        return;
    }
    KassaTabel.fieldByName(kType).setAsString(merk);
    // Written here too, although a click does so at once: for a new till the box may show the
    // previous till's value without having been clicked.
    KassaTabel.fieldByName(kHandShake).setAsBoolean(HandShakeCheckBox->isChecked());
    try {
        KassaTabel.post(); // a number the list holds already goes on to the program's error handler
    } catch (const pel::db::Aborted&) {
        // The edit is still open, so ZetStaat(false) is skipped. Any other error leaves the method
        // from post() and skips it as well.
        return;
    }
    ZetStaat(false);
}

void TOnderhoudKassaForm::AnnulerenBitBtnClick() {
    if (Bewerken())
        KassaTabel.cancel();
    ZetStaat(false);
    // Cancelling restores the fields but not the make buttons, which would otherwise keep the
    // choice just given up.
    VernieuwScherm();
}

void TOnderhoudKassaForm::VerwijderenBitBtnClick() {
    if (!KassaTabel.active() || KassaTabel.isEmpty())
        return;
    // The make buttons are not refilled here; that is left to the KassaDS signals connected in the
    // constructor.
    if (pel::ui::dialogs().question(QStringLiteral("\nWeet u zeker dat u deze kassa wilt verwijderen ?"),
                                    pel::ui::BoxIcon::Question))
        KassaTabel.deleteRecord();
}

