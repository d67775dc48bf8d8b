#pragma once
// The register of a till as tillsim keeps it between runs: the receipts rung up (its sales), from
// which the totals per PLU, clerk and hour, the store totals and the receipt buffer are taken,
// and the zeroing marks of each kind of total. A make renders its answer files from these and
// zeroes what its requests name; only the file layouts are the make's.
//
// The sales are a file of our own form, written by a test or the demo (one receipt a line):
//
//   ; comment
//   <receipt> = <dd-mm-yyyy> <hh:mm> <clerk> <customer> ; <plu> <quantity><g|x> <cents> [flags] ; ...
//
// for example "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250 ; 1002 4x 500" ("today" for the date
// of the run: the demo's sales are of the day it is read). A quantity in grams
// ("g") is a sale by weight, one in pieces ("x") a sale by the piece; customer 0 is none. A
// receipt "skip" after the customer is one the till marks as not to be read. Line flags:
// "correction", "prepack", "label".
//
// A line "scale = <n>" gives the till's own number, which its receipts carry (1 when absent).
//
// The zeroing marks lie beside the sales in "<sales file>.state": each kind of total counts the
// receipts from its mark on, and a zeroing moves the mark past the last receipt. The state also
// keeps the receipt buffer of a scale that deletes its receipts one by one: the receipts from the
// buffer's mark on, less those deleted.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

namespace tillsim {

struct SaleLine {
    int plu = 0;
    qint64 quantity = 0; // grams or pieces
    bool byWeight = false;
    qint64 cents = 0;
    bool correction = false;
    bool prepack = false;
    bool label = false;
};

struct Receipt {
    int number = 0;
    QDate date;
    QTime time;
    int clerk = 0;
    int customer = 0;
    bool skip = false;
    QList<SaleLine> lines;
    qint64 cents() const;
};

// A total of one key: turnover, customers (receipts), weight in grams and pieces.
struct Total {
    qint64 cents = 0;
    int customers = 0;
    qint64 grams = 0;
    qint64 pieces = 0;
    int lines = 0;
};

// Buffer: the receipts buffer of a till that delivers its single transactions.
enum class TotalKind { Plu, Clerk, Hour, Store, Buffer };

class TillRegister {
public:
    // No file: an empty register. Throws std::runtime_error on a line it cannot read.
    static TillRegister load(const QString& salesFile);

    const QList<Receipt>& receipts() const { return receipts_; }
    int scale() const { return scale_; }
    // The receipts from the buffer's mark on (those not cleared from the till's buffer).
    QList<Receipt> buffered() const { return receipts_.mid(marks_.value(TotalKind::Buffer, 0)); }
    // The totals by key of the receipts from the kind's mark on (the store under key 0).
    QMap<int, Total> totals(TotalKind kind) const;
    // The kind's mark past the last receipt, kept in the state file at once.
    void zero(TotalKind kind);

    // The receipt buffer, in the order of the sales.
    QList<Receipt> buffer() const;
    // Takes the receipt of this number, date and time out of the buffer (kept at once); false
    // when the buffer does not hold it.
    bool deleteFromBuffer(int number, const QDate& date, const QTime& time);
    // The buffer's mark past the last receipt (kept at once).
    void emptyBuffer();

private:
    void save() const;
    QString stateFile_;
    QList<Receipt> receipts_;
    int scale_ = 1;
    QMap<TotalKind, int> marks_;
    int bufferMark_ = 0;
    QList<int> deleted_; // indexes of receipts deleted from the buffer
};

} // namespace tillsim
