#pragma once
// The TEC driver DCombe32cmd's side of a reading, rendered from the till's register. Its job is
// "<machine> <function code> <data file> <last field>"; the reading codes write the data file:
//   44 the store totals ("Winkel": fixed columns, a sign column before each figure)
//   26, 25, 30 the PLU, clerk and hour turnover (comma-separated fixed-width fields)
//   182 the transactions buffer ("RtTrans": receipt header, sale lines, clerk, customer and totals
//       records, each line beginning "01"; a line marked as a correction is followed by the record
//       that cancels it)
// and the zeroing codes write the named file (which nothing reads) and clear the register:
//   16 PLU, 15 clerk, 20 hour, 14 the scale (store) totals, 338 the transactions buffer.
#include "register.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

namespace tillsim {

// The data file a job names, by its path as named, with its content; none for a code the reading
// does not know (an export's job).
QList<QPair<QString, QByteArray>> tecAnswers(const QStringList& arguments, TillRegister& reg);

} // namespace tillsim
