#pragma once
// formatFloat for code that prints many values through a few patterns, line after line (the
// reports): a pattern taken apart once, and the texts of a line written into one buffer that they
// then share, so that a line of labels takes one allocation instead of one per label.
#include <QString>

#include <memory>
#include <vector>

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
    friend class SharedTexts;
    QString pattern_;
    std::shared_ptr<const detail::ParsedPattern> parsed_;
};

// The texts of one line, added one after another and handed out by take(). The numbers are written
// into one buffer that the texts made of them share (each followed by a '\0' of its own, as any
// text's characters are); a text added as it is stays that very text.
class SharedTexts {
public:
    void add(const FloatFormat& format, double value); // format.format(value)
    void addNumber(qint64 value);                       // QString::number(value)
    void add(const QString& text);
    qsizetype size() const { return qsizetype(texts_.size()); }
    // The texts added since the last take, in the order they were added, into out[0] .. out[size()-1];
    // the builder is empty afterwards (and keeps its room for the next line).
    void take(QString* out);

private:
    char16_t* room(qsizetype length); // for a number's characters and its '\0'

    std::unique_ptr<char16_t[]> chars_;
    qsizetype used_ = 0;
    qsizetype capacity_ = 0;
    struct Text {
        qsizetype end = -1; // where its characters end in chars_; -1: `text` as it was added
        QString text;
    };
    std::vector<Text> texts_;
};

} // namespace pel::text
