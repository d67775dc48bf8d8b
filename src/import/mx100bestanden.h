#pragma once
// The result files of the MX100 software (Berkel tills): the store report "Omzet_x.dat" of a
// store-total reading; the PLU report handed over with "Omzet_x.dat", "Bed_x.dat" and "Uur_x.dat"
// of a day-totals reading, whose values replace the day rows'; and the single transactions of
// "I_ascii.dat", stored as receipts, booked and made orders by the receipts layer.
#include "import/kassabestand.h"
#include "import/kassabonnen.h"

#include <QString>
#include <QStringList>

// The columns of a line of a report file of n columns: column k (1 to n-1) lies between the
// (k-1)-th and the k-th separating comma, column n is the text after the last one (the whole line
// without a comma); columns beyond the commas stay empty. A column that opens with a double quote
// runs to the closing quote that a comma or the line's end follows, so a comma inside it does
// not split. Each column loses its double quotes and the blanks next to them.
QStringList Mx100Kolommen(const QString& regel, int n);

// The 22 columns of a line of "I_ascii.dat": columns 1 to 21 as above; the text after the last
// comma is column 22 of a line of 21 commas, column 13 of one of 12, and dropped otherwise. Each
// column loses its double quotes and every blank.
QStringList Mx100TransactieKolommen(const QString& regel);

// The fields of a line of "I_ascii.dat" as they stand: field k lies between the (k-1)-th and the
// k-th separating comma (field 1 from the line's start), with the quotes honoured as above; the
// text after the last comma is no field. Nothing is cleaned.
QStringList Mx100RuweVelden(const QString& regel);

// The lines of the files, read apart from their booking. A number that is no number, or a bad
// date or time, throws KassaRegelFout.
struct Mx100Omzet { // Omzet_x.dat: columns 3 to 5 of 5
    double omzet = 0; // in money, the file gives cents
    double klanten = 0;
    double transacties = 0;
};
struct Mx100Plu { // Plu-x.dat, Plu-z.dat: columns 3 to 7 of 7
    qint64 plu = 0;
    double omzet = 0;
    qint64 soort = 0; // 0 by weight (grams), 1 by the piece
    double hoeveelheid = 0;
    double klanten = 0;
};
struct Mx100Sleutel { // Bed_x.dat, Uur_x.dat: columns 2 to 4 of 4
    qint64 sleutel = 0; // the clerk, or the hour as the till gives it
    double omzet = 0;
    double klanten = 0;
};
Mx100Omzet LeesMx100Omzet(const QString& regel);
Mx100Plu LeesMx100Plu(const QString& regel);
Mx100Sleutel LeesMx100Sleutel(const QString& regel);

// A line of "I_ascii.dat": a receipt header ("59" at characters 2 and 3), a receipt line ("61"),
// or another record, which is passed over.
enum class Mx100RegelSoort { Anders, Kop, Regel };
Mx100RegelSoort Mx100RecordSoort(const QString& regel);
struct Mx100Kop {
    BonSleutel sleutel;
    bool overslaan = false; // the till's skip mark on a receipt without customer: not read
    QList<BonVeld> velden;  // the header's fields (none for a receipt passed over)
};
struct Mx100Regel {
    BonRegel regel;
    QString status; // of the marks correction, prepack and label, the last that is "1"
};
Mx100Kop LeesMx100Kop(const QString& regel);
Mx100Regel LeesMx100Regel(const QString& regel);

// The kinds of file, as the fuzz target picks them.
enum class Mx100Bestand { Omzet, Plu, Bed, Uur, Transacties };
// Every line of a file of the kind read as its reader reads it, without booking; the first line
// refused throws KassaBestandFout naming the file and the line.
void LeesMx100Bestand(Mx100Bestand soort, const QString& naam, const QByteArray& inhoud);

// The readers of the dispatch: store total, day totals, receipts.
void LeesMx100Winkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesMx100Totalen(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesMx100Bonnen(KassaVerwerking& v, KassaBestandLezer& bestand);

// The further report files of a day-totals reading, by their fixed names.
inline const QString kMx100OmzetBestand = QStringLiteral("C:\\MX100\\Omzet_x.dat");
inline const QString kMx100BedBestand = QStringLiteral("C:\\MX100\\Bed_x.dat");
inline const QString kMx100UurBestand = QStringLiteral("C:\\MX100\\Uur_x.dat");

