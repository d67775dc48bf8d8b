// Value conversion and ordering shared by the storages and the cursor.
#include "platform/db/errors.h"
#include "platform/db/storage.h"
#include "platform/db/valuecodec.h"
#include "platform/text/format.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <limits>

namespace pel::db {

namespace {

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isIntegral(const QVariant& v) {
    return isNumeric(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

template <typename T> int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

[[noreturn]] void refuse(const QString& message) {
    throw ValidationError(message);
}

QString shown(const QVariant& v) {
    return v.toString();
}

qint64 toInteger(const QVariant& value, const FieldDef& field) {
    if (isIntegral(value))
        return value.toLongLong();
    if (isNumeric(value)) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
            return static_cast<qint64>(d);
        refuse(QStringLiteral("'%1' is geen geldige gehele waarde voor veld '%2'")
                   .arg(shown(value), field.name));
    }
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        refuse(QStringLiteral("'%1' is geen geldige gehele waarde voor veld '%2'")
                   .arg(value.toString(), field.name));
    return n;
}

double toFloat(const QVariant& value, const FieldDef& field) {
    if (isNumeric(value))
        return value.toDouble();
    const QString text = value.toString().trimmed();
    try {
        return pel::text::strToFloat(text);
    } catch (const pel::text::ConversionError&) {
        bool ok = false; // the plain form with '.' as written by programs
        const double d = text.toDouble(&ok);
        if (ok && !text.contains(u','))
            return d;
        refuse(QStringLiteral("'%1' is geen geldige getalwaarde voor veld '%2'")
                   .arg(value.toString(), field.name));
    }
}

QDate toDate(const QVariant& value, const FieldDef& field) {
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid() && text.size() == 10 && text.at(4) == u'-')
        return d;
    try {
        return pel::text::strToDate(text);
    } catch (const pel::text::ConversionError&) {
        refuse(QStringLiteral("'%1' is geen geldige datum voor veld '%2'").arg(text, field.name));
    }
}

QTime toTime(const QVariant& value, const FieldDef& field) {
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    const QString text = value.toString().trimmed();
    QTime t = QTime::fromString(text, Qt::ISODateWithMs);
    if (t.isValid())
        return t;
    try {
        return pel::text::strToTime(text);
    } catch (const pel::text::ConversionError&) {
        refuse(QStringLiteral("'%1' is geen geldige tijd voor veld '%2'").arg(text, field.name));
    }
}

QDateTime toDateTime(const QVariant& value, const FieldDef& field) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dt.isValid())
        return dt;
    const int space = text.indexOf(u' ');
    try {
        if (space < 0)
            return pel::text::strToDate(text).startOfDay();
        return QDateTime(pel::text::strToDate(text.left(space)),
                         pel::text::strToTime(text.mid(space + 1).trimmed()));
    } catch (const pel::text::ConversionError&) {
        refuse(QStringLiteral("'%1' is geen geldig tijdstip voor veld '%2'").arg(text, field.name));
    }
}

double roundTo(double v, int places) {
    if (!std::isfinite(v))
        return v;
    // Most amounts already sit on the grid of `places` decimals: then the nearest double of that
    // decimal is had by one multiplication and division, without the decimal text round trip.
    if (places >= 0 && places <= 8) {
        static const double scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        const double scaled = v * scales[places];
        if (std::fabs(scaled) < 1e15) {
            const double r = std::nearbyint(scaled);
            if (std::fabs(scaled - r) <= 1e-9 * std::max(1.0, std::fabs(scaled)))
                return r / scales[places];
        }
    }
    try {
        return pel::text::Decimal::fromDouble(v).rounded(places).toDouble();
    } catch (const pel::text::ConversionError&) {
        return v;
    }
}

} // namespace

int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        if (isIntegral(a) && isIntegral(b))
            return cmp(a.toLongLong(), b.toLongLong());
        return cmp(a.toDouble(), b.toDouble());
    }
    switch (a.typeId()) {
    case QMetaType::QDate:
        if (b.typeId() == QMetaType::QDate)
            return cmp(a.toDate(), b.toDate());
        break;
    case QMetaType::QTime:
        if (b.typeId() == QMetaType::QTime)
            return cmp(a.toTime(), b.toTime());
        break;
    case QMetaType::QDateTime:
        if (b.typeId() == QMetaType::QDateTime)
            return cmp(a.toDateTime(), b.toDateTime());
        break;
    case QMetaType::QByteArray:
        return cmp(a.toByteArray(), b.toByteArray());
    default:
        break;
    }
    // Numbers sort before texts, as in SQLite.
    if (isNumeric(a) != isNumeric(b))
        return isNumeric(a) ? -1 : 1;
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) // no copies on the scan path
        return compareStoredText(*static_cast<const QString*>(a.constData()),
                                 *static_cast<const QString*>(b.constData()), caseInsensitive);
    return compareStoredText(a.toString(), b.toString(), caseInsensitive);
}

int compareKeys(const QVariantList& a, const QVariantList& b, bool caseInsensitive) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (int c = compareValues(a.at(i), b.at(i), caseInsensitive))
            return c;
    return 0;
}

std::pair<qint64, qint64> integerRange(FieldType type) {
    switch (type) {
    case FieldType::Smallint:
        return {-32768, 32767};
    case FieldType::Word:
        return {0, 65535};
    case FieldType::Integer:
    case FieldType::AutoInc:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default:
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

namespace {

int bcdPlaces(const FieldDef& field) {
    return field.size > 0 ? field.size : 4;
}

} // namespace

bool isCoerced(const QVariant& value, const FieldDef& field) {
    if (!value.isValid())
        return true;
    if (value.isNull())
        return false; // a null of some type: made a plain null
    const int type = value.typeId();
    const void* data = value.constData();
    switch (field.type) {
    case FieldType::String:
        return type == QMetaType::QString &&
               (field.size <= 0 || static_cast<const QString*>(data)->size() <= field.size);
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return type == QMetaType::QString;
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt: {
        if (type != QMetaType::LongLong)
            return false;
        const qint64 n = *static_cast<const qint64*>(data);
        const auto [lo, hi] = integerRange(field.type);
        return n >= lo && n <= hi;
    }
    case FieldType::Boolean:
        return type == QMetaType::Bool;
    case FieldType::Float:
        return type == QMetaType::Double;
    case FieldType::Currency:
    case FieldType::BCD: {
        if (type != QMetaType::Double)
            return false;
        const double d = *static_cast<const double*>(data);
        const double r = roundTo(d, field.type == FieldType::Currency ? 4 : bcdPlaces(field));
        return std::memcmp(&r, &d, sizeof d) == 0; // the same double, bit for bit
    }
    case FieldType::Date:
        return type == QMetaType::QDate && static_cast<const QDate*>(data)->isValid();
    case FieldType::Time:
        return type == QMetaType::QTime && static_cast<const QTime*>(data)->isValid();
    case FieldType::DateTime:
        return type == QMetaType::QDateTime && static_cast<const QDateTime*>(data)->isValid();
    case FieldType::Bytes:
    case FieldType::VarBytes:
        return type == QMetaType::QByteArray &&
               (field.size <= 0 || static_cast<const QByteArray*>(data)->size() <= field.size);
    case FieldType::Blob:
    case FieldType::Graphic:
        return type == QMetaType::QByteArray;
    case FieldType::Unknown:
        return true;
    }
    return false;
}

namespace {

template <typename T> void appendRaw(QByteArray& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendSized(QByteArray& out, const void* data, qsizetype bytes) {
    appendRaw(out, qint64(bytes));
    out.append(static_cast<const char*>(data), bytes);
}

} // namespace

QByteArray compactRow(const RowValues& values) {
    QByteArray out;
    for (const QVariant& v : values) {
        const int type = v.isValid() && !v.isNull() ? v.typeId() : QMetaType::UnknownType;
        appendRaw(out, qint32(type));
        const void* data = v.constData();
        switch (type) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(data);
            appendSized(out, s.utf16(), s.size() * qsizetype(sizeof(char16_t)));
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray& b = *static_cast<const QByteArray*>(data);
            appendSized(out, b.constData(), b.size());
            break;
        }
        case QMetaType::LongLong:
            appendRaw(out, *static_cast<const qint64*>(data));
            break;
        case QMetaType::Double:
            appendRaw(out, *static_cast<const double*>(data));
            break;
        case QMetaType::Bool:
            appendRaw(out, char(*static_cast<const bool*>(data)));
            break;
        case QMetaType::QDate:
            appendRaw(out, static_cast<const QDate*>(data)->toJulianDay());
            break;
        case QMetaType::QTime:
            appendRaw(out, static_cast<const QTime*>(data)->msecsSinceStartOfDay());
            break;
        default: {
            // Rarer kinds by their text, which tells their values apart.
            const QString s = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                                                                 : v.toString();
            appendSized(out, s.utf16(), s.size() * qsizetype(sizeof(char16_t)));
            break;
        }
        }
    }
    return out;
}

QVariant coerceValue(const QVariant& value, const FieldDef& field) {
    if (isCoerced(value, field))
        return value;
    if (value.typeId() == qMetaTypeId<DamagedValue>())
        refuse(QStringLiteral("Veld '%1' houdt een beschadigde waarde (%2); vul een juiste waarde in of "
                              "verwijder het record")
                   .arg(field.name, value.value<DamagedValue>().fault));
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.type) {
    case FieldType::String: {
        QString s = value.toString();
        if (field.size > 0 && s.size() > field.size)
            s.truncate(field.size);
        return s;
    }
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                       : value.toString();
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt: {
        const qint64 n = toInteger(value, field);
        const auto [lo, hi] = integerRange(field.type);
        if (n < lo || n > hi)
            refuse(QStringLiteral("%1 valt buiten het bereik van veld '%2' (%3 tot en met %4)")
                       .arg(n)
                       .arg(field.name)
                       .arg(lo)
                       .arg(hi));
        return QVariant::fromValue<qint64>(n);
    }
    case FieldType::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (isNumeric(value))
            return value.toDouble() != 0;
        const QString t = value.toString().trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1")
            return true;
        if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
            return false;
        refuse(QStringLiteral("'%1' is geen geldige logische waarde voor veld '%2'").arg(t, field.name));
    }
    case FieldType::Float:
        return toFloat(value, field);
    case FieldType::Currency:
        return roundTo(toFloat(value, field), 4);
    case FieldType::BCD:
        return roundTo(toFloat(value, field), bcdPlaces(field));
    case FieldType::Date: {
        const QDate d = toDate(value, field);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        const QTime t = toTime(value, field);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dt = toDateTime(value, field);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic: {
        QByteArray b =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        if ((field.type == FieldType::Bytes || field.type == FieldType::VarBytes) && field.size > 0 &&
            b.size() > field.size)
            b.truncate(field.size);
        return b;
    }
    case FieldType::Unknown:
        return value;
    }
    return value;
}

} // namespace pel::db
