#include "platform/text/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace pel::text;

struct FloatCase {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(FormatFloat, PatternsInUse) {
    const FloatCase cases[] = {
        {"0.00", 12.345, "12,35"}, // half away from zero on the decimal value
        {"0.00", 2.675, "2,68"},   // the double lies just below 2.675
        {"0.00", 1.005, "1,01"},
        {"0.00", -12.345, "-12,35"},
        {"0.00", -0.004, "0,00"}, // no negative zero
        {"0.00", 0, "0,00"},
        {"0.000", 1.0005, "1,001"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"###,###,##0.00", 1234.5, "1.234,50"},
        {"###,###,##0.00", -1234567.891, "-1.234.567,89"},
        {"###,###,##0.00", 0.5, "0,50"},
        {"###,###,##0.00", 1234567890.0, "1.234.567.890,00"}, // wider than the pattern
        {"###,###,##0.000", 12.3456, "12,346"},
        {"###,###,##0", 999999.5, "1.000.000"},
        {"###,###,##0", 0, "0"},
        {"#,##0", 100, "100"},
        {"0000", 12, "0012"},
        {"0000", -12, "-0012"},
        {"0000", 123456, "123456"},
        {"000000", 1234.4, "001234"},
        {"#.##", 0.5, ",5"},
        {"0.##", 12, "12"},
        {"0.0#", 1.5, "1,5"},
        {"0.00;(0.00)", -3.5, "(3,50)"},
        {"0.00;(0.00);'nul'", 0.001, "nul"},
        {"0.00;;'nul'", -2, "-2,00"},
        {"0.00;0;", 0, ""},
        {"0.00;0;", 12.5, "12,50"},
        {"0;0;", 0.0001, ""},
        {"'EUR '0.00", 3, "EUR 3,00"},
        {"0.00\" kg\"", 1.25, "1,25 kg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.pattern, c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
}

// A pattern of digits alone is printed the short way; an empty quoted text changes nothing in what
// a pattern prints but takes it the long way, so both must agree on every kind of value.
TEST(FormatFloat, DigitPatternsAsTheLongWay) {
    const char* patterns[] = {
        "0.00",  "0.000", "0",    "###,###,##0.00", "###,###,##0.000", "###,###,##0", "##,###,##0.000", "0.0",
        "##0.0", "0000",  "#.##", "0.0#",           "#,##0",           ".00"};
    std::mt19937_64 rnd(20261217);
    std::vector<double> values = {
        0,    -0.0,       0.005,           -0.005,         0.5,  999.995, 1234567.891, -1234567.891,
        1e-9, 12.3456789, 99999999999.995, 123456789012.5, 1e16, -1e16};
    for (int i = 0; i < 3000; ++i) {
        values.push_back(double(qint64(rnd() % 20000000) - 10000000) / std::pow(10.0, int(rnd() % 6)));
        values.push_back(std::ldexp(double(rnd() % (1ULL << 53)), int(rnd() % 70) - 60) *
                         (rnd() % 2 ? 1 : -1));
    }
    // On and about the halves of every number of places, where the short way has to give way.
    for (int places = 0; places <= 4; ++places)
        for (const double k : {0.0, 1.0, 12.0, 999.0, 123456.0, 99999999.0})
            for (const double off : {0.0, 1e-13, -1e-13, 1e-11, -1e-11, 1e-9, -1e-9, 1e-7, -1e-7}) {
                const double half = (k + 0.5 + off) / std::pow(10.0, places);
                for (const double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
                    values.push_back(v);
                    values.push_back(-v);
                }
            }
    for (const char* p : patterns) {
        const QString kort = QString::fromLatin1(p);
        const QString lang = kort + QStringLiteral("''");
        for (double v : values)
            ASSERT_EQ(formatFloat(kort, v), formatFloat(lang, v)) << p << " " << v;
        for (const QString& sectie : {QStringLiteral(";(%1);"), QStringLiteral(";%1;%1")}) {
            const QString met = kort + sectie.arg(kort), metLang = lang + sectie.arg(lang);
            for (double v : values)
                ASSERT_EQ(formatFloat(met, v), formatFloat(metLang, v)) << qPrintable(met) << " " << v;
        }
    }
}

// Patterns are taken apart once and kept; many patterns in turn, more than are kept, and patterns
// of one length that differ print each as its own.
TEST(FormatFloat, ManyPatternsInTurn) {
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 600; ++i) {
            const QString label = QStringLiteral("'%1 '").arg(i % 300, 3, 10, QChar(u'0'));
            const QString pattern = label + (i % 2 ? QStringLiteral("0.00") : QStringLiteral("0000"));
            ASSERT_EQ(formatFloat(pattern, 12.5), label.mid(1, 4) + (i % 2 ? QStringLiteral("12,50") : QStringLiteral("0013")))
                << qPrintable(pattern);
        }
}

TEST(FormatFloat, DecimalAndSpecialValues) {
    EXPECT_EQ(formatDecimal("###,###,##0.00", Decimal::fromString("-1234.565")), "-1.234,57");
    EXPECT_EQ(formatDecimal("0.000", Decimal::fromUnits(5, 0)), "5,000");
    EXPECT_EQ(formatFloat("###,###,##0.00", -1e20), "-100.000.000.000.000.000.000,00");
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(formatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(DecimalValue, ParseRoundAndPrint) {
    struct {
        const char* text;
        int places;
        const char* expected;
    } cases[] = {
        {"12.345", 2, "12.35"}, {"12,345", 2, "12.35"},   {"-12.345", 2, "-12.35"},  {"-0.005", 2, "-0.01"},
        {"0.0049", 2, "0.00"},  {"7", 2, "7.00"},         {"999.995", 2, "1000.00"}, {".5", 0, "1"},
        {"+3.10", 1, "3.1"},    {"000123.4", 1, "123.4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromString(c.text).rounded(c.places).toString(), c.expected) << c.text;

    EXPECT_DOUBLE_EQ(Decimal::fromString("0.1").toDouble(), 0.1);
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).rounded(2).toString(), "0.30");
    EXPECT_EQ(Decimal::fromDouble(1e-30).rounded(2).toString(), "0.00");
    for (const char* bad : {"", "-", "1.2.3", "1e5", " 1", "abc", "99999999999999999999"})
        EXPECT_THROW(Decimal::fromString(bad), ConversionError) << bad;
    EXPECT_THROW(Decimal::fromDouble(1e300), ConversionError);
}

// Amounts with a few decimals take a short way to their decimal; it must give what the shortest
// round-trip text gives, for every kind of double.
TEST(DecimalValue, FromDoubleMatchesShortestText) {
    std::mt19937_64 rnd(20261216);
    std::vector<double> values = {1.005, 2.675,     -0.5,      0.125, 999999999.9999,
                                  1e9,   123.45678, 0.1 + 0.2, 1e-5,  5e-324};
    for (int i = 0; i < 200000; ++i) {
        const int places = int(rnd() % 7);
        const qint64 units = qint64(rnd() % 2000000000000LL) - 1000000000000LL;
        values.push_back(double(units) / std::pow(10.0, places));
        values.push_back(std::ldexp(double(rnd() % (1ULL << 53)), int(rnd() % 80) - 60) *
                         (rnd() % 2 ? 1 : -1));
    }
    for (double v : values) {
        char buf[512];
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        QString expected = QString::fromLatin1(buf, res.ptr - buf);
        Decimal d;
        try {
            d = Decimal::fromDouble(v);
        } catch (const ConversionError&) {
            continue; // beyond 18 digits both ways
        }
        const qsizetype point = expected.indexOf(u'.');
        QString whole = expected.left(point < 0 ? expected.size() : point).remove(u'-');
        if (whole == u"0")
            whole.clear();
        if (whole.size() + (point < 0 ? 0 : expected.size() - point - 1) > 18)
            continue; // more digits than a qint64 carries: rounded on the long way as well
        if (d.units() == 0)
            expected.remove(u'-');
        ASSERT_EQ(d.toString(), expected) << v;
    }
}

TEST(FloatToStr, ShortestDutchForm) {
    const std::pair<double, const char*> cases[] = {
        {12.5, "12,5"}, {-3, "-3"},         {0, "0"},           {0.1 + 0.2, "0,3"},
        {1e20, "1E20"}, {0.0001, "0,0001"}, {1.5e-7, "1,5E-7"}, {123456789012345.0, "123456789012345"},
    };
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(floatToStr(v), expected) << v;
}

TEST(FormatDateTime, Patterns) {
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 3, 42));
    const std::pair<const char*, const char*> cases[] = {
        {"dd-mm-yyyy", "07-03-2024"},
        {"dd/mm/yyyy", "07-03-2024"}, // '/' is the date separator
        {"hh:mm", "09:05"},           // m after h means minutes
        {"hh:mm:ss", "09:05:03"},
        {"hh:nn", "09:05"},
        {"yyyymmdd", "20240307"},
        {"d-m-yy", "7-3-24"},
        {"dddd", "Donderdag"},
        {"ddd d mmm", "Do 7 mrt"},
        {"mmmm", "maart"},
        {"'Datum: 'dd-mm-yyyy\" om \"hh:nn", "Datum: 07-03-2024 om 09:05"},
        {"DD-MM-YYYY HH:NN", "07-03-2024 09:05"},
        {"h:nn am/pm", "9:05 am"},
        {"zzz", "042"},
        {"c", "07-03-2024 09:05:03"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(formatDateTime(pattern, t), expected) << pattern;

    EXPECT_EQ(formatDate("dddd dd-mm-yyyy", QDate(2024, 3, 10)), "Zondag 10-03-2024");
    EXPECT_EQ(formatTime("hh:mm:ss", QTime(23, 59, 59)), "23:59:59");
    EXPECT_EQ(dateToStr(QDate(2008, 12, 31)), "31-12-2008");
    EXPECT_EQ(timeToStr(QTime(7, 0)), "07:00:00");
}

TEST(Conversions, StrictDatesAndTimes) {
    EXPECT_EQ(strToDate("31-12-2008"), QDate(2008, 12, 31));
    EXPECT_EQ(strToDate("1-2-2024"), QDate(2024, 2, 1));
    EXPECT_EQ(strToDate("29-02-2024"), QDate(2024, 2, 29));
    for (const char* bad : {"31-02-2024", "29-02-2023", "2024-01-01", "01/01/2024", "01-01-24", " 01-01-2024",
                            "  -  -    ", "", "01-13-2024", "00-01-2024"})
        EXPECT_THROW(strToDate(bad), ConversionError) << bad;
    try {
        strToDate("31-02-2024");
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), "'31-02-2024' is geen geldige datum");
    }

    EXPECT_EQ(strToTime("23:00"), QTime(23, 0));
    EXPECT_EQ(strToTime("9:05:30"), QTime(9, 5, 30));
    for (const char* bad : {"24:00", "12:60", "12", "12:5", "ab:cd", ""})
        EXPECT_THROW(strToTime(bad), ConversionError) << bad;
}

TEST(Conversions, StrictNumbers) {
    EXPECT_EQ(strToInt("-42"), -42);
    EXPECT_EQ(strToInt("+007"), 7);
    EXPECT_EQ(strToInt("-123456789012345678"), -123456789012345678);
    EXPECT_EQ(strToInt("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(strToInt("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(strToInt("0000000000000000000042"), 42);
    for (const char* bad :
         {"", " 1", "1 ", "1.0", "12a", "99999999999999999999", "9223372036854775808", "-", "+", "1-", "--1"})
        EXPECT_THROW(strToInt(bad), ConversionError) << bad;
    EXPECT_EQ(strToIntDef("12", 5), 12);
    EXPECT_EQ(strToIntDef("x", 5), 5);
    EXPECT_EQ(strToIntDef("4294967296", 5), 5);

    EXPECT_DOUBLE_EQ(strToFloat("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(strToFloat("-,5"), -0.5);
    EXPECT_DOUBLE_EQ(strToFloat("1,5E3"), 1500);
    // Whole numbers, also of 16 and more digits, and signs
    EXPECT_EQ(strToFloat("000123"), 123.0);
    EXPECT_EQ(strToFloat("-42"), -42.0);
    EXPECT_EQ(strToFloat("+7"), 7.0);
    EXPECT_EQ(strToFloat("999999999999999"), 999999999999999.0);
    EXPECT_EQ(strToFloat("12345678901234567"), 12345678901234567.0);
    for (const char* bad : {"12.5", "1.234,5", "", ",", "1,2,3", "abc", " 1", "-", "+", "1 2", "--1"})
        EXPECT_THROW(strToFloat(bad), ConversionError) << bad;

    EXPECT_EQ(strToDecimal("1234,565").rounded(2).toString(), "1234.57");
    EXPECT_THROW(strToDecimal("1234.5"), ConversionError);
}
