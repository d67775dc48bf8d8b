/*
 * Renders what the MX100 software would write for a reading: the reports its control file lists,
 * and the single transactions. mx100Reports takes the control file line by line, has reportFor
 * derive the kind of total from the data file's name and render turn the register's totals into
 * quoted records. Zeroing is collected on the way and done last, so the order of the lines does
 * not change what a report shows. mx100Transactions changes nothing in the register.
 */
#include "mx100.h"

#include <QRegularExpression>

#include <optional>

namespace tillsim {

namespace {

// Fields go in as they are: a quote inside one would not be escaped, so callers pass only numbers
// and plain fixed text.
QByteArray record(const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields)
        quoted << '"' + f + '"';
    return quoted.join(',').toLatin1() + "\r\n";
}

QString n(qint64 v) {
    return QString::number(v);
}

// Applied to empty reports too: with the option set, such a file holds just one CR LF.
QByteArray finish(QByteArray bytes, const Mx100Options& options) {
    if (options.trailingEmptyLine)
        bytes += "\r\n";
    return bytes;
}

// One report: its kind of total, and whether it zeroes.
struct Report {
    TotalKind kind;
    bool zeroes;
};

// The name alone decides, without its extension: "Plu-z" is the PLU totals with zeroing, "Omzet_x"
// the store total without, "uur_nul" the hours with zeroing. The pattern must match the whole
// name, so a new kind of report needs both the pattern and the choice below it extended.
std::optional<Report> reportFor(const QString& name) {
    static const QRegularExpression form("^(omzet|plu|bed|uur)[-_](x|z|nul)$", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QString what = m.captured(1).toLower();
    const TotalKind kind = what == "omzet" ? TotalKind::Store
                           : what == "plu" ? TotalKind::Plu
                           : what == "bed" ? TotalKind::Clerk
                                           : TotalKind::Hour;
    return Report{kind, m.captured(2).toLower() != "x"};
}

QByteArray render(TotalKind kind, const QMap<int, Total>& totals) {
    QByteArray out;
    for (auto it = totals.constBegin(); it != totals.constEnd(); ++it) {
        const Total& t = it.value();
        switch (kind) {
        case TotalKind::Plu: {
            // Sold by weight: kind 0 with the grams; by the piece: kind 1 with the pieces.
            const bool weight = t.grams != 0 || t.pieces == 0;
            // A PLU sold both ways shows its grams only: 350 grams and 2 pieces give "0","350".
            // With both at 0, as after sales that cancel out, it counts as weight.
            out += record({"1", "PLU " + n(it.key()), n(it.key()), n(t.cents), weight ? "0" : "1",
                           n(weight ? t.grams : t.pieces), n(t.customers)});
            break;
        }
        case TotalKind::Store:
            // The register keeps the store under the single key 0. With no sales since the last
            // zeroing there is no key, so the report is empty and not a record of zeros.
            out += record({"1", "0", n(t.cents), n(t.customers), n(t.lines)});
            break;
        case TotalKind::Clerk:
        case TotalKind::Hour:
            out += record({"1", n(it.key()), n(t.cents), n(t.customers)});
            break;
        case TotalKind::Buffer: // the receipts' buffer is no totals report
            break;
        }
    }
    return out;
}

} // namespace

bool isMx100ReadingControl(const QByteArray& control) {
    const QList<QByteArray> lines = control.split('\n');
    // The blank after ".rap" matters: a data file name has to follow on the same line, so "R.rap
    // R.dat clear" qualifies and "R.rap" alone does not.
    return !lines.isEmpty() && lines.first().trimmed().toLower().contains(".rap ");
}

QList<QPair<QString, QByteArray>> mx100Reports(const QByteArray& control, TillRegister& reg,
                                               const Mx100Options& options) {
    QList<QPair<QString, QByteArray>> files;
    QList<TotalKind> toZero;
    for (const QByteArray& raw : control.split('\n')) {
        const QStringList words = QString::fromLatin1(raw).simplified().split(' ', Qt::SkipEmptyParts);
        // Skips blank lines and settings such as "csv no 1", whose first word is no report
        // definition.
        if (words.size() < 2 || !words[0].endsWith(".rap", Qt::CaseInsensitive))
            continue;
        const QString dataFile = words[1];
        const QString name = dataFile.section('.', 0, 0);
        const std::optional<Report> report = reportFor(name);
        QByteArray bytes = report ? render(report->kind, reg.totals(report->kind)) : QByteArray();
        // Noted before the leaveOut test on purpose of the result: a report whose file is left out
        // still zeroes its total. A kind listed twice does no harm, as the second zeroing sets the
        // same mark again.
        if (report && report->zeroes)
            toZero << report->kind;
        if (!options.leaveOut.contains(dataFile, Qt::CaseInsensitive))
            files.append({dataFile, finish(bytes, options)});
    }
    // What the run zeroes goes after all its reports were read ("Omzet_x" after "Plu-z" still
    // sees the day).
    for (TotalKind kind : toZero)
        reg.zero(kind);
    return files;
}

QByteArray mx100Transactions(const TillRegister& reg, const Mx100Options& options) {
    QByteArray out;
    for (const Receipt& r : reg.receipts()) {
        qint64 items = 0;
        for (const SaleLine& l : r.lines)
            items += l.byWeight ? 1 : l.quantity;
        // Fields not set below stay "0", and the indexes count from 0. All 22 fields must be there
        // to keep the positions.
        QStringList head(22, "0");
        head[0] = "59";
        head[1] = n(r.number);
        head[2] = r.date.toString("dd");
        head[3] = r.date.toString("MM");
        head[4] = r.date.toString("yyyy");
        head[5] = r.time.toString("hh");
        head[6] = r.time.toString("mm");
        // No customer is written as an empty field, not as "0".
        head[9] = r.customer != 0 ? n(r.customer) : QString();
        head[12] = n(r.clerk);
        head[13] = n(items);
        head[14] = n(reg.scale());
        head[15] = n(r.cents());
        head[19] = n(r.cents());
        head[21] = r.skip ? "1" : "0";
        out += record(head);
        // The sale records carry no receipt number; they belong to the header just before them, so
        // the order of output is what ties them together.
        for (const SaleLine& l : r.lines) {
            QStringList line(22, "0");
            line[0] = "61";
            line[1] = n(l.plu);
            // Grams or pieces, as told by the next field: 350 with "0" is 350 grams, 3 with "1" is
            // 3 pieces.
            line[2] = n(l.quantity);
            line[3] = l.byWeight ? "0" : "1";
            line[4] = n(l.cents);
            line[5] = l.correction ? "1" : "0";
            line[10] = l.prepack ? "1" : "0";
            line[11] = l.label ? "1" : "0";
            out += record(line);
        }
    }
    return finish(out, options);
}

} // namespace tillsim
