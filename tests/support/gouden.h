#pragma once
// Golden files: what a test must give (a report's pages, a reader's day rows) kept as plain text
// under tests/data, compared whole, so that a maintainer can open, diff and extend a case without
// reading C++. A difference fails the test with the lines that differ. With
// PELMORA_UPDATE_GOLDEN=1 in the environment the test writes what it got into the file instead
// (then read the change with git diff before committing it).
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace pel::test {

// A path under tests/data of the source tree.
QString testData(const QString& relative);

// The lines of the golden file tests/data/<relative> against these lines, for EXPECT_TRUE: a
// success when they are the same (or the file was written), else the lines that differ.
::testing::AssertionResult vergelijkMetGouden(const QString& relative, const QStringList& regels);

// The lines that differ between two texts, as a unified diff without context ("-" for a line of
// the golden file only, "+" for one of what the test got, each with its line number).
QStringList regelVerschil(const QStringList& verwacht, const QStringList& gekregen);

} // namespace pel::test
