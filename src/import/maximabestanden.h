#pragma once
// The result files of the Maxima programs in C:\Maxima (Dina scales): the clerk report
// "totaal.txt" of a store-total reading, and the PLU report "pluomz.txt" handed over with the
// clerk report "bedomz.txt" of a day-totals reading, whose values replace the day rows'. Fields
// are separated by single blanks and not trimmed; only a field that a blank follows counts. An
// amount with a "-" in it is negative. The transactions file "bonnen.txt" books nothing.
#include "import/kassabestand.h"

#include <QByteArray>
#include <QString>

inline const QString kMaximaTotaalBestand = QStringLiteral("C:\\Maxima\\totaal.txt");
inline const QString kMaximaPluBestand = QStringLiteral("C:\\Maxima\\pluomz.txt");
inline const QString kMaximaBedBestand = QStringLiteral("C:\\Maxima\\bedomz.txt");
inline const QString kMaximaBonnenBestand = QStringLiteral("C:\\Maxima\\bonnen.txt");

// An amount field in cents as money: with a "-" anywhere, every "-" becomes "0" (the parts
// around it trimmed) and the value is negated.
double MaximaBedrag(const QString& veld);

// The lines of the files, read apart from their booking. A field that is not there (in
// "totaal.txt": counted as "0") or does not convert throws KassaRegelFout.
struct MaximaBediende { // totaal.txt, bedomz.txt: fields 3, 9, 10 and 13
    qint64 index = 0;   // the clerk index from 0 (bedomz.txt only)
    double omzet = 0;   // money
    double klanten = 0;
    double gewicht = 0; // kg
};
struct MaximaPlu { // pluomz.txt: fields 3, 4, 5 and 7
    qint64 plu = 0; // "00000000" is PLU 9999
    double gewicht = 0;
    double omzet = 0;
    double stuks = 0;
};
MaximaBediende LeesMaximaTotaal(const QString& regel);
MaximaBediende LeesMaximaBediende(const QString& regel);
MaximaPlu LeesMaximaPlu(const QString& regel);

// The kinds of file, as the fuzz target picks them.
enum class MaximaBestand { Totaal, Plu, Bed };
// Every line of a file of the kind read as its reader reads it, without booking; the first line
// refused throws KassaBestandFout naming the file and the line.
void LeesMaximaBestand(MaximaBestand soort, const QString& naam, const QByteArray& inhoud);

// The readers of the dispatch: store total and day totals.
void LeesMaximaWinkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesMaximaTotalen(KassaVerwerking& v, KassaBestandLezer& bestand);

