#pragma once
// The result files of the TEC driver in C:\Tec: the store totals of "Winkel" (fixed columns, a
// sign column per figure, "+" adds), the PLU, clerk and hour turnover of "PluOmz", "BedOmz" and
// "UurOmz" (comma-separated; their values replace the day rows'), and the transactions buffer
// "RtTrans" (fixed columns, lines beginning "01"), stored as receipts and booked or made orders by
// the receipts layer.
#include "import/kassabestand.h"
#include "import/kassabonnen.h"

#include <QByteArray>
#include <QString>

inline const QString kTecWinkelBestand = QStringLiteral("C:\\Tec\\Winkel");
inline const QString kTecPluBestand = QStringLiteral("C:\\Tec\\PluOmz");
inline const QString kTecBedBestand = QStringLiteral("C:\\Tec\\BedOmz");
inline const QString kTecUurBestand = QStringLiteral("C:\\Tec\\UurOmz");
inline const QString kTecTransactieBestand = QStringLiteral("C:\\Tec\\RtTrans");

// The lines of the files, read apart from their booking. A number that is no number, a bad date
// or time, or a line too short for what its kind reads throws KassaRegelFout.
struct TecWinkel { // Winkel: each figure added or, without "+" in its sign column, subtracted
    double klanten = 0;
    double stuks = 0;
    double gewicht = 0; // kg
    double transacties = 0;
    double omzet = 0; // money
};
struct TecTotaal { // PluOmz, BedOmz, UurOmz: fields 1 to 5 as each file reads them
    qint64 sleutel = 0; // PLU, clerk, or the hour as the till gives it
    double omzet = 0;   // money
    double gewicht = 0; // kg (PluOmz, UurOmz)
    double stuks = 0;   // PluOmz, UurOmz
    double klanten = 0; // BedOmz, UurOmz
    double transacties = 0; // BedOmz
};
TecWinkel LeesTecWinkel(const QString& regel);
TecTotaal LeesTecPlu(const QString& regel);
TecTotaal LeesTecBed(const QString& regel);
TecTotaal LeesTecUur(const QString& regel);

// A line of "RtTrans" by its characters 9-14; lines not beginning "01" are of no kind.
enum class TecRecordSoort { Anders, Kop, Regel, Geannuleerd, Bediende, Totalen, Klant };
struct TecRecord {
    TecRecordSoort soort = TecRecordSoort::Anders;
    BonSleutel sleutel;  // Kop
    qint64 regelNr = 0;  // Regel, Geannuleerd
    BonRegel regel;      // Regel
    qint64 bediende = 0; // Bediende
    double transacties = 0; // Totalen
    double betaald = 0;     // Totalen, money
    qint64 klant = 0;       // Klant
};
TecRecord LeesTecRecord(const QString& regel);

// The kinds of file, as the fuzz target picks them.
enum class TecBestand { Winkel, Plu, Bed, Uur, Transacties };
// Every line of a file of the kind read as its reader reads it, without booking; the first line
// refused throws KassaBestandFout naming the file and the line.
void LeesTecBestand(TecBestand soort, const QString& naam, const QByteArray& inhoud);

// The readers of the dispatch: store total, day totals, receipts.
void LeesTecWinkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesTecTotalen(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesTecBonnen(KassaVerwerking& v, KassaBestandLezer& bestand);

