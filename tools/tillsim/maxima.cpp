/*
 * Turns one run of a Maxima program into the bytes of its data file. maximaAnswers picks the
 * program by its key, takes the department and file name from the arguments and has a helper
 * render the register's totals or receipts as lines of text. The reporting programs leave the
 * register as it is. The clearing program returns no file and zeroes totals instead, so a report
 * must be taken before it to show the day's sales.
 */
#include "maxima.h"

namespace tillsim {

namespace {

// Eight characters for an amount that fits, the sign taking one of them: 1250 becomes "00001250",
// -1250 becomes "-0001250". A longer amount is not cut.
QString amount(qint64 cents) {
    return cents < 0 ? "-" + QString::number(-cents).rightJustified(7, '0')
                     : QString::number(cents).rightJustified(8, '0');
}

QByteArray lines(const QStringList& l) {
    QByteArray out;
    for (const QString& s : l)
        out += s.toLatin1() + "\r\n";
    return out;
}

// One line per clerk: field 3 the clerk index from 0, 9 the amount, 10 customers, 13 grams.
QByteArray clerks(const QString& dept, const TillRegister& reg) {
    QStringList out;
    const QMap<int, Total> all = reg.totals(TotalKind::Clerk);
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const Total& t = it.value();
        // Clerk 1 of the register is written as "000", clerk 12 as "011".
        out << QStringList{"S", dept, QString::number(it.key() - 1).rightJustified(3, '0'), "0", "0", "0", "0", "0",
                           amount(t.cents), QString::number(t.customers), "0", "0", QString::number(t.grams), "0"}
                   .join(' ');
    }
    return lines(out);
}

// One line per PLU: field 3 the PLU (eight digits), 4 grams, 5 the amount, 7 pieces.
QByteArray plus(const QString& dept, const TillRegister& reg) {
    QStringList out;
    const QMap<int, Total> all = reg.totals(TotalKind::Plu);
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const Total& t = it.value();
        const QString plu = it.key() == 9999 ? QString(8, '0') : QString::number(it.key()).rightJustified(8, '0');
        out << QStringList{"S", dept, plu, QString::number(t.grams), amount(t.cents), "0", QString::number(t.pieces),
                           "0"}
                   .join(' ');
    }
    return lines(out);
}

QByteArray receipts(const QString& dept, const TillRegister& reg) {
    QStringList out;
    for (const Receipt& r : reg.buffered())
        out << QStringList{"S", dept, QString::number(r.number), r.date.toString("ddMMyyyy"), r.time.toString("hhmm"),
                           QString::number(r.clerk), amount(r.cents()), "0"}
                   .join(' ');
    return lines(out);
}

} // namespace

QList<QPair<QString, QByteArray>> maximaAnswers(const QString& program, const QStringList& arguments,
                                                TillRegister& reg) {
    const QString dept = arguments.value(1);
    // Must stay ahead of the file name test: this program's line names no file, so it would return
    // there with nothing cleared. The mark of the receipt buffer is not moved.
    if (program == "wmclrgt") {
        for (TotalKind kind : {TotalKind::Plu, TotalKind::Clerk, TotalKind::Hour, TotalKind::Store})
            reg.zero(kind);
        return {};
    }
    // Counted from 0, with "S" as argument 0. A missing argument gives an empty string, and the
    // run then answers nothing.
    const QString file = arguments.value(4);
    if (file.isEmpty())
        return {};
    if (program == "wmacvnr")
        return {{file, clerks(dept, reg)}};
    if (program == "wmacplr")
        return {{file, plus(dept, reg)}};
    if (program == "wmtotik")
        return {{file, receipts(dept, reg)}};
    return {};
}

} // namespace tillsim
