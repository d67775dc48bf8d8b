/*
 * Reads the turnover of the marked tills in one of three modes: interim report, day close or shop
 * total. The buttons set the two mode flags and meet in ImportBitBtnClick, which checks the stored
 * date, asks for confirmation where needed and lets UpdateKassas run each make's steps;
 * VerwerkKassaBestand books a result file through Verwerking. Many members are references into
 * Verwerking, so window and booking share one state. The guard CommunicatieSlot is held during a
 * run, and a day close lends its own to the reading and to the follow-up in naDagAfsluiting.
 * Automatisch() decides throughout whether a user may be asked or shown something.
 */
#include "import/importerenomzetgegevenskassa.h"

#include "core/bedrijven.h"
#include "core/colorbtn.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "core/login.h"
#include "core/opstart.h"
#include "core/programmainstellingen.h"
#include "export/exportartikeldigi.h"
#include "export/kassabonnenexport.h"
#include "export/kassalijst.h"
#include "export/plumutatiesladen.h"
#include "import/dagrapporten.h"
#include "import/kassamerklezingen.h"
#include "platform/system/inifile.h"
#include "platform/text/format.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"
#include "platform/widgets/statusbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <utility>

// The window made last by MaakImporterenOmzetgegevenskassaForm, or null. The constructor does not
// set it, so a window made in another way is not found here.
TImporterenOmzetgegevenskassaForm* ImporterenOmzetgegevenskassaForm = nullptr;

namespace {

const QString kAfgebroken = QStringLiteral("Importeren afgebroken; er is niets ingelezen!");

} // namespace

// Binds the reference members to the fields of Verwerking: setting WinkeltotaalModus or
// MachineNummer here changes what the booking sees, without copying back. ensureCreated comes last
// because FormCreate works on the widgets.
TImporterenOmzetgegevenskassaForm::TImporterenOmzetgegevenskassaForm(QWidget* parent)
    : TKassaImportForm(parent, QStringLiteral("ImporterenOmzetgegevenskassaForm"),
                       QStringLiteral("Importeren omzetgegevens van de kassa(s)"), true),
      KasDgOmzTable(Verwerking.KasDgOmzTable), KasDgDivTable(Verwerking.KasDgDivTable),
      KasDgBedTable(Verwerking.KasDgBedTable), KasDgUurTable(Verwerking.KasDgUurTable),
      KasDgAfrTable(Verwerking.KasDgAfrTable), KasBnHfdTable(Verwerking.KasBnHfdTable),
      KasBnRglTable(Verwerking.KasBnRglTable), KasOrdHfTable(Verwerking.KasOrdHfTable),
      KasOrdRgTable(Verwerking.KasOrdRgTable), ZoekArtTable(Verwerking.ZoekArtTable),
      DagafsluitingModus(Verwerking.DagafsluitingModus), WinkeltotaalModus(Verwerking.WinkeltotaalModus),
      MachineNummer(Verwerking.MachineNummer), WinkelTotalen(Verwerking.WinkelTotalen),
      Instellingen(Verwerking.Instellingen), TweedeBestand(Verwerking.TweedeBestand) {
    Communicatie->LogMetTijd = true;
    // Handling events here keeps the window painted during a long booking, but also lets clicks
    // and timers through in the middle of it. Code that can be reached that way has to reckon with
    // a run in progress.
    Verwerking.ToonStatus = [this](const QString& tekst) {
        Communicatie->Status(tekst);
        QCoreApplication::processEvents();
    };
    // The booking reports through these functions and so needs no knowledge of windows; this
    // window turns them into dialogs.
    Verwerking.ToonFout = [](const QString& tekst) { pel::ui::dialogs().error(tekst); };
    Verwerking.ToonBericht = [](const QString& tekst) { pel::ui::dialogs().message(tekst); };
    KnoppenPanel = new QWidget(this);
    KnoppenPanel->setObjectName(QStringLiteral("KnoppenPanel"));
    auto* kop = new QHBoxLayout(KnoppenPanel);
    for (const char* tekst : {"Kassa", "Locatie", "Datum", "Logboek"})
        kop->addWidget(new QLabel(QString::fromLatin1(tekst), KnoppenPanel));
    RealTimeLabel = new QLabel(QStringLiteral("."), KnoppenPanel);
    RealTimeLabel->setObjectName(QStringLiteral("RealTimeLabel"));
    kop->addWidget(RealTimeLabel);

    TussenRapportBitBtn = pel::ui::makeButton(this, "TussenRapportBitBtn", QStringLiteral("&Tussenrapport"));
    DagAfsluitingBitBtn = pel::ui::makeButton(this, "DagAfsluitingBitBtn", QStringLiteral("Dagafsluiting"));
    WinkelTotaalBitBtn = pel::ui::makeButton(this, "WinkelTotaalBitBtn", QStringLiteral("&Winkeltotaal"));
    MaakSluitEnLogKnop();

    KassaTableDS = new pel::ui::DataSource(&KassaTable, this);
    KasBnHfdTableDS = new pel::ui::DataSource(&KasBnHfdTable, this);
    ActiePrijsTableDS = new pel::ui::DataSource(&ActiePrijsTable, this);

    auto* links = new QVBoxLayout;
    links->addWidget(KassaCheckListBox);
    links->addWidget(DateTimePicker1);
    MaakIndeling(KnoppenPanel, links, {TussenRapportBitBtn, DagAfsluitingBitBtn, WinkelTotaalBitBtn});

    connect(TussenRapportBitBtn, &QPushButton::clicked, this,
            &TImporterenOmzetgegevenskassaForm::TussenRapportBitBtnClick);
    connect(DagAfsluitingBitBtn, &QPushButton::clicked, this,
            &TImporterenOmzetgegevenskassaForm::DagAfsluitingBitBtnClick);
    connect(WinkelTotaalBitBtn, &QPushButton::clicked, this,
            &TImporterenOmzetgegevenskassaForm::WinkelTotaalBitBtnClick);
    ensureCreated();
}

TImporterenOmzetgegevenskassaForm::~TImporterenOmzetgegevenskassaForm() {
    // An older window may be deleted after a newer one took the global pointer; without the test
    // its destructor would wipe out the pointer to the newer window.
    if (ImporterenOmzetgegevenskassaForm == this)
        ImporterenOmzetgegevenskassaForm = nullptr;
}

// Prepares the tables, settings and start state once for the window. Both mode flags start false,
// which is the interim report, until a button sets them.
void TImporterenOmzetgegevenskassaForm::FormCreate() {
    pel::text::installDutchLocale();
    // Instellingen is a reference, so this fills Verwerking.Instellingen, from which both
    // LezingVan and the booking work.
    Instellingen = KassaInstellingen::Lees(KassaIniPad());
    HuidigBedrijfNaam = Instellingen.BedrijfsNaam;
    if (Instellingen.DigiSm70 == u"JA")
        setWindowTitle(windowTitle() + QStringLiteral("      SM70"));
    BasisDirectory = ::BasisDirectory(HoofdDataModule->RuvoSession.config());
    DataDirectory = BasisDirectory + QStringLiteral("/Data/");

    OpenKassasEnBedrijf(QStringLiteral("Omzet"));

    for (pel::db::Table* t : {&ActiePrijsTable, &ArtTable, &ArtKassaTable}) {
        t->setSession(&HoofdDataModule->RuvoSession);
        t->setDatabase(&HoofdDataModule->RuvoDatabase);
    }
    ActiePrijsTable.setTableName(QStringLiteral("artprsac.db"));
    ActiePrijsTable.setIndexFieldNames(QStringLiteral("ArtikelKode"));
    ArtTable.setTableName(QStringLiteral("Art.db"));
    ArtTable.setIndexFieldNames(QStringLiteral("Kode"));
    // Makes ArtTable follow ActiePrijsTable: its Kode index is matched with the ArtikelKode of the
    // current action price row. The index on Kode set just above is what the link searches by.
    ArtTable.setMasterSource(&ActiePrijsTable, QStringLiteral("ArtikelKode"));
    ArtKassaTable.setTableName(QStringLiteral("ArtKassa.DB"));
    ArtKassaTable.setFilter(QStringLiteral("Exportkassa=True"));
    ArtKassaTable.setFiltered(true);

    DateTimePicker1->setDate(pel::ui::today());
    DagafsluitingModus = false;
    WinkeltotaalModus = false;
    WinkelTotalen = TWinkelTotalen{};
    ActiefColorBtn->hide();
    CommunicatieGelukt = true;
    LogBestand = Communicatie->Logfile;
}

// True for a timed run that no user has taken over by hand. Such a run asks no confirmation, skips
// the day report and closes its window at the end.
bool TImporterenOmzetgegevenskassaForm::Automatisch() {
    return AutomatischOphalen && !HandmatigeActie;
}

// Sets both flags, not just one, since they keep the values of the previous click in the same
// window. Both false means the interim report.
void TImporterenOmzetgegevenskassaForm::TussenRapportBitBtnClick() {
    DagafsluitingModus = false;
    WinkeltotaalModus = false;
    ImportBitBtnClick();
    if (Automatisch())
        Close();
}

void TImporterenOmzetgegevenskassaForm::WinkelTotaalBitBtnClick() {
    DagafsluitingModus = false;
    WinkeltotaalModus = true;
    ImportBitBtnClick();
    if (Automatisch())
        Close();
}

// Wraps the reading in a guard of its own, so that the price export and the receipt export can
// follow before another run gets its turn. The other two modes have no follow-up and leave the
// guard to ImportBitBtnClick.
void TImporterenOmzetgegevenskassaForm::DagAfsluitingBitBtnClick() {
    DagafsluitingModus = true;
    WinkeltotaalModus = false;
    {
        // The reading and its follow-up are one run: no other reading or export comes in between.
        CommunicatieSlot run;
        // Cleared before the guard is asked for, because naDagAfsluiting reads it to see whether
        // the reading really went ahead.
        ImportGestart = false;
        if (run.Neem(!Automatisch())) {
            // Lends this guard to ImportBitBtnClick, which builds its own slot on it. Without the
            // loan the reading would ask for the guard while this method already holds it.
            lopendeRun_ = &run;
            const auto terug = qScopeGuard([this] { lopendeRun_ = nullptr; });
            ImportBitBtnClick();
            // Taken back before the follow-up, which may release the guard; the scope guard above
            // does the same when the reading throws.
            lopendeRun_ = nullptr;
            naDagAfsluiting(run);
        }
    }
    // Stands outside the block, so run has been destroyed and the guard given up before the window
    // closes.
    if (Automatisch())
        Close();
}

// Does what follows a day close, with the guard of the caller still held at the start. The prices
// are worked out for the trading day after the reading's date, since the closed day no longer
// needs them.
void TImporterenOmzetgegevenskassaForm::naDagAfsluiting(CommunicatieSlot& run) {
    // ImportGestart is false when the user declined the day close or the stored date was
    // unreadable; no prices are sent then.
    if (ImportGestart && ActiePrijzenMeesturen) {
        ::ActiePrijzenBepalen(VolgendeHandelsdag(DateTimePicker1->date()),
                              [this](const QString& t) { Communicatie->Status(t); });
        Communicatie->Status(QStringLiteral("Reclameprijzen doorsturen"));
        TExportArtikelDigiForm* export_ = MaakExportArtikelDigiForm();
        if (!Automatisch()) {
            // The user exports with the window's own button, which takes the guard itself.
            run.GeefVrij();
            export_->ShowModal();
        } else {
            // Without a user the export is started directly and borrows the guard. run is a local
            // of DagAfsluitingBitBtnClick, so the export window's pointer to it is cleared on
            // leaving this branch, also after an exception.
            export_->LopendeRun = &run;
            const auto terug = qScopeGuard([export_] { export_->LopendeRun = nullptr; });
            export_->ExportBitBtnClick();
        }
        Communicatie->Status(QStringLiteral("Einde reclameprijzen doorsturen"));
    }
    if (BonnenUitwisseling == QLatin1String("JA") && Automatisch()) {
        // The receipts of the reading's date to the exchange's CSV file, without a window or message.
        const auto bonnen = pel::ui::makeForm<TExporterenImporterenKassabonnenForm>();
        bonnen->Periode->DatumRadioButton->setChecked(true);
        bonnen->Periode->DatumEdit->setDate(DateTimePicker1->date());
        // Caught here because a failing receipt export must not keep DagAfsluitingBitBtnClick from
        // reaching its Close(); the reading before it is already done.
        try {
            bonnen->ExporterenBitBtnClick();
        } catch (const std::exception& e) {
            // Shown as the export's own errors are; the timed run still ends and closes its window.
            Communicatie->LogKop(QStringLiteral("KASSABONNEN ") +
                                 pel::text::dateToStr(DateTimePicker1->date()));
            // Line breaks in the message become blanks, so that the error stays one entry in the
            // log.
            LogRegel(QStringLiteral("De kassabonnen zijn niet geëxporteerd: ") +
                     pel::ui::errorMessage(e).replace(u'\n', u' '));
            Communicatie->BewaarLog();
            pel::ui::handleError(e, this);
        }
    }
}

// The shared body of the three buttons; the mode flags must be set before it is called. On return
// ImportGestart tells whether the checks let the reading start, not whether every till was read.
void TImporterenOmzetgegevenskassaForm::ImportBitBtnClick() {
    ImportGestart = false;
    // lopendeRun_ is set only during a day close; for the other two modes it is null and the slot
    // stands on its own.
    CommunicatieSlot slot(lopendeRun_);
    if (!slot.Neem(!Automatisch()))
        return;
    const auto loopt = Loopt();
    const QString datumIni = DataDirectory + QStringLiteral("Kassa.ini");
    VoerUit(
        {TussenRapportBitBtn, WinkelTotaalBitBtn, DagAfsluitingBitBtn, CloseBitBtn},
        [this](const QString& regel) { LogRegel(regel); },
        [&] {
            // Opened inside the run and not in FormCreate, so the date that an earlier run in this
            // window wrote is seen.
            pel::sys::IniFile ini(datumIni);
            DatumLaatsteImport = ini.readString(QStringLiteral("KEY"), QStringLiteral("Datum"));
            const QString modus = DagafsluitingModus  ? QStringLiteral("DAGAFSLUITING ")
                                  : WinkeltotaalModus ? QStringLiteral("WINKELTOTAAL ")
                                                      : QStringLiteral("TUSSENRAPPORT ");
            Communicatie->LogKop(modus + pel::text::dateToStr(DateTimePicker1->date()));
            // The exchange empties KopRegel while logging it, so the line stands under one run's
            // heading and not under the next one's too.
            if (!KopRegel.isEmpty())
                LogRegel(std::exchange(KopRegel, QString()));

            QString oorzaak; // why a date that is there does not let the run go ahead
            // Starts as true and is turned off by either check below. An empty stored date, as
            // before the first reading, counts as fine.
            ImportGestart = true;
            if (!DatumLaatsteImport.isEmpty()) {
                try {
                    // Called only for its exception; the parsed date is not used. The stored date
                    // is not compared with the chosen one: it must merely be a date, so "abc"
                    // stops the run and fills oorzaak.
                    pel::text::strToDate(DatumLaatsteImport);
                } catch (const pel::text::ConversionError&) {
                    ImportGestart = false;
                    oorzaak = QStringLiteral("[KEY] Datum in %1 is geen datum: '%2'")
                                  .arg(datumIni, DatumLaatsteImport);
                }
            }
            // Asked only for a day close started by hand, and only when the date check passed. A
            // timed day close goes on without confirmation, though it clears the turnover in the
            // tills as well.
            if (ImportGestart && DagafsluitingModus && !Automatisch())
                ImportGestart = pel::ui::dialogs().question(
                    QStringLiteral(
                        "DAGAFSLUITING\nKan maar 1x per dag worden opgestart!\n"
                        "en na het ophalen wordt de omzet in de kassa(s) NULGESTELD!!!!;\n\nDoorgaan?"),
                    pel::ui::BoxIcon::Warning);
            if (ImportGestart) {
                // Stores the ticks in the Omzet field first, since UpdateKassas selects its tills
                // by that field.
                BewaarKassaKeuze(KassaTable, *KassaCheckListBox, QStringLiteral("Omzet"));
                UpdateKassas();
                try {
                    // Written after UpdateKassas, so a reading that throws leaves the previous
                    // date in Kassa.ini.
                    ini.writeString(QStringLiteral("KEY"), QStringLiteral("Datum"),
                                    pel::text::dateToStr(DateTimePicker1->date()));
                } catch (const pel::sys::IniError&) {
                    // the date stays as it was; the reading itself is booked
                }
            } else {
                // An empty oorzaak can only mean that the user said no; otherwise it holds the
                // text on the unreadable date. The dialog and the log line choose by the same
                // test.
                pel::ui::dialogs().warning(oorzaak.isEmpty() ? kAfgebroken
                                                             : kAfgebroken + QLatin1Char('\n') + oorzaak);
                LogRegel(oorzaak.isEmpty() ? QStringLiteral("Afgebroken door gebruiker!") : oorzaak);
            }
        });
}

// Copies the till in hand into Verwerking before booking, so KassaTable must still be on that
// till's row. The :: is needed: without it the name would mean this method, which takes one
// argument.
void TImporterenOmzetgegevenskassaForm::VerwerkKassaBestand(const QString& bestand) {
    Verwerking.Merk = KassaTable.fieldByName(QStringLiteral("Type")).asString();
    Verwerking.MachineNr = KassaTable.fieldByName(QStringLiteral("MachineNr")).asString();
    Verwerking.LeesDatum = DateTimePicker1->date();
    Verwerking.BedrijfNummer = HuidigBedrijfNummer;
    ::VerwerkKassaBestand(Verwerking, bestand);
}

void TImporterenOmzetgegevenskassaForm::UpdateKassas() {
    for (pel::db::Table* t : {&KasDgOmzTable, &KasDgDivTable, &KasDgBedTable, &KasDgUurTable, &ZoekArtTable})
        t->open();
    // Closes the tables also when a till's steps throw. The day report runs inside this scope and
    // counts on KasDgDivTable still being open.
    const auto sluiten = qScopeGuard([this] {
        for (pel::db::Table* t :
             {&KasDgOmzTable, &KasDgDivTable, &KasDgBedTable, &KasDgUurTable, &ZoekArtTable})
            t->close();
    });
    Communicatie->Status(QStringLiteral("Start"));
    LogRegel(QStringLiteral("Starten importeren"));
    int teller = 0;
    for (KassaTable.first(); !KassaTable.eof(); KassaTable.next()) {
        if (!KassaTable.fieldByName(QStringLiteral("Omzet")).asBoolean())
            continue;
        const QString letter = KassaTable.fieldByName(QStringLiteral("Type")).asString().trimmed().toUpper();
        RealTimeLabel->setText(Instellingen.DigiRealTimeBuffer == u"JA" ? QStringLiteral("J")
                                                                        : QStringLiteral(" "));
        // A null pointer means the make has no such setting. Otherwise the till's Toetsenbord
        // field overrules the ini value when it says JA or NEE; anything else, empty included,
        // leaves the setting alone. This comes before LezingVan, which is given the same
        // Instellingen.
        if (QString* realtime = RealtimeInstelling(Instellingen, letter)) {
            RealTimeLabel->setText(QStringLiteral(" "));
            const QString toetsenbord =
                KassaTable.fieldByName(QStringLiteral("Toetsenbord")).asString().trimmed().toUpper();
            if (toetsenbord == u"JA") {
                *realtime = QStringLiteral("JA");
                RealTimeLabel->setText(QStringLiteral("R"));
            } else if (toetsenbord == u"NEE") {
                *realtime = QStringLiteral("NEE");
            }
        }
        const KassaMerkLezing* lezing = LezingVan(Instellingen, letter);
        if (lezing && lezing->ResultaatBestand)
            ResultaatBestand = lezing->ResultaatBestand(BasisDirectory);
        // Goes back to 1 for each till; an empty, zero or non-numeric field keeps that, so "3"
        // gives 3 and "A" gives 1. As a reference it sets Verwerking.MachineNummer at the same
        // time.
        MachineNummer = 1;
        const QString machineNr = KassaTable.fieldByName(QStringLiteral("MachineNr")).asString().trimmed();
        if (!machineNr.isEmpty() && pel::text::strToIntDef(machineNr, 0) != 0)
            MachineNummer = pel::text::strToIntDef(machineNr, 0);
        if (lezing && lezing->Stappen)
            lezing->Stappen(*this);
        else
            LogRegel(QStringLiteral("Kassa %1: geen leesstappen voor merk '%2'")
                         .arg(KassaTable.fieldByName(QStringLiteral("KassaNummer")).asString(), letter));
        // Marks the till as handled and counts it. This also happens for a make without reading
        // steps, for which only the log line above was written.
        KassaTable.edit();
        KassaTable.fieldByName(QStringLiteral("Result")).setAsInteger(1);
        KassaTable.post();
        ++teller;
    }

    // A timed run skips the report, because its preview is meant for a user at the screen.
    if (CommunicatieGelukt && !Automatisch())
        ToonDagRapport();

    Communicatie->Status(QStringLiteral("Einde"));
    LogRegel(QStringLiteral("Einde importeren"));
    LogTekst(QString());
    if (CommunicatieGelukt)
        LogRegel(QStringLiteral("Geimporteerd van %1 Kassa(s)").arg(teller));
    if (teller == 0) {
        pel::ui::dialogs().information(QStringLiteral("\nGeen kassa geselecteerd !"));
        LogRegel(QStringLiteral("Geen kassa geselecteerd!"));
    }
}

// Shows the report for the mode just run. Shop total prints WinkelTotalen as the reading left
// them, without opening a report table; the other two modes print the stored rows of the chosen
// date.
void TImporterenOmzetgegevenskassaForm::ToonDagRapport() {
    const QDate datum = DateTimePicker1->date();
    if (WinkeltotaalModus) {
        // The totals as the last result file left them.
        std::unique_ptr<TWinkelOmzetQuickReport> rapport(
            new TWinkelOmzetQuickReport(this, datum, WinkelTotalen));
        rapport->QuickRep.preview(true, this);
        return;
    }
    std::unique_ptr<TOmzetvanKassasQuickReport> rapport(new TOmzetvanKassasQuickReport(
        this, &Verwerking.Sessie, Verwerking.BedrijfsMap, datum, WinkelTotalen));
    rapport->KasDgOmzTable.setFilter(QStringLiteral("Datum = ") + pel::text::dateToStr(datum));
    rapport->KasDgOmzTable.setFiltered(true);
    rapport->KasDgOmzTable.open();
    rapport->ArtTable.open();
    // The day's totals of all tills, as stored.
    TWinkelTotalen& t = WinkelTotalen;
    // Zeroed first, so that a date without a row in KasDgDivTable prints six zeros instead of
    // figures left by the last result file.
    t.Klanten = t.Transacties = t.ZegelAantal = t.ZegelBedrag = t.KortingAantal = t.KortingBedrag = 0;
    // The search goes by date alone and takes one row, which holds the totals of all tills
    // together. t refers to WinkelTotalen itself, so this has to be done before the preview.
    if (KasDgDivTable.locate(QStringLiteral("Datum"), datum)) {
        auto geld = [this](const char* veld) {
            return KasDgDivTable.fieldByName(QString::fromLatin1(veld)).asFloat();
        };
        t.Klanten = geld("Klanten");
        t.Transacties = geld("Transacties");
        t.ZegelAantal = geld("ZegelAantal");
        t.ZegelBedrag = geld("ZegelBedrag");
        t.KortingAantal = geld("KortingAantal");
        t.KortingBedrag = geld("KortingBedrag");
    }
    rapport->QuickRep.preview(true, this);
    rapport->ArtTable.close();
    rapport->KasDgOmzTable.close();
}

// Makes the new window the current one and removes the former one only when it is hidden and no
// run is going on. A visible window, or any former window during a run, is left alone, since its
// code may still be working.
TImporterenOmzetgegevenskassaForm* MaakImporterenOmzetgegevenskassaForm(QWidget* ouder) {
    auto* vorig = ImporterenOmzetgegevenskassaForm;
    auto* nieuw = new TImporterenOmzetgegevenskassaForm(ouder);
    ImporterenOmzetgegevenskassaForm = nieuw;
    // deleteLater postpones the deletion to the event loop, so a call made from within the old
    // window's own handler can still return. By then the global pointer names the new window,
    // which the old destructor leaves in place.
    if (vorig && !vorig->isVisible() && !CommunicatieSlot::Loopt())
        vorig->deleteLater();
    return nieuw;
}
