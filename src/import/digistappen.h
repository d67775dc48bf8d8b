#pragma once
// The reading steps of DIGI tills, the make table's two entries for the letter "D".
//
// Older driver (UNIV_DRIVER_IND in BasisDirectory + "\kassa"): the read requests go into digip.dat,
// the driver answers in digid.dat and logs in digidlog.txt; in an end-of-day reading the delete
// requests follow in a second run (digidz.dat, digidzlog.txt).
// Newer driver (digidrv in [DIGI] DRIVERPAD): the requests go into in\send.dat, in\start.dat starts
// the driver's work, which it removes when done; the status is out\commlog.csv, the answers
// out\receive.dat, copied into historie before they are booked. An end-of-day reading zeroes the
// day reports in a second run; a till read in realtime mode has its transaction buffer emptied.
//
// A till is zeroed (or its buffer emptied) only after its answers were booked and committed: a
// till whose answers are missing or could not be booked keeps its turnover.
#include "export/driveraanroep.h"

#include <QString>
#include <QStringList>

struct KassaInstellingen;
class TImporterenOmzetgegevenskassaForm;

// Older driver: one request line (the keyword padded with "*" to 15, "REA" or "DEL", "**" and the
// scale number in double quotes).
QString UnivDriverVerzoek(const QString& sleutelwoord, const QString& operatie, int schaalNr);
// One run of the older driver in its folder k (BasisDirectory + "\kassa") with the parameters,
// awaiting the log file it names; no result test yet.
DriverAanroep UnivDriverAanroep(const QString& k, const QString& parameters, const QString& log);
// The read requests of a reading, and the delete requests of the zeroing run.
QStringList DigiLeesVerzoeken(bool winkeltotaal, const KassaInstellingen& inst, int schaalNr);
QStringList DigiNulVerzoeken(const KassaInstellingen& inst, int schaalNr);

// Newer driver: what a reading asks for.
enum class DigiDrvLezing { Winkeltotalen, Dagomzetten, Realtime };
DigiDrvLezing DigiDrvLeesSoort(bool winkeltotaal, const KassaInstellingen& inst);
// One request line: the machine number (at least two digits), the code, the unit separator,
// "AE01" ("AE90" for the realtime buffer's 0390 and 0790) and the unit separator.
QString DigiDrvVerzoek(int machineNr, const QString& code);
QStringList DigiDrvLeesVerzoeken(DigiDrvLezing lezing, const KassaInstellingen& inst, int machineNr);
QStringList DigiDrvNulVerzoeken(const KassaInstellingen& inst, int machineNr);
// Emptying the realtime buffer, after an interim or end-of-day reading.
QStringList DigiDrvLeegVerzoeken(bool dagafsluiting, const KassaInstellingen& inst, int machineNr);

// The steps for the till in hand of the window's run.
void DigiOudStappen(TImporterenOmzetgegevenskassaForm& f);
void DigiNieuwStappen(TImporterenOmzetgegevenskassaForm& f);
