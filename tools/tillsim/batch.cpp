/*
 * Turns the totals and buffer of the register into the answer files of a batch, and empties the
 * register after the end-of-day one. batchAnswers only reads, so batchClear must come after it, or
 * the answers would be made from a cleared register.
 */
#include "batch.h"

#include "mettler.h"
#include "results.h"

namespace tillsim {

bool isStoreTotalBatch(const QString& batch) {
    return batch == "winkel";
}

QPair<QString, QString> batchTitles(QChar make) {
    if (make == 'C')
        return {"CAS", "CAS"};
    return {"SXCom", "SWASCII"};
}

// Lines come in rising PLU order, the order of the map's keys. PLU 12 with 1500 grams, 3 pieces
// and 2499 cents gives "12 1500 3 2499".
QByteArray bizerbaPlu(const TillRegister& reg) {
    QStringList out;
    const QMap<int, Total> plus = reg.totals(TotalKind::Plu);
    for (auto it = plus.constBegin(); it != plus.constEnd(); ++it)
        out << QString("%1 %2 %3 %4").arg(it.key()).arg(it->grams).arg(it->pieces).arg(it->cents);
    return crlfLines(out);
}

QByteArray bizerbaClerks(const TillRegister& reg) {
    QStringList out;
    const QMap<int, Total> clerks = reg.totals(TotalKind::Clerk);
    for (auto it = clerks.constBegin(); it != clerks.constEnd(); ++it)
        out << QString("%1 %2 %3 %4").arg(it.key()).arg(it->lines).arg(it->cents).arg(it->customers);
    return crlfLines(out);
}

// Every make letter other than 'C' gets the Bizerba layout.
QList<QPair<QString, QByteArray>> batchAnswers(QChar make, const QString& batch, const TillRegister& reg) {
    if (make == 'C') {
        if (isStoreTotalBatch(batch))
            return {{"beum.txt", mettlerStoreTotal(reg)}};
        return {{"plum.txt", mettlerTransactions(reg)}};
    }
    if (isStoreTotalBatch(batch))
        return {{"beum.txt", bizerbaClerks(reg)}};
    return {{"plum.txt", bizerbaPlu(reg)}, {"beum.txt", bizerbaClerks(reg)}};
}

// The name is compared exactly, so it must come in lower case.
void batchClear(const QString& batch, TillRegister& reg) {
    if (batch != "omzetl")
        return;
    for (TotalKind kind : {TotalKind::Plu, TotalKind::Clerk, TotalKind::Hour, TotalKind::Store})
        reg.zero(kind);
    reg.emptyBuffer();
}

} // namespace tillsim
