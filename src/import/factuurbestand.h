#pragma once
// The answer files of the invoice run booked as orders: the older DIGI driver's answer to the
// "REV_FAKT_DAY" request (DigiF.dat, fixed columns) and the MX100 transactions file
// (I_ascii.dat, records 59 and 61). Every invoice receipt becomes one row of KasOrdHf.db and its
// article lines rows of KasOrdRg.db, numbered on from LaatsteOrderNummer of the current company,
// the counter that the readings' orders raise too.
//
// One answer file is booked whole or not at all: its orders and the raised counter go in one
// grouped transaction, so a line that cannot be read leaves the order tables and the counter as
// they were, and no order number is handed out twice.
#include "import/kassabestand.h"
#include "import/kassabonnen.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Books one answer file (Windows or host path) for the till in hand: v.Merk gives the make, and
// its reading's FactuurBoeking the layout ("D" with [DIGI] NIEUWEDRIVER of v.Instellingen not
// "JA": the DIGI layout; "B": the MX100 layout; anything else books nothing). Writes through v.KasOrdHfTable and v.KasOrdRgTable
// (opened when closed and then closed again) and the company row of v.BedrijfNummer in
// *v.BedrijfsTabel (left open or closed, and on its row, as it was found). A file that cannot be
// read to its end throws KassaBestandFout naming the file and the line; nothing of it is booked.
void LeesFactuurBestand(KassaVerwerking& v, const QString& bestand);

// A line of an answer file with its number in the file.
struct FactuurRegel {
    int nummer;
    QString tekst;
};
// The orders of the DIGI and the MX100 layout, numbered on from teller (the rows of the makes'
// readings point here).
void BoekDigiFacturen(KassaVerwerking& v, const QList<FactuurRegel>& regels, qint64& teller);
void BoekMx100Facturen(KassaVerwerking& v, const QList<FactuurRegel>& regels, qint64& teller);

// The files of the order tables and the company list, as one booking writes them.
QStringList FactuurBoekingsBestanden(const KassaVerwerking& v);

// The line layouts, read apart from the booking (the fuzz target's form).
struct DigiFactuurKop {
    QString sleutel; // columns 8 to 15: receipt and scale number as written
    qint64 BonNummer = 0;
    qint64 SchaalNummer = 0;
    qint64 Klant = 0;
    QDate Datum;
};
// A DIGI answer line: a receipt header (column 3 "2", column 33 "1"), an article line (column 3
// "1", column 33 "0") or neither.
enum class DigiFactuurSoort { Geen, Kop, Regel };
DigiFactuurSoort DigiFactuurRegelSoort(const QString& regel);
DigiFactuurKop LeesDigiFactuurKop(const QString& regel);
OrderRegel LeesDigiFactuurRegel(const QString& regel);

// An MX100 line's record number (characters 2 and 3) and its first n fields, those from the
// second on without double quotes and blanks.
QString Mx100Record(const QString& regel);
QStringList Mx100FactuurVelden(const QString& regel, int n);
