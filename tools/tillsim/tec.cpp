/*
 * Renders a till's register in the record layouts of the TEC driver and carries out its zeroing
 * codes. tecAnswers chooses by function code: a reading code formats totals or receipts and leaves
 * the register alone, a zeroing code moves one mark and answers with a fixed line. The small
 * figure helpers differ in how they show the sign, so each layout must keep to its own. The
 * results are returned as path and content; nothing is written to the answer file here.
 */
#include "tec.h"

namespace tillsim {

namespace {

// Digits of a value's magnitude, zero-padded to a width.
QString digits(qint64 v, int width) {
    // The width is a minimum, not a limit: digits(12, 4) is "0012", but digits(12345, 4) keeps all
    // five digits and pushes later columns on. The sign is dropped, so callers add it.
    return QString::number(qAbs(v)).rightJustified(width, '0');
}

// A figure of a comma-separated line: a negative one keeps its "-" before the digits.
QString number(qint64 v, int width) {
    // The minus takes one place of the width, so the field stays equally long: at width 8, 250
    // gives "00000250" and -250 gives "-0000250".
    return v < 0 ? "-" + digits(v, width - 1) : digits(v, width);
}

// A Winkel figure: "+" or "-", then its digits.
QString signed_(qint64 v, int width) {
    // The sign comes on top of the width: signed_(1250, 11) is twelve characters, "+00000001250".
    return (v < 0 ? "-" : "+") + digits(v, width);
}

// An RtTrans figure: its digits, then "C" when positive, a blank when negative.
QString rt(qint64 v, int width) {
    // One character longer than the width, whatever the sign: rt(1250, 7) is "0001250C". The blank
    // of a negative figure is part of the field and must not be trimmed.
    return digits(v, width) + (v < 0 ? " " : "C");
}

QByteArray lines(const QStringList& l) {
    QByteArray out;
    for (const QString& s : l)
        out += s.toLatin1() + "\r\n";
    return out;
}

QByteArray store(const TillRegister& reg) {
    // With no entry under key 0, value() gives a zero Total, so the line is still written, with
    // zeros.
    const Total t = reg.totals(TotalKind::Store).value(0);
    // Columns: 8 sign, 9-17 customers; 19, 20-28 pieces; 30, 31-41 grams; 43, 44-54 transactions;
    // 56, 57-67 cents.
    return lines({"0000001" + signed_(t.customers, 9) + " " + signed_(t.pieces, 9) + " " + signed_(t.grams, 11) +
                  " " + signed_(t.lines, 11) + " " + signed_(t.cents, 11)});
}

QByteArray totals(TotalKind kind, const TillRegister& reg) {
    QStringList out;
    const QMap<int, Total> all = reg.totals(kind);
    int n = 0;
    // The map runs in rising key order, so the sequence number n follows the keys. For key 1002
    // with 4 pieces and 500 cents as first PLU the line is
    // "0001,001002,000004,00000000,00000500,PLU 1002". No totals give an empty file.
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const Total& t = it.value();
        const QString nr = digits(++n, 4);
        switch (kind) {
        case TotalKind::Plu:
            out << nr + "," + digits(it.key(), 6) + "," + number(t.pieces, 6) + "," + number(t.grams, 8) + "," +
                       number(t.cents, 8) + ",PLU " + QString::number(it.key());
            break;
        case TotalKind::Clerk:
            out << digits(it.key(), 4) + "," + nr + "," + number(t.customers, 6) + "," + number(t.lines, 6) + "," +
                       number(t.cents, 8) + ",";
            break;
        case TotalKind::Hour: // characters 3-4 of the first field are the hour
            out << "00" + digits(it.key(), 2) + "00," + number(t.customers, 6) + "," + number(t.pieces, 6) + "," +
                       number(t.grams, 8) + "," + number(t.cents, 8) + ",";
            break;
        default:
            break;
        }
    }
    return lines(out);
}

QByteArray transactions(const TillRegister& reg) {
    QStringList out;
    const QString scale = digits(reg.scale(), 2);
    // buffered() starts at the mark that zero(TotalKind::Buffer) moves, so code 338 clears what
    // code 182 delivers here.
    for (const Receipt& r : reg.buffered()) {
        const QString head = "01" + scale + digits(r.number, 4);
        // Date at 24-29 and time at 30-35, after the eight characters of head. Receipt 11 of scale
        // 1 has the head "01010011", which all its records share.
        out << head + "0000" + QString(11, '0') + r.date.toString("yyMMdd") + r.time.toString("hhmmss");
        int nr = 0;
        qint64 items = 0;
        for (const SaleLine& l : r.lines) {
            const QString line = digits(++nr, 2);
            // A sale by weight counts as one piece: 750 g and 4 pieces on one receipt make 5 items
            // in the closing record.
            const qint64 pieces = l.byWeight ? 1 : l.quantity;
            const qint64 grams = l.byWeight ? l.quantity : 0;
            items += pieces;
            // 9-10 line, 11-12 "01", 18-21 PLU, 22-28 pieces (29), 30-36 grams (37), 46-52 cents (53).
            out << head + line + "01" + "00000" + digits(l.plu, 4) + rt(pieces, 7) + rt(grams, 7) + "00000000" +
                       rt(l.cents, 7);
            if (l.correction)
                out << head + line + "0203" + "000";
        }
        // The closing records carry 99 where a sale line has its number.
        out << head + "990205" + "000" + digits(r.clerk, 4);
        if (r.customer != 0)
            out << head + "991560" + "0" + digits(r.customer, 14);
        // 16-22 transactions (23), 34-42 cents paid (43).
        out << head + "990800" + "0" + rt(items, 7) + QString(10, '0') + rt(r.cents(), 9);
    }
    return lines(out);
}

} // namespace

QList<QPair<QString, QByteArray>> tecAnswers(const QStringList& arguments, TillRegister& reg) {
    if (arguments.size() < 3)
        return {};
    // Text that is no number becomes 0, which matches no case and so gives no answer.
    const int code = arguments[1].toInt();
    const QString file = arguments[2];
    const QByteArray zeroed = "tillsim: nulgesteld\r\n";
    switch (code) {
    case 44:
        return {{file, store(reg)}};
    case 26:
        return {{file, totals(TotalKind::Plu, reg)}};
    case 25:
        return {{file, totals(TotalKind::Clerk, reg)}};
    case 30:
        return {{file, totals(TotalKind::Hour, reg)}};
    case 182:
        return {{file, transactions(reg)}};
    case 16:
        // The mark moves while the answer is being made, before the caller has the file's content.
        // Only this kind is zeroed; the other totals keep counting.
        reg.zero(TotalKind::Plu);
        return {{file, zeroed}};
    case 15:
        reg.zero(TotalKind::Clerk);
        return {{file, zeroed}};
    case 20:
        reg.zero(TotalKind::Hour);
        return {{file, zeroed}};
    case 14:
        reg.zero(TotalKind::Store);
        return {{file, zeroed}};
    case 338:
        reg.zero(TotalKind::Buffer);
        return {{file, zeroed}};
    default:
        return {};
    }
}

} // namespace tillsim
