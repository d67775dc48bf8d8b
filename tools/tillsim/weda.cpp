/*
 * Answers a Weda reading from the register: wedaReadRequest takes the request character from the
 * request file, wedaTotals renders PLU and clerk totals, and wedaClear zeroes them if that
 * character asks for it. Totals have to be rendered before clearing, or they come out empty.
 */
#include "weda.h"

#include "results.h"

namespace tillsim {

namespace {

// Cut to the last digits as well as padded, so columns never shift: num(1234567, 6) is "234567".
QString num(qint64 v, int width) {
    return QString::number(qAbs(v)).rightJustified(width, '0').right(width);
}

QString sign(qint64 v) {
    return v < 0 ? "1" : "0";
}

} // namespace

std::optional<QChar> wedaReadRequest(const QByteArray& mut) {
    const QString first = QString::fromLatin1(mut.left(mut.indexOf('\n'))).trimmed();
    if (!first.startsWith("00KB") || first.size() < 20)
        return std::nullopt;
    return first.at(19);
}

QByteArray wedaTotals(const TillRegister& reg) {
    QStringList out{"00F1" + QString(20, '0')};
    QStringList entries;
    const QMap<int, Total> plus = reg.totals(TotalKind::Plu);
    for (auto it = plus.constBegin(); it != plus.constEnd(); ++it) {
        // One field serves both: grams when there are any, otherwise pieces.
        const qint64 quantity = it->grams != 0 ? it->grams : it->pieces;
        entries << num(it.key(), 6) + sign(quantity) + num(quantity, 7) + sign(it->cents) + num(it->cents, 9) +
                       num(it->lines, 5);
    }
    // A record holds four entries of 29 characters, so zero entries fill the last one: five PLUs
    // make eight entries in two records.
    while (entries.size() % 4 != 0)
        entries << "000000" + QString(23, '0');
    for (qsizetype i = 0; i < entries.size(); i += 4)
        out << "00F6" + QString(7, '0') + entries.mid(i, 4).join(QString());
    const QMap<int, Total> clerks = reg.totals(TotalKind::Clerk);
    for (auto it = clerks.constBegin(); it != clerks.constEnd(); ++it)
        out << "00F400" + num(it.key(), 5) + "0000" + num(it->customers, 5) + sign(it->cents) + num(it->cents, 9) +
                   QString(30, '0') + num(it->lines, 5) + QString(10, '0') + num(0, 5);
    return crlfLines(out);
}

void wedaClear(QChar request, TillRegister& reg) {
    if (request != '5')
        return;
    // The Buffer mark is left where it is.
    for (TotalKind kind : {TotalKind::Plu, TotalKind::Clerk, TotalKind::Hour, TotalKind::Store})
        reg.zero(kind);
}

} // namespace tillsim
