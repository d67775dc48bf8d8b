#pragma once
// formatFloat for code that prints many values through a few patterns, line after line (the
// reports): a pattern taken apart once.
#include <QString>

#include <memory>

namespace pel::text {

namespace detail {
struct ParsedPattern;
}

// A pattern of formatFloat, taken apart when made: format(v) is formatFloat(pattern, v).
class FloatFormat {
public:
    explicit FloatFormat(const QString& pattern);
    QString format(double value) const;
    const QString& pattern() const { return pattern_; }

private:
    QString pattern_;
    std::shared_ptr<const detail::ParsedPattern> parsed_;
};

} // namespace pel::text
