#pragma once
// A dBase (.dbf) file. shapelib's DBF API creates new files; records are read and written by our
// own code, which several programs sharing one file need: every write takes the header lock (a
// byte-range lock, see dbffile.cpp), reads the record count under it and releases it once the
// header is on the disk, so appends of two programs never overwrite each other.
//
// Field types: C character, N numeric (width, decimals), F float, L logical and D date. Memo fields
// (M, kept in a .dbt file) are out of shapelib's reach: they show as Unknown, read as null and keep
// their bytes when a record is written. Mapping to the engine's types: C -> String(width);
// N/F with decimals -> Float; N without decimals -> Integer (LargeInt from 10 digits on);
// L -> Boolean; D -> Date; any other -> Unknown.
//
// Values as QVariant: QString, qint64, double, bool, QDate; a blank field reads as null, a number
// field holding something else than a number raises EngineError naming the field. Text is in the
// code page the file names: a .cpg file beside it, else the language driver byte of its header
// (the dBase drivers, Windows and DOS), else Windows-1252. A text the code page cannot hold is
// refused, never stored with '?' in its place. Every write is on the disk before it returns.
// Damaged or foreign files raise EngineError.
#include "platform/db/fielddef.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace pel::db {

// A field as the file describes it.
struct DbfField {
    QString name;    // at most 10 characters
    char type = 'C'; // 'C', 'N', 'F', 'L', 'D' (others only as found in existing files)
    int width = 0;
    int decimals = 0;
};

class DbfFile {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Throws EngineError for a missing, foreign or damaged file. ReadWrite opens a file that is
    // write-protected, or lies in a write-protected folder, read-only (readOnly() tells).
    static DbfFile open(const QString& path, Mode mode = Mode::ReadOnly);
    // Creates (replaces) a file with the given fields and opens it read-write.
    static DbfFile create(const QString& path, const QList<DbfField>& fields);
    // Creates from engine field definitions: String(n) -> C n; Smallint N 6; Word N 5;
    // Integer/AutoInc N 11; LargeInt N 20; Float N 20.6; Currency N 20.4; BCD N 20.size (at most 15);
    // Boolean L; Date D. Other types (memo, blob, time, ...) are refused with an EngineError.
    static DbfFile create(const QString& path, const QList<FieldDef>& fields);
    static DbfField dbfFieldFor(const FieldDef& field); // the mapping above; throws EngineError

    DbfFile(DbfFile&&) noexcept;
    DbfFile& operator=(DbfFile&&) noexcept;
    ~DbfFile();

    bool readOnly() const;
    void requireWritable() const; // throws "Tabel '<name>' kan niet worden gewijzigd (alleen lezen)"

    QList<DbfField> nativeFields() const;
    QList<FieldDef> fieldDefs() const;
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when absent

    int recordCount() const; // deleted records included; as the header states it now
    QVariantList readRecord(int record) const;
    QVariant value(int record, int field) const;
    bool isDeleted(int record) const;

    // Writes the values (one per field, in field order) to an existing record; a field whose value
    // did not change keeps its bytes. Throws ValidationError when a value does not fit its field
    // (number too wide, not a number or date, a text the code page cannot hold), EngineError when
    // the file is read-only, held locked too long by another program, or the write fails.
    void writeRecord(int record, const QVariantList& values);
    int appendRecord(const QVariantList& values); // returns the new record's number (0-based)
    void setDeleted(int record, bool deleted);

    // Rewrites the file without its deleted records (pack) or without any record (clear), through a
    // temporary file that replaces the original in one rename: a failure leaves the original intact.
    // pack returns the number of records removed.
    int pack();
    void clear();

    // Copies the whole file to `target` and restores it from there: a transaction's snapshot.
    void saveCopy(const QString& target) const;
    void restoreFrom(const QString& source);

private:
    struct Impl;
    explicit DbfFile(std::unique_ptr<Impl> impl);
    void rewrite(bool keepRecords, int* removed);
    std::unique_ptr<Impl> d_;
};

} // namespace pel::db
