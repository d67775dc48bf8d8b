#pragma once
// The second process of a test on a company's work-table hold (the hold of the turnover overviews,
// the turnover analysis and the week figures): the test binary itself, run with the filter
// WerkTabelHouder.Hold, holding the hold of the company folder until the test lets it go. Only for
// test binaries that link pelmora_testsupport_werktabel (which holds that test and needs
// pelmora_core, which the support library does not link).
#include <QString>

class QProcess;

namespace pel::test {

// Starts that process on the company folder and waits until it holds the hold.
void StartHouder(QProcess& kind, const QString& map);
// Tells it to let go and waits until it has ended.
void StopHouder(QProcess& kind);

} // namespace pel::test
