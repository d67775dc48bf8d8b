#pragma once
// The reading steps of Mettler Toledo scales, the make table's entry for the letter "M".
//
// The driver TransLR in C:\Mettler runs a command file of the driver installation and writes its
// answer file and its log (TransLR.log in the folder [METTLER] DRIVERPAD of "Kassa.ini"); a line
// of the log with "Error" at characters 46 to 50 is a failed run. A store-total reading fetches
// "winkeltot.txt"; an interim or end-of-day reading fetches the transactions "output-trans.txt",
// keeps a copy in C:\Mettler\historie, books it, and then clears the scale: at the end of the day
// all its turnover in one run ("nul-omzet.txt"), at an interim reading each receipt it delivered
// with a run of its own (one 813 record in "nul-trans.txt").
//
// The scale is cleared only after its answer was there and booked: a missing answer, or a
// booking that stopped on an error, clears nothing. A clearing that fails says so and leaves the
// outcome of the reading as it was.
#include <QList>
#include <QString>
#include <QStringList>

class TImporterenOmzetgegevenskassaForm;

// The 813 records of an interim clearing of the answer's lines, one per receipt in the order of
// the file: lines of kind "255" and lines that are no transaction lines are passed over, as are
// lines of the receipt number just deleted; a line of kind 2 or 3 forgets that number. Each with
// the receipt number as the line gives it. Throws KassaRegelFout (with the line's number in
// `regel`) for a transaction line that cannot be read.
struct MettlerVerwijdering {
    QString bonnr;
    QString record;
};
QList<MettlerVerwijdering> MettlerVerwijderRecords(const QStringList& antwoord, int* regel = nullptr);

// The steps for the till in hand of the window's run (LeesMettler, and NulstellenMettler after a
// transactions reading).
void MettlerStappen(TImporterenOmzetgegevenskassaForm& f);
