/*
 * Compiles an edit mask into a list of positions and uses that list to turn a value into the text
 * a control shows, and back again. The constructor splits the mask into fields and reads the first
 * one character by character; the other methods only read the result. A value becomes edit text
 * through editTextFor(), accept() judges single characters, isValid() judges the whole text and
 * textOf() gives the value back. Both directions end in format() when literals are saved; it
 * inserts them, converts case and pads with blanks.
 */
#include "platform/widgets/editmask.h"

namespace pel::ui {
namespace {
// The program's locale is Dutch: the date separator is '-', the time separator ':'.
constexpr QChar kDateSeparator = u'-';
constexpr QChar kTimeSeparator = u':';

// The mask's fields, split at ';' that no '\' escapes.
QStringList splitFields(const QString& mask) {
    QStringList fields{QString()};
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // The backslash stays in the field, because the constructor needs it to read the next
        // character as a literal: "00\;00" is one field and gives five positions.
        if (c == u'\\' && i + 1 < mask.size()) {
            fields.last() += c;
            fields.last() += mask[++i];
        } else if (c == u';' && fields.size() < 3) {
            // At most three fields: a later ';' belongs to the third, so "00;0;;" makes ';' the
            // blank character.
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}
} // namespace

EditMask::EditMask(const QString& mask) : source_(mask) {
    const QStringList fields = splitFields(mask);
    // An empty second field keeps the literals, just as a missing one does.
    if (fields.size() > 1)
        saveLiterals_ = !fields[1].startsWith(u'0');
    if (fields.size() > 2 && !fields[2].isEmpty())
        blank_ = fields[2][0];
    const QString& m = fields[0];
    Case letterCase = Case::None;
    // Directives such as '!' and '<' continue without adding a position, so an index in the mask
    // is not an index in the edit text: "!99/99" has six characters but five positions.
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        Position p{Kind::Literal, false, letterCase, QChar()};
        switch (c.unicode()) {
        case '!':
            // Holds for the whole mask, wherever the '!' stands.
            reverse_ = true;
            continue;
        case '>':
            if (i + 1 < m.size() && m[i + 1] == u'<') {
                ++i;
                letterCase = Case::None;
            } else {
                letterCase = Case::Upper;
            }
            continue;
        case '<':
            letterCase = Case::Lower;
            continue;
        case '\\':
            // A backslash at the very end has nothing to escape and adds no position.
            if (i + 1 < m.size())
                p.literal = m[++i];
            else
                continue;
            break;
        case '0':
            p = {Kind::Digit, true, letterCase, {}};
            break;
        case '9':
            p = {Kind::Digit, false, letterCase, {}};
            break;
        case '#':
            p = {Kind::DigitOrSign, false, letterCase, {}};
            break;
        case 'L':
            p = {Kind::Letter, true, letterCase, {}};
            break;
        case 'l':
            p = {Kind::Letter, false, letterCase, {}};
            break;
        case 'A':
            p = {Kind::Alphanumeric, true, letterCase, {}};
            break;
        case 'a':
            p = {Kind::Alphanumeric, false, letterCase, {}};
            break;
        case 'C':
            p = {Kind::Any, true, letterCase, {}};
            break;
        case 'c':
            p = {Kind::Any, false, letterCase, {}};
            break;
        case ':':
            p.literal = kTimeSeparator;
            break;
        case '/':
            p.literal = kDateSeparator;
            break;
        case '_':
            p.literal = QLatin1Char(' ');
            break;
        default:
            p.literal = c;
            break;
        }
        positions_ << p;
    }
}

bool EditMask::isLiteral(int pos) const {
    return pos >= 0 && pos < length() && positions_[pos].kind == Kind::Literal;
}

// Tests only the kind of character. Whether a position may stay empty is for isValid() to decide,
// and a literal position refuses everything. The tests are Unicode ones, so an accented letter
// counts as a letter.
bool EditMask::fits(const Position& p, QChar c) const {
    switch (p.kind) {
    case Kind::Literal:
        return false;
    case Kind::Digit:
        return c.isDigit();
    case Kind::DigitOrSign:
        return c.isDigit() || c == u'+' || c == u'-';
    case Kind::Letter:
        return c.isLetter();
    case Kind::Alphanumeric:
        return c.isLetterOrNumber();
    case Kind::Any:
        return true;
    }
    return false;
}

std::optional<QChar> EditMask::accept(int pos, QChar c) const {
    if (pos < 0 || pos >= length())
        return std::nullopt;
    const Position& p = positions_[pos];
    if (!fits(p, c))
        return std::nullopt;
    if (p.letterCase == Case::Upper)
        return c.toUpper();
    if (p.letterCase == Case::Lower)
        return c.toLower();
    return c;
}

// A negative pos starts at the first position; a pos past the end gives -1.
int EditMask::nextInput(int pos) const {
    for (int i = std::max(pos, 0); i < length(); ++i)
        if (!isLiteral(i))
            return i;
    return -1;
}

int EditMask::previousInput(int pos) const {
    // A pos past the end is brought back to the last position; for an empty mask that is -1 and
    // the loop does not run.
    for (int i = std::min(pos, length() - 1); i >= 0; --i)
        if (!isLiteral(i))
            return i;
    return -1;
}

QString EditMask::format(const QString& inputChars, QChar blank) const {
    // Input characters fill the input positions from the left, or from the right with '!'.
    int inputs = 0;
    for (const Position& p : positions_)
        if (p.kind != Kind::Literal)
            ++inputs;
    // Surplus characters are cut at the right. After the padding chars holds exactly one character
    // per input position, which the unchecked index below relies on. For four inputs, "12" and '_'
    // give "12__", or "__12" with '!'.
    QString chars = inputChars.left(inputs);
    const int missing = inputs - int(chars.size());
    if (reverse_)
        chars = QString(missing, blank) + chars;
    else
        chars += QString(missing, blank);
    QString out;
    out.reserve(length());
    int next = 0;
    for (const Position& p : positions_) {
        if (p.kind == Kind::Literal) {
            out += p.literal;
            continue;
        }
        QChar c = chars[next++];
        // A space in the value also means an empty position, so it shows as the blank character.
        if (c == u' ' || c == blank)
            c = blank;
        else if (p.letterCase == Case::Upper)
            c = c.toUpper();
        else if (p.letterCase == Case::Lower)
            c = c.toLower();
        out += c;
    }
    return out;
}

QString EditMask::blankEditText() const {
    return format(QString(), blank_);
}

QString EditMask::editTextFor(const QString& value) const {
    if (isEmpty())
        return value;
    if (!saveLiterals_)
        return format(value, blank_);
    // Equal length is taken to mean that the literals are in place: whatever stands at a literal
    // position is skipped without a check, and format() puts the mask's own literal there.
    if (value.size() == length()) {
        // Already one character per position.
        QString chars;
        for (int i = 0; i < length(); ++i)
            if (!isLiteral(i))
                chars += value[i];
        return format(chars, blank_);
    }
    // A shorter text with literals: each part between literals is aligned in its own run of input
    // positions (right with '!', else left), too long a part is cut.
    QString chars;
    // Here from is the start of the current part and run the number of input positions since the
    // last literal. With "!99/99/9999", "1-2-2024" gives the parts " 1", " 2" and "2024", and so
    // the edit text "_1-_2-2024".
    qsizetype from = 0;
    int run = 0;
    bool literalsFound = true;
    auto flush = [&](qsizetype to) {
        QString part = value.mid(from, to - from).left(run);
        const int pad = run - int(part.size());
        chars += reverse_ ? QString(pad, QLatin1Char(' ')) + part : part + QString(pad, QLatin1Char(' '));
        run = 0;
    };
    for (const Position& p : positions_) {
        if (p.kind != Kind::Literal) {
            ++run;
            continue;
        }
        const qsizetype at = value.indexOf(p.literal, from);
        // One literal that is not found discards the parts collected so far; the value is then
        // read as bare input characters. "12" in "99/99" becomes "12-__".
        if (at < 0) {
            literalsFound = false;
            break;
        }
        flush(at);
        from = at + 1;
    }
    if (!literalsFound) {
        QString plain;
        for (QChar c : value)
            if (c != u' ')
                plain += c;
        return format(plain, blank_);
    }
    // No literal closes the last run, so the rest of the value does.
    flush(value.size());
    return format(chars, blank_);
}

QString EditMask::withoutLiterals(const QString& editText) const {
    QString out;
    for (int i = 0; i < length() && i < editText.size(); ++i)
        if (!isLiteral(i))
            out += editText[i] == blank_ ? QChar(u' ') : editText[i];
    return out;
}

QString EditMask::textOf(const QString& editText) const {
    if (isEmpty())
        return editText;
    QString chars;
    for (int i = 0; i < length() && i < editText.size(); ++i)
        if (!isLiteral(i))
            chars += editText[i];
    // Trimming looks for the blank character and must come before blanks turn into spaces;
    // afterwards a typed space could not be told from an empty position. With blank '_', "1_3_"
    // becomes "1_3" here and "1 3" below.
    if (reverse_) {
        qsizetype lead = 0;
        while (lead < chars.size() && chars[lead] == blank_)
            ++lead;
        chars.remove(0, lead);
    } else {
        while (!chars.isEmpty() && chars.back() == blank_)
            chars.chop(1);
    }
    chars.replace(blank_, QLatin1Char(' '));
    if (!saveLiterals_)
        return chars;
    // The literals come back, empty positions as spaces.
    return format(chars, QLatin1Char(' '));
}

// Spaces count as nothing typed, and so do positions beyond the end of a short text.
bool EditMask::isBlank(const QString& editText) const {
    for (int i = 0; i < length(); ++i)
        if (!isLiteral(i) && i < editText.size() && editText[i] != blank_ && editText[i] != u' ')
            return false;
    return true;
}

bool EditMask::isValid(const QString& editText, int* firstBad) const {
    for (int i = 0; i < length(); ++i) {
        if (isLiteral(i))
            continue;
        const QChar c = i < editText.size() ? editText[i] : blank_;
        // A space is a real character where the mask takes any character, unless the blank itself
        // is a space; elsewhere it means empty. For "0000" the text "12__" fails with firstBad 2,
        // the first empty required position.
        const bool empty = c == blank_ || (c == u' ' && positions_[i].kind != Kind::Any);
        const bool ok = empty ? !positions_[i].required : fits(positions_[i], c);
        if (!ok) {
            if (firstBad)
                *firstBad = i;
            return false;
        }
    }
    return true;
}

QString EditMask::formatMaskText(const QString& mask, const QString& value) {
    EditMask m(mask);
    if (m.isEmpty())
        return value;
    QString chars = value;
    // Going through the edit text aligns each part between literals: "1-2-2024" in "!99/99/9999"
    // comes out as " 1- 2-2024". When literals are not saved the value is used as it is, so
    // "1234ab" in "0000 >LL;0" gives "1234 AB".
    if (m.saveLiterals_) {
        // The value holds the literals already; keep only what goes into input positions.
        chars = m.withoutLiterals(m.editTextFor(value));
        // Trailing spaces would count as characters in format() and keep a '!' mask from moving
        // the text to the right.
        while (!chars.isEmpty() && chars.back() == u' ')
            chars.chop(1);
    }
    return m.format(chars, QLatin1Char(' '));
}

} // namespace pel::ui
