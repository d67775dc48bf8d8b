#pragma once
// The Dutch locale and the old Delphi-style formatting and conversions used throughout the system.
//
// Locale (both programs set it at start): decimal separator ',', thousands separator '.',
// date separator '-', short date "dd-mm-yyyy", time separator ':', times "hh:mm" and "hh:mm:ss",
// day names "Zondag" .. "Zaterdag".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <stdexcept>

namespace pel::text {

// A text that is not a valid number, date or time. message() is a clear Dutch text that names the
// value, e.g. "'31-02-2024' is geen geldige datum".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Exact decimal value for money and quantities: an integer count of 10^-scale units.
// Rounding is half away from zero on the decimal value, never on a binary double.
class Decimal {
public:
    Decimal() = default;
    static Decimal fromDouble(double v);             // via the shortest round-trip text of v
    static Decimal fromString(const QString& text);  // "12.345" or "12,345"; throws ConversionError
    static Decimal fromUnits(qint64 units, int scale) { Decimal d; d.units_ = units; d.scale_ = scale; return d; }
    Decimal rounded(int places) const;               // half away from zero
    double toDouble() const;
    QString toString() const;                        // plain, '.' as separator, e.g. "-12.35"
    qint64 units() const { return units_; }
    int scale() const { return scale_; }
    bool isNegative() const { return units_ < 0; }

private:
    qint64 units_ = 0;
    int scale_ = 0;
};

// Sets the Dutch locale for the process (QLocale default and this module's separators).
void installDutchLocale();

// Delphi FormatFloat with the Dutch separators. Patterns in use: "0.00", "0.000", "0",
// "###,###,##0.00", "###,###,##0.000", "###,###,##0", "0000" and other zero patterns, and
// sections "pos;neg;zero". ',' in a pattern means grouping, '.' the decimal point.
// formatFloat("0.00", 12.345) == "12,35"; formatFloat("###,###,##0.00", 1234.5) == "1.234,50".
QString formatFloat(const QString& pattern, double value);
QString formatDecimal(const QString& pattern, const Decimal& value);

// Delphi FormatDateTime: "dd-mm-yyyy", "dd/mm/yyyy" ('/' is the date separator, so '-'),
// "hh:mm", "hh:mm:ss", "yyyymmdd", "d", "m", "yy", "dddd" (Dutch day name), "nn" minutes,
// quoted literals.
QString formatDateTime(const QString& pattern, const QDateTime& value);
QString formatDate(const QString& pattern, const QDate& value);
QString formatTime(const QString& pattern, const QTime& value);

QString dateToStr(const QDate& d);      // "dd-mm-yyyy"
QString timeToStr(const QTime& t);      // "hh:mm:ss"
QString floatToStr(double v);           // Delphi FloatToStr with ',' (shortest form, "12,5")

// Strict conversions; each throws ConversionError with a clear message.
QDate strToDate(const QString& text);   // "dd-mm-yyyy" (also d-m-yyyy); nothing else
QTime strToTime(const QString& text);   // "hh:mm" or "hh:mm:ss"
qint64 strToInt(const QString& text);   // optional sign, digits; surrounding spaces refused
double strToFloat(const QString& text); // ',' decimal separator; '.' thousands not accepted
Decimal strToDecimal(const QString& text);
int strToIntDef(const QString& text, int def);

} // namespace pel::text
