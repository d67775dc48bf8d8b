#include "export/pluaanroepen.h"

#include "core/hulpfuncties.h"
#include "export/mettlerzenden.h"
#include "export/uitwisseling.h"

namespace {

const QString kVerstuurd = QStringLiteral("Plu-mutaties naar de kassa verstuurd");

DriverAanroep tecAanroep(int functie, const QString& bestand, int schaalNr, int machineNr) {
    DriverAanroep a = TecAanroep(machineNr, functie, bestand, NulPatroon(QStringLiteral("00"), double(schaalNr)));
    a.vertraagNaTitel = 1000;
    a.statusNaVertraagNaTitel = QStringLiteral("Controle op communicatie");
    a.succesMelding = kVerstuurd;
    return a;
}

bool isHeelGetal(const QString& tekst) {
    bool goed = false;
    tekst.toLongLong(&goed);
    return goed && !tekst.startsWith(QLatin1Char('+'));
}

} // namespace

DriverAanroep DigiOudAanroep(const QString& basis, const QString& parameters, const QString& logNaam) {
    DriverAanroep a;
    a.oudeBestanden = {basis + QStringLiteral("\\kassa\\") + logNaam};
    a.programma = basis + QStringLiteral("\\kassa\\UNIV_DRIVER_IND");
    a.werkmap = basis + QStringLiteral("\\kassa");
    a.parameters = parameters;
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = a.oudeBestanden.first();
    a.titel = QStringLiteral("DIGI");
    a.toets = DriverToets::TekstOp;
    a.resultaatBestand = a.wachtBestand;
    a.tekst = QStringLiteral("SOK");
    return a;
}

DriverAanroep DigiDrvAanroep(const QString& pad, const QString& resultaat, const QStringList& oudeBestanden) {
    DriverAanroep a;
    a.opruimMelding = QStringLiteral("Verwijderen vorige statusbestand");
    a.opruimKlaarMelding = QStringLiteral("vorige statusbestand is verwijderd");
    for (const QString& oud : oudeBestanden)
        a.oudeBestanden << KortPad(pad + oud);
    a.programma = pad + QStringLiteral("\\digidrv");
    a.werkmap = pad;
    a.wacht = DriverWacht::StartBestandWeg;
    a.wachtBestand = KortPad(pad + QStringLiteral("\\in\\start.dat"));
    a.titel = QStringLiteral("DIGI-Driver");
    a.toets = DriverToets::CommLog;
    a.resultaatBestand = pad + resultaat;
    return a;
}

DriverAanroep TecAanroep(int machineNr, int functie, const QString& bestand, const QString& laatsteVeld) {
    DriverAanroep a;
    a.opruimMelding = QStringLiteral("Verwijderen oude TEC-logbestand");
    a.opruimKlaarMelding = QStringLiteral("Oude TEC-logbestand is verwijderd");
    a.oudeBestanden = {kTecResultaat};
    a.programma = kTecProgramma;
    a.werkmap = kTecWerkmap;
    a.parameters = TecOpdracht(machineNr, functie, bestand, laatsteVeld);
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = kTecResultaat;
    a.titel = QStringLiteral("DCombe32cmd");
    a.toets = DriverToets::TekstOp;
    a.resultaatBestand = kTecResultaat;
    a.regel = 1;
    a.kolom = 65;
    a.tekst = QStringLiteral("0000");
    return a;
}

QList<DriverAanroep> PluDriverAanroepen(const QString& merk, const KassaDriverGegevens& kassa,
                                         const DriverInstellingen& inst, const QString& basis) {
    DriverAanroep a;
    if (merk == QLatin1String("D") && !inst.NieuweDigiDriver()) {
        a = DigiOudAanroep(basis, QStringLiteral("-i digiu.dat -l digiulog.txt"), QStringLiteral("digiulog.txt"));
        a.opruimMelding = QStringLiteral("Verwijderen oude digi-logbestand");
        a.opruimKlaarMelding = QStringLiteral("Oude digi-logbestand is verwijderd");
        a.succesMelding = kVerstuurd;
        return {a};
    }
    if (merk == QLatin1String("D")) {
        // The unit log too: only an answer of this run may be judged.
        a = DigiDrvAanroep(inst.DigiDriverPad, QStringLiteral("\\out\\unitlog.csv"),
                           {QStringLiteral("\\out\\receive.dat"), QStringLiteral("\\out\\commlog.csv"),
                            QStringLiteral("\\out\\unitlog.csv")});
        a.succesMelding = kVerstuurd;
        return {a};
    }
    if (merk == QLatin1String("B")) {
        a.opruimMelding = QStringLiteral("Verwijderen oude Berkel-logbestand");
        a.opruimKlaarMelding = QStringLiteral("Oude Berkel-logbestand is verwijderd");
        a.oudeBestanden = {QStringLiteral("C:\\MX100\\summary.log")};
        a.programma = QStringLiteral("C:\\MX100\\rt_comms");
        a.werkmap = QStringLiteral("C:\\MX100");
        a.toonIndicator = false;
        a.vertraagVoorTitel = 2000;
        a.statusNaVertraagVoorTitel = QStringLiteral("controleren communicatie");
        a.titel = QStringLiteral("MX100");
        a.titelBezigStatus = QStringLiteral("MX100 is nog bezig!");
        a.statusNaTitel = QStringLiteral("Communicatie controleren");
        return {a};
    }
    if (merk == QLatin1String("Z")) {
        // Waits until the batch file has ended, so the next till's PLU.TXT never replaces the
        // file it is still sending.
        a.programma = QStringLiteral("C:\\BIZERBA\\SEND.BAT");
        a.werkmap = QStringLiteral("C:\\BIZERBA");
        a.toonIndicator = false;
        a.wacht = DriverWacht::ProgrammaKlaar;
        return {a};
    }
    if (merk == QLatin1String("W")) {
        a.opruimMelding = QStringLiteral("Verwijderen oude weda-logbestand");
        a.opruimKlaarMelding = QStringLiteral("Oude weda-logbestand is verwijderd");
        a.oudeBestanden = {QStringLiteral("C:\\Weda\\error.txt")};
        a.programma = QStringLiteral("C:\\Weda\\RMS");
        a.werkmap = QStringLiteral("C:\\Weda");
        a.wacht = DriverWacht::BestandBestaat;
        a.wachtBestand = QStringLiteral("C:\\Weda\\error.txt");
        a.titel = QStringLiteral("RMS");
        a.toets = DriverToets::WedaFout;
        a.resultaatBestand = a.wachtBestand;
        a.succesMelding = kVerstuurd;
        return {a};
    }
    if (merk == QLatin1String("T")) {
        DriverAanroep plu = tecAanroep(98, QStringLiteral("C:\\TEC\\PLUTEC"), kassa.SchaalNr, kassa.MachineNr);
        DriverAanroep ingredienten =
            tecAanroep(93, QStringLiteral("C:\\TEC\\INGTEC"), kassa.SchaalNr, kassa.MachineNr);
        ingredienten.vertraagVooraf = 1000;
        ingredienten.statusNaVertraagVooraf = QStringLiteral("Controle op communicatie");
        ingredienten.succesMelding = QStringLiteral("Ingredienten naar de kassa verstuurd");
        return {plu, ingredienten};
    }
    if (merk == QLatin1String("N")) {
        const QString aantal = inst.AantalPlus.trimmed();
        if (!isHeelGetal(aantal))
            a.fout = QStringLiteral("Ongeldige waarde '%1' voor [MAXIMA] AANTALPLUS in Kassa.ini").arg(aantal);
        a.opruimMelding = QStringLiteral("Verwijderen oude Dina Maxima-logbestand");
        a.opruimKlaarMelding = QStringLiteral("Oude Dina Maxima-logbestand is verwijderd");
        a.oudeBestanden = {QStringLiteral("C:\\Maxima\\ordenes.err")};
        a.programma = QStringLiteral("C:\\Maxima\\WMPLW.exe");
        a.werkmap = QStringLiteral("C:\\Maxima");
        a.parameters = MaximaOpdracht(kassa.Afdeling, aantal, QStringLiteral("plu.txt"));
        a.wacht = DriverWacht::BestandBestaat;
        a.wachtBestand = QStringLiteral("C:\\Maxima\\ordenes.err");
        a.titel = QStringLiteral("WMPLW");
        a.toets = DriverToets::TekstNietOp;
        a.resultaatBestand = a.wachtBestand;
        a.tekst = QStringLiteral("WMPLW");
        a.succesMelding = kVerstuurd;
        return {a};
    }
    if (merk == QLatin1String("M")) {
        DriverAanroep m = MettlerAanroep(inst.MettlerDriverPad, QStringLiteral("plu.txt"), QStringLiteral("foutplu.txt"));
        m.opruimMelding = QStringLiteral("Verwijderen oude Mettler-logbestand");
        m.opruimKlaarMelding = QStringLiteral("Oude Mettler-logbestand is verwijderd");
        m.toonIndicator = true;
        m.eindeCommunicatie = false;
        m.succesMelding = kVerstuurd;
        m.afgebrokenMelding = kCommunicatieAfgebroken;
        return {m};
    }
    if (merk == QLatin1String("I")) {
        DriverAanroep m = tecAanroep(98, QStringLiteral("C:\\TEC\\PLUTEC"), 1, kassa.MachineNr);
        m.macchiProbe = true;
        m.macchiAdres = inst.MacchiAdres;
        m.opruimMelding = QStringLiteral("Verwijderen oude MACCHI-logbestand");
        // The Macchi log too: it is read without a wait, so an old one must not pass for an answer.
        m.oudeBestanden = {kTecResultaat, kMacchiLog};
        m.vertraagNaTitel = 0;
        m.statusNaVertraagNaTitel.clear();
        m.resultaatBestand = kMacchiLog;
        return {m};
    }
    return {};
}
