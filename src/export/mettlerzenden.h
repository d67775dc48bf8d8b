#pragma once
// The Mettler Toledo master-data files and their TransLR run: record 218 of a VAT code, record 204
// of a department or clerk (number and name), the field check that keeps a row from being sent
// shifted, and the run of "C:\Mettler\TransLR.exe" on a file of "C:\Mettler" that the PLU export
// and the senders of the maintenance and export windows share.
#include "export/driveraanroep.h"

#include <QString>

// Record 218: "0002180000000000", the code ("00") and the percentage times 100 ("0000", rounded
// half away from zero on its decimal value: 12,5 gives 1250, 5,555 gives 0556).
QString MettlerBtwRecord(qint64 kode, double percentage);
// Record 204: "0002040000000000", the number ("000") and the name in 20 columns (cut or padded).
QString MettlerNaamRecord(qint64 nummer, const QString& naam);

// Whether the value fills its zero pattern exactly: a value with more digits, or a negative one
// that its sign lengthens, would shift the record's later fields.
bool PastInNulPatroon(QLatin1StringView patroon, qint64 waarde);
// Record 218's fields fit: a code of 0 to 99 and a percentage under 100 (0 to 99,99).
bool MettlerBtwPast(qint64 kode, double percentage);
// Record 204's number fits: 0 to 999.
bool MettlerNaamPast(qint64 nummer);

// The run of TransLR on "C:\Mettler\" + bestand, its errors into "C:\Mettler\" + foutBestand: the
// old "TransLR.log" in driverPad ([METTLER] DRIVERPAD) deleted, the wait for the new one and for
// the windows titled "C:\Mettler\TransLR...", 1000 ms, "controleren communicatie" and the log
// check ending in "einde communicatie". No log lines and no indicator: the caller adds what its
// window logs and shows.
DriverAanroep MettlerAanroep(const QString& driverPad, const QString& bestand, const QString& foutBestand);
