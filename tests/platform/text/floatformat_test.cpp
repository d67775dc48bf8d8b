#include "platform/text/floatformat.h"
#include "platform/text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace pel::text;

namespace {

// Patterns of every kind formatFloat takes: digits alone (the reports' own), sections, quoted
// texts, zero sections that print nothing, and none at all.
const char* const kPatterns[] = {
    "0.00",        "0.000",          "0",         "###,###,##0.00", "###,###,##0.000", "###,###,##0",
    "##,###,##0.000", "0.0",         "##0.0",     "0000",           "#.##",            "0.0#",
    "#,##0",       ".00",            "#",         "0.00;(0.00)",    "0.00;(0.00);'nul'", "0.00;;'nul'",
    "0.00;0;",     "0;0;",           "'EUR '0.00", "0.00\" kg\"",   "",
};

std::vector<double> values() {
    std::vector<double> v = {0,       -0.0,     0.005,       -0.005,     0.5,      -0.5,  2.675,
                             1.005,   999.995,  1234567.891, -1234567.891, 1e-9, 1e16,  -1e16,
                             1e17,    -2.5e20,  123456789012.5,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    // On and about the halves of every number of places.
    for (int places = 0; places <= 4; ++places)
        for (const double k : {0.0, 1.0, 12.0, 999.0, 123456.0})
            for (const double off : {0.0, 1e-11, -1e-11}) {
                const double half = (k + 0.5 + off) / std::pow(10.0, places);
                for (const double h : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
                    v.push_back(h);
                    v.push_back(-h);
                }
            }
    std::mt19937_64 rnd(20261217);
    for (int i = 0; i < 500; ++i)
        v.push_back(double(qint64(rnd() % 20000000) - 10000000) / std::pow(10.0, int(rnd() % 6)));
    return v;
}

} // namespace

// The pattern taken apart once prints what formatFloat prints, alone and as a text of a line.
TEST(FloatFormat, PrintsAsFormatFloat) {
    const std::vector<double> vs = values();
    for (const char* p : kPatterns) {
        const QString pattern = QString::fromUtf8(p);
        const FloatFormat format(pattern);
        SharedTexts line;
        for (const double v : vs)
            line.add(format, v);
        std::vector<QString> texts(vs.size());
        line.take(texts.data());
        for (std::size_t i = 0; i < vs.size(); ++i) {
            const QString expected = formatFloat(pattern, vs[i]);
            ASSERT_EQ(format.format(vs[i]), expected) << p << " " << vs[i];
            ASSERT_EQ(texts[i], expected) << p << " " << vs[i];
            ASSERT_EQ(texts[i].isNull(), expected.isNull()) << p << " " << vs[i];
        }
    }
}

// A line's texts as they were added: numbers of every size and sign, formatted values and texts
// added as they are (a null text stays null); each ends in a '\0' of its own, a change to one
// leaves the others alone, and the builder begins the next line empty.
TEST(SharedTexts, LineOfTexts) {
    const FloatFormat geld(QStringLiteral("###,###,##0.00"));
    const QString omschrijving = QStringLiteral("Rundergehakt");
    std::vector<QString> first(9);
    {
        SharedTexts line;
        line.addNumber(0);
        line.addNumber(-7);
        line.addNumber(std::numeric_limits<qint64>::min());
        line.addNumber(std::numeric_limits<qint64>::max());
        line.add(geld, -1234.565);
        line.add(omschrijving);
        line.add(QString());
        line.add(QStringLiteral(""));
        line.add(geld, 99.5);
        ASSERT_EQ(line.size(), 9);
        line.take(first.data());
        EXPECT_EQ(line.size(), 0);

        line.addNumber(12);
        QString second;
        line.take(&second);
        EXPECT_EQ(second, QStringLiteral("12"));
    } // the texts outlive their builder
    const QString expected[] = {QStringLiteral("0"),
                                QStringLiteral("-7"),
                                QString::number(std::numeric_limits<qint64>::min()),
                                QString::number(std::numeric_limits<qint64>::max()),
                                QStringLiteral("-1.234,57"),
                                omschrijving,
                                QString(),
                                QStringLiteral(""),
                                QStringLiteral("99,50")};
    EXPECT_EQ(first[5].constData(), omschrijving.constData()); // the very text added
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], expected[i]) << i;
        EXPECT_EQ(first[i].isNull(), expected[i].isNull()) << i;
        EXPECT_EQ(first[i].utf16()[first[i].size()], u'\0') << i;
    }
    // The numbers share the line's characters, one after another.
    EXPECT_EQ(first[1].constData(), first[0].constData() + 2);

    first[0] += QStringLiteral("123");
    first[1].prepend(u'x');
    first[3].replace(0, 1, u'8');
    EXPECT_EQ(first[0], QStringLiteral("0123"));
    EXPECT_EQ(first[1], QStringLiteral("x-7"));
    EXPECT_EQ(first[2], expected[2]);
    EXPECT_EQ(first[3], QStringLiteral("8") + expected[3].mid(1));
    EXPECT_EQ(first[4], expected[4]);
    EXPECT_EQ(first[8], expected[8]);
}
