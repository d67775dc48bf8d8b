#pragma once
// The batch files of the makes read through a batch ("Omzetl.bat", "Winkel.bat" and "Omzet.bat" in
// C:\Bizerba, C:\Macchi and C:\CAS), rendered from the till's register.
//
// A batch shows its communication programs' windows one after the other, each overlapping the
// next: its first title at once (the batch's own window), the second before the first drops, and
// at an interim or end-of-day batch a second pair the same way; "SXCom" and "SWASCII" for
// Bizerba and Macchi, "CAS" for both of CAS. Its answer is written before the last title drops:
//
//   Bizerba, Macchi  "plum.txt" (per PLU: "<plu> <grams> <pieces> <cents>") and "beum.txt" (per
//                    clerk: "<clerk> <transactions> <cents> <customers>"); the store-total batch
//                    only "beum.txt"
//   CAS              "plum.txt" the receipt buffer in the Mettler answer layout, "beum.txt" (store
//                    total) its "005" lines
//
// "Omzetl.bat" clears the register afterwards (every total and the buffer).
#include "register.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tillsim {

// The batch's name without extension, lower case: "omzet", "omzetl" or "winkel".
bool isStoreTotalBatch(const QString& batch);
// The titles of a pair for the make letter ('Z', 'I' or 'C').
QPair<QString, QString> batchTitles(QChar make);

// The answer files (names in the batch's folder) for the make and batch.
QList<QPair<QString, QByteArray>> batchAnswers(QChar make, const QString& batch, const TillRegister& reg);
// What the batch clears once it has answered (the end-of-day batch: everything).
void batchClear(const QString& batch, TillRegister& reg);

QByteArray bizerbaPlu(const TillRegister& reg);
QByteArray bizerbaClerks(const TillRegister& reg);

} // namespace tillsim
