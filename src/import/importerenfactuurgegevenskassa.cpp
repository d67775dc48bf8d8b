/*
 * Fetches the invoice receipts of the marked tills and turns them into orders. A click on
 * ImportBitBtn takes the run guard, may first empty the order tables, stores the ticked tills and
 * hands over to UpdateKassas, which walks KassaTable and calls the step method that LezingVan
 * finds for the till's make. Such a method writes its request where the driver wants one, runs the
 * driver through Communicatie and, where the make is booked, passes the answer to boekAntwoord.
 * The till in hand travels in shared state: KassaTable's current row, MachineNummer and Verwerking
 * must be set before the step runs. A booking that cannot read its file throws, which ends the
 * loop over the tills.
 */
#include "import/importerenfactuurgegevenskassa.h"

#include "core/bedrijven.h"
#include "core/colorbtn.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/login.h"
#include "core/opstart.h"
#include "export/kassalijst.h"
#include "export/pluaanroepen.h"
#include "export/uitwisseling.h"
#include "import/digistappen.h"
#include "import/facturenrapport.h"
#include "import/factuurbestand.h"
#include "import/kassamerklezingen.h"
#include "import/stapbestanden.h"
#include "platform/db/session.h"
#include "platform/system/inifile.h"
#include "platform/text/format.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"
#include "platform/widgets/statusbar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

const QString kGeenFacturen =
    QStringLiteral("Importeren afgebroken; geen factuurgegevens van kassa(s) geimporteerd.");
// Used on both ways in which an old-driver till keeps its invoices though clearing was asked: the
// answer file is not there, or booking it threw.
const QString kNietNulgesteld = QStringLiteral(
    "Factuurgegevens zijn niet nulgesteld: er zijn geen factuurgegevens van deze kassa geboekt");
const QString kNieuweDriverNietGeboekt = QStringLiteral(
    "Factuurgegevens van de nieuwe DIGI-driver worden niet geboekt; de kassa is niet nulgesteld");
const QString kVerwijderen = QStringLiteral("Verwijderen oude factuurgegevens-tussenbestand");
const QString kVerwijderd = QStringLiteral("Oude factuurgegevens-tussenbestand is verwijderd");
const QString kOpgehaald = QStringLiteral("Factuurgegevens zijn opgehaald");

// A different file from the KassaIniPad() one that holds the till settings. FormCreate reads the
// mail flag here and ImportBitBtnClick writes it back, so both must use this one path.
QString ruvoIni() {
    return ProgrammaDirectory() + QStringLiteral("/Ruvo.ini");
}

} // namespace

// KasOrdHfTable and KasOrdRgTable are references to the tables inside Verwerking, so opening them
// here opens the very objects that LeesFactuurBestand writes through. The widgets are built before
// ensureCreated because FormCreate fills LeegmakenComboBox and would otherwise use an unset
// pointer.
TImporterenFactuurGegevenskassaForm::TImporterenFactuurGegevenskassaForm(QWidget* parent)
    : TKassaImportForm(parent, QStringLiteral("ImporterenFactuurGegevenskassaForm"),
                       QStringLiteral("Importeren factuurgegevens van de kassa(s)"), false),
      KasOrdHfTable(Verwerking.KasOrdHfTable), KasOrdRgTable(Verwerking.KasOrdRgTable) {
    setWindowFlags(pel::ui::noBorderIcons);
    LeegmakenComboBox = new QComboBox(this);
    LeegmakenComboBox->setObjectName(QStringLiteral("LeegmakenComboBox"));
    LeegmakenComboBox->addItems({QStringLiteral("J"), QStringLiteral("N")});

    ImportBitBtn = pel::ui::makeButton(this, "ImportBitBtn", QStringLiteral("Importeren"));
    MaakSluitEnLogKnop();

    auto* velden = new QFormLayout;
    // The clearing question is longer than the column is wide: each caption stands above its field, so
    // that the date is shown whole.
    velden->setRowWrapPolicy(QFormLayout::WrapAllRows);
    velden->addRow(QStringLiteral("Datum"), DateTimePicker1);
    velden->addRow(QStringLiteral("Factuurgegevens kassa(s) leegmaken ?"), LeegmakenComboBox);
    auto* links = new QVBoxLayout;
    links->addWidget(KassaCheckListBox, 1);
    links->addLayout(velden);
    MaakIndeling(nullptr, links, {ImportBitBtn});

    connect(ImportBitBtn, &QPushButton::clicked, this,
            &TImporterenFactuurGegevenskassaForm::ImportBitBtnClick);
    ensureCreated();
}

// Reads the settings once for the life of the window; a later change in the ini files is not seen
// by a window already open. HuidigBedrijfNaam is filled before OpenKassasEnBedrijf, as in the
// turnover window.
void TImporterenFactuurGegevenskassaForm::FormCreate() {
    const pel::sys::IniFile kassa(KassaIniPad());
    NieuweDriver =
        kassa.readString(QStringLiteral("DIGI"), QStringLiteral("NIEUWEDRIVER"), QStringLiteral("NEE"));
    DigiDriverPad = kassa.readString(QStringLiteral("DIGI"), QStringLiteral("DRIVERPAD"),
                                     QStringLiteral("c:\\program files\\dec\\digidrv"));
    EmailHoofd = pel::sys::IniFile(ruvoIni()).readString(QStringLiteral("QUANDELIJN"),
                                                         QStringLiteral("EMAILHOOFD"), QStringLiteral("NEE"));
    HuidigBedrijfNaam = kassa.readString(QStringLiteral("BEDRIJF"), QStringLiteral("BEDRIJFSNAAM")).trimmed();
    BasisDirectory = ::BasisDirectory(HoofdDataModule->RuvoSession.config());
    LogBestand = Communicatie->Logfile;
    // The driver settings are copied into Verwerking too, because LezingVan and the booking look
    // at Verwerking.Instellingen and not at this window's own fields. Change one without the other
    // and the steps and the booked layout could disagree.
    Verwerking.Instellingen.DigiNieuweDriver = NieuweDriver;
    Verwerking.Instellingen.DigiDriverPad = DigiDriverPad;
    pel::text::installDutchLocale();

    OpenKassasEnBedrijf(QStringLiteral("Facturen"));

    DateTimePicker1->setDate(pel::ui::today());
    // Index 0 is "J": unless the user picks "N", a booked till on the older DIGI driver is
    // cleared.
    LeegmakenComboBox->setCurrentIndex(0);
    ActiefColorBtn->hide();
    CommunicatieGelukt = true;
}

// Puts the time in the text itself and therefore logs through LogZonderTijd; a logging call that
// adds the time would show it twice.
void TImporterenFactuurGegevenskassaForm::logMetTijd(const QString& regel) {
    Communicatie->LogZonderTijd(pel::text::timeToStr(pel::ui::currentTime()) + QLatin1Char(' ') + regel);
}

// Nothing is put between the date and regel, so the caller's text has to start with its own blank,
// as " Kassa importeren begonnen." does. The line then reads time, blank, date, text.
void TImporterenFactuurGegevenskassaForm::logMetTijdEnDatum(const QString& regel) {
    logMetTijd(pel::text::dateToStr(pel::ui::today()) + regel);
}

void TImporterenFactuurGegevenskassaForm::ImportBitBtnClick() {
    // The run makes orders from the counter the readings share: no reading or export beside it.
    CommunicatieSlot slot;
    // A refused guard ends the click before anything is asked, emptied or fetched. Once taken,
    // slot lives until the method returns, so emptying the tables falls under the same guard as
    // the run.
    if (!slot.Neem())
        return;
    const auto loopt = Loopt();

    // Answering no keeps the tables and the flag, and the import still goes ahead: new orders are
    // then added to those already there, and the question returns at the next click.
    if (EmailHoofd == u"JA" &&
        pel::ui::dialogs().question(
            QStringLiteral("Email hoofdkantoor is hiervoor verzonden; wilt u het factuurbestand leegmaken ?"),
            pel::ui::BoxIcon::Information)) {
        {
            // Both tables or neither.
            KasOrdHfTable.open();
            KasOrdRgTable.open();
            // Declared before the transaction, so it is destroyed after it: the tables are still
            // open when leeg ends, also when emptying one of them throws.
            const auto sluiten = qScopeGuard([this] {
                KasOrdRgTable.close();
                KasOrdHfTable.close();
            });
            // Takes just the first two names of the booking's list. The company list with
            // LaatsteOrderNummer is not written here, so emptying the tables does not set the
            // order counter back.
            pel::db::Transaction leeg(Verwerking.Sessie, FactuurBoekingsBestanden(Verwerking).mid(0, 2));
            KasOrdRgTable.emptyTable();
            KasOrdHfTable.emptyTable();
            leeg.commit();
        }
        // The flag goes only after the commit. If emptying fails, the exception passes this line
        // by, EMAILHOOFD stays "JA" and the user is asked again next time.
        pel::sys::IniFile(ruvoIni()).writeString(QStringLiteral("QUANDELIJN"), QStringLiteral("EMAILHOOFD"),
                                                 QString());
        // The copy in memory must go as well: FormCreate does not run again for a second click in
        // this window, which would otherwise offer to empty the newly made orders.
        EmailHoofd.clear();
        pel::ui::dialogs().message(QStringLiteral("Factuurbestand is leeg !!"));
    }

    VoerUit(
        {ImportBitBtn, CloseBitBtn}, [this](const QString& regel) { logMetTijd(regel); },
        [this] {
            Communicatie->LogKop(QStringLiteral("FACTUREN ") + pel::text::dateToStr(DateTimePicker1->date()));
            // Must come before UpdateKassas, which picks the tills by the Facturen field in
            // KassaTable and does not look at the check list.
            BewaarKassaKeuze(KassaTable, *KassaCheckListBox, QStringLiteral("Facturen"));
            UpdateKassas();
        });
}

// Holds both order tables open over the whole loop, so that LeesFactuurBestand finds them open and
// leaves them so instead of opening and closing them for each till.
void TImporterenFactuurGegevenskassaForm::UpdateKassas() {
    KasOrdHfTable.open();
    KasOrdRgTable.open();
    const auto sluiten = qScopeGuard([this] {
        KasOrdRgTable.close();
        KasOrdHfTable.close();
    });
    Communicatie->Status(QStringLiteral("Start"));
    logMetTijdEnDatum(QStringLiteral(" Kassa importeren begonnen."));
    int teller = 0;
    for (KassaTable.first(); !KassaTable.eof(); KassaTable.next()) {
        if (!KassaTable.fieldByName(QStringLiteral("Facturen")).asBoolean())
            continue;
        const QString merk = KassaTable.fieldByName(QStringLiteral("Type")).asString().trimmed().toUpper();
        // Set back to 1 for each till so that the previous till's number cannot linger. An empty,
        // zero or non-numeric MachineNr keeps the 1: "07" gives 7, "0" and "x" give 1.
        // Verwerking.MachineNr below gets the trimmed text, not this number.
        MachineNummer = 1;
        const QString machineNr = KassaTable.fieldByName(QStringLiteral("MachineNr")).asString().trimmed();
        if (!machineNr.isEmpty() && pel::text::strToIntDef(machineNr, 0) != 0)
            MachineNummer = pel::text::strToIntDef(machineNr, 0);
        // Must be filled before the step method runs: LeesFactuurBestand chooses the layout by
        // Merk and finds the order counter in the company row of BedrijfNummer.
        Verwerking.Merk = merk;
        Verwerking.MachineNr = machineNr;
        Verwerking.BedrijfNummer = HuidigBedrijfNummer;
        const KassaMerkLezing* lezing = LezingVan(Verwerking.Instellingen, merk);
        if (lezing && lezing->Facturen)
            lezing->Facturen(*this);
        // Result and teller tell that the till had its turn, not that invoices were booked; a make
        // without invoice steps gets here too. A step that throws skips this for its till and for
        // those after it.
        KassaTable.edit();
        KassaTable.fieldByName(QStringLiteral("Result")).setAsInteger(1);
        KassaTable.post();
        ++teller;
    }
    // Closed before the report is made, which gets the session and the company folder and not
    // these table objects. The guard above is there for the case that a booking throws.
    KasOrdRgTable.close();
    KasOrdHfTable.close();
    if (CommunicatieGelukt) {
        std::unique_ptr<TFacturenKassasQuickReport> rapport(
            new TFacturenKassasQuickReport(this, &Verwerking.Sessie, Verwerking.BedrijfsMap));
        rapport->Open();
        // Runs before rapport deletes the report, since it is declared later; the report is thus
        // closed while it still exists, also when the preview throws.
        const auto dicht = qScopeGuard([&] { rapport->Sluit(); });
        rapport->QuickRep.preview(true, this);
    }
    Communicatie->Status(QStringLiteral("Einde"));
    logMetTijdEnDatum(QStringLiteral(" Einde Importeren Facturen"));
    Communicatie->LogZonderTijd(QString());
    Communicatie->LogZonderTijd(QStringLiteral("Geimporteerd van %1 Kassa(s)").arg(teller));
    if (teller == 0)
        pel::ui::dialogs().information(QStringLiteral("\nGeen kassa geselecteerd !"));
}

// Takes the same file under two names: bestand is tested for being there, windowsNaam goes to the
// reader. False means only that the file is missing; a file that is there but cannot be read
// throws, and callers must keep the two cases apart.
bool TImporterenFactuurGegevenskassaForm::boekAntwoord(const QString& bestand, const QString& windowsNaam) {
    if (!StapBestandBestaat(bestand)) {
        Communicatie->LogZonderTijd(kGeenFacturen);
        return false;
    }
    LeesFactuurBestand(Verwerking, windowsNaam);
    return true;
}

// Asks the driver twice at most: REA fetches the invoices and DEL clears them. The DEL request is
// reached only after boekAntwoord returned true and with "J" chosen; every other path leaves the
// method first.
void TImporterenFactuurGegevenskassaForm::OudeDigiFacturen() {
    const QString k = BasisDirectory + QStringLiteral("\\kassa");
    const QString verzoek = BasisDirectory + QStringLiteral("\\Kassa\\digiFp.dat");
    const int schaal = KassaTable.fieldByName(QStringLiteral("SchaalNr")).asInteger();
    auto log = [this](const QString& regel) { Communicatie->LogZonderTijd(regel); };
    // One request to the driver: its old answer and log removed, the request written, and the run
    // that waits for the log and takes "SOK" at its start as the till's yes.
    auto vraag = [&](const QString& actie, const QString& antwoord, const QString& logBestand,
                     const QString& melding) {
        // The old files go before the request is written, so the log that the run waits for and
        // tests cannot be one left by an earlier request.
        Communicatie->RuimOp({kVerwijderen, {k + u'\\' + antwoord, k + u'\\' + logBestand}, kVerwijderd, false});
        SchrijfStapBestand(verzoek, {UnivDriverVerzoek(QStringLiteral("REV_FAKT_DAY"), actie, schaal)});
        QCoreApplication::processEvents();
        log(melding);
        // For the fetch the arguments become "-i digiFp.dat -o digiF.dat -l digiFlog.txt". The
        // names are relative, while the removal above uses full paths under the kassa folder.
        DriverAanroep a = DigiOudAanroep(
            BasisDirectory, QStringLiteral("-i digiFp.dat -o %1 -l %2").arg(antwoord, logBestand), logBestand);
        a.afgebrokenMelding.clear(); // logged below
        return Communicatie->Voer(a);
    };

    const bool opgehaald = vraag(QStringLiteral("REA"), QStringLiteral("digiF.dat"), QStringLiteral("digiFlog.txt"),
                                 QStringLiteral("Ophalen factuurgegevens"));
    log(opgehaald ? kOpgehaald : kCommunicatieAfgebroken);
    if (!opgehaald)
        return;

    // The answer is booked and committed before the till is cleared: a till whose answer is
    // missing or could not be booked keeps its invoices.
    const bool leegmaken = LeegmakenComboBox->currentText() == u"J";
    bool geboekt = false;
    try {
        geboekt = boekAntwoord(k + QStringLiteral("\\digiF.dat"),
                               BasisDirectory + QStringLiteral("\\Kassa\\DigiF.dat"));
    } catch (const std::exception&) {
        if (leegmaken)
            log(kNietNulgesteld);
        // Passed on after logging, so the remaining tills are not visited; the DEL request below
        // is not reached.
        throw;
    }
    if (!leegmaken)
        return;
    if (!geboekt) {
        log(kNietNulgesteld);
        return;
    }

    ActiefColorBtn->setButtonColor(Qt::green);
    // Has its own answer and log names, so the clean-up inside vraag leaves digiF.dat, the answer
    // just booked, on disk.
    const bool nulgesteld = vraag(QStringLiteral("DEL"), QStringLiteral("digiFz.dat"),
                                  QStringLiteral("digiFzlog.txt"), QStringLiteral("Nulstellen factuurgegevens"));
    log(nulgesteld ? QStringLiteral("Factuurgegevens zijn nulgesteld")
                   : QStringLiteral("NULSTELLEN-COMMUNICATIE AFGEBROKEN!!"));
}

// Fetches through the newer driver's in and out folders and stops there: boekAntwoord is not
// called and LeegmakenComboBox is not looked at, so the choice "J" has no effect for these tills.
void TImporterenFactuurGegevenskassaForm::NieuweDigiFacturen() {
    const QString d = DigiDriverPad;
    Communicatie->RuimOp({QStringLiteral("Verwijderen vorige statusbestand"),
                          {KortPad(d + QStringLiteral("\\out\\commlog.csv"))},
                          QStringLiteral("vorige statusbestand is verwijderd"),
                          false});
    // This window's log lines carry the time it gives them itself.
    logMetTijd(QStringLiteral("Verwijderen oude facturen-tussenbestand"));
    Communicatie->RuimOp({.bestanden = {KortPad(d + QStringLiteral("\\out\\receive.dat"))}});
    logMetTijd(QStringLiteral("Oude facturen-tussenbestand is verwijderd"));
    SchrijfStapBestand(KortPad(d + QStringLiteral("\\in\\send.dat")),
                       {DigiDrvVerzoek(MachineNummer, QStringLiteral("0390"))});
    // Written after send.dat, so the request is complete once the start file is there. The wait
    // below ends when start.dat is gone, so the file has to exist before Voer is called.
    SchrijfStapBestand(KortPad(d + QStringLiteral("\\in\\start.dat")), {QString()});
    QCoreApplication::processEvents();
    logMetTijd(QStringLiteral("Ophalen Plu-omzet per dag"));

    DriverAanroep a;
    a.programma = d + QStringLiteral("\\digidrv");
    a.werkmap = d;
    a.wacht = DriverWacht::StartBestandWeg;
    a.wachtBestand = KortPad(d + QStringLiteral("\\in\\start.dat"));
    a.titel = QStringLiteral("DIGI-Driver");
    // The outcome is judged from commlog.csv, which is why the previous one was removed at the
    // top: an old file could pass for this run's result.
    a.toets = DriverToets::CommLog;
    a.resultaatBestand = d + QStringLiteral("\\out\\commlog.csv");
    a.afgebrokenMelding.clear();
    const bool opgehaald = Communicatie->Voer(a);
    Communicatie->LogZonderTijd(opgehaald ? kOpgehaald : kCommunicatieAfgebroken);
    if (opgehaald)
        Communicatie->LogZonderTijd(kNieuweDriverNietGeboekt);
}

// Fetches and books in one go, without a clearing request, so LeegmakenComboBox plays no part
// here.
void TImporterenFactuurGegevenskassaForm::Mx100Facturen() {
    const QString iAscii = QStringLiteral("C:\\Mx100\\I_ascii.dat");
    auto log = [this](const QString& regel) { Communicatie->LogZonderTijd(regel); };
    DriverAanroep a;
    // Both files must go before rt_trans starts. The wait is for tstatus.log to appear, so one
    // left behind would end it at once, and an old I_ascii.dat would be booked a second time under
    // new order numbers.
    a.opruimingenVooraf = {{kVerwijderen, {iAscii}, kVerwijderd, false},
                           {QString(),
                            {QStringLiteral("C:\\MX100\\tstatus.log")},
                            QStringLiteral("Oude Berkel-logbestand is verwijderd"),
                            false}};
    a.programma = QStringLiteral("C:\\Mx100\\rt_trans");
    a.werkmap = QStringLiteral("C:\\Mx100");
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = QStringLiteral("C:\\MX100\\tstatus.log");
    a.statusNaVertraagVoorTitel = QStringLiteral("begin rt_trans!");
    a.titel = QStringLiteral("rt_trans");
    a.titelBezigStatus = QStringLiteral("rt_trans is nog bezig!");
    a.vertraagNaTitel = 1000;
    a.statusNaVertraagNaTitel = QStringLiteral("controleren communicatie");
    a.afgebrokenMelding.clear();
    if (!Communicatie->Voer(a)) {
        log(kCommunicatieAfgebroken);
        return;
    }
    log(kOpgehaald); // the MX100 software's result is not tested
    // The path is already a full Windows path and serves as both names. The result can be ignored:
    // a missing file has been logged by then, and nothing follows that depends on the booking.
    boekAntwoord(iAscii, iAscii);
}
