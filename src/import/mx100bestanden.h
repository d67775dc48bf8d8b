#pragma once
// The result files of the MX100 software (Berkel tills): the store report "Omzet_x.dat" of a
// store-total reading; the PLU report handed over with "Omzet_x.dat", "Bed_x.dat" and "Uur_x.dat"
// of a day-totals reading, whose values replace the day rows'; and the single transactions of
// "I_ascii.dat", stored as receipts, booked and made orders by the receipts layer.
#include "import/kassabestand.h"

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

// The readers of the dispatch: store total, day totals, receipts.
void LeesMx100Winkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesMx100Totalen(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesMx100Bonnen(KassaVerwerking& v, KassaBestandLezer& bestand);

// The further report files of a day-totals reading, by their fixed names.
inline const QString kMx100OmzetBestand = QStringLiteral("C:\\MX100\\Omzet_x.dat");
inline const QString kMx100BedBestand = QStringLiteral("C:\\MX100\\Bed_x.dat");
inline const QString kMx100UurBestand = QStringLiteral("C:\\MX100\\Uur_x.dat");

// Puts the three readers in the dispatch's table.
void ZetMx100Lezers(std::array<KassaLezer, size_t(KassaLezerSoort::Aantal)>& lezers);
