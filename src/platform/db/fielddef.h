#pragma once
// Field, index and table definitions: what a table is made of. Used to create tables, to
// describe them (the table browser lists them with the old engine's type names) and by the
// system's own table definitions from which the template company is made.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pel::db {

enum class FieldType {
    String,    // text of Size characters
    Smallint,  // 16-bit integer
    Integer,   // 32-bit integer
    Word,      // unsigned 16-bit integer
    Boolean,
    Float,
    Currency,  // money, kept as a decimal with 4 places
    BCD,       // decimal with Size places
    Date,
    Time,
    DateTime,  // timestamp
    Bytes,
    VarBytes,
    AutoInc,
    Blob,
    Memo,
    Graphic,
    FmtMemo,
    LargeInt,
    Unknown
};

// The old engine's name of a type: "String", "Smallint", "Integer", "Word", "Boolean", "Float",
// "Currency", "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo",
// "Graphic", "FmtMemo", "LargeInt", "Unknown".
QString fieldTypeName(FieldType type);
FieldType fieldTypeFromName(const QString& name); // case-insensitive; Unknown when not a type name

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;          // characters for String, places for BCD, bytes for Bytes; 0 otherwise
    bool required = false;
};

struct IndexDef {
    QString name;          // empty for the primary index
    QStringList fields;    // in key order
    bool primary = false;
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = false;
};

struct TableDef {
    QString name;          // the table's file name, e.g. "Kassa.db" or "art.DB"
    QList<FieldDef> fields;
    QList<IndexDef> indexes; // the primary index, when there is one, comes first
    // A table that holds nothing that must outlast a crash (a work table every run deletes and
    // makes afresh): it is created and written without waiting for the disk. A crash can at
    // worst leave it damaged, for the next run to replace. Kept with the table.
    bool scratch = false;

    const FieldDef* field(const QString& fieldName) const; // case-insensitive; nullptr when absent
    int fieldIndex(const QString& fieldName) const;        // case-insensitive; -1 when absent
    const IndexDef* primaryIndex() const;
    const IndexDef* index(const QString& indexName) const; // case-insensitive
};

// A stored value that its field cannot hold (a text in an Integer field, a blob in a date field):
// a damaged table. Reading one raises the engine's error naming the table, the field and the
// record, except on a cursor opened to repair the table (Table::setShowDamagedValues), which
// reads it as this: shown as stored, written back unchanged, refused when posted as the field's
// value until it is replaced.
struct DamagedValue {
    QVariant stored; // as the file holds it: qint64, double, QString or QByteArray
    QString fault;   // what is wrong with it, e.g. "de tekst 'abc' is geen geheel getal"
};

// Builders, so that a definition reads as the list of its fields and indexes.
FieldDef fieldDef(const QString& name, FieldType type, int size = 0, bool required = false);
IndexDef primaryKey(const QStringList& fields); // the primary index: unique, no name
IndexDef secondaryIndex(const QString& name, const QStringList& fields, bool caseInsensitive = false);
TableDef tableDef(const QString& name, const QList<FieldDef>& fields, const QList<IndexDef>& indexes);

} // namespace pel::db

Q_DECLARE_METATYPE(pel::db::DamagedValue)
