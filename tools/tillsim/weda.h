#pragma once
// The reading side of the Weda program RMS: a "00KB" read command in "mut.txt" (its position 20
// "5" at the end of the day, "6" otherwise) answers with "total.txt" rendered from the register:
// a line of another record code first, then the PLUs four to an "F6" line (an entry of 29
// characters: PLU, quantity sign and quantity, grams for a PLU sold by weight and pieces
// otherwise, amount sign and cents, count of sales; empty entries "000000"), then one "F4" line
// per clerk (clerk, customers, amount sign and cents, the sale lines as the first transaction
// count). The end-of-day command clears the register afterwards. Lines end in CR LF.
#include "register.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tillsim {

// Position 20 of the read command in the bytes of "mut.txt"; nullopt when its first line is no
// "00KB" command (a PLU file).
std::optional<QChar> wedaReadRequest(const QByteArray& mut);

QByteArray wedaTotals(const TillRegister& reg);

// The end-of-day request clears every total.
void wedaClear(QChar request, TillRegister& reg);

} // namespace tillsim
