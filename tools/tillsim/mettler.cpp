/*
 * Answers a Mettler command file from the register in fixed-width lines. mettlerAnswer first goes
 * by the file's name, which selects the store total, the receipt buffer or the clearing; for other
 * names it looks at the content for receipt deletes. Totals and buffer are separate views of the
 * same receipts, so deleting a receipt from the buffer leaves the totals unchanged. Changes to the
 * register happen only with apply set.
 */
#include "mettler.h"

#include "results.h"

#include <QFileInfo>

#include <algorithm>

namespace tillsim {

namespace {

// Exactly width characters, since every later column depends on it. A longer number loses its
// leading digits: 12345 at width 4 gives "2345".
QString num(qint64 v, int width) {
    return QString::number(v).rightJustified(width, '0').right(width);
}

// Columns 1 to 41 of a transaction line: "300512", the fixed part, the record kind, receipt
// number, date, time, the scale and the clerk.
QString head(int record, const Receipt& r, int scale) {
    return "300512" + QString("0001000000") + num(record, 3) + num(r.number, 4) + r.date.toString("ddMMyy") +
           r.time.toString("hhmm") + "0000" + num(scale, 2) + num(r.clerk, 2);
}

} // namespace

QString mettlerRequest(const QString& commandFile) {
    // QFileInfo splits at "/", so backslashes are turned first, on a copy because replace works in
    // place: "C:\x\Lees-Trans.TXT" gives "lees-trans".
    return QFileInfo(QString(commandFile).replace('\\', '/')).completeBaseName().toLower();
}

QByteArray mettlerStoreTotal(const TillRegister& reg) {
    QStringList out;
    const QMap<int, Total> clerks = reg.totals(TotalKind::Clerk);
    for (auto it = clerks.constBegin(); it != clerks.constEnd(); ++it) {
        const Total& t = it.value();
        out << "300005" + num(it.key(), 10) + "005" + num(t.cents, 11) + num(t.grams, 11) + num(t.pieces, 11) +
                   num(0, 11) + num(t.customers, 11);
    }
    return crlfLines(out);
}

QByteArray mettlerTransactions(const TillRegister& reg) {
    QStringList out;
    for (const Receipt& r : reg.buffer()) {
        qint64 items = 0;
        for (const SaleLine& l : r.lines) {
            // A weighed line is one item whatever its grams: 350 g of one article and 3 pieces of
            // another make 4 items.
            items += l.byWeight ? 1 : l.quantity;
            out << head(0, r, reg.scale()) + (l.correction ? "1" : "0") + (l.byWeight ? "0" : "1") + "0" +
                       num(l.plu, 6) + num(l.quantity, 11) + num(l.cents, 11);
        }
        out << head(3, r, reg.scale()) + (r.skip ? "1" : "0") + "0" + num(items, 11) + num(0, 11) + num(r.cents(), 11);
    }
    return crlfLines(out);
}

std::optional<QByteArray> mettlerAnswer(const QString& commandFile, const QByteArray& command, TillRegister& reg,
                                        bool apply) {
    const QString request = mettlerRequest(commandFile);
    if (request == "lees-winkeltotaal")
        return mettlerStoreTotal(reg);
    if (request == "lees-trans")
        return mettlerTransactions(reg);
    if (request == "nul-omzet") {
        // The answer below is the same with or without apply; only the register differs.
        if (apply) {
            for (TotalKind kind : {TotalKind::Plu, TotalKind::Clerk, TotalKind::Hour, TotalKind::Store})
                reg.zero(kind);
            reg.emptyBuffer();
        }
        return QByteArray("000000tillsim omzet gewist\r\n");
    }
    // A file of receipt deletes: its lines begin with "000813". A master-data file can hold the
    // same digits further on (department 813 in "0002040000000000813...") and is no such file.
    const QList<QByteArray> lines = command.split('\n');
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QByteArray& l) { return l.startsWith("000813"); }))
        return std::nullopt;
    QStringList answer;
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromLatin1(raw).trimmed();
        // Lines of other kinds and lines too short to hold number, date and time get no answer
        // line. If none is left the answer is empty, but still not nullopt.
        if (!line.startsWith("000813") || line.size() < 30)
            continue;
        const int number = line.mid(16, 4).toInt();
        // The record has a two-digit year, so the century is put in: "0503" and "24" are read as
        // "05032024", 5 March 2024. With "0042" before and "1430" after, the receipt is number 42
        // of 14:30.
        const QDate date = QDate::fromString(line.mid(20, 4) + "20" + line.mid(24, 2), "ddMMyyyy");
        const QTime time = QTime::fromString(line.mid(26, 4), "hhmm");
        // Without apply the register is not asked at all, and each delete is answered as not
        // found.
        const bool deleted = apply && reg.deleteFromBuffer(number, date, time);
        answer << line.left(30) + (deleted ? " gewist" : " niet gevonden");
    }
    return crlfLines(answer);
}

} // namespace tillsim
