/*
 * Turns the outcome a run must show into the bytes of its result file and puts those on disk.
 * resultContent picks the lines by the kind of test in the ResultFile, so that the test finds what
 * it looks for or just misses it, and crlfLines joins them. writeFileAtomically knows nothing of
 * outcomes and takes the bytes as they come. No state is kept between calls.
 */
#include "results.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace tillsim {

namespace {

// Lines are padded with '.', not blanks, so that a reader that trims a line shifts the columns
// and fails visibly.
QString pad(int column) {
    // Columns count from 1: column 5 gives four dots, so the text starts at the fifth character.
    // Columns 0 and 1 both give none.
    return QString(qMax(0, column - 1), '.');
}

} // namespace

QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

QByteArray resultContent(const ResultFile& spec, Outcome outcome) {
    if (outcome == Outcome::Unreadable)
        return QByteArray("\x00\x01\xff\xfe\x00tillsim\x00\x9d\r\x00", 16);
    const bool ok = outcome == Outcome::Ok;
    const QString cut = spec.text.left(qMax(0, spec.text.size() - 1));
    QStringList lines;
    switch (spec.test) {
    case ResultTest::None:
        if (outcome != Outcome::Short)
            lines << (ok ? "tillsim: ok" : "tillsim: fout");
        break;
    case ResultTest::SuccessAt:
    case ResultTest::FailureAt: {
        for (int i = 1; i < spec.line; ++i)
            lines << "tillsim";
        if (outcome == Outcome::Short) {
            // A line before the tested one is missing, or the tested line stops one short.
            if (spec.line == 1)
                lines << pad(spec.column) + cut;
            break;
        }
        const bool success = spec.test == ResultTest::SuccessAt;
        // For SuccessAt the tested text marks a good run, for FailureAt a bad one, so ok under
        // FailureAt writes otherText and fail writes text.
        const QString at = (ok == success) ? spec.text : spec.otherText;
        lines << pad(spec.column) + at + (spec.test == ResultTest::FailureAt && !ok ? " fout" : "");
        break;
    }
    case ResultTest::FailureOnAnyLine:
        if (outcome == Outcome::Short) {
            lines << pad(spec.column) + cut;
            break;
        }
        lines << pad(spec.column) + spec.otherText;
        // Several failing lines: the system must still report the run once.
        lines << pad(spec.column) + (ok ? spec.otherText : spec.text);
        lines << pad(spec.column) + (ok ? spec.otherText : spec.text);
        break;
    case ResultTest::EveryLineBegins:
        if (outcome == Outcome::Short) {
            lines << cut;
            break;
        }
        lines << spec.text + ";tillsim;1";
        // The first line is good in both cases, so a failure shows only to a test that reads on to
        // the second.
        lines << (ok ? spec.text : spec.otherText) + ";tillsim;2";
        break;
    }
    return crlfLines(lines);
}

void writeFileAtomically(const QString& hostPath, const QByteArray& bytes, bool noReadPermission) {
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QSaveFile file(hostPath);
    // Until the commit the destination stays as it was; a short write counts as a failure and
    // stops before it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QString("%1 cannot be written: %2").arg(hostPath, file.errorString()).toStdString());
    if (noReadPermission)
        QFile::setPermissions(hostPath, QFileDevice::Permissions());
}

} // namespace tillsim
