// Values bound to statements and read back from their columns, in the stored forms of valuecodec.h.
#include "platform/db/sqlitebase.h"
#include "platform/db/sqlitestorage.h"

#include "platform/db/valuecodec.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <sqlite3.h>

namespace pel::db {

using namespace sqlite;

namespace {

// The commonest values bound as encodeValue() stores them, without making the stored value first;
// false for anything else.
bool bindDirectly(sqlite3_stmt* st, int index, const QVariant& value, FieldType type) {
    const auto among = [type](std::initializer_list<FieldType> kinds) {
        return std::find(kinds.begin(), kinds.end(), type) != kinds.end();
    };
    const void* data = value.constData();
    if (value.typeId() == QMetaType::LongLong &&
        among({FieldType::Smallint, FieldType::Integer, FieldType::Word, FieldType::AutoInc,
               FieldType::LargeInt})) {
        sqlite3_bind_int64(st, index, *static_cast<const qint64*>(data));
        return true;
    }
    if (value.typeId() == QMetaType::Double &&
        among({FieldType::Float, FieldType::Currency, FieldType::BCD})) {
        sqlite3_bind_double(st, index, *static_cast<const double*>(data));
        return true;
    }
    char date[10];
    if (type == FieldType::Date && value.typeId() == QMetaType::QDate &&
        storedDateText(*static_cast<const QDate*>(data), date)) {
        sqlite3_bind_text(st, index, date, 10, SQLITE_TRANSIENT);
        return true;
    }
    char time[8];
    if (type == FieldType::Time && value.typeId() == QMetaType::QTime &&
        storedTimeText(*static_cast<const QTime*>(data), time)) {
        sqlite3_bind_text(st, index, time, 8, SQLITE_TRANSIENT);
        return true;
    }
    return false;
}

} // namespace

void bindValue(sqlite3_stmt* st, int index, const QVariant& value, FieldType type) {
    if (bindDirectly(st, index, value, type))
        return;
    const QVariant stored = encodeValue(value, type);
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(st, index);
        return;
    case QMetaType::LongLong:
        sqlite3_bind_int64(st, index, *static_cast<const qint64*>(stored.constData()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(st, index, *static_cast<const double*>(stored.constData()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(stored.constData());
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = static_cast<const QString*>(stored.constData())->toUtf8();
        sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

namespace {

// A stored value as a message names it: "de tekst 'abc'", "het getal 1,5", "de binaire waarde 00 ff".
QString storedText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QStringLiteral("het getal %1").arg(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return QStringLiteral("het getal %1")
            .arg(QString::number(sqlite3_value_double(v), 'g', 17).replace(u'.', u','));
    case SQLITE_BLOB: {
        const QByteArray b(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        const QString hex = QString::fromLatin1(b.left(16).toHex(' '));
        return QStringLiteral("de binaire waarde (%1 bytes) %2%3")
            .arg(b.size())
            .arg(hex, b.size() > 16 ? QStringLiteral(" ...") : QString());
    }
    default: {
        QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        const bool cut = t.size() > 40;
        t.truncate(40);
        for (QChar& c : t)
            if (c.unicode() < 0x20)
                c = u'?';
        return QStringLiteral("de tekst '%1'%2").arg(t, cut ? QStringLiteral("...") : QString());
    }
    }
}

[[noreturn]] void unfit(sqlite3_value* v, FieldType type) {
    QString kind;
    if (isIntegerType(type))
        kind = QStringLiteral("geen geheel getal");
    else if (isFloatType(type))
        kind = QStringLiteral("geen getal");
    else if (type == FieldType::Boolean)
        kind = QStringLiteral("geen logische waarde (0 of 1)");
    else if (type == FieldType::Date)
        kind = QStringLiteral("geen datum");
    else if (type == FieldType::Time)
        kind = QStringLiteral("geen tijd");
    else if (type == FieldType::DateTime)
        kind = QStringLiteral("geen datum met tijd");
    else if (isBlobType(type))
        kind = QStringLiteral("geen binaire waarde");
    else
        kind = QStringLiteral("geen tekst");
    if (sqlite3_value_type(v) == SQLITE_INTEGER && isIntegerType(type)) {
        const auto [lo, hi] = integerRange(type);
        throw UnfitValue{QStringLiteral("%1 valt buiten het bereik van een %2-veld (%3 tot en met %4)")
                             .arg(storedText(v), fieldTypeName(type))
                             .arg(lo)
                             .arg(hi)};
    }
    throw UnfitValue{QStringLiteral("%1 is %2").arg(storedText(v), kind)};
}

} // namespace

QVariant columnValue(sqlite3_stmt* st, int column, FieldType type) {
    // The column's value taken once (sqlite3_column_type and the typed reader would each look the
    // column up again), and the commonest forms returned as they are made: every field of every
    // row read passes through here. A stored kind the field cannot hold is never made into one of
    // its values: a key read as something else than it is stored would send a scan round for ever.
    sqlite3_value* v = sqlite3_column_value(st, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(v);
        if (type == FieldType::Unknown || (isIntegerType(type) && integerFits(type, n)))
            return QVariant(qlonglong(n));
        if (isFloatType(type))
            return QVariant(double(n));
        if (type == FieldType::Boolean && (n == 0 || n == 1))
            return QVariant(n != 0);
        unfit(v, type);
    }
    case SQLITE_FLOAT:
        if (isFloatType(type) || type == FieldType::Unknown)
            return QVariant(sqlite3_value_double(v));
        unfit(v, type);
    case SQLITE_BLOB:
        if (isBlobType(type) || type == FieldType::Unknown)
            return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        unfit(v, type);
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int bytes = sqlite3_value_bytes(v);
        if (type == FieldType::String || type == FieldType::Memo || type == FieldType::FmtMemo ||
            type == FieldType::Unknown)
            return QVariant(QString::fromUtf8(text, bytes));
        if (isBlobType(type)) // the bytes of the text
            return QByteArray(text, bytes);
        if (type == FieldType::Date) {
            // Only in its stored form: a date of another form ("2024/03/05") sorts elsewhere in
            // an index on the field than the date it reads as.
            const std::optional<QDate> d = storedDateOf(text, bytes);
            if (!d || !d->isValid())
                unfit(v, type);
            return QVariant(*d);
        }
        if (type == FieldType::Time || type == FieldType::DateTime) {
            QVariant value = decodeValue(QString::fromUtf8(text, bytes), type);
            if (value.isNull())
                unfit(v, type);
            return value;
        }
        unfit(v, type); // a text in a number or Boolean field: a number would have been stored as one
    }
    }
}

QVariant storedColumnValue(sqlite3_stmt* st, int column) {
    return columnValue(st, column, FieldType::Unknown);
}

} // namespace pel::db
