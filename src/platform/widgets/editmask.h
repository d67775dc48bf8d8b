#pragma once
// Edit masks with the old syntax: "mask;save-literals;blank".
//
//   0 digit, required        9 digit, optional        # digit or sign, optional
//   L letter, required       l letter, optional
//   A letter or digit, req.  a letter or digit, opt.
//   C any character, req.    c any character, opt.
//   >  upper case from here  <  lower case from here  <>  no case conversion
//   !  optional characters show as leading blanks (the text is right-aligned)
//   \  the next character is a literal                _  a space literal
//   :  the time separator (':')                       /  the date separator ('-')
//   any other character is a literal.
// The second field is "0" when the text leaves the literals out (anything else keeps them; default
// keep); the third is the character that shows an empty position (default '_').
//
// Two texts belong to a masked edit: the edit text, one character per mask position with the blank
// character where nothing was typed (what the control shows), and the text (the value): the literals
// removed unless they are saved, trailing blanks (leading with '!') dropped, the other empty
// positions as spaces. "0000 >LL;1; " empty gives the text "       ", "!99/99/9999;1; " gives
// "  -  -    ".
#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace pel::ui {

class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& mask);

    const QString& source() const { return source_; }
    bool isEmpty() const { return positions_.isEmpty(); }
    bool saveLiterals() const { return saveLiterals_; }
    QChar blank() const { return blank_; }
    bool rightAligned() const { return reverse_; }

    // Positions of the edit text.
    int length() const { return int(positions_.size()); }
    bool isLiteral(int pos) const;
    // The character as it is stored at pos (case converted), or nullopt when pos refuses it or is a
    // literal.
    std::optional<QChar> accept(int pos, QChar c) const;
    // Next / previous input position from pos (inclusive), or -1.
    int nextInput(int pos) const;
    int previousInput(int pos) const;

    // The edit text with nothing typed.
    QString blankEditText() const;
    // The edit text for a value in text form (with the literals when they are saved). Characters
    // go through the case conversion; a value that lacks the literals is read as without them.
    QString editTextFor(const QString& value) const;
    // The text (value) of an edit text.
    QString textOf(const QString& editText) const;
    // The edit text's input characters only (literals removed, blanks as spaces, trailing blanks kept).
    QString withoutLiterals(const QString& editText) const;
    // True when nothing was typed.
    bool isBlank(const QString& editText) const;
    // True when every required position holds a character and every character fits its position;
    // otherwise firstBad (when given) gets the first position at fault.
    bool isValid(const QString& editText, int* firstBad = nullptr) const;

    // The value formatted by the mask, as the old FormatMaskText did (empty positions as spaces).
    static QString formatMaskText(const QString& mask, const QString& value);

private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, Alphanumeric, Any };
    enum class Case { None, Upper, Lower };
    struct Position {
        Kind kind;
        bool required = false;
        Case letterCase = Case::None;
        QChar literal;
    };
    bool fits(const Position& p, QChar c) const;
    QString format(const QString& inputChars, QChar blank) const;

    QString source_;
    QList<Position> positions_;
    bool saveLiterals_ = true;
    bool reverse_ = false;
    QChar blank_ = QLatin1Char('_');
};

} // namespace pel::ui
