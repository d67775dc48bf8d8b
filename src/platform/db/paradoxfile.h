#pragma once
// A Paradox table (.DB, Paradox 3 to 7, keyed or not) read by our own code from the documented
// format, with its companion files: the primary index (.PX), the memo and blob file (.MB) and the
// secondary indexes (.Xnn/.Ynn, .XGn/.YGn). Read only: nothing here writes a byte.
//
// The reader trusts nothing in the files: every offset, count and size is checked against the
// bytes that are there, the block chain is followed at most once per block, and a fault raises
// EngineError with a Dutch message that names the file and the fault. A missing .PX of a keyed
// table is no fault: the rows are read in the order of the data blocks, which the Paradox engine
// keeps in key order, and notices() says so.
//
// Field types and their values (storage.h): Alpha -> String(size) QString; Date -> Date QDate;
// Short -> Smallint; Long -> Integer; AutoInc -> AutoInc (qint64); Currency -> Currency and
// Number -> Float (double); Logical -> Boolean; Memo -> Memo and Formatted memo -> FmtMemo
// (QString); Blob, OLE -> Blob and Graphic -> Graphic (QByteArray, from the .MB file); Time -> Time;
// Timestamp -> DateTime; BCD -> BCD(decimals) double; Bytes -> Bytes(size) QByteArray. A field whose
// bytes are all zero is empty and reads as null (as the Paradox engine writes an empty field).
//
// The table's file is read in pieces of a run of blocks each, the last few kept, and the reader
// keeps one entry per data block (of 1 to 32 KB), not one per row. The pieces are kept in the
// object, so that one ParadoxFile is read by one thread at a time.
//
// Texts are in the code page of the header (Paradox 4 and later); a header that names none is read
// in the code page given (the configuration's, 437 by default).
#include "platform/db/fielddef.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace pel::db {

class ParadoxFile {
public:
    // The bytes of the table and of its companions, for reading them from memory (tests, fuzzing).
    struct Bytes {
        QString name; // the table's file name, for messages
        QByteArray db;
        std::optional<QByteArray> px; // none: not there
        std::optional<QByteArray> mb;
        QList<QPair<QString, QByteArray>> secondary; // .Xnn/.XGn files by name
    };

    // Opens the file and its companions beside it (found without regard to case).
    static ParadoxFile open(const QString& path, int defaultCodePage);
    static ParadoxFile fromBytes(Bytes bytes, int defaultCodePage);
    // Whether the bytes begin as a Paradox table's header (a .DB file), so that the engine opens
    // it through this reader; a damaged table of that kind is then refused with the fault.
    static bool looksLikeTable(const char* header, qsizetype size);
    static bool isTableFile(const QString& path);

    ParadoxFile(ParadoxFile&&) noexcept;
    ParadoxFile& operator=(ParadoxFile&&) noexcept;
    ~ParadoxFile();

    const TableDef& definition() const;
    int codePage() const;     // the code page the texts are read in
    QStringList notices() const;

    qint64 rowCount() const;                  // the records of the data blocks, in block order
    QVariant value(qint64 row, int field) const; // throws EngineError for a damaged memo or blob
    QList<QVariant> row(qint64 row) const;
    // Whether the field's bytes in the record sort as its values (Short, Long, AutoInc, Date: the
    // format keeps them so, an empty field lowest as null is), so that rows compare by those bytes.
    bool sortsByBytes(int field) const;
    // Appends the field's bytes in the row's record to `out`.
    void appendBytes(qint64 row, int field, QByteArray& out) const;
    // True when the primary key sorts by its bytes and the records were seen in its order along the
    // chain of blocks when the file was opened; false when that is not known.
    bool blocksInKeyOrder() const;

private:
    struct Impl;
    explicit ParadoxFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

} // namespace pel::db
