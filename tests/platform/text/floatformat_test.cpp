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

// The pattern taken apart once prints what formatFloat prints.
TEST(FloatFormat, PrintsAsFormatFloat) {
    const std::vector<double> vs = values();
    for (const char* p : kPatterns) {
        const QString pattern = QString::fromUtf8(p);
        const FloatFormat format(pattern);
        for (const double v : vs) {
            const QString expected = formatFloat(pattern, v);
            ASSERT_EQ(format.format(v), expected) << p << " " << v;
            ASSERT_EQ(format.format(v).isNull(), expected.isNull()) << p << " " << v;
        }
    }
}
