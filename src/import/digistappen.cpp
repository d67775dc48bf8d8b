/*
 * Carries out one reading of a DIGI till: it writes the request file, runs the driver, has the
 * answer booked and, where due, sends the requests that clear the till. The request builders only
 * make text from mode and settings; DigiOudStappen and DigiNieuwStappen set the order of the steps
 * and act through the form. In both, the answer goes to VerwerkKassaBestand before a clearing
 * request is written, and a missing answer file prevents the clearing, since the figures would
 * then exist only in the till. A reading run that fails ends the steps at once.
 */
#include "import/digistappen.h"

#include "core/colorbtn.h"
#include "core/hulpfuncties.h"
#include "export/uitwisseling.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/stapbestanden.h"
#include "platform/widgets/dialogs.h"

#include <QCoreApplication>

namespace {

const QString kGeenOmzetOud = QStringLiteral("Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd.");
const QString kGeenOmzetNieuw =
    QStringLiteral("Importeren afgebroken; geen omzetbestanden van kassa(s) geimporteerd.");
// Logged when clearing was due but there was no answer to book; the till then keeps its figures.
const QString kNietNulgesteld =
    QStringLiteral("Kassa is niet nulgesteld: er is geen omzet van deze kassa ingelezen");
const QString kNietLeeggemaakt =
    QStringLiteral("Realtimebuffer is niet nulgesteld: er is geen omzet van deze kassa ingelezen");

// Reads the current record, so KassaTable must stand on the till being read.
int schaalNr(TImporterenOmzetgegevenskassaForm& f) {
    return f.KassaTable.fieldByName(QStringLiteral("SchaalNr")).asInteger();
}

// --- older driver

DriverAanroep univAanroep(const TImporterenOmzetgegevenskassaForm& f, const QString& k, const QString& parameters,
                          const QString& log) {
    DriverAanroep a = UnivDriverAanroep(k, parameters, log);
    // The file that ends the wait is then also checked for the result. Any setting other than
    // "NEE", an empty one included, turns this on.
    if (f.Instellingen.DigiControleSm70 != u"NEE") {
        a.toets = DriverToets::DigiLog;
        a.resultaatBestand = a.wachtBestand;
    }
    return a;
}

// --- newer driver

// One run of digidrv with its requests; D1 before and after the start, D2 after its windows.
bool digiDrvRun(TImporterenOmzetgegevenskassaForm& f, const QStringList& verzoeken, bool omzet, const QString& naam,
                int d1, int d2, const QString& succes) {
    const QString p = f.Instellingen.DigiDriverPad;
    // A log left by the previous run would otherwise be taken for the outcome of this one.
    f.Communicatie->RuimOp({QStringLiteral("Verwijderen vorige statusbestand"),
                            {KortPad(p + QStringLiteral("\\out\\commlog.csv"))},
                            QStringLiteral("vorige statusbestand is verwijderd"), false});
    // An old receive.dat would be found after the run and booked as new. A clearing run deletes it
    // too, so the answers must have been copied and booked by then.
    f.Communicatie->RuimOp({omzet ? QStringLiteral("Verwijderen oude omzet-tussenbestanden")
                                  : QStringLiteral("Verwijderen oude tussenbestanden"),
                            {KortPad(p + QStringLiteral("\\out\\receive.dat")),
                             KortPad(p + QStringLiteral("\\out\\receive1.dat"))},
                            omzet ? QStringLiteral("Oude omzet-tussenbestanden zijn verwijderd")
                                  : QStringLiteral("Oude tussenbestanden zijn verwijderd")});
    // The requests are written before start.dat, so they are complete when the start file appears.
    SchrijfStapBestand(KortPad(p + QStringLiteral("\\in\\send.dat")), verzoeken);
    SchrijfStapBestand(KortPad(p + QStringLiteral("\\in\\start.dat")), {QString()});
    f.LogRegel(naam);
    f.Vertraging(d1);

    DriverAanroep a;
    a.programma = p + QStringLiteral("\\digidrv");
    a.werkmap = p;
    a.vertraagNaStart = d1;
    // The run counts as done when start.dat is gone; the older driver is followed the other way
    // round, by the appearance of its log.
    a.wacht = DriverWacht::StartBestandWeg;
    a.wachtBestand = KortPad(p + QStringLiteral("\\in\\start.dat"));
    a.titel = QStringLiteral("DIGI-Driver");
    a.vertraagNaTitel = d2;
    a.statusNaVertraagNaTitel = QStringLiteral("controleren communicatie");
    // Separate from the wait: the vanished start file only says that the driver is done,
    // commlog.csv says how it went.
    a.toets = DriverToets::CommLog;
    a.resultaatBestand = p + QStringLiteral("\\out\\commlog.csv");
    a.succesMelding = succes;
    return f.VoerDriverUit(a);
}

// The history copy of the answers, never over an existing file.
void bewaarHistorie(TImporterenOmzetgegevenskassaForm& f, const QString& antwoord) {
    const QString doel = KortPad(f.Instellingen.DigiDriverPad + QStringLiteral("\\historie\\receive") +
                                 HistorieStempel() + QStringLiteral(".dat"));
    // A copy that fails is only logged; the booking goes on without it.
    f.LogRegel(KopieerNaarHistorie(antwoord, doel) ? QStringLiteral("Receive.dat gekopieerd naar Historie")
                                                   : QStringLiteral("Receive.dat niet gekopieerd***"));
}

} // namespace

DriverAanroep UnivDriverAanroep(const QString& k, const QString& parameters, const QString& log) {
    DriverAanroep a;
    a.programma = k + QStringLiteral("\\UNIV_DRIVER_IND");
    // The parameters name their files without a folder, so the driver must run in this one.
    a.werkmap = k;
    a.parameters = parameters;
    a.wacht = DriverWacht::BestandBestaat;
    // Must be the same name as the one after -l in the parameters, or the wait is for a file that
    // the driver doesn't write.
    a.wachtBestand = k + QStringLiteral("\\") + log;
    a.titel = QStringLiteral("DIGI");
    return a;
}

QString UnivDriverVerzoek(const QString& sleutelwoord, const QString& operatie, int schaalNr) {
    // Scale 3 gives the field **"3".
    return UnivDriverRecord(sleutelwoord, operatie, QStringLiteral("**\"%1\"").arg(schaalNr));
}

QStringList DigiLeesVerzoeken(bool winkeltotaal, const KassaInstellingen& inst, int schaalNr) {
    const QString rea = QStringLiteral("REA");
    // A store total needs the department register alone, whatever the other settings are.
    if (winkeltotaal)
        return {UnivDriverVerzoek(QStringLiteral("REV_DEP_DAY"), rea, schaalNr)};
    QStringList r{UnivDriverVerzoek(QStringLiteral("REV_ART_DAY"), rea, schaalNr)};
    // The two settings have opposite defaults in form but not in effect: when both are empty,
    // clerks and hours are both asked for.
    if (inst.DigiBediendeSm70 != u"NEE")
        r << UnivDriverVerzoek(QStringLiteral("REV_CLERK_DAY"), rea, schaalNr);
    if (inst.DigiSm70 != u"JA")
        r << UnivDriverVerzoek(QStringLiteral("REV_HOUR_DAY"), rea, schaalNr);
    return r;
}

QStringList DigiNulVerzoeken(const KassaInstellingen& inst, int schaalNr) {
    const QString del = QStringLiteral("DEL");
    // Clerks and hours follow the same conditions as in DigiLeesVerzoeken, so a register that the
    // settings keep out of the reading is not cleared either. Keep the two functions in step.
    QStringList r{UnivDriverVerzoek(QStringLiteral("REV_DEP_DAY"), del, schaalNr),
                  UnivDriverVerzoek(QStringLiteral("REV_ART_DAY"), del, schaalNr)};
    if (inst.DigiBediendeSm70 != u"NEE")
        r << UnivDriverVerzoek(QStringLiteral("REV_CLERK_DAY"), del, schaalNr);
    if (inst.DigiSm70 != u"JA")
        r << UnivDriverVerzoek(QStringLiteral("REV_HOUR_DAY"), del, schaalNr);
    return r;
}

DigiDrvLezing DigiDrvLeesSoort(bool winkeltotaal, const KassaInstellingen& inst) {
    // Tested first, so a store-total reading leaves the buffer alone even when the till is set to
    // use it.
    if (winkeltotaal)
        return DigiDrvLezing::Winkeltotalen;
    return inst.DigiRealTimeBuffer == u"JA" ? DigiDrvLezing::Realtime : DigiDrvLezing::Dagomzetten;
}

QString DigiDrvVerzoek(int machineNr, const QString& code) {
    // The conditional binds looser than ||, so both buffer codes, 0390 to read and 0790 to empty,
    // get "90" and the others "01".
    const QString veld = code == u"0390" || code == u"0790" ? QStringLiteral("90") : QStringLiteral("01");
    // The code is ended by a separator of its own: an empty first field.
    return DigiDrvRecord(machineNr, code, {{QString(), QString()}, {QStringLiteral("AE"), veld}});
}

QStringList DigiDrvLeesVerzoeken(DigiDrvLezing lezing, const KassaInstellingen& inst, int machineNr) {
    const bool sm70 = inst.DigiSm70 == u"JA";
    switch (lezing) {
    case DigiDrvLezing::Winkeltotalen:
        return {DigiDrvVerzoek(machineNr, sm70 ? QStringLiteral("0300") : QStringLiteral("0301"))};
    case DigiDrvLezing::Realtime:
        return {DigiDrvVerzoek(machineNr, QStringLiteral("0390"))};
    case DigiDrvLezing::Dagomzetten:
        // The day figures need several requests, which are put together below the switch.
        break;
    }
    QStringList r;
    // An SM70 asks for its store total along with the day figures, giving 0300, 0304, 0307, 0306;
    // other tills send only the last three.
    if (sm70)
        r << DigiDrvVerzoek(machineNr, QStringLiteral("0300"));
    for (const char* code : {"0304", "0307", "0306"})
        r << DigiDrvVerzoek(machineNr, QString::fromLatin1(code));
    return r;
}

QStringList DigiDrvNulVerzoeken(const KassaInstellingen& inst, int machineNr) {
    // The clearing codes mirror the reading codes with a 7 for the 3: 0304 is read, 0704 clears.
    // The store total is cleared on both kinds of till, under a different code.
    QStringList r{DigiDrvVerzoek(machineNr, inst.DigiSm70 == u"JA" ? QStringLiteral("0700") : QStringLiteral("0701"))};
    for (const char* code : {"0704", "0707", "0706"})
        r << DigiDrvVerzoek(machineNr, QString::fromLatin1(code));
    return r;
}

QStringList DigiDrvLeegVerzoeken(bool dagafsluiting, const KassaInstellingen& inst, int machineNr) {
    QStringList r;
    // The buffer is emptied after an interim reading too, but the store total of an SM70 is
    // cleared only at the end of the day.
    if (dagafsluiting && inst.DigiSm70 == u"JA")
        r << DigiDrvVerzoek(machineNr, QStringLiteral("0700"));
    r << DigiDrvVerzoek(machineNr, QStringLiteral("0790"));
    return r;
}

namespace {

// The older driver's answer and log of a run deleted, with the log lines.
DriverOpruiming omzetOpruiming(const QString& kassaMap, const char* antwoord, const char* log) {
    // Both files must go: an old log would end the wait at once, and an old answer would be taken
    // for this run's.
    return {QStringLiteral("Verwijderen oude omzet-tussenbestand"),
            {kassaMap + u'\\' + QString::fromLatin1(antwoord), kassaMap + u'\\' + QString::fromLatin1(log)},
            QStringLiteral("Oude omzet-tussenbestand is verwijderd")};
}

} // namespace

void DigiOudStappen(TImporterenOmzetgegevenskassaForm& f) {
    const QString k = f.BasisDirectory + QStringLiteral("\\kassa");
    // Read once, before the driver runs and the booking, so that reading and clearing address the
    // same scale.
    const int schaal = schaalNr(f);

    f.Communicatie->RuimOp(omzetOpruiming(k, "digid.dat", "digidlog.txt"));
    SchrijfStapBestand(f.BasisDirectory + QStringLiteral("\\Kassa\\digip.dat"),
            DigiLeesVerzoeken(f.WinkeltotaalModus, f.Instellingen, schaal));
    f.LogRegel(f.WinkeltotaalModus ? QStringLiteral("Ophalen winkeltotaal per dag")
                                   : QStringLiteral("Ophalen plu/bediende/uur-omzet per dag"));
    DriverAanroep lezen =
        univAanroep(f, k, QStringLiteral("-i digip.dat -o digid.dat -l digidlog.txt"), QStringLiteral("digidlog.txt"));
    lezen.succesMelding = QStringLiteral("Omzet is opgehaald");
    // A failed run books nothing and clears nothing.
    if (!f.VoerDriverUit(lezen))
        return;

    // The answers are booked (and committed) before the till is zeroed; the zeroing run leaves
    // digid.dat as it is.
    const bool antwoord = StapBestandBestaat(k + QStringLiteral("\\digid.dat"));
    // Whether there was an answer is settled before the booking and decides twice: what is booked
    // now, and whether the till may be cleared further on.
    if (antwoord)
        f.VerwerkKassaBestand(f.BasisDirectory + QStringLiteral("\\Kassa\\DigiD.dat"));
    else
        f.LogRegel(kGeenOmzetOud);
    // Interim and store-total readings end here with the till's registers untouched.
    if (!f.DagafsluitingModus)
        return;
    if (!antwoord) {
        f.LogRegel(kNietNulgesteld);
        return;
    }

    // The clearing run has an answer and log of its own, and its wait also needs the old log gone.
    f.Communicatie->RuimOp(omzetOpruiming(k, "digidz.dat", "digidzlog.txt"));
    // Overwrites the reading requests in the same file, which the first run no longer needs.
    SchrijfStapBestand(f.BasisDirectory + QStringLiteral("\\Kassa\\digip.dat"), DigiNulVerzoeken(f.Instellingen, schaal));
    f.LogRegel(QStringLiteral("Nulstellen Afd/Plu/Bediende/Uur-omzet per dag"));
    DriverAanroep nul = univAanroep(f, k, QStringLiteral("-i digip.dat -o digidz.dat -l digidzlog.txt"),
                                    QStringLiteral("digidzlog.txt"));
    nul.succesMelding = QStringLiteral("Afd/Plu/Bediende/Uur-omzet nulgesteld");
    // Has a text of its own because the turnover is already booked at this point, while the till
    // may still hold it.
    nul.afgebrokenMelding = QStringLiteral("NULSTELLEN-COMMUNICATIE AFGEBROKEN!!");
    f.ActiefColorBtn->setButtonColor(Qt::green);
    f.VoerDriverUit(nul);
}

void DigiNieuwStappen(TImporterenOmzetgegevenskassaForm& f) {
    const KassaInstellingen& inst = f.Instellingen;
    const int machine = f.MachineNummer;
    // Fixed once for the whole run; the requests, the log texts and the way of clearing all follow
    // from it.
    const DigiDrvLezing lezing = DigiDrvLeesSoort(f.WinkeltotaalModus, inst);
    const bool realtime = lezing == DigiDrvLezing::Realtime;
    // The day figures leave the switch by break, so the return below it closes each path through
    // the lambda.
    const auto [naam, succes] = [lezing]() -> std::pair<QString, QString> {
        switch (lezing) {
        case DigiDrvLezing::Winkeltotalen:
            return {QStringLiteral("Ophalen Winkel totalen"), QStringLiteral("Winkeltotalen zijn opgehaald")};
        case DigiDrvLezing::Realtime:
            return {QStringLiteral("Ophalen Realtime buffer totalen"), QStringLiteral("Realtime totalen zijn opgehaald")};
        case DigiDrvLezing::Dagomzetten:
            break;
        }
        return {QStringLiteral("Ophalen Plu/Bediende/Uur-omzet per dag"), QStringLiteral("Omzetten per dag zijn opgehaald")};
    }();
    if (!digiDrvRun(f, DigiDrvLeesVerzoeken(lezing, inst, machine), true, naam, 2000, 2500, succes))
        return;

    // A till read through its buffer is handled further down with other requests, and so gets no
    // confirmation question either.
    const bool nulstellen = f.DagafsluitingModus && !realtime;
    // The question is the last operand, so it appears only when clearing is due and the setting
    // asks for it.
    if (nulstellen && inst.DigiNulstelBevestiging == u"JA" &&
        !pel::ui::dialogs().question(QStringLiteral("Doorgaan met nulstellen?"), pel::ui::BoxIcon::Question)) {
        // Refusing ends more than the clearing: the answer is not copied or booked either, and the
        // reading counts as failed.
        f.CommunicatieGelukt = false;
        f.LogRegel(QStringLiteral("NULSTELLEN GEANNULEERD!!"));
        return;
    }

    const QString antwoord = KortPad(inst.DigiDriverPad + QStringLiteral("\\out\\receive.dat"));
    const bool geboekt = StapBestandBestaat(antwoord);
    if (geboekt) {
        // The copy comes before the booking and before the clearing run, which deletes
        // receive.dat.
        bewaarHistorie(f, antwoord);
        if (!f.WinkeltotaalModus) {
            f.Vertraging(5000);
            f.Communicatie->Status(QStringLiteral("verwerken ingelezen gegevens"));
            // Lets the window paint the new status before the booking keeps this thread busy.
            QCoreApplication::processEvents();
        }
        f.VerwerkKassaBestand(antwoord);
    } else {
        f.LogRegel(kGeenOmzetNieuw);
    }
    // A store-total reading clears nothing, whichever way the till is read.
    if (f.WinkeltotaalModus)
        return;

    if (nulstellen) {
        if (!geboekt) {
            f.LogRegel(kNietNulgesteld);
            return;
        }
        // The false selects the general cleanup texts, as this run fetches no turnover.
        digiDrvRun(f, DigiDrvNulVerzoeken(inst, machine), false, QStringLiteral("Nulstellen Plu/Bediende/Uur-omzet per dag"),
                   1000, 4000, QStringLiteral("Omzetten per dag zijn nulgesteld"));
        return;
    }
    // Applies to interim readings as well: receipts left in the buffer would be delivered again
    // next time and have to be recognised by their key.
    if (realtime) {
        if (!geboekt) {
            f.LogRegel(kNietLeeggemaakt);
            return;
        }
        // The same condition as in DigiDrvLeegVerzoeken. Here it only picks the log texts, so a
        // change there must be made here too, or the log would name the wrong registers.
        const bool winkeltotaal = f.DagafsluitingModus && inst.DigiSm70 == u"JA";
        digiDrvRun(f, DigiDrvLeegVerzoeken(f.DagafsluitingModus, inst, machine), false,
                   winkeltotaal ? QStringLiteral("Nulstellen Winkeltotaal en Realtimebuffer")
                                : QStringLiteral("Nulstellen Realtimebuffer"),
                   1000, 2000,
                   winkeltotaal ? QStringLiteral("Winkeltotaal en Realtimebuffer zijn nulgesteld")
                                : QStringLiteral("Realtimebuffer is nulgesteld"));
    }
}
