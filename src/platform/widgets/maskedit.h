#pragma once
// A line edit with an old-style edit mask (see editmask.h). Typing overwrites the position under
// the cursor and skips the literals; a character that the position refuses is dropped; Backspace
// and Delete blank positions. Leaving a changed edit whose text does not fill the mask reports a
// validation error through the error hook ("Ongeldige waarde voor dit veld.") and gives the focus
// back; a text with nothing typed counts as empty and passes. Without a mask it is a plain edit.
#include "platform/widgets/editmask.h"

#include <QLineEdit>

namespace pel::ui {

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    // Typed (and pasted) letters in upper or lower case, as the old edits' CharCase.
    enum class CharCase { Normal, Upper, Lower };

    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& mask, QWidget* parent = nullptr);

    void setEditMask(const QString& mask);
    const EditMask& editMask() const { return mask_; }

    // What the control shows: one character per mask position, blanks where nothing was typed.
    QString editText() const { return QLineEdit::text(); }
    void setEditText(const QString& editText);
    // The text in the mask's text form (literals saved or not); see EditMask::textOf().
    QString value() const;
    void setValue(const QString& value);
    bool isBlank() const;

    void setCharCase(CharCase c) { charCase_ = c; }
    CharCase charCase() const { return charCase_; }

    // Throws pel::db::ValidationError when the text is not blank and does not fill the mask.
    void validateEdit() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void typeText(const QString& text);
    int literalAhead(int cursor, QChar c) const;
    void alignRight(QString& t, int literal) const;
    void blankRange(int from, int to);
    void replaceEditText(const QString& text, int cursor);

    QString cased(const QString& text) const;

    EditMask mask_;
    CharCase charCase_ = CharCase::Normal;
};

} // namespace pel::ui
