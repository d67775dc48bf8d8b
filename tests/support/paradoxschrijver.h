#pragma once
// A small writer of Paradox tables from the documented format, for tests and benchmarks that need
// an old installation's files: a table of version 7 (not keyed) in the given code page, with its
// memo file (.MB) when a field is a memo. Rows go to the file a block at a time, so a table of
// millions of rows takes no more memory than one block. It writes what the Paradox engine writes
// for the types below, nothing more: no indexes, no validity checks (.VAL), one memo per block.
//
// Values: Alpha and Memo QString (encoded in the code page; a character it lacks is an error),
// Short/Long/AutoInc integers, Number/Currency doubles, Date QDate, Time QTime, Timestamp
// QDateTime, Logical bool. A null value, and an empty text, leave the field empty (all zero
// bytes), as the engine does.
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace pel::test {

class ParadoxSchrijver {
public:
    enum class Soort : quint8 {
        Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Currency = 0x05, Number = 0x06,
        Logical = 0x09, Memo = 0x0C, Time = 0x14, Timestamp = 0x15, AutoInc = 0x16
    };
    struct Veld {
        QString naam;
        Soort soort;
        int grootte = 0; // Alpha: its characters; Memo: the characters kept in the record (1 to 240)
    };

    // Creates (or replaces) the table `pad` (and its .MB beside it when a field is a memo).
    // Throws std::runtime_error when a file cannot be written.
    ParadoxSchrijver(const QString& pad, QList<Veld> velden, int codePage = 1252, int blokKb = 4);
    ~ParadoxSchrijver(); // closes the table when sluit() was not called (errors then ignored)
    ParadoxSchrijver(const ParadoxSchrijver&) = delete;
    ParadoxSchrijver& operator=(const ParadoxSchrijver&) = delete;

    void voegToe(const QVariantList& rij); // one value per field
    void sluit();                          // writes the last block and the header

    // The whole table at once.
    static void schrijf(const QString& pad, const QList<Veld>& velden, const QList<QVariantList>& rijen,
                        int codePage = 1252);

private:
    void schrijfBlok(bool laatste);
    QByteArray tekst(const QString& s) const;
    void fout(const QString& wat) const;

    QString pad_;
    QList<Veld> velden_;
    QList<int> breedtes_;
    int codePage_;
    int blokGrootte_;
    int recordGrootte_ = 0;
    int kopGrootte_ = 0;
    int perBlok_ = 0;
    QFile db_;
    QFile mb_;
    bool metMemo_ = false;
    qint64 mbEinde_ = 0;
    QByteArray blok_;
    int inBlok_ = 0;
    int blokken_ = 0;
    quint32 records_ = 0;
    bool dicht_ = false;
};

} // namespace pel::test
