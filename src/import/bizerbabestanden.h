#pragma once
// The result files of Bizerba scales in C:\Bizerba: "plum.txt" (turnover per PLU) and "beum.txt"
// (turnover per clerk). A line holds four fields separated by single blanks: the texts before
// the first blank, between the first and the second, between the second and the third, and after
// the last blank (what lies between the third and the last blank is not read). Fields are not
// trimmed, so two blanks in a row make an empty field, which is no number.
//
// A store-total reading is handed "beum.txt" and sums it into the store totals; a day-totals
// reading is handed "plum.txt" and then reads "C:\BIZERBA\beum.txt" itself. Every line is written
// (zero lines too) and replaces what the day row held; the shop row follows each clerk line once
// the running sums are above 0.
#include "import/kassabestand.h"

#include <QByteArray>
#include <QString>

inline const QString kBizerbaBeumBestand = QStringLiteral("C:\\BIZERBA\\beum.txt");

// The four fields of a line; a line with fewer than three blanks throws KassaRegelFout.
QStringList BizerbaVelden(const QString& regel);

// "plum.txt": PLU, grams, pieces, cents.
struct BizerbaPlu {
    qint64 plu = 0;
    double gewicht = 0; // kg
    double stuks = 0;
    double omzet = 0; // money
};
// "beum.txt": clerk, transactions, cents, customers.
struct BizerbaBediende {
    qint64 bediende = 0;
    double transacties = 0;
    double omzet = 0; // money
    double klanten = 0;
};
// Throw KassaRegelFout on a field that is no number.
BizerbaPlu LeesBizerbaPlu(const QString& regel);
BizerbaBediende LeesBizerbaBediende(const QString& regel);

// The kinds of file, as the fuzz target picks them.
enum class BizerbaBestand { Plu, Bed };
// Every line of a file of the kind read as its reader reads it, without booking; the first line
// refused throws KassaBestandFout naming the file and the line.
void LeesBizerbaBestand(BizerbaBestand soort, const QString& naam, const QByteArray& inhoud);

// The readers of the dispatch: store total and day totals.
void LeesBizerbaWinkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesBizerbaTotalen(KassaVerwerking& v, KassaBestandLezer& bestand);
