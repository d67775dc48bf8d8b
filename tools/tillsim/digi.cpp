/*
 * Reads the operation from a request file and writes the buffer's customer receipts as lines of
 * fixed width, a header of 75 characters and article lines of 69.
 */
#include "digi.h"

#include <QList>

namespace tillsim {

namespace {

// Keeps the last digits when a number is too wide: at width 4, 7 gives "0007" and 12345 gives
// "2345".
QByteArray digits(qint64 n, int width) {
    return QByteArray::number(n).rightJustified(width, '0').right(width);
}

// Puts text at a column counted from 1.
void put(QByteArray& line, int column, const QByteArray& text) {
    line.replace(column - 1, text.size(), text);
}

} // namespace

std::optional<QString> digiInvoiceRequest(const QByteArray& requestFile) {
    // The operation starts right after the 15 characters of the marker; the first matching line
    // decides.
    for (const QByteArray& line : requestFile.split('\n'))
        if (line.startsWith("REV_FAKT_DAY***"))
            return QString::fromLatin1(line.mid(15, 3));
    return std::nullopt;
}

QByteArray digiInvoices(const TillRegister& reg) {
    QByteArray out;
    for (const Receipt& r : reg.buffer()) {
        if (r.customer == 0)
            continue;
        // Receipt 57 on scale 3 gives "00570003", which stands at column 8 in the header and in
        // its article lines alike.
        const QByteArray key = digits(r.number, 4) + digits(reg.scale(), 4);
        QByteArray head(75, ' ');
        put(head, 3, "2");
        put(head, 8, key);
        put(head, 20, r.date.toString("ddMMyyyy").toLatin1());
        put(head, 33, "1");
        put(head, 70, digits(r.customer, 6));
        out += head + "\r\n";
        for (const SaleLine& l : r.lines) {
            QByteArray line(69, ' ');
            put(line, 3, "1");
            put(line, 4, digits(l.plu, 4) + key);
            put(line, 33, "0");
            put(line, 34, l.cents < 0 ? "-" : "+");
            // The sign has its own column, so -250 cents is "-" followed by "00000000250". Weight
            // fills columns 46 to 57, pieces 58 to 69, and the one that does not apply is zeros.
            put(line, 35, digits(qAbs(l.cents), 11) + digits(l.byWeight ? l.quantity : 0, 12) +
                              digits(l.byWeight ? 0 : l.quantity, 12));
            out += line + "\r\n";
        }
    }
    return out;
}

} // namespace tillsim
