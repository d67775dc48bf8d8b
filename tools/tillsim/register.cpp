/*
 * Keeps a till's receipts as read from a sales file and works out totals and buffer from them on
 * demand. Nothing is subtracted when a total is zeroed or the buffer emptied: a mark moves to the
 * end of the receipt list, and later readings start there. The marks and the deleted receipts are
 * positions in that list, kept in a state file beside the sales file so that the next load
 * continues from them. New sales must therefore be added at the end of the sales file; a line
 * inserted or removed earlier shifts what the stored positions refer to.
 */
#include "register.h"

#include "results.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <stdexcept>

namespace tillsim {

namespace {

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// These names are the keys in the state file, used by both load and save. A renamed one is no
// longer found in existing state files, and its total starts again from the first receipt.
const QList<QPair<TotalKind, QString>>& kindNames() {
    static const QList<QPair<TotalKind, QString>> names{
        {TotalKind::Plu, "plu"}, {TotalKind::Clerk, "clerk"}, {TotalKind::Hour, "hour"}, {TotalKind::Store, "store"},
        {TotalKind::Buffer, "buffer"}};
    return names;
}

QStringList words(const QString& text) {
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// Reads one receipt, for example key "12" with "05-03-2024 14:30 2 0 ; 101 350g 425 ; 7 3x 600":
// clerk 2, no customer, 350 grams of PLU 101 for 425 cents and 3 pieces of PLU 7 for 600.
// Malformed input throws with the place given in where.
Receipt parseReceipt(const QString& key, const QString& value, const QString& where) {
    Receipt r;
    bool ok = false;
    r.number = key.toInt(&ok);
    const QStringList parts = value.split(';');
    const QStringList head = words(parts.value(0));
    if (!ok || head.size() < 4)
        fail(where + ": expected '<receipt> = <dd-mm-yyyy> <hh:mm> <clerk> <customer> ; <plu> <quantity> <cents> ...'");
    // "today" is worked out at each load, so the same receipt has another date when loaded the
    // next day.
    r.date = head[0].compare("today", Qt::CaseInsensitive) == 0 ? QDate::currentDate()
                                                                 : QDate::fromString(head[0], "dd-MM-yyyy");
    r.time = QTime::fromString(head[1], "hh:mm");
    r.clerk = head[2].toInt(&ok);
    bool ok2 = false;
    r.customer = head[3].toInt(&ok2);
    if (!r.date.isValid() || !r.time.isValid() || !ok || !ok2)
        fail(where + ": bad date, time, clerk or customer");
    r.skip = head.mid(4).contains("skip");
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringList w = words(parts[i]);
        // Lets a receipt end in ";" without a bad sale being reported.
        if (w.isEmpty())
            continue;
        SaleLine l;
        bool okPlu = false, okQty = false, okCents = false;
        l.plu = w.value(0).toInt(&okPlu);
        QString qty = w.value(1);
        // Only "g" means weight; "3x" and a bare "3" are both pieces. The letter must go before
        // the conversion, which accepts digits and sign only.
        l.byWeight = qty.endsWith('g');
        if (qty.endsWith('g') || qty.endsWith('x'))
            qty.chop(1);
        l.quantity = qty.toLongLong(&okQty);
        l.cents = w.value(2).toLongLong(&okCents);
        if (!okPlu || !okQty || !okCents)
            fail(where + QString(": bad sale '%1' (<plu> <quantity>g|x <cents>)").arg(parts[i].trimmed()));
        l.correction = w.mid(3).contains("correction");
        l.prepack = w.mid(3).contains("prepack");
        l.label = w.mid(3).contains("label");
        r.lines << l;
    }
    return r;
}

} // namespace

// Adds every line with the sign it has in the sales file. The correction flag is not looked at, so
// a correction lowers the sum only if its cents are negative.
qint64 Receipt::cents() const {
    qint64 sum = 0;
    for (const SaleLine& l : lines)
        sum += l.cents;
    return sum;
}

TillRegister TillRegister::load(const QString& salesFile) {
    TillRegister reg;
    // Without a sales file there is no state file name either, and save then writes nothing.
    if (salesFile.isEmpty())
        return reg;
    reg.stateFile_ = salesFile + ".state";
    QFile file(salesFile);
    // A sales file that cannot be opened is no error: the register just has no receipts.
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QStringDecoder(QStringDecoder::Utf8)(file.readAll());
        int lineNo = 0;
        for (const QString& raw : text.split('\n')) {
            ++lineNo;
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.startsWith('['))
                continue;
            const qsizetype eq = line.indexOf('=');
            if (eq <= 0)
                fail(QString("sales %1 line %2: expected '<receipt> = ...'").arg(salesFile).arg(lineNo));
            // Tested before the receipts, as "scale" is no receipt number. It holds for the whole
            // register wherever it stands, and the last one counts.
            if (line.left(eq).trimmed().compare("scale", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                reg.scale_ = line.mid(eq + 1).trimmed().toInt(&ok);
                if (!ok)
                    fail(QString("sales %1 line %2: the scale is no number").arg(salesFile).arg(lineNo));
                continue;
            }
            reg.receipts_ << parseReceipt(line.left(eq).trimmed(), line.mid(eq + 1),
                                          QString("sales %1 line %2").arg(salesFile).arg(lineNo));
        }
    }
    QFile state(reg.stateFile_);
    if (state.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : state.readAll().split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            for (const auto& [kind, name] : kindNames())
                if (line.startsWith(name + "="))
                    reg.marks_[kind] = line.mid(name.size() + 1).toInt();
            if (line.startsWith("buffer="))
                reg.bufferMark_ = line.mid(7).toInt();
            else if (line.startsWith("deleted="))
                reg.deleted_ << line.mid(8).toInt();
        }
    }
    return reg;
}

QMap<int, Total> TillRegister::totals(TotalKind kind) const {
    QMap<int, Total> totals;
    // Starts at the mark: with 5 receipts and a mark of 2, positions 2, 3 and 4 count. A mark past
    // the end gives no totals.
    for (qsizetype i = marks_.value(kind, 0); i < receipts_.size(); ++i) {
        const Receipt& r = receipts_[i];
        QList<int> counted; // the keys this receipt already counted a customer for
        for (const SaleLine& l : r.lines) {
            const int key = kind == TotalKind::Plu     ? l.plu
                            : kind == TotalKind::Clerk ? r.clerk
                            : kind == TotalKind::Hour  ? r.time.hour()
                                                       : 0;
            Total& t = totals[key];
            t.cents += l.cents;
            (l.byWeight ? t.grams : t.pieces) += l.quantity;
            t.lines += 1;
            // A customer counts once per key and receipt: PLU 101 twice on a receipt is one
            // customer for 101, while 101 and 7 get one each. PLU customers can thus add up to
            // more than the receipts.
            if (!counted.contains(key)) {
                counted << key;
                t.customers += 1;
            }
        }
    }
    return totals;
}

void TillRegister::zero(TotalKind kind) {
    marks_[kind] = int(receipts_.size());
    save();
}

QList<Receipt> TillRegister::buffer() const {
    QList<Receipt> held;
    // deleted_ holds positions, not receipt numbers, as the same number may occur on several
    // receipts.
    for (qsizetype i = bufferMark_; i < receipts_.size(); ++i)
        if (!deleted_.contains(int(i)))
            held << receipts_[i];
    return held;
}

bool TillRegister::deleteFromBuffer(int number, const QDate& date, const QTime& time) {
    for (qsizetype i = bufferMark_; i < receipts_.size(); ++i) {
        const Receipt& r = receipts_[i];
        // Seconds are left out of the comparison, as requests give hours and minutes only. Just
        // the first match goes; repeating the request takes the next receipt with the same number,
        // date and minute, if there is one.
        if (deleted_.contains(int(i)) || r.number != number || r.date != date || r.time.hour() != time.hour() ||
            r.time.minute() != time.minute())
            continue;
        deleted_ << int(i);
        save();
        return true;
    }
    return false;
}

void TillRegister::emptyBuffer() {
    // Earlier entries of deleted_ may stay: they all lie before the new mark and no longer matter.
    bufferMark_ = int(receipts_.size());
    save();
}

void TillRegister::save() const {
    if (stateFile_.isEmpty())
        return;
    QByteArray text;
    for (const auto& [k, name] : kindNames())
        text += (name + "=" + QString::number(marks_.value(k, 0)) + "\n").toLatin1();
    // Must follow the loop, which already writes a "buffer=" line from marks_. On loading, the
    // later line wins, and this one holds the mark that buffer() uses.
    text += "buffer=" + QByteArray::number(bufferMark_) + "\n";
    for (int i : deleted_)
        text += "deleted=" + QByteArray::number(i) + "\n";
    writeFileAtomically(stateFile_, text);
}

} // namespace tillsim
