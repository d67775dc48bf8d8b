#pragma once
// The Mettler Toledo driver TransLR's side of a reading, rendered from the scale's register: the
// command file named by "-i" says what to do, the answer goes into the file named by "-o".
//
//   "lees-winkeltotaal.txt"  the store total: one "005" line per clerk, the lines adding up to it
//   "lees-trans.txt"         the receipt buffer: per receipt its article lines (record 0, a
//                            correction voided) and its closing line (record 3, a receipt the
//                            register marks "skip" voided), each beginning "300512"
//   "nul-omzet.txt"          zeroes every total and empties the buffer
//   a file of 813 records    deletes each named receipt from the buffer
//   any other file           an export's (plu.txt, btw.txt, afdeling.txt, ...): journaled, no answer
//
// Lines end in CR LF. A run that the scenario makes fail answers but clears and deletes nothing.
#include "register.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tillsim {

// The command file's name without its folder and extension, lower case ("nul-trans"): the
// request by which the scenario may give such runs a section of their own.
QString mettlerRequest(const QString& commandFile);

// The answer to the command file (its name and bytes), nullopt for a command file of another kind
// (an export's); clears what it asks for when apply is set.
std::optional<QByteArray> mettlerAnswer(const QString& commandFile, const QByteArray& command, TillRegister& reg,
                                        bool apply);

// The answer lines, for the tests.
QByteArray mettlerStoreTotal(const TillRegister& reg);
QByteArray mettlerTransactions(const TillRegister& reg);

} // namespace tillsim
