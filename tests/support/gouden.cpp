/*
 * Checks a test's lines against a text file in the source tree, or rewrites that file on request.
 * A comparison finds the path with testData, reads the file back into lines and, when they differ,
 * puts what regelVerschil gives in the failure message. PELMORA_SOURCE_DIR must be set, because
 * the paths start from it.
 */
#include "support/gouden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

namespace pel::test {

QString testData(const QString& relative) {
    return qEnvironmentVariable("PELMORA_SOURCE_DIR") + QStringLiteral("/tests/data/") + relative;
}

QStringList regelVerschil(const QStringList& verwacht, const QStringList& gekregen) {
    // The longest common subsequence of lines; golden files are small.
    const qsizetype n = verwacht.size(), m = gekregen.size();
    // lcs[i][j] is the longest match between the lines from i and those from j on; the extra row
    // and column stay 0. Filling from the end lets the walk below run forward.
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            lcs[i][j] =
                verwacht[i] == gekregen[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    QStringList uit;
    qsizetype i = 0, j = 0;
    // For {a, b, c} against {a, c}: a matches, then lcs[2][1] = 1 beats lcs[1][2] = 0, which gives
    // "-2: b". A tie takes the golden line first, so a changed line shows as - and then +.
    while (i < n || j < m) {
        if (i < n && j < m && verwacht[i] == gekregen[j]) {
            ++i;
            ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            uit << QStringLiteral("-%1: %2").arg(i + 1).arg(verwacht[i]);
            ++i;
        } else {
            uit << QStringLiteral("+%1: %2").arg(j + 1).arg(gekregen[j]);
            ++j;
        }
    }
    return uit;
}

::testing::AssertionResult vergelijkMetGouden(const QString& relative, const QStringList& regels) {
    const QString pad = testData(relative);
    const QString tekst = regels.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (qEnvironmentVariable("PELMORA_UPDATE_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(pad).path());
        QFile f(pad);
        if (!f.open(QIODevice::WriteOnly) || f.write(tekst.toUtf8()) < 0)
            return ::testing::AssertionFailure() << "cannot write " << pad.toStdString();
        return ::testing::AssertionSuccess();
    }
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "no golden file " << pad.toStdString()
               << " (PELMORA_UPDATE_GOLDEN=1 writes it from what the test gives)";
    QString verwacht = QString::fromUtf8(f.readAll());
    if (verwacht.endsWith(QLatin1Char('\n')))
        verwacht.chop(1);
    // No lines and one empty line are both stored as a single newline, and splitting an empty
    // string gives one empty line, so regels decides which was meant.
    const QStringList verwachtRegels =
        verwacht.isEmpty() && regels.isEmpty() ? QStringList() : verwacht.split(QLatin1Char('\n'));
    if (verwachtRegels == regels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "differs from " << pad.toStdString()
           << " (- the file, + this run; PELMORA_UPDATE_GOLDEN=1 rewrites it):\n"
           << regelVerschil(verwachtRegels, regels).join(QLatin1Char('\n')).toStdString();
}

} // namespace pel::test
