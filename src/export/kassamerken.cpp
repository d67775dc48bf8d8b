/*
 * Holds the constant rows that describe the makes of till, and the lookup that finds one. A row
 * joins the make's letter and codes with two steps of a PLU export: SchrijfPlu writes the files
 * from the export's context, and PluAanroepen describes the driver runs that send them, as data
 * that is not run here. ZoekKassaMerk picks a row by letter and, where two rows share one, by the
 * DIGI driver setting. All rows stand in one list, which KassaMerkRegistratie can extend for as
 * long as its object lives.
 */
#include "export/kassamerken.h"

#include "export/digiplu.h"
#include "export/exportbediendegegevens.h"
#include "export/exportklantgegevens.h"
#include "export/mettlerzenden.h"
#include "export/plubestanden.h"
#include "export/uitwisseling.h"

#include <algorithm>

namespace {

const QString kVerstuurd = QStringLiteral("Plu-mutaties naar de kassa verstuurd");

using Aanroepen = QList<DriverAanroep>;
using K = const KassaDriverGegevens&;
using I = const DriverInstellingen&;
using B = const QString&;

// The base of the PLU runs for both Tec and Macchi; the Macchi row undoes the delay and its status
// afterwards, so a change here reaches both.
DriverAanroep tecPluAanroep(int functie, const QString& bestand, int schaalNr, int machineNr) {
    DriverAanroep a = TecAanroep(machineNr, functie, bestand, NulPatroon(QStringLiteral("00"), double(schaalNr)));
    a.vertraagNaTitel = 1000;
    a.statusNaVertraagNaTitel = QStringLiteral("Controle op communicatie");
    a.succesMelding = kVerstuurd;
    return a;
}

// True for "1500" and "-5"; false for an empty text, "12a", "+5" and a number beyond 64 bits. The
// plus sign needs its own test because toLongLong accepts it.
bool isHeelGetal(const QString& tekst) {
    bool goed = false;
    tekst.toLongLong(&goed);
    return goed && !tekst.startsWith(QLatin1Char('+'));
}

DigiKassa digiKassa(const PluExportKassa& e) {
    return {e.kassa.Afdeling, e.kassa.MachineNr};
}

PluKassa pluKassa(const PluExportKassa& e) {
    return {e.kassa.Afdeling};
}

// A static inside the function is built at the first call, so a registration made during static
// initialisation in another source file finds the list ready. The built-in rows it points to are
// statics too, so their addresses stay valid.
QList<const KassaMerk*>& rijen() {
    using namespace kassamerk;
    static QList<const KassaMerk*> r{&DigiOud(), &Mx100(),  &Tec(),    &Bizerba(), &Weda(),
                                     &Mettler(), &Maxima(), &Macchi(), &Cas(),     &DigiNieuw()};
    return r;
}

} // namespace

namespace kassamerk {

// The D row for the older driver. DigiNieuw has the same letter, and ZoekKassaMerk tells them
// apart by Driver alone.
const KassaMerk& DigiOud() {
    static const KassaMerk m{
        .Letter = QStringLiteral("D"),
        .Naam = QStringLiteral("Digi"),
        .Knop = "DigiRadioButton",
        .Driver = MerkDriver::OudeDigi,
        .Codes = {.laag = "1", .hoog = "2", .nul = "3", .gewicht = "0", .stuks = "1", .kleineJ = true},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                return e.digiBestanden.SchrijfOud(e.basisDirectory + QStringLiteral("\\Kassa\\") + e.bestandsnaam,
                                                  e.mutaties, digiKassa(e), e.groepen, e.digiInstellingen);
            },
        .PluAanroepen = [](K, I, B basis) -> Aanroepen {
            DriverAanroep a = DigiOudAanroep(basis, QStringLiteral("-i digiu.dat -l digiulog.txt"),
                                             QStringLiteral("digiulog.txt"));
            a.opruimMelding = QStringLiteral("Verwijderen oude digi-logbestand");
            a.opruimKlaarMelding = QStringLiteral("Oude digi-logbestand is verwijderd");
            a.succesMelding = kVerstuurd;
            return {a};
        },
        .KlantStap = KlantStapDigiOud,
    };
    return m;
}

// The codes are texts, so the leading zero of "01" stays; DigiOud has "1" for the same entry. A
// code therefore has to be taken from the row and not rebuilt from a number.
const KassaMerk& DigiNieuw() {
    static const KassaMerk m{
        .Letter = QStringLiteral("D"),
        .Naam = QStringLiteral("Digi"),
        .Knop = nullptr, // the button is the older driver's row
        .Driver = MerkDriver::NieuweDigi,
        .Codes = {.laag = "01", .hoog = "02", .nul = "03", .gewicht = "0", .stuks = "1", .kleineJ = true,
                  .framing = QChar(0x1F)},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                // Writes under DigiDriverPad, the same setting the driver call below gets, so file
                // and driver stay together when the folder changes.
                return e.digiBestanden.SchrijfNieuw(e.instellingen.DigiDriverPad, e.mutaties, digiKassa(e),
                                                    e.digiInstellingen);
            },
        .PluAanroepen = [](K, I inst, B) -> Aanroepen {
            // The unit log too: only an answer of this run may be judged.
            DriverAanroep a = DigiDrvAanroep(inst.DigiDriverPad, QStringLiteral("\\out\\unitlog.csv"),
                                             {QStringLiteral("\\out\\receive.dat"), QStringLiteral("\\out\\commlog.csv"),
                                              QStringLiteral("\\out\\unitlog.csv")});
            a.succesMelding = kVerstuurd;
            return {a};
        },
        .KlantStap = KlantStapDigiNieuw,
    };
    return m;
}

const KassaMerk& Mx100() {
    static const KassaMerk m{
        .Letter = QStringLiteral("B"),
        .Naam = QStringLiteral("Berkel"),
        .Knop = "BerkelRadioButton",
        .Codes = {.laag = "1", .hoog = "2", .nul = "3", .gewicht = "0", .stuks = "1", .kleineJ = true,
                  .framing = QChar('"')},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                return SchrijfMx100Plu(QStringLiteral("C:\\MX100\\"), e.mutaties, e.aanvArt, pluKassa(e));
            },
        .PluAanroepen = [](K, I, B) -> Aanroepen {
            DriverAanroep a;
            // This run differs from Mx100GegevensAanroep: it clears summary.log, not status.log,
            // and sets no file to wait for, no test and no success text. After the delay it relies
            // on the MX100 title.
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
        },
        .KlantStap = KlantStapMx100,
        .Bediendes = BediendeExportMx100(),
        .Lichtkranten = LichtkrantExportMx100(),
    };
    return m;
}

const KassaMerk& Tec() {
    static const KassaMerk m{
        .Letter = QStringLiteral("T"),
        .Naam = QStringLiteral("Tec"),
        .Knop = "TecRadioButton",
        .Codes = {.laag = "01", .hoog = "02", .nul = "03", .gewicht = "00", .stuks = "01", .negatief = "03",
                  .framing = QChar(',')},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                // One call writes both the PLU file and the ingredients file, which the two driver
                // calls below send.
                return SchrijfTecPlu(QStringLiteral("C:\\TEC\\PLUTEC"), QStringLiteral("C:\\TEC\\INGTEC"), e.mutaties,
                                     pluKassa(e));
            },
        .PluAanroepen = [](K kassa, I, B) -> Aanroepen {
            DriverAanroep plu = tecPluAanroep(98, QStringLiteral("C:\\TEC\\PLUTEC"), kassa.SchaalNr, kassa.MachineNr);
            DriverAanroep ingredienten =
                tecPluAanroep(93, QStringLiteral("C:\\TEC\\INGTEC"), kassa.SchaalNr, kassa.MachineNr);
            ingredienten.vertraagVooraf = 1000;
            ingredienten.statusNaVertraagVooraf = QStringLiteral("Controle op communicatie");
            ingredienten.succesMelding = QStringLiteral("Ingredienten naar de kassa verstuurd");
            return {plu, ingredienten};
        },
        .KlantStap = KlantStapTec,
    };
    return m;
}

// The row leaves the steps for customers, clerks and LED texts unset; code that uses them has to
// allow for that.
const KassaMerk& Bizerba() {
    static const KassaMerk m{
        .Letter = QStringLiteral("Z"),
        .Naam = QStringLiteral("Bizerba"),
        .Knop = "BizerbaRadioButton",
        .Codes = {.laag = "1", .hoog = "2", .nul = "3", .gewicht = "0", .stuks = "1", .negatief = "2"},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                return SchrijfBizerbaPlu(QStringLiteral("C:\\BIZERBA\\PLU.TXT"), e.mutaties, pluKassa(e), &e.nietHeel);
            },
        .PluAanroepen = [](K, I, B) -> Aanroepen {
            // Waits until the batch file has ended, so the next till's PLU.TXT never replaces the
            // file it is still sending.
            DriverAanroep a;
            a.programma = QStringLiteral("C:\\BIZERBA\\SEND.BAT");
            a.werkmap = QStringLiteral("C:\\BIZERBA");
            a.toonIndicator = false;
            a.wacht = DriverWacht::ProgrammaKlaar;
            return {a};
        },
    };
    return m;
}

const KassaMerk& Weda() {
    static const KassaMerk m{
        .Letter = QStringLiteral("W"),
        .Naam = QStringLiteral("Weda"),
        .Knop = "WedaRadioButton",
        .Codes = {.laag = "01", .hoog = "02", .nul = "03", .gewicht = "0", .stuks = "1", .negatief = "3",
                  .kleineJ = true, .framing = QChar(0x1B)},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                return SchrijfWedaPlu(QStringLiteral("C:\\Weda\\mut.txt"), e.mutaties, e.aanvArt, e.kassaGroepen);
            },
        .PluAanroepen = [](K, I, B) -> Aanroepen {
            DriverAanroep a;
            a.opruimMelding = QStringLiteral("Verwijderen oude weda-logbestand");
            a.opruimKlaarMelding = QStringLiteral("Oude weda-logbestand is verwijderd");
            // error.txt is deleted, waited for and then judged. Without the deletion the file of
            // an earlier till would end the wait and be taken for this till's result.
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
        },
    };
    return m;
}

const KassaMerk& Mettler() {
    static const KassaMerk m{
        .Letter = QStringLiteral("M"),
        .Naam = QStringLiteral("Mettler"),
        .Knop = "MettlerRadioButton",
        .Codes = {.laag = "0", .hoog = "1", .nul = "2", .gewicht = "0000", .stuks = "0001",
                  .eenheidMetPreset = true},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                return SchrijfMettlerPlu(QStringLiteral("C:\\Mettler\\plu.txt"), e.mutaties, e.aanvArt, pluKassa(e),
                                         &e.nietHeel);
            },
        .PluAanroepen = [](K, I inst, B) -> Aanroepen {
            // The assignments below override what MettlerAanroep filled in, so they have to stay
            // after this call.
            DriverAanroep a =
                MettlerAanroep(inst.MettlerDriverPad, QStringLiteral("plu.txt"), QStringLiteral("foutplu.txt"));
            a.opruimMelding = QStringLiteral("Verwijderen oude Mettler-logbestand");
            a.opruimKlaarMelding = QStringLiteral("Oude Mettler-logbestand is verwijderd");
            a.toonIndicator = true;
            a.eindeCommunicatie = false;
            a.succesMelding = kVerstuurd;
            a.afgebrokenMelding = kCommunicatieAfgebroken;
            return {a};
        },
        .Bediendes = BediendeExportMettler(),
        .Lichtkranten = LichtkrantExportMettler(),
        .DelArtViaBibliotheek = true,
        .OrdersViaBibliotheek = true,
    };
    return m;
}

const KassaMerk& Maxima() {
    static const KassaMerk m{
        .Letter = QStringLiteral("N"),
        .Naam = QStringLiteral("Dina"),
        .Knop = "DinaRadioButton",
        .Codes = {.laag = "1", .hoog = "2", .nul = "0", .gewicht = "1", .stuks = "2", .negatief = "3"},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                return SchrijfMaximaPlu(QStringLiteral("C:\\Maxima\\plu.txt"), e.mutaties, e.aanvArt, pluKassa(e));
            },
        .PluAanroepen = [](K kassa, I inst, B) -> Aanroepen {
            DriverAanroep a;
            const QString aantal = inst.AantalPlus.trimmed();
            // The call is still returned, with fout filled: "abc" gives "Ongeldige waarde 'abc'"
            // and the name of the setting. UpdateKassas of the master-data windows puts its file
            // errors in the same field, to have them reported as a failed run.
            if (!isHeelGetal(aantal))
                a.fout = QStringLiteral("Ongeldige waarde '%1' voor [MAXIMA] AANTALPLUS in Kassa.ini").arg(aantal);
            a.opruimMelding = QStringLiteral("Verwijderen oude Dina Maxima-logbestand");
            a.opruimKlaarMelding = QStringLiteral("Oude Dina Maxima-logbestand is verwijderd");
            // The same file is the sign that the program is ready and the source of the result, so
            // an old one must be gone before the start.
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
        },
        .DelArtViaBibliotheek = true,
    };
    return m;
}

const KassaMerk& Macchi() {
    static const KassaMerk m{
        .Letter = QStringLiteral("I"),
        .Naam = QStringLiteral("Macchi"),
        .Knop = "MacchiRadioButton",
        .Codes = {},
        // The Macchi run sends the TEC PLU file: one of its own, with this till's department, never
        // what an earlier till or export left there.
        .SchrijfPlu =
            [](PluExportKassa& e) {
                // With no PLU for this till the && stops before the write and gives false, so a
                // PLUTEC already there stays as it is.
                return HeeftPluVoorKassa(e.mutaties) &&
                       SchrijfTecPlu(QStringLiteral("C:\\TEC\\PLUTEC"), QString(), e.mutaties, pluKassa(e));
            },
        .PluAanroepen = [](K kassa, I inst, B) -> Aanroepen {
            // Scale number 1 is fixed here, where Tec passes the till's own SchaalNr.
            DriverAanroep a = tecPluAanroep(98, QStringLiteral("C:\\TEC\\PLUTEC"), 1, kassa.MachineNr);
            a.macchiProbe = true;
            a.macchiAdres = inst.MacchiAdres;
            a.opruimMelding = QStringLiteral("Verwijderen oude MACCHI-logbestand");
            // The Macchi log too: it is read without a wait, so an old one must not pass for an answer.
            a.oudeBestanden = {kTecResultaat, kMacchiLog};
            a.vertraagNaTitel = 0;
            a.statusNaVertraagNaTitel.clear();
            // Set after the base call, so the answer is judged from the Macchi log, whatever file
            // that call had named.
            a.resultaatBestand = kMacchiLog;
            return {a};
        },
    };
    return m;
}

// PluAanroepen is empty, so it must be tested before it is called. SchrijfPlu writes nothing and
// only says whether there are changes for this till.
const KassaMerk& Cas() {
    static const KassaMerk m{
        .Letter = QStringLiteral("C"),
        .Naam = QStringLiteral("CAS"),
        .Knop = "CasRadioButton",
        .Codes = {},
        // No file and nothing to run.
        .SchrijfPlu = [](PluExportKassa& e) { return HeeftPluVoorKassa(e.mutaties); },
        .PluAanroepen = {},
    };
    return m;
}

} // namespace kassamerk

// Gives the live list, not a copy: a row registered later shows up in it, and a loop over it must
// not register or remove rows.
const QList<const KassaMerk*>& KassaMerken() {
    return rijen();
}

// For " d " with nieuweDigiDriver true the letter becomes "D"; DigiOud is passed over, as its
// Driver is not NieuweDigi, and DigiNieuw is returned. With false it is DigiOud. A Driver of Elke
// matches either way.
const KassaMerk* ZoekKassaMerk(QStringView letter, bool nieuweDigiDriver) {
    const QString l = letter.trimmed().toString().toUpper();
    if (l.isEmpty())
        return nullptr;
    // The first match wins, so an appended row with a built-in letter is found only where the
    // built-in one fails the driver test.
    for (const KassaMerk* m : rijen()) {
        if (m->Letter != l)
            continue;
        if (m->Driver == MerkDriver::Elke || (m->Driver == MerkDriver::NieuweDigi) == nieuweDigiDriver)
            return m;
    }
    return nullptr;
}

// Keeps just the address, so the row has to outlive this object.
KassaMerkRegistratie::KassaMerkRegistratie(const KassaMerk& merk) : merk_(&merk) {
    rijen().append(merk_);
}

// removeOne takes out one entry, so a row registered twice stays in the list until the second
// object goes. For a static registration the list still exists here, since it was completed during
// the constructor and statics are destroyed in reverse order.
KassaMerkRegistratie::~KassaMerkRegistratie() {
    rijen().removeOne(merk_);
}
