#pragma once
// What tillsim writes into a result file for an outcome, so that the system's test at the
// profile's line and column sees success, failure or a line too short to hold the text.
#include "profiles.h"
#include "scenario.h"

#include <QByteArray>

namespace tillsim {

// The lines, each ended by CR LF.
QByteArray crlfLines(const QStringList& lines);

// The content for ok, fail, short and unreadable; the other outcomes write no result.
QByteArray resultContent(const ResultFile& spec, Outcome outcome);

// Writes the bytes aside and renames them into place, so a waiting reader never meets half a
// file; `noReadPermission` takes every permission away afterwards. Throws on failure.
void writeFileAtomically(const QString& hostPath, const QByteArray& bytes, bool noReadPermission = false);

} // namespace tillsim
