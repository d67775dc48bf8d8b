#pragma once
// The MX100 software's side of a reading, rendered from the till's register: the reports that a
// reading's control file names (pairs "R.rap R.dat clear" and "csv no 1"), each as its data file,
// and the single transactions as "I_ascii.dat" (receipt headers "59", lines "61"). Every field in
// double quotes, lines ending in CR LF.
#include "register.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

namespace tillsim {

// Whether the control file is a reading's: its first line names a report definition, where the
// exports' control file names their data file alone ("DigiU.dat").
bool isMx100ReadingControl(const QByteArray& control);

struct Mx100Options {
    QStringList leaveOut;           // data files not written (names compared without case)
    bool trailingEmptyLine = false; // every file ends with an empty line
};

// The data files the control file names, by file name, in its order. "_x" and "-x" reports read
// the register; "-z" and "_nul" reports read it and zero what they name. A report that the
// register does not know is answered with an empty file.
QList<QPair<QString, QByteArray>> mx100Reports(const QByteArray& control, TillRegister& reg,
                                               const Mx100Options& options);

// The receipt buffer as "I_ascii.dat".
QByteArray mx100Transactions(const TillRegister& reg, const Mx100Options& options);

} // namespace tillsim
