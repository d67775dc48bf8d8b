#include "platform/text/format.h"
#include "platform/text/floatformat.h"

#include <QLocale>
#include <QRegularExpression>

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace pel::text {

namespace {

constexpr QChar kDecimalSeparator = u',';
constexpr QChar kThousandSeparator = u'.';
constexpr QChar kDateSeparator = u'-';
constexpr QChar kTimeSeparator = u':';
constexpr int kMaxDigits = 18; // what always fits in a qint64

const std::array<const char*, 7> kLongDayNames = {"Zondag",    "Maandag", "Dinsdag", "Woensdag",
                                                  "Donderdag", "Vrijdag", "Zaterdag"};
const std::array<const char*, 7> kShortDayNames = {"Zo", "Ma", "Di", "Wo", "Do", "Vr", "Za"};
const std::array<const char*, 12> kLongMonthNames = {"januari",   "februari", "maart",    "april",
                                                     "mei",       "juni",     "juli",     "augustus",
                                                     "september", "oktober",  "november", "december"};
const std::array<const char*, 12> kShortMonthNames = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                                      "jul", "aug", "sep", "okt", "nov", "dec"};

qint64 pow10(int n) {
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Builds a decimal from its digit strings (ASCII digits only); fraction digits that do not fit are
// rounded away (half away from zero). Returns false when the integer part alone does not fit.
bool buildDecimal(std::string_view intPart, std::string_view fracDigits, bool negative, Decimal& out) {
    while (intPart.size() > 1 && intPart.front() == '0')
        intPart.remove_prefix(1);
    if (intPart == "0")
        intPart = {};
    if (intPart.size() > std::size_t(kMaxDigits))
        return false;
    const std::size_t room = std::size_t(kMaxDigits) - intPart.size();
    bool roundUp = false;
    if (fracDigits.size() > room) {
        roundUp = fracDigits[room] >= '5';
        fracDigits = fracDigits.substr(0, room);
    }
    qint64 units = 0;
    for (const char c : intPart)
        units = units * 10 + (c - '0');
    for (const char c : fracDigits)
        units = units * 10 + (c - '0');
    if (roundUp)
        ++units;
    out = Decimal::fromUnits(negative ? -units : units, int(fracDigits.size()));
    return true;
}

bool buildDecimal(const QString& intDigits, const QString& fracDigits, bool negative, Decimal& out) {
    const QByteArray i = intDigits.toLatin1(), f = fracDigits.toLatin1();
    return buildDecimal(std::string_view(i.constData(), std::size_t(i.size())),
                        std::string_view(f.constData(), std::size_t(f.size())), negative, out);
}

QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Decimal

Decimal Decimal::fromDouble(double v) {
    if (!std::isfinite(v))
        throw ConversionError(QStringLiteral("'%1' is geen geldig getal").arg(v));
    // Amounts, weights and counts have a few decimals at most: the smallest number of places whose
    // whole number divides back to v exactly is the shortest round-trip text's (below 1e9 two such
    // numbers of the same places cannot both come back to v).
    if (std::fabs(v) < 1e9) {
        qint64 scale10 = 1;
        for (int places = 0; places <= 4; ++places, scale10 *= 10) {
            const double units = std::round(v * double(scale10));
            if (units / double(scale10) == v)
                return fromUnits(qint64(units), places);
        }
    }
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc())
        throw ConversionError(QStringLiteral("'%1' is te groot").arg(v));
    std::string_view text(buf, std::size_t(res.ptr - buf));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    Decimal d;
    if (!buildDecimal(text.substr(0, point),
                      point == std::string_view::npos ? std::string_view() : text.substr(point + 1), negative,
                      d))
        throw ConversionError(QStringLiteral("'%1' is te groot").arg(v, 0, 'g', 17));
    return d;
}

Decimal Decimal::fromString(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        throw ConversionError(QStringLiteral("'%1' is geen geldig getal").arg(text));
    Decimal d;
    if (!buildDecimal(m.captured(2), m.captured(3), m.captured(1) == u"-", d))
        throw ConversionError(QStringLiteral("'%1' is te groot").arg(text));
    return d;
}

Decimal Decimal::rounded(int places) const {
    if (places < 0)
        places = 0;
    if (places == scale_)
        return *this;
    if (places > scale_) {
        qint64 units;
        if (places > kMaxDigits || __builtin_mul_overflow(units_, pow10(places - scale_), &units))
            return *this; // cannot carry more places; the value itself is exact already
        return fromUnits(units, places);
    }
    const qint64 div = pow10(scale_ - places);
    qint64 q = units_ / div;
    const qint64 r = units_ % div;
    if (r * 2 >= div)
        ++q;
    else if (r * 2 <= -div)
        --q;
    return fromUnits(q, places);
}

double Decimal::toDouble() const {
    // Through the text, so the nearest double is chosen (a division would round twice).
    return toString().toDouble();
}

QString Decimal::toString() const {
    const bool neg = units_ < 0;
    // Digits of the absolute value without overflow for the smallest qint64.
    QString digits = QString::number(units_).remove(u'-');
    if (scale_ > 0) {
        if (digits.size() <= scale_)
            digits = digits.rightJustified(scale_ + 1, u'0');
        digits.insert(digits.size() - scale_, u'.');
    }
    return neg ? u'-' + digits : digits;
}

// ---------------------------------------------------------------------------------------------
// Locale

void installDutchLocale() {
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
}

// ---------------------------------------------------------------------------------------------
// FormatFloat

namespace {

struct Section {
    QString text;
    int intPlaceholders = 0; // '0' and '#' before the decimal point
    int minInt = 0;          // placeholders from the first '0' up to the point
    int maxDec = 0;          // placeholders after the point
    int minDec = 0;          // up to the last '0' after the point
    bool grouping = false;
    // Only placeholders, ',' and at most one '.': the text is the digits alone (see renderDigits).
    bool plain = false;
};

QStringList splitSections(const QString& pattern) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

Section analyse(const QString& text) {
    Section s;
    s.text = text;
    bool afterPoint = false;
    int firstZero = -1;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            s.grouping = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++s.maxDec;
                if (c == u'0')
                    s.minDec = s.maxDec;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
        }
    }
    s.minInt = firstZero < 0 ? 0 : s.intPlaceholders - firstZero;
    const bool onlyDigits = std::all_of(
        text.begin(), text.end(), [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; });
    s.plain = onlyDigits && text.count(u'.') <= 1 && s.intPlaceholders + s.maxDec > 0;
    return s;
}

// plain: the absolute value as "123.45", already rounded to s.maxDec places.
QString render(const Section& s, const QString& plain, bool negative) {
    const qsizetype point = plain.indexOf(u'.');
    QString intDigits = point < 0 ? plain : plain.left(point);
    QString fracDigits = point < 0 ? QString() : plain.mid(point + 1);
    if (intDigits == u"0")
        intDigits.clear();
    if (intDigits.size() < s.minInt)
        intDigits = intDigits.rightJustified(s.minInt, u'0');
    fracDigits = fracDigits.leftJustified(s.maxDec, u'0');
    while (fracDigits.size() > s.minDec && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);

    const int n = int(intDigits.size());
    QString out;
    auto emitDigit = [&](int j) {
        out += intDigits.at(j);
        const int rest = n - 1 - j;
        if (s.grouping && rest > 0 && rest % 3 == 0)
            out += kThousandSeparator;
    };
    bool intDone = false;
    auto emitAllInt = [&] {
        for (int j = 0; j < n; ++j)
            emitDigit(j);
        intDone = true;
    };
    bool afterPoint = false;
    int intIndex = 0;
    int fracIndex = 0;
    QChar quote;
    for (QChar c : s.text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            if (!intDone && s.intPlaceholders == 0)
                emitAllInt();
            if (!fracDigits.isEmpty())
                out += kDecimalSeparator;
        } else if (c == u',') {
            // grouping flag only
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            const int p = s.intPlaceholders;
            if (intIndex == 0) // digits beyond the placeholders go before the first one
                for (int j = 0; j < n - p; ++j)
                    emitDigit(j);
            const int j = n - p + intIndex;
            if (j >= 0)
                emitDigit(j);
            if (++intIndex == p)
                intDone = true;
        } else if (c == u'0' || c == u'#') {
            if (fracIndex < fracDigits.size())
                out += fracDigits.at(fracIndex);
            ++fracIndex;
        } else {
            out += c;
        }
    }
    return negative ? u'-' + out : out;
}

// The digits of a number (none for 0) appended to `out`, zero-padded on the left to `width`.
void appendDigits(std::string& out, quint64 v, int width) {
    char digits[24];
    const int n = v == 0 ? 0 : int(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    out.append(std::size_t(std::max(0, width - n)), '0');
    out.append(digits, std::size_t(n));
}

// What render gives for a plain section, made from the rounded value's units: the integer digits
// (grouped by three when the section groups) and the fraction after the decimal comma.
QString renderDigits(const Section& s, const Decimal& rounded, bool negative) {
    const quint64 units = rounded.units() < 0 ? 0 - quint64(rounded.units()) : quint64(rounded.units());
    const int places = std::clamp(rounded.scale(), 0, kMaxDigits);
    const quint64 whole = units / quint64(pow10(places));
    quint64 fraction = units % quint64(pow10(places));
    // The fraction's places printed: its zeros at the end go, down to the section's minimum, and
    // the section's zeros beyond the value's places stay up to that minimum.
    int keep = std::max(places, s.minDec);
    if (keep == places)
        while (keep > s.minDec && fraction % 10 == 0) {
            fraction /= 10;
            --keep;
        }
    std::string intDigits;
    appendDigits(intDigits, whole, s.minInt);
    std::string out;
    if (negative)
        out += '-';
    const std::size_t n = intDigits.size();
    for (std::size_t j = 0; j < n; ++j) {
        out += intDigits[j];
        const std::size_t rest = n - 1 - j;
        if (s.grouping && rest > 0 && rest % 3 == 0)
            out += char(kThousandSeparator.unicode());
    }
    if (keep > 0) {
        out += char(kDecimalSeparator.unicode());
        appendDigits(out, fraction, std::min(keep, places));
        out.append(std::size_t(keep - std::min(keep, places)), '0');
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString renderValue(const Section& s, const Decimal& rounded, bool negative) {
    return s.plain ? renderDigits(s, rounded, negative) : render(s, rounded.toString(), negative);
}

// A pattern taken apart once: its sections, the first analysed, and the negative and zero sections
// when they are there and not empty.
struct Pattern {
    qsizetype sections = 0;
    Section first;
    std::optional<Section> negative;
    std::optional<Section> zero;
};

const Pattern& parsed(const QString& pattern) {
    // Reports format every line through the same few patterns, mostly the very same texts: the
    // last ones found are known by where their characters are, compared with a copy of their own.
    thread_local QHash<QString, Pattern> known;
    struct Recent {
        const QChar* where = nullptr;
        QString text; // its own copy: the pattern's characters may be another text's by now
        const Pattern* pattern = nullptr;
    };
    thread_local std::array<Recent, 8> recent;
    thread_local std::size_t nextRecent = 0;
    for (const Recent& r : recent)
        if (r.where == pattern.constData() && r.text.size() == pattern.size() &&
            std::memcmp(r.text.constData(), pattern.constData(), std::size_t(pattern.size()) * sizeof(QChar)) == 0)
            return *r.pattern;
    auto it = known.constFind(pattern);
    if (it == known.constEnd()) {
        // Adding to the table may move its patterns: the recent ones are looked up afresh.
        recent.fill({});
        if (known.size() >= 256)
            known.clear();
        const QStringList sections = splitSections(pattern);
        Pattern p;
        p.sections = sections.size();
        p.first = analyse(sections.at(0));
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            p.negative = analyse(sections.at(1));
        if (sections.size() >= 3 && !sections.at(2).isEmpty())
            p.zero = analyse(sections.at(2));
        it = known.insert(pattern, std::move(p));
    }
    recent[nextRecent++ % recent.size()] = {pattern.constData(), QString(pattern.constData(), pattern.size()), &*it};
    return *it;
}

// The units of a non-negative double rounded to `places` decimals (at most four), as its shortest
// round-trip text rounded half away from zero gives them, worked out from the double itself where
// it lies clearly off a half (its place there is known well within the margin); nullopt near a
// half and for large values, which go by way of the text.
std::optional<qint64> unitsClearOfAHalf(double value, int places) {
    if (!(value < 1e9) || places > 4)
        return std::nullopt;
    const double units = value * double(pow10(places)); // below 1e13: its fraction to ~0.002
    const double whole = double(qint64(units)); // the floor: units is not negative
    const double fraction = units - whole;
    if (std::fabs(fraction - 0.5) <= 1e-9 + units * 4e-15)
        return std::nullopt;
    return qint64(whole) + (fraction > 0.5 ? 1 : 0);
}

QString formatWith(const Pattern& p, const Decimal& value) {
    const Decimal absValue = value.isNegative() ? Decimal::fromUnits(-value.units(), value.scale()) : value;
    const Decimal firstRounded = absValue.rounded(p.first.maxDec);
    if (firstRounded.units() == 0) {
        // A zero section that is there but empty ("0.00;0;") prints zero as nothing: the
        // article list relies on it for blank price cells.
        if (p.sections >= 3)
            return p.zero ? renderValue(*p.zero, firstRounded, false) : QString();
        return renderValue(p.first, firstRounded, false); // no "-0,00"
    }
    if (value.isNegative() && p.negative)
        return renderValue(*p.negative, absValue.rounded(p.negative->maxDec), false);
    return renderValue(p.first, firstRounded, value.isNegative());
}

// A pattern of digits alone (the reports' own) prints a value clear of a half from the double's
// rounded units at once: the section and the units, when that is so.
struct ShortWay {
    const Section* section;
    Decimal rounded;
    bool negative;
};

std::optional<ShortWay> shortWay(const Pattern& p, double value) {
    if (p.sections != 1 || !p.first.plain)
        return std::nullopt;
    // NaN, infinities and large values are not clear of a half.
    const std::optional<qint64> units = unitsClearOfAHalf(std::fabs(value), p.first.maxDec);
    if (!units)
        return std::nullopt;
    return ShortWay{&p.first, Decimal::fromUnits(*units, p.first.maxDec), value < 0 && *units != 0};
}

// `known`: the pattern taken apart already; without it the pattern is looked up when it is needed.
QString printed(const QString& pattern, const Pattern* known, double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (pattern.isEmpty())
        return floatToStr(value);
    if (std::fabs(value) < 1e17) {
        const Pattern& p = known ? *known : parsed(pattern);
        if (const std::optional<ShortWay> w = shortWay(p, value))
            return renderDigits(*w->section, w->rounded, w->negative);
        return formatWith(p, Decimal::fromDouble(value));
    }
    // Beyond what a Decimal holds: the digits of the double itself (it has no fraction left).
    const QStringList sections = splitSections(pattern);
    const bool useNeg = value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty();
    const Section s = analyse(sections.at(useNeg ? 1 : 0));
    char buf[512];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, s.maxDec);
    return render(s, QString::fromLatin1(buf, res.ptr - buf), value < 0 && !useNeg);
}

} // namespace

namespace detail {
struct ParsedPattern {
    Pattern pattern;
};
} // namespace detail

QString formatDecimal(const QString& pattern, const Decimal& value) {
    if (pattern.isEmpty())
        return floatToStr(value.toDouble());
    return formatWith(parsed(pattern), value);
}

QString formatFloat(const QString& pattern, double value) {
    return printed(pattern, nullptr, value);
}

FloatFormat::FloatFormat(const QString& pattern)
    : pattern_(pattern), parsed_(std::make_shared<detail::ParsedPattern>(detail::ParsedPattern{parsed(pattern)})) {}

QString FloatFormat::format(double value) const {
    return printed(pattern_, &parsed_->pattern, value);
}

QString floatToStr(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (v == 0)
        return QStringLiteral("0");
    // Fifteen significant digits, as the old FloatToStr.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    const QString s = QString::fromLatin1(buf); // d.dddddddddddddde[+-]xx
    const qsizetype e = s.indexOf(u'e');
    QString digits = s.left(1) + s.mid(2, e - 2);
    const int exponent = s.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString out;
    if (exponent >= 15 || exponent < -5) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += kDecimalSeparator + digits.mid(1);
        out += u'E' + QString::number(exponent);
    } else if (exponent < 0) {
        out = QStringLiteral("0") + kDecimalSeparator + QString(-exponent - 1, u'0') + digits;
    } else {
        if (digits.size() <= exponent + 1)
            out = digits.leftJustified(exponent + 1, u'0');
        else
            out = digits.left(exponent + 1) + kDecimalSeparator + digits.mid(exponent + 1);
    }
    return v < 0 ? u'-' + out : out;
}

// ---------------------------------------------------------------------------------------------
// FormatDateTime

namespace {

// A null date stands for day 0 of the old date type, a null time for midnight.
QString formatParts(const QString& pattern, QDate date, QTime time) {
    if (!date.isValid())
        date = QDate(1899, 12, 30);
    if (!time.isValid())
        time = QTime(0, 0);
    const QString lower = pattern.toLower();
    const bool twelveHour = lower.contains(u"am/pm") || lower.contains(u"a/p") || lower.contains(u"ampm");
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const int hour = twelveHour ? hour12 : time.hour();

    QString out;
    QChar lastToken;
    const int len = int(pattern.size());
    int i = 0;
    auto run = [&](QChar letter) {
        int n = 0;
        while (i + n < len && pattern.at(i + n).toLower() == letter)
            ++n;
        return n;
    };
    while (i < len) {
        const QChar c = pattern.at(i);
        const QChar l = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? len : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = int(stop) + 1;
            continue;
        }
        if (c == u'/') {
            out += kDateSeparator;
            ++i;
            continue;
        }
        if (c == u':') {
            out += kTimeSeparator;
            ++i;
            continue;
        }
        if (l == u'a') {
            const QString rest = lower.mid(i);
            const bool pm = time.hour() >= 12;
            if (rest.startsWith(u"am/pm")) {
                out += pm ? u"pm" : u"am";
                i += 5;
            } else if (rest.startsWith(u"a/p")) {
                out += pm ? u"p" : u"a";
                i += 3;
            } else if (rest.startsWith(u"ampm")) {
                out += pm ? u"pm" : u"am";
                i += 4;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        int n = 0;
        QChar token = l;
        switch (l.unicode()) {
        case u'd':
            n = run(l);
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += pad(date.day(), 2);
            else if (n == 3)
                out += QString::fromLatin1(kShortDayNames[date.dayOfWeek() % 7]);
            else if (n == 4)
                out += QString::fromLatin1(kLongDayNames[date.dayOfWeek() % 7]);
            else if (n == 5)
                out += formatParts(QStringLiteral("dd/mm/yyyy"), date, time);
            else
                out += formatParts(QStringLiteral("dddd d mmmm yyyy"), date, time);
            break;
        case u'm':
            n = run(l);
            if (lastToken == u'h') {
                out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
                token = u'n';
            } else if (n == 1) {
                out += QString::number(date.month());
            } else if (n == 2) {
                out += pad(date.month(), 2);
            } else if (n == 3) {
                out += QString::fromLatin1(kShortMonthNames[date.month() - 1]);
            } else {
                out += QString::fromLatin1(kLongMonthNames[date.month() - 1]);
            }
            break;
        case u'y':
            n = run(l);
            out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            break;
        case u'h':
            n = run(l);
            out += n == 1 ? QString::number(hour) : pad(hour, 2);
            break;
        case u'n':
            n = run(l);
            out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            break;
        case u's':
            n = run(l);
            out += n == 1 ? QString::number(time.second()) : pad(time.second(), 2);
            break;
        case u'z':
            n = run(l);
            out += n < 3 ? QString::number(time.msec()) : pad(time.msec(), 3);
            break;
        case u't':
            n = run(l);
            out += formatParts(n == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"), date, time);
            break;
        case u'c':
            n = 1;
            out += formatParts(QStringLiteral("dd/mm/yyyy"), date, time);
            if (time != QTime(0, 0))
                out += u' ' + formatParts(QStringLiteral("hh:nn:ss"), date, time);
            break;
        default:
            out += c;
            ++i;
            continue;
        }
        lastToken = token;
        i += n;
    }
    return out;
}

} // namespace

QString formatDateTime(const QString& pattern, const QDateTime& value) {
    return formatParts(pattern, value.date(), value.time());
}

QString formatDate(const QString& pattern, const QDate& value) {
    return formatParts(pattern, value, QTime(0, 0));
}

QString formatTime(const QString& pattern, const QTime& value) {
    return formatParts(pattern, QDate(1899, 12, 30), value);
}

QString dateToStr(const QDate& d) {
    return formatDate(QStringLiteral("dd/mm/yyyy"), d);
}

QString timeToStr(const QTime& t) {
    return formatTime(QStringLiteral("hh:nn:ss"), t);
}

// ---------------------------------------------------------------------------------------------
// Conversions

QDate strToDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    const auto m = re.match(text);
    if (m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid())
            return d;
    }
    throw ConversionError(QStringLiteral("'%1' is geen geldige datum").arg(text));
}

QTime strToTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(text);
    if (m.hasMatch()) {
        const QTime t(m.captured(1).toInt(), m.captured(2).toInt(),
                      m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
        if (t.isValid())
            return t;
    }
    throw ConversionError(QStringLiteral("'%1' is geen geldige tijd").arg(text));
}

namespace {

// A sign and at most maxDigits ASCII digits, nothing else: their value without the sign.
bool plainDigits(const QString& text, qsizetype maxDigits, qint64& waarde, bool& negatief) {
    const qsizetype n = text.size();
    if (n == 0 || n > maxDigits + 1)
        return false;
    qsizetype i = (text.at(0) == u'-' || text.at(0) == u'+') ? 1 : 0;
    if (i == n || n - i > maxDigits)
        return false;
    waarde = 0;
    for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        waarde = waarde * 10 + (text.at(i).unicode() - u'0');
    negatief = text.at(0) == u'-';
    return i == n;
}

} // namespace

qint64 strToInt(const QString& text) {
    // Up to 18 digits, as the tills' files hold them, need no pattern: they cannot overflow.
    qint64 waarde;
    bool negatief;
    if (plainDigits(text, 18, waarde, negatief))
        return negatief ? -waarde : waarde;
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    bool ok = false;
    const qint64 v = re.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is geen geldig geheel getal").arg(text));
    return v;
}

double strToFloat(const QString& text) {
    // Whole numbers of up to 15 digits, as the tills' files mostly hold, are exact without the
    // general parse.
    qint64 waarde;
    bool negatief;
    if (plainDigits(text, 15, waarde, negatief))
        return negatief ? -double(waarde) : double(waarde);
    static const QRegularExpression re(QStringLiteral("^[+-]?(?:\\d+(?:,\\d*)?|,\\d+)(?:[eE][+-]?\\d+)?$"));
    bool ok = false;
    double v = 0;
    if (re.match(text).hasMatch())
        v = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw ConversionError(QStringLiteral("'%1' is geen geldig getal").arg(text));
    return v;
}

Decimal strToDecimal(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(?:\\d+(?:,\\d*)?|,\\d+)$"));
    if (!re.match(text).hasMatch())
        throw ConversionError(QStringLiteral("'%1' is geen geldig getal").arg(text));
    return Decimal::fromString(text);
}

int strToIntDef(const QString& text, int def) {
    try {
        const qint64 v = strToInt(text);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return def;
        return int(v);
    } catch (const ConversionError&) {
        return def;
    }
}

} // namespace pel::text
