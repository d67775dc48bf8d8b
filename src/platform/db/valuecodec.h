#pragma once
// How the engine keeps values in its SQLite files, in one place for the table storage, the queries
// and the filters, so that a value written by one is found by the others:
//   texts TEXT; integers and Boolean (0/1) INTEGER; Float/Currency/BCD REAL; blobs BLOB;
//   Date "yyyy-MM-dd", Time "HH:mm:ss[.zzz]", DateTime "yyyy-MM-ddTHH:mm:ss[.zzz]" as TEXT
//   (milliseconds only when there are any). These texts sort in time order.
#include "platform/db/fielddef.h"

#include <QDateTime>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace pel::db {

// The stored form of a value of a field type: a null QVariant, qint64, double, QString or QByteArray.
// Unknown takes the value's own type (query parameters, values of untyped columns).
QVariant encodeValue(const QVariant& value, FieldType type);

// A stored form read back as the field type's representation (see storage.h); a text that is no
// valid date or time reads as null. Unknown gives the stored form itself.
QVariant decodeValue(QVariant stored, FieldType type);

// The stored text of a date of the years 1 to 9999 and of a valid time without milliseconds, in
// ASCII; false, and nothing written, for any other.
bool storedDateText(const QDate& date, char (&text)[10]);
// A date stored as "yyyy-mm-dd" of ASCII digits, read straight from its text (UTF-8 of `bytes`
// bytes): the date, invalid when the digits make no date; nullopt for a text of any other form.
std::optional<QDate> storedDateOf(const char* text, qsizetype bytes);
bool storedTimeText(const QTime& time, char (&text)[8]);

// Compares texts as SQLite does: BINARY is code-point order (memcmp of UTF-8), NOCASE folds only
// the ASCII letters.
int compareStoredText(QStringView a, QStringView b, bool caseInsensitive);

} // namespace pel::db
