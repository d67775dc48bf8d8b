#pragma once
// What the files of the SQLite back end share: opening a connection, the engine's messages for
// SQLite's result codes, the marks of a table file and the kinds of field types. Not for use
// outside the back end.
#include "platform/db/fielddef.h"
#include "platform/db/storage.h"

#include <QString>

struct sqlite3;

namespace pel::db::sqlite {

constexpr int kApplicationId = 0x50454C4D; // "PELM": marks a file as one of our tables
constexpr const char* kScratchKey = "scratch"; // in _pel_meta: the table is a scratch table

// Opens a connection with the busy wait and extended result codes; EngineError when it fails.
sqlite3* openConnection(const QString& path, int flags, const QString& label);
// Raises the engine's error for a result code of SQLite: KeyViolation for a duplicate key, the
// damaged, busy, read-only and full-disk messages, else one that names `what` was done.
[[noreturn]] void raise(sqlite3* db, int rc, const QString& label, const QString& what);
// Runs statements that return no rows; raises as above.
void execOn(sqlite3* db, const QString& sql, const QString& label);
// Whether the file of a schema is a scratch table (see TableDef::scratch); a file without the
// table of counters is none.
bool isScratch(sqlite3* db, const QString& schema, const QString& label);
// The synchronous setting of a schema's file: FULL, or OFF for a scratch table.
QString syncSetting(sqlite3* db, const QString& schema, const QString& label);

QString fileLabel(const QString& path);
QString quotedName(const QString& name);
// Whether a field is one of the fields of any index of the table.
bool isIndexed(const TableDef& def, int field);

// Asked of every value read or written: inline.
inline bool isText(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo || t == FieldType::FmtMemo;
}
inline bool isIntegerType(FieldType type) {
    return type == FieldType::Smallint || type == FieldType::Integer || type == FieldType::Word ||
           type == FieldType::AutoInc || type == FieldType::LargeInt;
}
inline bool isFloatType(FieldType type) {
    return type == FieldType::Float || type == FieldType::Currency || type == FieldType::BCD;
}
inline bool isBlobType(FieldType type) {
    return type == FieldType::Bytes || type == FieldType::VarBytes || type == FieldType::Blob ||
           type == FieldType::Graphic;
}
// Whether an integer lies within its field type's bounds.
inline bool integerFits(FieldType type, qint64 n) {
    if (type == FieldType::LargeInt)
        return true;
    const auto [lo, hi] = integerRange(type);
    return n >= lo && n <= hi;
}

// Pieces of a selection that both the keyset conditions and the reads look at.
bool hasValue(const QVariant& v);
// Whether a selection's two ends hold the same values, none of them null, on leading fields of the order.
bool isEqualityRange(const SortOrder& order, const RowSelection& sel);
// How many leading fields of the order an equality range fixes that a position shares (compared
// exactly); 0 when the selection is no such range or the position lies elsewhere.
qsizetype fixedLeadingFields(const SortOrder& order, const RowSelection& sel, const QVariantList& key);
// Whether a position's leading value lies strictly beyond a bound's value in the direction of
// travel, so that the position's own condition holds the bound. Told only for the types whose
// stored order is their value's order; text (collations) is left to both conditions.
bool strictlyBeyond(const QVariant& position, const QVariant& bound, FieldType type, bool up);
// An upper bound with a value on the leading field reaches SQLite as a plain "<=" on that field
// (so that it walks the index), which leaves out the null keys that sort before every value.
// When the selection may hold such rows, they are read and counted apart.
bool nullLeadApart(const SortOrder& order, const RowSelection& sel);

} // namespace pel::db::sqlite
