/*
 * Fills in descriptions of driver runs: what to delete first, what to start, what to wait for and
 * how to judge the result. Nothing is started or deleted here; the functions return values for
 * their caller to carry out. PluDriverAanroepen looks up the make and leaves the choice of runs to
 * that make's own function, while the three builders above it put together single runs for the
 * DIGI and TEC drivers.
 */
#include "export/pluaanroepen.h"

#include "core/hulpfuncties.h"
#include "export/kassamerken.h"
#include "export/uitwisseling.h"

DriverAanroep DigiOudAanroep(const QString& basis, const QString& parameters, const QString& logNaam) {
    DriverAanroep a;
    // The log is deleted, awaited and tested under one path. Without the deletion a log from an
    // earlier run would end the wait at once.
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
    // Path and name are joined as they are, so an entry must bring its own leading backslash.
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
    const KassaMerk* m = ZoekKassaMerk(merk, inst.NieuweDigiDriver());
    // The test for an unknown make comes first, because the second test reads through the pointer.
    if (!m || !m->PluAanroepen)
        return {};
    return m->PluAanroepen(kassa, inst, basis);
}
