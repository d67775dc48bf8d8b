/*
 * Runs an export to the tills ticked in a list and keeps its log. The click takes the run guard,
 * switches the buttons off, stores the ticks in KassaTable and calls UpdateKassas, which the
 * derived window fills in. LoopKassas reads the ticks back from the table and hands each ticked
 * till to a callback; in the master-data windows that callback writes the files, runs the driver
 * and shows the confirmation. MetLogfile wraps the walk so that the log is saved whether SluitRun
 * ends the run or an exception does.
 */
#include "export/kassaexport.h"

#include "core/colorbtn.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "export/kassalijst.h"
#include "export/kassamerken.h"
#include "export/uitwisseling.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/statusbar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kUpdate = QStringLiteral("Update");

QString tijd() {
    return pel::text::timeToStr(pel::ui::currentTime());
}

} // namespace

TKassaExportForm::TKassaExportForm(QWidget* parent, const QString& naam, const QString& titel,
                                   const QString& bestandsnaam)
    : pel::ui::Form(parent) {
    setObjectName(naam);
    setWindowTitle(titel);
    KassaCheckListBox = new pel::ui::CheckListBox(this);
    KassaCheckListBox->setObjectName(QStringLiteral("KassaCheckListBox"));
    ExportBitBtn = pel::ui::makeButton(this, "ExportBitBtn", QStringLiteral("Exporteren"));
    CloseBitBtn = pel::ui::makeButton(this, "CloseBitBtn", QStringLiteral("&Afsluiten"));
    ToonLogBitBtn = pel::ui::makeButton(this, "ToonLogBitBtn", QStringLiteral("Log"));
    ToonLogBitBtn->setToolTip(QStringLiteral("Logfile tonen"));
    FileLabel = new QLabel(QStringLiteral("bestandsnaam"), this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    FileEdit = new QLineEdit(bestandsnaam, this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileLabel->setBuddy(FileEdit);
    Communicatie = new DriverCommunicatie(this);
    Communicatie->LogMemo->setMinimumSize(420, 240);
    Communicatie->StatusBar->setPanelText(0, QStringLiteral("Status"));

    connect(ExportBitBtn, &QPushButton::clicked, this, &TKassaExportForm::ExportBitBtnClick);
    connect(CloseBitBtn, &QPushButton::clicked, this, &TKassaExportForm::CloseBitBtnClick);
    connect(ToonLogBitBtn, &QPushButton::clicked, this, &TKassaExportForm::ToonLogBitBtnClick);
}

void TKassaExportForm::FormCreate() {
    Instellingen = DriverInstellingen::Lees();
    // The :: is needed, because inside the class the bare name means the member being assigned.
    BasisDirectory = ::BasisDirectory(HoofdDataModule->RuvoSession.config());
    KassaTable.setSession(&HoofdDataModule->RuvoSession);
    KassaTable.setDatabaseName(QStringLiteral("RuvoDatabase"));
    KassaTable.setTableName(QStringLiteral("Kassa.db"));
    // Stays open until FormClose; the list, the saved ticks and the walk all move this one cursor.
    KassaTable.open();
    VulKassaLijst();
    Communicatie->ActiefColorBtn->hide();
    Communicatie->CommunicatieOK = true;
}

void TKassaExportForm::FormCloseQuery(bool& canClose) {
    if (loopt_) {
        canClose = false;
        pel::ui::dialogs().information(CommunicatieSlot::kNietSluitenMelding);
    }
}

void TKassaExportForm::FormClose(pel::ui::CloseAction& action) {
    KassaTable.close();
    action = pel::ui::CloseAction::caFree;
}

void TKassaExportForm::VulKassaLijst() {
    ::VulKassaLijst(KassaTable, *KassaCheckListBox, kUpdate);
}

void TKassaExportForm::BewaarKassaKeuze() {
    ::BewaarKassaKeuze(KassaTable, *KassaCheckListBox, kUpdate);
}

void TKassaExportForm::CloseBitBtnClick() {
    Close();
}

void TKassaExportForm::ToonLogBitBtnClick() {
    Communicatie->ToonLogBitBtnClick();
}

void TKassaExportForm::ExportBitBtnClick() {
    // One run with the tills at a time: a reading or another export in progress refuses this one.
    CommunicatieSlot slot(LopendeRun);
    // The guard is the first local, so it is destroyed last, after the buttons are back. A refusal
    // returns before the buttons or loopt_ have changed.
    if (!slot.Neem(!StilleRun()))
        return;
    ExportBitBtn->setEnabled(false);
    CloseBitBtn->setEnabled(false);
    loopt_ = true;
    // Covers the early return when VoorExport says false and any exception from the run.
    const auto weerAan = qScopeGuard([this] {
        loopt_ = false;
        ExportBitBtn->setEnabled(true);
        CloseBitBtn->setEnabled(true);
    });
    if (!VoorExport())
        return;
    // Has to come before UpdateKassas: the walk looks at the Update field in the table and not at
    // the check list.
    BewaarKassaKeuze();
    UpdateKassas();
}

QString TKassaExportForm::KassaNaam() const {
    return QStringLiteral("Kassa ") + KassaTable.fieldByName(QStringLiteral("KassaNummer")).asString();
}

// perKassa has to leave the cursor of KassaTable where it is: after it returns, Result is written
// to the current row, and next() goes on from there.
void TKassaExportForm::LoopKassas(
    const std::function<void(const QString& merk, const KassaMerk* rij)>& perKassa) {
    AantalKassas = 0;
    for (KassaTable.first(); !KassaTable.eof(); KassaTable.next()) {
        // An empty mark counts as unticked.
        const pel::db::Field& update = KassaTable.fieldByName(kUpdate);
        if (update.isNull() || !update.asBoolean())
            continue;
        const QString merk = KassaTable.fieldByName(QStringLiteral("Type")).asString().trimmed().toUpper();
        // A letter without a row still reaches perKassa, with a null rij, so the callback decides
        // what to log. A Type of " b " is looked up as "B".
        perKassa(merk, ZoekKassaMerk(merk, Instellingen.NieuweDigiDriver()));
        // Also done for a till the callback skipped, since that is a normal return. An exception
        // passes this by, so that till is neither marked nor counted.
        KassaTable.edit();
        KassaTable.fieldByName(QStringLiteral("Result")).setAsInteger(1);
        KassaTable.post();
        ++AantalKassas;
    }
}

// bewaard_ tells whether SluitRun already got to saving the log. If not, the error's text is added
// and the log saved here; the exception then goes on to the caller.
void TKassaExportForm::MetLogfile(const std::function<void()>& run) {
    bewaard_ = false;
    try {
        run();
    } catch (const std::exception& fout) {
        if (!bewaard_) {
            Communicatie->Log(pel::ui::errorMessage(fout));
            Communicatie->BewaarLog();
        }
        throw;
    }
}

void TKassaExportForm::SluitRun(const QString& eindeRegel) {
    Communicatie->Status(QStringLiteral("Einde"));
    Communicatie->Log(tijd() + eindeRegel);
    Communicatie->Log(QString());
    Communicatie->Log(QStringLiteral("Export naar %1 Kassa(s)").arg(AantalKassas));
    if (AantalKassas == 0)
        pel::ui::dialogs().information(QStringLiteral("\nGeen kassa geselecteerd !"));
    // Set before the save: if BewaarLog itself throws, MetLogfile does not try the same save
    // again.
    bewaard_ = true;
    Communicatie->BewaarLog();
}

DriverAanroep Mx100GegevensAanroep(const QString& succesMelding) {
    DriverAanroep a;
    a.opruimMelding = QStringLiteral("Verwijderen oude Berkel-logbestand");
    a.opruimKlaarMelding = QStringLiteral("Oude Berkel-logbestand is verwijderd");
    // The old file has to go first: the run waits for status.log to exist, and one left from an
    // earlier till would end that wait at once with an old answer.
    a.oudeBestanden = {QStringLiteral("C:\\MX100\\status.log")};
    a.programma = QStringLiteral("C:\\Mx100\\rt_comms");
    a.werkmap = QStringLiteral("C:\\Mx100");
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = QStringLiteral("C:\\MX100\\status.log");
    a.titel = QStringLiteral("MX100");
    a.titelBezigStatus = QStringLiteral("MX100 is nog bezig!");
    a.statusNaTitel = QStringLiteral("Communicatie controleren");
    a.toets = DriverToets::TekstOp;
    a.resultaatBestand = a.wachtBestand;
    a.kolom = 2;
    a.tekst = QStringLiteral("OK");
    a.succesMelding = succesMelding;
    return a;
}

void TKassaGegevensExportForm::Indelen(bool metBestandsnaam) {
    FileLabel->setVisible(metBestandsnaam);
    FileEdit->setVisible(metBestandsnaam);
    auto* naam = new QHBoxLayout;
    naam->addWidget(FileLabel);
    naam->addWidget(FileEdit, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addLayout(naam);
    rechts->addWidget(Communicatie->LogMemo, 1);
    rechts->addWidget(Communicatie->ActiefColorBtn);
    auto* midden = new QHBoxLayout;
    // The stretch factors 1 and 2 give the list about a third of the width and the log the rest.
    midden->addWidget(KassaCheckListBox, 1);
    midden->addLayout(rechts, 2);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(midden, 1);
    hoofd->addLayout(pel::ui::buttonRow({ExportBitBtn, ToonLogBitBtn}, {CloseBitBtn}));
    hoofd->addWidget(Communicatie->StatusBar);
    resize(680, 420);
    pel::ui::centreOnScreen(*this);
}

void TKassaGegevensExportForm::UpdateKassas() {
    VoorKassas();
    // Set up after VoorKassas has returned, so an override that throws there has to release what
    // it opened itself.
    const auto sluiten = qScopeGuard([this] { NaKassas(); });
    Communicatie->Status(QStringLiteral("Start"));
    Communicatie->LogKop(tijd() + OpeningsRegel);
    MetLogfile([&] {
        LoopKassas([&](const QString& merk, const KassaMerk* rij) {
            const QString nummer = KassaTable.fieldByName(QStringLiteral("KassaNummer")).asString();
            const QString locatie = KassaTable.fieldByName(QStringLiteral("KassaLocatie")).asString();
            // An unknown make and a make without a format for this data both end up empty and
            // share one log line.
            const std::optional<KassaExportStap> stap = rij ? StapVoor(*rij) : std::nullopt;
            if (!stap) {
                Communicatie->Log(QStringLiteral("%1: merk '%2' kan geen %3 ontvangen; deze kassa is overgeslagen")
                                      .arg(KassaNaam(), merk, Soort));
                return;
            }
            if (!stap->fout.isEmpty()) {
                Communicatie->Log(stap->fout);
                pel::ui::dialogs().error(stap->fout);
                return;
            }
            try {
                // Each file is closed before the next and before the driver starts, so the driver
                // finds them complete. The first that fails ends the series.
                for (const KassaExportBestand& b : stap->bestanden) {
                    UitwisselBestand uit(b.pad);
                    uit.Regels(b.regels);
                    uit.Sluit();
                }
            } catch (const pel::text::TextFileError& fout) {
                // A failed communication for this till alone: logged with the file, the error box, and on.
                DriverAanroep mislukt;
                mislukt.fout = fout.message();
                Communicatie->Voer(mislukt);
                return;
            }
            // Lets the window repaint between writing and the driver run. Events handled here can
            // include clicks, which the disabled buttons and loopt_ hold off.
            QCoreApplication::processEvents();
            if (Communicatie->Voer(stap->aanroep))
                pel::ui::dialogs().message(Bevestiging + nummer + QLatin1Char(' ') + locatie +
                                           QStringLiteral("; druk op OK om door te gaan"));
        });
        SluitRun(QStringLiteral(" Einde exporteren."));
    });
}
