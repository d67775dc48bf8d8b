#include "platform/db/valuecodec.h"

#include <optional>

#include <QByteArray>
#include <QDateTime>

namespace pel::db {

namespace {

QString timeText(const QTime& t) {
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString dateText(const QDate& d) {
    // Written by hand: every key and search of a day table passes a date through here.
    char text[10];
    if (!storedDateText(d, text))
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return QString::fromLatin1(text, 10);
}

// "yyyy-MM-dd" and "HH:mm:ss" as dateText and timeText write them, read by hand: every row of a
// day or receipt table that is read passes through here. Anything else goes to Qt's ISO reader.
char16_t code(QChar c) {
    return c.unicode();
}
char16_t code(char c) {
    return char16_t(uchar(c));
}

template <typename Text>
int digits(const Text& s, qsizetype from, qsizetype count) {
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = code(s[i]);
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The day of the proleptic Gregorian calendar (QDate's) from year, month and day of year 1 or
// later, by its Julian day; an invalid date for a day that does not exist.
QDate gregorianDate(int y, int m, int d) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return {};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return {};
    const int a = (14 - m) / 12;
    const qint64 year = y + 4800 - a;
    const int month = m + 12 * a - 3;
    return QDate::fromJulianDay(d + (153 * month + 2) / 5 + 365 * year + year / 4 - year / 100 + year / 400 -
                                32045);
}

template <typename Text>
std::optional<QDate> plainStoredDate(const Text& text, qsizetype size) {
    if (size != 10 || code(text[4]) != u'-' || code(text[7]) != u'-')
        return std::nullopt;
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    return gregorianDate(y, m, d);
}

QDate dateFromText(const QString& text) {
    if (const std::optional<QDate> d = plainStoredDate(text, text.size()))
        return *d;
    return QDate::fromString(text, Qt::ISODate);
}

QTime timeFromText(const QString& text) {
    if (text.size() == 8 && text[2] == u':' && text[5] == u':') {
        const int h = digits(text, 0, 2), m = digits(text, 3, 2), s = digits(text, 6, 2);
        if (h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60)
            return QTime(h, m, s);
    }
    return QTime::fromString(text, Qt::ISODateWithMs);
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

void twoDigits(char* at, int n) {
    at[0] = char('0' + n / 10);
    at[1] = char('0' + n % 10);
}

} // namespace

std::optional<QDate> storedDateOf(const char* text, qsizetype bytes) {
    return plainStoredDate(text, bytes);
}

bool storedDateText(const QDate& date, char (&text)[10]) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (!date.isValid() || y < 1 || y > 9999)
        return false;
    twoDigits(text, y / 100);
    twoDigits(text + 2, y % 100);
    text[4] = text[7] = '-';
    twoDigits(text + 5, m);
    twoDigits(text + 8, d);
    return true;
}

bool storedTimeText(const QTime& time, char (&text)[8]) {
    if (!time.isValid() || time.msec() != 0)
        return false;
    twoDigits(text, time.hour());
    twoDigits(text + 3, time.minute());
    twoDigits(text + 6, time.second());
    text[2] = text[5] = ':';
    return true;
}

QVariant encodeValue(const QVariant& value, FieldType type) {
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == qMetaTypeId<DamagedValue>()) // written back, or sought, as it is stored
        return value.value<DamagedValue>().stored;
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
        const QDate d = dateFromText(stored.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        const QTime t = timeFromText(stored.toString());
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
