#pragma once
// The Maxima programs' side of a reading, rendered from the till's register. Each takes "S", the
// till's department (its address: the scenario may give a register per department) and its own
// parameters; the data file is named on the line, in the working folder:
//   WMACVNR S <dept> 0 <count> <file>    the clerk report (totaal.txt or bedomz.txt)
//   WMACPLR S <dept> 0 <count> <file>    the PLU report (pluomz.txt; PLU 9999 as "00000000")
//   WMTOTIK S <dept> 0 20000 <file> 1    the receipts (bonnen.txt)
//   WMCLRGT S <dept> 15                  no file: clears the PLU, clerk, hour and store totals
// Fields are separated by single blanks, every line begins "S " and ends with a field no blank
// follows; an amount below 0 is written with a "-" before its digits.
#include "register.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

namespace tillsim {

// program: the profile key ("wmacvnr", ...).
QList<QPair<QString, QByteArray>> maximaAnswers(const QString& program, const QStringList& arguments,
                                                TillRegister& reg);

} // namespace tillsim
