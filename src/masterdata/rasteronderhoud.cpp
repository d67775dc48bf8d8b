/*
 * Runs a maintenance screen for one table, with fields, texts and columns described by a
 * TRasterOpzet. The constructor builds the widgets without data, FormCreate opens the table and
 * attaches it, and FormClose discards an unsaved entry and detaches it again. Two flags steer the
 * controls: bewerken_ for an entry in progress and zendt_ for a running send or export window;
 * zetStaat combines them. Sending goes through TerwijlZenden, which blocks closing while events
 * are still being handled.
 */
#include "masterdata/rasteronderhoud.h"

#include "core/communicatieslot.h"
#include "core/schermen.h"
#include "export/driveraanroep.h"
#include "export/driverinstellingen.h"
#include "export/mettlerzenden.h"
#include "export/uitwisseling.h"
#include "core/onderhoudsvenster.h"
#include "platform/db/table.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/statusbar.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRasterOnderhoudForm::TRasterOnderhoudForm(const TRasterOpzet& opzet, QWidget* parent)
    : TOnderhoudsVenster(parent), opzet_(opzet) {
    setObjectName(QString::fromLatin1(opzet.formNaam));
    setWindowTitle(opzet.titel);
    // Starts without a data set; FormCreate attaches the table once it is open.
    DS = new pel::ui::DataSource(nullptr, this);
    DS->setAutoEdit(false);

    // The upper panel: the grid, the navigator and the buttons.
    BovenPanel = new QWidget(this);
    BovenPanel->setObjectName(QStringLiteral("BovenPanel"));
    DBGrid = new pel::ui::DBGrid(BovenPanel);
    DBGrid->setObjectName(QString::fromLatin1(opzet.gridNaam));
    DBGrid->setReadOnly(true);
    DBGrid->setRowSelect(true);
    DBGrid->setShowGrid(true);
    DBNavigator = MaakBladerNavigator(BovenPanel, "DBNavigator", DS);
    // These buttons have to exist before the layout code below puts their pointers in its list.
    for (Knop k : {Knop::Nieuw, Knop::Wijzigen, Knop::Verwijderen, Knop::Afsluiten})
        MaakKnop(k, BovenPanel);
    ZendenBitBtn = pel::ui::makeButton(BovenPanel, "ZendenBitBtn", QStringLiteral("&Zenden"));
    auto* knoppen = new QVBoxLayout;
    knoppen->addWidget(DBNavigator);
    for (QPushButton* b : {NieuwBitBtn, WijzigenBitBtn, VerwijderenBitBtn, ZendenBitBtn})
        knoppen->addWidget(b);
    // The stretch pushes Afsluiten to the bottom, away from the other buttons.
    knoppen->addStretch(1);
    knoppen->addWidget(AfsluitenBitBtn);
    auto* boven = new QHBoxLayout(BovenPanel);
    boven->setContentsMargins(0, 0, 0, 0);
    boven->addWidget(DBGrid, 1);
    boven->addLayout(knoppen);

    // The entry panel: per field its label, its edit and a hint beside it.
    InvoerPanel = new QGroupBox(this);
    InvoerPanel->setObjectName(QStringLiteral("InvoerPanel"));
    // The base class enables and disables the entry fields through DataPanel, so it has to point
    // at this panel before the first zetStaat.
    DataPanel = InvoerPanel;
    auto* invoer = new QGridLayout(InvoerPanel);
    int rij = 0;
    for (const TRasterVeld& v : opzet.velden) {
        auto* e = new pel::ui::DBEdit(InvoerPanel);
        e->setObjectName(QString::fromLatin1(v.edit));
        e->setDataSource(DS);
        e->setDataField(QString::fromLatin1(v.veld));
        // A length of zero sets no limit of its own on the edit.
        if (v.lengte > 0)
            e->setMaxLength(v.lengte);
        if (v.hoofdletters)
            e->setCharCase(pel::ui::MaskEdit::CharCase::Upper);
        if (v.komma)
            pel::ui::useDecimalComma(e);
        auto* label = new QLabel(QString::fromLatin1(v.label), InvoerPanel);
        label->setBuddy(e);
        invoer->addWidget(label, rij, 0);
        invoer->addWidget(e, rij, 1);
        if (v.hint)
            invoer->addWidget(new QLabel(QString::fromLatin1(v.hint), InvoerPanel), rij, 2);
        // Edits keeps the order of opzet.velden; Edit() relies on equal indexes, and the handlers
        // treat the first one as the field that is fixed once a record exists. The setup therefore
        // needs at least one field.
        Edits << e;
        ++rij;
    }
    invoer->setColumnStretch(1, 1);
    invoer->setColumnStretch(2, 1);
    MaakKnop(Knop::Opslaan, InvoerPanel);
    MaakKnop(Knop::Annuleren, InvoerPanel);
    // rij is now one past the last field: with three fields in rows 0 to 2 the buttons come in row
    // 3, across the three columns.
    invoer->addLayout(pel::ui::buttonRow({OpslaanBitBtn, AnnulerenBitBtn}), rij, 0, 1, 3);

    // The status bar: the senders' run state brings its own.
    if (opzet.mettler) {
        Communicatie = new DriverCommunicatie(this);
        StatusBar = Communicatie->StatusBar;
        Communicatie->LogMemo->hide(); // the sends keep no log
    } else {
        StatusBar = new pel::ui::PanelStatusBar(this);
        StatusBar->setObjectName(QStringLiteral("StatusBar"));
        StatusBar->addPanel(0);
    }

    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(BovenPanel, 1);
    hoofd->addWidget(InvoerPanel);
    hoofd->addWidget(StatusBar);
    pel::ui::resizeWithinScreen(*this, QSize(620, 440));
    pel::ui::centreOnScreen(*this);

    connect(ZendenBitBtn, &QPushButton::clicked, this, [this] { ZendenBitBtnClick(); });
    connect(DBGrid, &pel::ui::DBGrid::dblClick, this, [this] { DBGridDblClick(); });
}

// The table belongs to the data module and not to this form, so the data source lets go of it
// before the widgets are destroyed.
TRasterOnderhoudForm::~TRasterOnderhoudForm() {
    hide();
    DS->setDataSet(nullptr);
}

pel::db::Table& TRasterOnderhoudForm::Tabel() const {
    return HoofdDataModule->*(opzet_.tabel);
}

// Finds the edit by the exact field name; null when the setup has no such field, which the caller
// has to test.
pel::ui::DBEdit* TRasterOnderhoudForm::Edit(const QString& veld) const {
    for (qsizetype i = 0; i < opzet_.velden.size(); ++i)
        if (veld == QLatin1String(opzet_.velden[i].veld))
            return Edits[i];
    return nullptr;
}

void TRasterOnderhoudForm::FormCreate() {
    pel::db::Table& t = Tabel();
    // A table that was already open is left as it is, and tabelGeopend_ stays false so that
    // FormClose does not close it for its other users.
    if (!t.active()) {
        t.open();
        tabelGeopend_ = true;
    }
    for (const TRasterVeld& v : opzet_.velden)
        if (v.formaat)
            t.fieldByName(QString::fromLatin1(v.veld)).setDisplayFormat(QString::fromLatin1(v.formaat));
    DBGrid->setColumnOrder(opzet_.kolommen);
    DS->setDataSet(&t);
    DBGrid->setDataSource(DS);
    if (opzet_.mettler)
        MettlerDriverPad = DriverInstellingen::Lees().MettlerDriverPad;
    // Starts in browsing, with the entry panel disabled.
    zetStaat(false);
}

void TRasterOnderhoudForm::FormCloseQuery(bool& canClose) {
    // Never freed under its own wait: the close waits until the send or export window has ended.
    if (zendt_)
        canClose = false;
}

void TRasterOnderhoudForm::FormClose(pel::ui::CloseAction& action) {
    pel::db::Table& t = Tabel();
    // The cancel comes before the detaching and closing, so that no half-finished record is left
    // in a table that stays open.
    if (t.active() && t.state() != pel::db::DataSetState::Browse)
        t.cancel(); // an entry not saved is discarded
    DBGrid->setDataSource(nullptr);
    DS->setDataSet(nullptr);
    if (tabelGeopend_)
        t.close();
    tabelGeopend_ = false;
    action = pel::ui::CloseAction::caFree;
}

// Stores the state and passes it to the base class's ZetStaat, which differs from this name by its
// capital. Use this one inside the form, or bewerken_ and the running send are not taken into
// account.
void TRasterOnderhoudForm::zetStaat(bool bewerken) {
    bewerken_ = bewerken;
    ZetStaat(bewerken, {BovenPanel, ZendenBitBtn});
    // Has to follow ZetStaat, which has just enabled both buttons if the screen is browsing.
    if (zendt_) {
        AfsluitenBitBtn->setEnabled(false);
        ZendenBitBtn->setEnabled(false);
    }
}

void TRasterOnderhoudForm::NieuwBitBtnClick() {
    if (bewerken_)
        return;
    Tabel().append();
    // An earlier Wijzigen leaves this field read-only, so it is released again for a new record.
    Edits.first()->setFieldReadOnly(false);
    // Runs when the new record exists but before the entry panel is enabled.
    NaNieuw();
    zetStaat(true);
    // The focus comes after zetStaat, because Qt gives no focus to a disabled widget.
    Edits.first()->setFocus(Qt::OtherFocusReason);
}

void TRasterOnderhoudForm::WijzigenBitBtnClick() {
    if (bewerken_ || Tabel().isEmpty())
        return;
    Tabel().edit();
    // The first field of an existing record cannot be changed; a different value there takes a new
    // record.
    Edits.first()->setFieldReadOnly(true);
    zetStaat(true);
    // When wijzigVeld names no field of the setup, the focus simply stays where it is.
    if (pel::ui::DBEdit* e = Edit(QString::fromLatin1(opzet_.wijzigVeld)))
        e->setFocus(Qt::OtherFocusReason);
}

void TRasterOnderhoudForm::DBGridDblClick() {
    if (!bewerken_ && !Tabel().isEmpty())
        WijzigenBitBtnClick();
}

// Does nothing during an entry or on an empty table, and deletes the current record after a
// confirmed question.
void TRasterOnderhoudForm::VerwijderenBitBtnClick() {
    if (bewerken_ || Tabel().isEmpty())
        return;
    if (pel::ui::dialogs().question(QStringLiteral("\n") + opzet_.verwijderVraag, pel::ui::BoxIcon::Question))
        Tabel().deleteRecord();
}

void TRasterOnderhoudForm::OpslaanBitBtnClick() {
    if (!bewerken_)
        return;
    // A refusal leaves the record and the screen in editing, so that the entry can be corrected.
    if (!MagOpslaan())
        return;
    // A value the table refuses (a duplicate key, a text in a number) ends here with the engine's
    // error for the program's handler; the record stays in insert or edit.
    Tabel().post();
    zetStaat(false);
}

void TRasterOnderhoudForm::AnnulerenBitBtnClick() {
    // Cancel is called just when the table has something pending; the screen returns to browsing
    // either way.
    if (Tabel().state() != pel::db::DataSetState::Browse)
        Tabel().cancel();
    zetStaat(false);
}

// Runs the step with zendt_ set, so that FormCloseQuery refuses to close and Afsluiten and Zenden
// are off. The form must outlive the step, as the cleanup below still uses it.
void TRasterOnderhoudForm::TerwijlZenden(const std::function<void()>& stap) {
    zendt_ = true;
    zetStaat(bewerken_);
    // A destructor does the cleanup so that the buttons also come back when the step throws. The
    // flag is cleared before zetStaat, which would otherwise disable them again, and bewerken_ is
    // read afresh because an entry may have been started or ended meanwhile.
    struct WeerAan {
        TRasterOnderhoudForm* f;
        ~WeerAan() {
            f->zendt_ = false;
            f->zetStaat(f->bewerken_);
        }
    } weerAan{this};
    stap();
}

// Afsluiten and Zenden stay off until Toon returns.
void TRasterOnderhoudForm::OpenExportVenster(const QString& naam) {
    TerwijlZenden([&] { TSchermen::Programma().Toon(naam, TOpening::Gewoon, this); });
}

// Has `regel` turn each stored row into a text line, writes the lines to a file and then starts
// the driver on it. `regel` reports a row that cannot be sent by filling its second argument.
void TRasterOnderhoudForm::ZendNaarMettler(const QString& bestand, const QString& foutBestand,
                                           const TMettlerRegel& regel) {
    // One run with the tills and scales at a time: a timed reading waits for this send, and a send
    // while a reading or export runs is refused with the guard's notice.
    CommunicatieSlot slot;
    if (!slot.Neem())
        return;
    TerwijlZenden([&] {
        // The rows of the table as stored, in key order, by a cursor of the send's own, so that the
        // grid keeps its place; every row is made first, so that one that does not fit stops the
        // send before anything is written.
        pel::db::Table rijen;
        // Session, database, table and index are copied from the form's table before opening, so
        // the cursor reads the same data in the same order. An entry not yet posted is not among
        // its rows.
        rijen.setSession(&Tabel().session());
        rijen.setDatabaseName(Tabel().databaseName());
        rijen.setTableName(Tabel().tableName());
        rijen.setIndexFieldNames(Tabel().indexFieldNames());
        rijen.open();
        QStringList regels;
        for (rijen.first(); !rijen.eof(); rijen.next()) {
            QString fout;
            const QString r = regel(rijen, fout);
            // If the second of three rows fails, its message is shown and the step ends with no
            // file written and no driver started. The return leaves just the lambda; TerwijlZenden
            // still restores the buttons.
            if (!fout.isEmpty()) {
                pel::ui::dialogs().error(fout);
                return;
            }
            regels << r;
        }
        rijen.close();

        UitwisselBestand uit(QStringLiteral("C:\\Mettler\\") + bestand);
        uit.Regels(regels);
        // The file is closed before the driver is called with the same file name.
        uit.Sluit();
        // Handles waiting events before the driver starts. A close that arrives here is refused,
        // as zendt_ is set.
        QCoreApplication::processEvents();
        // Also reached for an empty table, in which case no lines were passed to the file.
        Communicatie->Voer(MettlerAanroep(MettlerDriverPad, bestand, foutBestand));
    });
}
