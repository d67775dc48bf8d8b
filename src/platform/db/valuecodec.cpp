#include "platform/db/valuecodec.h"

#include <QByteArray>
#include <QDateTime>

namespace pel::db {

namespace {

QString timeText(const QTime& t) {
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString dateText(const QDate& d) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1 || y > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    // Written by hand: every key and search of a day table passes a date through here.
    const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),    u'-',
                               char16_t(u'0' + m / 10),    char16_t(u'0' + m % 10),
                               u'-',                       char16_t(u'0' + day / 10),
                               char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QDateTime asDateTime(const QVariant& v) {
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// A value of no field type of its own: by what it holds.
FieldType typeOfValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

} // namespace

QVariant encodeValue(const QVariant& value, FieldType type) {
    if (!value.isValid() || value.isNull())
        return {};
    if (type == FieldType::Unknown)
        type = typeOfValue(value);
    switch (type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return value.typeId() == QMetaType::LongLong ? value : QVariant(value.toLongLong());
    case FieldType::Boolean:
        return QVariant(qint64(value.toBool() ? 1 : 0));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return value.typeId() == QMetaType::Double ? value : QVariant(value.toDouble());
    case FieldType::Date:
        if (value.typeId() == QMetaType::QString)
            return value;
        return dateText(value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date());
    case FieldType::Time:
        if (value.typeId() == QMetaType::QString)
            return value;
        return timeText(value.typeId() == QMetaType::QTime ? value.toTime() : value.toDateTime().time());
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QString)
            return value;
        const QDateTime dt = asDateTime(value);
        return QString(dateText(dt.date()) + u'T' + timeText(dt.time()));
    }
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
        return value.typeId() == QMetaType::QByteArray ? value : QVariant(value.toString().toUtf8());
    default:
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    }
}

QVariant decodeValue(QVariant stored, FieldType type) {
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return stored.typeId() == QMetaType::LongLong ? stored : QVariant(stored.toLongLong());
    case FieldType::Boolean:
        return stored.toLongLong() != 0;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return stored.typeId() == QMetaType::Double ? stored : QVariant(stored.toDouble());
    case FieldType::Date: {
        const QDate d = QDate::fromString(stored.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        const QTime t = QTime::fromString(stored.toString(), Qt::ISODateWithMs);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dt = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
        return stored.typeId() == QMetaType::QByteArray ? stored : QVariant(stored.toString().toUtf8());
    case FieldType::Unknown:
        return stored;
    default:
        if (stored.typeId() == QMetaType::QString)
            return stored;
        if (stored.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(stored.toByteArray());
        return stored.toString();
    }
}

// UTF-16 order differs from code-point order only between surrogates and U+E000..U+FFFF, which the
// fix-up below corrects.
int compareStoredText(QStringView a, QStringView b, bool caseInsensitive) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (caseInsensitive) {
            if (x >= u'A' && x <= u'Z')
                x = char16_t(x + 32);
            if (y >= u'A' && y <= u'Z')
                y = char16_t(y + 32);
        }
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            auto fix = [](char16_t c) { return c >= 0xE000 ? int(c) - 0x800 : int(c) + 0x2000; };
            return fix(x) < fix(y) ? -1 : 1;
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace pel::db
