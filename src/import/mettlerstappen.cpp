/*
 * Runs the scale driver, hands its answer to the booking and then clears what was booked. Every
 * run goes through one function that waits for the driver's log to appear and judges the run by
 * it, so the log must be deleted before each run. CommunicatieGelukt on the window carries the
 * outcome from step to step: a failed run or a missing answer ends the reading before anything is
 * booked or cleared. Only a transactions reading clears the scale, and an exception from the
 * booking skips that step.
 */
#include "import/mettlerstappen.h"

#include "core/hulpfuncties.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/mettlerbestanden.h"
#include "import/stapbestanden.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/dialogs.h"

#include <QCoreApplication>

namespace {

const QString kMap = QStringLiteral("C:\\Mettler");
const QString kWinkelTotaal = QStringLiteral("C:\\Mettler\\winkeltot.txt");
const QString kTransacties = QStringLiteral("C:\\Mettler\\output-trans.txt");
const QString kNulTrans = QStringLiteral("C:\\Mettler\\nul-trans.txt");
// Ends in a backslash because the file name is joined straight onto it.
const QString kHistorie = QStringLiteral("C:\\Mettler\\historie\\");

// The log is in the driver folder from the settings, which need not be C:\Mettler. The clean-up,
// the wait and the check all take the path from here, so they look at the same file.
QString logBestand(const TImporterenOmzetgegevenskassaForm& f) {
    return KortPad(f.Instellingen.MettlerDriverPad + QStringLiteral("\\TransLR.log"));
}

// The driver's old log deleted, with its log lines.
DriverOpruiming logOpruiming(const TImporterenOmzetgegevenskassaForm& f) {
    return {QStringLiteral("Verwijderen oude Mettler-logbestand"), {logBestand(f)},
            QStringLiteral("Oude Mettler-logbestand is verwijderd"), false};
}

// One TransLR run after its clean-ups; true when it went well. The run's own flag is
// CommunicatieGelukt for a reading; a clearing run keeps the reading's outcome as it was.
bool transLR(TImporterenOmzetgegevenskassaForm& f, const QString& parameters,
             const QList<DriverOpruiming>& opruimingen = {}) {
    DriverAanroep a;
    a.opruimingenVooraf = opruimingen;
    a.programma = kMap + QStringLiteral("\\TransLR.exe");
    a.parameters = parameters;
    a.werkmap = kMap;
    a.wacht = DriverWacht::BestandBestaat;
    // The wait ends as soon as this file exists. A log left from an earlier run would end it at
    // once and have its old outcome judged, so callers delete it first, through opruimingen or
    // with RuimOp.
    a.wachtBestand = logBestand(f);
    a.titel = QStringLiteral("C:\\Mettler\\TransLR");
    a.vertraagNaTitel = 1000;
    a.statusNaVertraagNaTitel = QStringLiteral("controleren communicatie");
    a.toets = DriverToets::MettlerLog;
    a.resultaatBestand = a.wachtBestand;
    a.afgebrokenMelding.clear(); // the steps log the outcome themselves
    return f.VoerDriverUit(a);
}

// Passes no clean-ups, so the caller must have deleted the old log. The saved flag is put back
// whether the clearing went well or not; the return value alone tells how it went.
bool nulRun(TImporterenOmzetgegevenskassaForm& f, const QString& parameters) {
    const bool lezing = f.CommunicatieGelukt;
    const bool gelukt = transLR(f, parameters);
    f.CommunicatieGelukt = lezing;
    return gelukt;
}

// Copies "C:\Mettler\winkeltot.txt" with prefix "winkel" to a file named "winkel", the stamp and
// ".txt". A copy that fails is only logged, and the booking goes on without it.
void naarHistorie(TImporterenOmzetgegevenskassaForm& f, const QString& bestand, const QString& voorvoegsel) {
    const QString naam = bestand.section(QLatin1Char('\\'), -1);
    const bool gekopieerd =
        KopieerNaarHistorie(KortPad(bestand), KortPad(kHistorie + voorvoegsel + HistorieStempel() + QStringLiteral(".txt")));
    f.LogRegel(naam + (gekopieerd ? QStringLiteral(" gekopieerd naar Historie") : QStringLiteral(" niet gekopieerd***")));
}

// Relies on NulstellenMettler having deleted the log just before. A failure is shown to the user
// and not thrown, as the turnover has been booked by then.
void nulstellenDag(TImporterenOmzetgegevenskassaForm& f) {
    if (nulRun(f, QStringLiteral("-iC:\\Mettler\\nul-omzet.txt -oC:\\Mettler\\output-nul-omzet.txt")))
        f.LogTekst(QStringLiteral("Omzetten zijn gewist in de weegschaal"));
    else
        pel::ui::dialogs().message(QStringLiteral(
            "Er is een fout opgetreden met het verwijderen van de omzetten; Neem contact op met de Helpdesk!!"));
    QCoreApplication::processEvents();
}

void nulstellenBonnen(TImporterenOmzetgegevenskassaForm& f) {
    QList<MettlerVerwijdering> verwijderingen;
    int regel = 0;
    try {
        verwijderingen = MettlerVerwijderRecords(pel::text::readTextLines(pel::sys::hostPath(kTransacties)), &regel);
    } catch (const KassaRegelFout& e) {
        throw KassaBestandFout(KassaBestandFoutMelding(kTransacties, regel, e.wat()));
    } catch (const pel::sys::PathError& e) {
        throw KassaBestandFout(KassaBestandFoutMelding(kTransacties, 0, e.message()));
    } catch (const pel::text::TextFileError&) {
        throw KassaBestandFout(
            KassaBestandFoutMelding(kTransacties, 0, QStringLiteral("het bestand kan niet worden geopend of gelezen")));
    }
    for (const MettlerVerwijdering& w : verwijderingen) {
        // Repeated for each receipt, because the run before it left a log that would end the next
        // wait at once.
        f.Communicatie->RuimOp(logOpruiming(f));
        // The file holds one record at a time, so the outcome of a run belongs to one receipt and
        // can be reported with its number.
        SchrijfStapBestand(kNulTrans, {w.record});
        // A receipt that cannot be cleared gives a message, and the loop goes on with the next
        // one.
        if (nulRun(f, QStringLiteral("-iC:\\Mettler\\nul-trans.txt -oC:\\Mettler\\output-nul-trans.txt")))
            f.LogTekst(QStringLiteral("Bonnr.: ") + w.bonnr + QStringLiteral(" is gewist in de weegschaal"));
        else
            pel::ui::dialogs().message(QStringLiteral("Er is een fout opgetreden met het verwijderen van bonnr: ") +
                                       w.bonnr + QStringLiteral("; Neem contact op met de Helpdesk!!"));
        QCoreApplication::processEvents();
    }
}

// Needs the transactions file still in place after booking: an interim clearing reads it again to
// find the receipts to delete.
void NulstellenMettler(TImporterenOmzetgegevenskassaForm& f) {
    f.Communicatie->RuimOp(logOpruiming(f));
    f.Communicatie->RuimOp({QStringLiteral("Verwijderen responsebestand"),
                            {QStringLiteral("C:\\Mettler\\output-nul-trans.txt")},
                            QStringLiteral("Oude responsebestand is verwijderd")});
    if (f.DagafsluitingModus)
        nulstellenDag(f);
    else
        nulstellenBonnen(f);
}

// A reading run: the old log and answer deleted, TransLR run on the command file, its outcome
// logged; true when it went well. soort names the answer in the log lines ("winkeltotaal").
bool haalOp(TImporterenOmzetgegevenskassaForm& f, const QString& soort, const QString& antwoord,
            const QString& opdracht, const QString& opgehaald) {
    // For transactions the parameters become "-iC:\Mettler\lees-trans.txt
    // -oC:\Mettler\output-trans.txt". The old answer is deleted first, so that a file found
    // afterwards comes from this run and old turnover is not booked again.
    const bool gelukt = transLR(f, QStringLiteral("-iC:\\Mettler\\") + opdracht + QStringLiteral(" -o") + antwoord,
                                {logOpruiming(f),
                                 {QStringLiteral("Verwijderen oude %1bestand").arg(soort), {antwoord},
                                  QStringLiteral("Oude %1bestand is verwijderd").arg(soort)}});
    f.LogTekst(gelukt ? opgehaald : kCommunicatieAfgebroken);
    QCoreApplication::processEvents();
    return gelukt;
}

// A run that went well but left no answer read nothing: the reading of the till failed.
void geenAntwoord(TImporterenOmzetgegevenskassaForm& f, const QString& regel) {
    f.LogRegel(regel);
    // In a transactions reading this also keeps the clearing from running.
    f.CommunicatieGelukt = false;
}

void winkeltotaal(TImporterenOmzetgegevenskassaForm& f) {
    haalOp(f, QStringLiteral("winkeltotaal"), kWinkelTotaal, QStringLiteral("lees-winkeltotaal.txt"),
           QStringLiteral("Winkeltotaal is opgehaald!"));
    if (!f.CommunicatieGelukt)
        return;
    f.Communicatie->Status(QStringLiteral("Verwerken winkeltotaal"));
    QCoreApplication::processEvents();
    if (!StapBestandBestaat(kWinkelTotaal)) {
        geenAntwoord(f, QStringLiteral("Importeren afgebroken; geen winkeltotaal van kassa(s) geimporteerd."));
        return;
    }
    // Copied before the booking, so a copy can be kept even when the booking throws.
    naarHistorie(f, kWinkelTotaal, QStringLiteral("winkel"));
    f.VerwerkKassaBestand(kWinkelTotaal);
}

void transacties(TImporterenOmzetgegevenskassaForm& f) {
    haalOp(f, QStringLiteral("transacties"), kTransacties, QStringLiteral("lees-trans.txt"),
           QStringLiteral("Transacties zijn opgehaald!"));
    // Set only once VerwerkKassaBestand has returned. Together with CommunicatieGelukt it guards
    // the clearing, which removes data from the scale.
    bool geboekt = false;
    if (f.CommunicatieGelukt) {
        f.Communicatie->Status(QStringLiteral("Verwerken transacties"));
        if (StapBestandBestaat(kTransacties)) {
            naarHistorie(f, kTransacties, QStringLiteral("trans"));
            // A booking that fails ends the run here: the scale keeps what was not booked.
            f.VerwerkKassaBestand(kTransacties);
            geboekt = true;
        } else {
            geenAntwoord(f, QStringLiteral("Importeren afgebroken; geen transactiesbestand van kassa(s) geimporteerd."));
        }
    }
    QCoreApplication::processEvents();
    if (f.CommunicatieGelukt && geboekt)
        NulstellenMettler(f);
}

} // namespace

QList<MettlerVerwijdering> MettlerVerwijderRecords(const QStringList& antwoord, int* regel) {
    QList<MettlerVerwijdering> uit;
    QString onthouden;
    for (qsizetype i = 0; i < antwoord.size(); ++i) {
        const QString& r = antwoord[i];
        // Written before the line is examined, so after a throw the caller has the number of the
        // line that caused it. Counting starts at 1 and includes the lines passed over.
        if (regel)
            *regel = int(i + 1);
        // Only lines the reading took give a delete: a receipt that was not booked stays.
        if (!IsMettlerTransactie(r))
            continue;
        const QString soort = VastVeld(r, 17, 3);
        if (soort == u"255")
            continue;
        const QString bonnr = VastVeld(r, 20, 4);
        // Only the last number is remembered. Lines of 0042, 0042 and 0043 give two records; 0042,
        // 0043 and 0042 give three, since the number came back after another one.
        if (bonnr == onthouden)
            continue;
        onthouden = bonnr;
        // The record takes the date and time of the first line of the receipt. A throw here loses
        // the whole list, so no caller gets part of it.
        uit.append({bonnr, MettlerVerwijderRecord(r)});
        const qint64 kind = pel::text::strToIntDef(soort.trimmed(), -1);
        if (kind == 2 || kind == 3)
            onthouden.clear();
    }
    return uit;
}

// The store total comes first in the choice: with WinkeltotaalModus set nothing is cleared,
// whatever DagafsluitingModus says.
void MettlerStappen(TImporterenOmzetgegevenskassaForm& f) {
    if (f.WinkeltotaalModus)
        winkeltotaal(f);
    else
        transacties(f);
}
