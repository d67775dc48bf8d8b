#pragma once
// The answer file "C:\Weda\total.txt" of the Weda program RMS, one WedaRecord a line with its
// record code at positions 3 and 4: "F6" lines carry four PLU entries of 29 characters from
// position 12 on, "F4" lines a clerk's figures; lines of any other code are passed over. The same
// file comes back for every reading; a store-total reading writes the PLU and clerk rows as the
// others do and leaves out the shop row only.
//
// Whether a PLU was weighed follows the rule by which its PLU file was sent: only the article's
// Eenheid "stuks" means pieces; any other unit, and a PLU that is not in art.DB, means weight
// (its quantity in grams). With [WEDA] TORVALE exactly "JA" the PLUs 2000 to 4000 book no amount.
#include "import/kassabestand.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline const QString kWedaTotaalBestand = QStringLiteral("C:\\Weda\\total.txt");

enum class WedaRegelSoort { Plu, Bediende, Anders };
WedaRegelSoort WedaSoort(const QString& regel);

// One PLU entry of an "F6" line. An entry whose PLU number is "000000" is empty and not read.
struct WedaPluPost {
    qint64 plu = 0;
    bool hoeveelheidNegatief = false; // sign "1"
    double hoeveelheid = 0;           // grams or pieces
    bool bedragNegatief = false;
    double centen = 0;
    double aantal = 0; // count of sales
    bool nul() const { return hoeveelheid == 0 && centen == 0 && aantal == 0; }
};
// The entries of an "F6" line that are not empty, entry 1 first. Throws KassaRegelFout for a line
// shorter than its four entries (127 characters) or a field of a non-empty entry that is no number.
QList<WedaPluPost> LeesWedaPlu(const QString& regel);

// An "F4" line.
struct WedaBediende {
    qint64 bediende = 0; // 7-11
    double klanten = 0;  // 16-20
    double omzet = 0;    // 21 sign, 22-30 cents; money
    double transacties = 0; // 61-65 and 76-80 added
};
// Throws KassaRegelFout on a field that is no number (a short line included).
WedaBediende LeesWedaBediende(const QString& regel);

// Every line of "total.txt" read as the reader reads it, without booking; the first line refused
// throws KassaBestandFout naming the file and the line.
void LeesWedaBestand(const QString& naam, const QByteArray& inhoud);

// The reader of the dispatch.
void LeesWedaTotalen(KassaVerwerking& v, KassaBestandLezer& bestand);
