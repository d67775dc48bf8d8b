/*
 * Builds fixed-width records for TransLR as strings and describes the driver run that sends a file
 * of them. The record builders make no range check of their own, so a caller asks MettlerBtwPast
 * or MettlerNaamPast about the same values first. MettlerAanroep only fills in a DriverAanroep;
 * starting it is left to the caller.
 */
#include "export/mettlerzenden.h"

#include "core/hulpfuncties.h"
#include "export/kassamerken.h"
#include "export/uitwisseling.h"

QString MettlerBtwRecord(qint64 kode, double percentage) {
    return MettlerRecord(218, QStringLiteral("0000000000") + NulPatroon(QLatin1StringView("00"), double(kode)) +
                                  Centen(QLatin1StringView("0000"), percentage));
}

QString MettlerNaamRecord(qint64 nummer, const QString& naam) {
    return MettlerRecord(204, QStringLiteral("0000000000") + NulPatroon(QLatin1StringView("000"), double(nummer)) +
                                  VasteTekst(RecordTekst(kassamerk::Mettler(), naam), 20));
}

// The pattern sets a minimum width, so comparing lengths is enough: with "00", 7 becomes "07" and
// passes, while 100 stays three characters and fails.
bool PastInNulPatroon(QLatin1StringView patroon, qint64 waarde) {
    return NulPatroon(patroon, pel::text::Decimal::fromUnits(waarde, 0)).size() == patroon.size();
}

// The percentage is judged after rounding: 99,996 gives "10000", five characters, and is refused
// although it is under 100.
bool MettlerBtwPast(qint64 kode, double percentage) {
    const QString centen = Centen(QLatin1StringView("0000"), percentage);
    return PastInNulPatroon(QLatin1StringView("00"), kode) && centen.size() == 4 && !centen.startsWith(u'-');
}

bool MettlerNaamPast(qint64 nummer) {
    return PastInNulPatroon(QLatin1StringView("000"), nummer);
}

DriverAanroep MettlerAanroep(const QString& driverPad, const QString& bestand, const QString& foutBestand) {
    const QString log = KortPad(driverPad + QStringLiteral("\\TransLR.log"));
    DriverAanroep a;
    // The wait below ends when this file exists, so a log left by an earlier run has to go first;
    // otherwise its old result would be read.
    a.oudeBestanden = {log};
    a.programma = QStringLiteral("C:\\Mettler\\TransLR.exe");
    a.werkmap = QStringLiteral("C:\\Mettler");
    a.parameters = QStringLiteral("-iC:\\Mettler\\") + bestand + QStringLiteral(" -oC:\\Mettler\\") + foutBestand;
    a.toonIndicator = false;
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = log;
    a.titel = QStringLiteral("C:\\Mettler\\TransLR");
    a.vertraagNaTitel = 1000;
    a.statusNaVertraagNaTitel = QStringLiteral("controleren communicatie");
    a.toets = DriverToets::MettlerLog;
    a.resultaatBestand = log;
    a.eindeCommunicatie = true;
    a.succesMelding.clear();
    a.afgebrokenMelding.clear();
    return a;
}
