/*
 * Sends the pending rows of ArtKassa.DB to the ticked tills and afterwards takes out of that table
 * what was sent. FormCreate reads the fonts and switches for the labels, VoorExport may fill the
 * table first, and UpdateKassas then takes a snapshot, has exporteerKassa handle one till at a
 * time and hands the snapshot to leegMutaties. That order matters: a row changed during the run
 * differs from the snapshot and is kept. ExportGelukt gathers the outcome of the tills and decides
 * whether emptying is considered at all.
 */
#include "export/exportartikeldigi.h"

#include "export/plubestanden.h"

#include "core/colorbtn.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "core/plumutaties.h"
#include "core/programmainstellingen.h"
#include "export/kassalijst.h"
#include "export/kassamerken.h"
#include "export/naarkassaartikelen.h"
#include "export/pluaanroepen.h"
#include "export/plubestanden.h"
#include "export/plumutatiesladen.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/system/inifile.h"
#include "platform/system/memory.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/statusbar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Shared by three outcomes of UpdateKassas that leave the table as it is: no till handled, a
// failed automatic run, and No to the question.
const QString kNietLeeg = QStringLiteral("Plu-mutatiebestand is NIET leeggemaakt !!!!");

// A whole number of [LETTERTYPE]; anything else stops the window's opening.
int lettertype(const pel::sys::IniFile& ini, const char* sleutel, const char* standaard) {
    // The default only fills in for what the file does not give; text that is present but wrong is
    // not replaced by it. So " 8 " gives 8, while "8pt" or blanks alone end in the exception.
    const QString waarde =
        ini.readString(QStringLiteral("LETTERTYPE"), QString::fromLatin1(sleutel), QString::fromLatin1(standaard)).trimmed();
    bool goed = false;
    const int getal = waarde.toInt(&goed);
    if (!goed)
        throw std::runtime_error(QStringLiteral("Ongeldige waarde '%1' voor [LETTERTYPE] %2 in Kassa.ini; "
                                                "een lettertype is een heel getal")
                                     .arg(waarde, QString::fromLatin1(sleutel))
                                     .toStdString());
    return getal;
}

// A null field counts as 0, so a till row without a SchaalNr goes on with 0, and the caller cannot
// tell that from a stored 0.
qint64 heel(const pel::db::Table& t, const char* veld) {
    const pel::db::Field& f = t.fieldByName(QString::fromLatin1(veld));
    return f.isNull() ? 0 : f.asInteger();
}

// Only points the table at its session, database and file; the caller opens it. That leaves
// UpdateKassas room to set a filter first, and to test whether AanvArt.DB exists before opening
// it.
void openTabel(pel::db::Table& t, const QString& naam) {
    t.setSession(&HoofdDataModule->RuvoSession);
    t.setDatabaseName(QStringLiteral("RuvoDatabase"));
    t.setTableName(naam);
}

QString tijd() {
    return pel::text::timeToStr(pel::ui::currentTime());
}

} // namespace

TExportArtikelDigiForm::TExportArtikelDigiForm(QWidget* parent)
    : TKassaExportForm(parent, QStringLiteral("ExportArtikelDigiForm"),
                       QStringLiteral("PLU-mutaties exporteren naar de kassa"), QStringLiteral("DigiU.dat")) {
    setWindowFlags(pel::ui::noBorderIcons);
    AllCheckBox = new QCheckBox(QStringLiteral("Alle plu's"), this);
    AllCheckBox->setObjectName(QStringLiteral("AllCheckBox"));
    AllCheckBox->setToolTip(
        QStringLiteral("Alleen de artikelen waar 'Export kassa' is aangevinkt in het artikelbestand."));
    ActiePrijzenCheckBox = new QCheckBox(QStringLiteral("Alleen actieprijzen"), this);
    ActiePrijzenCheckBox->setObjectName(QStringLiteral("ActiePrijzenCheckBox"));
    // Hidden but still in use: exporteerKassa passes the text of FileEdit to the PLU writer, so
    // the box cannot simply be taken out.
    FileLabel->hide();
    FileEdit->hide();

    auto* keuzes = new QVBoxLayout;
    keuzes->addWidget(AllCheckBox);
    keuzes->addWidget(ActiePrijzenCheckBox);
    keuzes->addStretch();
    keuzes->addWidget(Communicatie->ActiefColorBtn);
    auto* boven = new QHBoxLayout;
    boven->addWidget(KassaCheckListBox, 1);
    boven->addLayout(keuzes);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(boven);
    hoofd->addWidget(Communicatie->LogMemo, 1);
    hoofd->addLayout(pel::ui::buttonRow({ExportBitBtn, ToonLogBitBtn}, {CloseBitBtn}));
    hoofd->addWidget(Communicatie->StatusBar);
    resize(560, 480);
    pel::ui::centreOnScreen(*this);
    ensureCreated();
}

void TExportArtikelDigiForm::FormCreate() {
    const pel::sys::IniFile ini(ProgrammaDirectory() + QStringLiteral("/Kassa.ini"));
    DigiInstellingen.ExtraOmschrijving =
        ini.readString(QStringLiteral("ARTIKEL"), QStringLiteral("EXTRAOMSCHRIJVING"), QStringLiteral("NEE"));
    DigiInstellingen.Sm70 = ini.readString(QStringLiteral("DIGI"), QStringLiteral("SM70"), QStringLiteral("NEE"));
    // The three fonts are read before the base class's FormCreate, so a wrong number ends the
    // opening before that step runs.
    DigiInstellingen.OmschrijvingLettertype = lettertype(ini, "PLUOMSCHRIJVING", "8");
    DigiInstellingen.ExtraOmschrijvingLettertype = lettertype(ini, "PLUEXTRAOMSCHRIJVING", "3");
    DigiInstellingen.IngredientLettertype = lettertype(ini, "INGREDIENTOMSCHRIJVING", "3");
    Communicatie->LogMemo->setPlainText(QStringLiteral("Selecteer iedere kassa die bijgewerkt moet worden \n"
                                                       "en druk dan op de 'Export' knop."));
    TKassaExportForm::FormCreate();
}

QPointer<TExportArtikelDigiForm> ExportArtikelDigiForm;

TExportArtikelDigiForm* MaakExportArtikelDigiForm() {
    // A QPointer turns null when its window is destroyed, so this is either a living window or
    // nothing, even if the last one freed itself on closing.
    TExportArtikelDigiForm* vorig = ExportArtikelDigiForm;
    auto* nieuw = pel::ui::makeForm<TExportArtikelDigiForm>().release();
    ExportArtikelDigiForm = nieuw;
    // A disabled export button is taken as the sign of a running export. Deleting that window
    // would destroy the object whose loop is still busy, so it is left alone, as is one the user
    // can see.
    if (vorig && !vorig->isVisible() && vorig->ExportBitBtn->isEnabled())
        delete vorig;
    return nieuw;
}

// Worked out anew at each call from two flags that are not kept per window. UpdateKassas asks
// again after the loop over the tills, so a flag that changes during the run changes what happens
// to the table.
bool TExportArtikelDigiForm::Automatisch() {
    return AutomatischOphalen && !HandmatigeActie;
}

// The leading :: picks the free function; without it the name would be looked up as this method,
// which takes no callback.
void TExportArtikelDigiForm::ActiePrijzenBepalen(const QDate& datum) {
    ::ActiePrijzenBepalen(datum, [this](const QString& t) { Communicatie->Status(t); });
}

void TExportArtikelDigiForm::allePlusLaden() {
    AllePlusLaden([this](const QString& t) { Communicatie->Status(t); });
}

// Asks, checks and only then loads, so a refusal or a missing table returns before any row has
// been added to ArtKassa.DB.
bool TExportArtikelDigiForm::VoorExport() {
    if (AllCheckBox->isChecked() &&
        !pel::ui::dialogs().question(QStringLiteral("Alle Plus worden doorgestuurd\n"
                                                    "dit kan even duren, afhankelijk van de snelheid van de "
                                                    "communicatie!\ntoch doorgaan?"),
                                     pel::ui::BoxIcon::Warning))
        return false;
    if (!BestaatArtKassa()) {
        pel::ui::dialogs().error(QStringLiteral("Kan ArtKassa.DB niet vinden!"));
        return false;
    }
    // With both boxes ticked all PLUs go in first and today's promotion prices after them.
    if (AllCheckBox->isChecked())
        allePlusLaden();
    if (ActiePrijzenCheckBox->isChecked())
        ActiePrijzenBepalen(pel::ui::today());
    return true;
}

// One false result makes UpdateKassas keep the whole change table, because its rows are not
// divided by till. A till for which the writer finds nothing to send is no failure: gevonden stays
// false, no driver runs and the result is true.
bool TExportArtikelDigiForm::exporteerKassa(const QString& merk, const KassaMerk* rij,
                                            pel::db::Table& mutaties,
                                            const QList<DigiHoofdgroep>& groepen, pel::db::Table& kassaGroepen,
                                            pel::db::Table* aanvArt, DigiPluBestanden& digiBestanden) {
    const QString nummer = KassaTable.fieldByName(QStringLiteral("KassaNummer")).asString();
    if (!rij) {
        // A letter no make has: nothing is sent, and the pending changes stay for a corrected till.
        Communicatie->Log(QStringLiteral("Kassa %1: onbekend merk '%2'; er is geen PLU-export gedaan").arg(nummer, merk));
        return false;
    }
    // Handles waiting events between two tills, so the window keeps painting during a long run.
    QCoreApplication::processEvents();
    if (!Automatisch()) {
        TRuvoNaarKassaArtikelenQuickReport rapport(mutaties);
        rapport.Toon(this);
    }
    const KassaDriverGegevens kassa{int(heel(KassaTable, "MachineNr")), int(heel(KassaTable, "SchaalNr")),
                                    int(heel(KassaTable, "Afdeling"))};
    // Passed along to the writer for the PLU codes whose label text did not go out whole.
    QList<qint64> nietHeel;
    bool gevonden = false;
    try {
        // Filled by position, so the values must stay in the order of the members of
        // PluExportKassa.
        PluExportKassa uit{mutaties,     aanvArt,        kassaGroepen,     groepen, digiBestanden, DigiInstellingen,
                           Instellingen, BasisDirectory, FileEdit->text(), kassa,   nietHeel};
        // A make without a writer leaves gevonden false and so gets no driver run either.
        if (rij->SchrijfPlu)
            gevonden = rij->SchrijfPlu(uit);
    } catch (const pel::text::TextFileError& fout) {
        // A failed communication for this till alone: logged with the file, the error box, and on.
        DriverAanroep mislukt;
        mislukt.fout = fout.message();
        Communicatie->Voer(mislukt);
        return false;
    }
    // A notice only: it does not touch the result, so the till still counts as done.
    for (qint64 kode : nietHeel)
        Communicatie->Log(QStringLiteral("Kassa %1: de etikettekst van plu %2 is niet volledig verstuurd").arg(nummer).arg(kode));
    bool goed = true;
    // Voer stands to the left of &&, so the remaining driver calls are made even after one has
    // failed. With the results true, false, true all three run and goed ends as false; with the
    // operands swapped the third would be skipped.
    if (gevonden && rij->PluAanroepen)
        for (const DriverAanroep& a : rij->PluAanroepen(kassa, Instellingen, BasisDirectory))
            goed = Communicatie->Voer(a) && goed;
    return goed;
}

// Reads through a table of its own without the filter of UpdateKassas, just as leegMutaties does,
// so both compare the same set of rows.
QHash<qint64, QByteArray> TExportArtikelDigiForm::momentopname() {
    pel::db::Table t;
    openTabel(t, QStringLiteral("ArtKassa.DB"));
    t.open();
    // Each row in its compact form: a change table of many thousand rows kept whole would take
    // tens of megabytes for the length of the export.
    QHash<qint64, QByteArray> rijen;
    // The code is the key, so of two rows with one Kode only the last is kept. Three rows of which
    // two share a Kode give a size of 2 against a record count of 3, which sends leegMutaties to
    // its row by row path.
    for (t.first(); !t.eof(); t.next())
        rijen.insert(heel(t, "Kode"), pel::db::compactRow(t.currentValues()));
    return rijen;
}

void TExportArtikelDigiForm::leegMutaties(const QHash<qint64, QByteArray>& verzonden) {
    // Only what went out: a change saved meanwhile (by another workstation, say) stays for the
    // next export instead of being thrown away unsent. The group holds off other writers, so a
    // table found as it was sent is emptied at once.
    const auto alsVerzonden = [&](const pel::db::Table& t) {
        // Two tests in one: a row added since has no entry, and a row saved again with, say,
        // another price has an entry with other bytes. Both stay.
        const auto it = verzonden.constFind(heel(t, "Kode"));
        return it != verzonden.constEnd() && *it == pel::db::compactRow(t.currentValues());
    };
    pel::db::Table t;
    openTabel(t, QStringLiteral("ArtKassa.DB"));
    // Starts before the comparison; a save between comparing and deleting would otherwise be
    // thrown away unsent. The path is known here because openTabel has already set the names.
    pel::db::Transaction groep(HoofdDataModule->RuvoSession, {t.filePath()});
    t.open();
    // The count comes first as the cheap test: 501 rows now against 500 sent skips the comparing
    // walk. Equal counts alone prove nothing, as one row may have gone and another come, so each
    // row is then compared until one differs.
    bool ongewijzigd = t.recordCount() == verzonden.size();
    for (t.first(); ongewijzigd && !t.eof(); t.next())
        ongewijzigd = alsVerzonden(t);
    if (ongewijzigd) {
        try {
            t.emptyTable();
        } catch (const pel::db::TableBusy&) {
            ongewijzigd = false; // open elsewhere: row by row
        }
    }
    // The loop head has no step on purpose. After deleteRecord the following row is the current
    // one, and a further next would pass over it unexamined.
    if (!ongewijzigd)
        for (t.first(); !t.eof();) {
            if (alsVerzonden(t))
                t.deleteRecord();
            else
                t.next();
        }
    t.close();
    groep.commit();
    Communicatie->Log(QStringLiteral("Plu-mutatiebestand is leeggemaakt"));
}

void TExportArtikelDigiForm::UpdateKassas() {
    pel::db::Table mutaties;
    openTabel(mutaties, QStringLiteral("ArtKassa.DB"));
    // Narrows what the preview and the writers walk through to the rows marked for the tills.
    mutaties.setFilter(QStringLiteral("ExportKassa = True"));
    mutaties.setFiltered(true);
    pel::db::Table kassaGroepen;
    openTabel(kassaGroepen, QStringLiteral("ArtGpnK.db"));
    pel::db::Table aanvArt; // the presets, where the company has them
    openTabel(aanvArt, QStringLiteral("AanvArt.DB"));
    Communicatie->Status(QStringLiteral("Start"));
    Communicatie->LogKop(tijd() + QStringLiteral(" PLU-MUTATIES EXPORTEREN"));
    // Set again at each run, since one window can export more than once. The loop below only ever
    // lowers it, so one failed till among several decides the outcome.
    ExportGelukt = true;
    AantalKassas = 0;
    MetLogfile([&] {
        // Taken before the writers read the table. A change saved after this point stays pending
        // even if a till already received it, so at worst it is sent twice.
        const QHash<qint64, QByteArray> verzonden = momentopname();
        mutaties.open();
        kassaGroepen.open();
        const QList<DigiHoofdgroep> groepen = LeesDigiHoofdgroepen(kassaGroepen);
        // A company without presets has no such file; the table then stays closed and the writers
        // get a null pointer instead.
        if (aanvArt.exists())
            aanvArt.open();
        // The DIGI tills that get the same file get it without a new walk over the change table.
        DigiPluBestanden digiBestanden;
        LoopKassas([&](const QString& merk, const KassaMerk* rij) {
            if (!exporteerKassa(merk, rij, mutaties, groepen, kassaGroepen, aanvArt.active() ? &aanvArt : nullptr,
                                digiBestanden))
                ExportGelukt = false;
        });
        // Closed before the emptying, so that this run's own open table does not stand in the way
        // of emptyTable.
        mutaties.close();
        kassaGroepen.close();
        aanvArt.close();

        // With no till handled nothing went out, so nothing may be thrown away.
        if (AantalKassas == 0)
            Communicatie->Log(kNietLeeg);
        else if (Automatisch()) {
            if (ExportGelukt)
                leegMutaties(verzonden);
            else
                Communicatie->Log(kNietLeeg);
        } else if (ExportGelukt) {
            // No keeps the rows, and they go out again with the next export.
            if (pel::ui::dialogs().question(QStringLiteral("\nPlu-mutatiebestand leegmaken?")))
                leegMutaties(verzonden);
            else
                Communicatie->Log(kNietLeeg);
        }
        SluitRun(QStringLiteral(" Einde exporteren"));
    });
    // The walks over the change table read it in pages of thousands of rows; what they freed goes
    // back to the system instead of staying with the process until it ends.
    pel::sys::releaseFreeMemory();
}
