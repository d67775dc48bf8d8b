/*
 * A line edit that, given a mask, overwrites positions of a fixed-length text instead of inserting
 * and removing characters; without one it is a plain QLineEdit with optional case conversion.
 * Keys, clipboard and menu actions come down to typeText or blankRange, which change a copy of the
 * text and pass it to replaceEditText. The value and the masked text are translated into each
 * other by mask_. On leaving an edited field the text is validated and a refusal goes to the error
 * hook.
 */
#include "platform/widgets/maskedit.h"

#include "platform/db/errors.h"
#include "platform/widgets/errorhook.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace pel::ui {

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent) {
    setEditMask(mask);
}

void MaskEdit::setEditMask(const QString& mask) {
    // The value is taken through the old mask, before mask_ changes and setMaxLength can cut the
    // text; the new mask then lays it out afresh.
    const QString old = mask_.isEmpty() ? QLineEdit::text() : value();
    mask_ = EditMask(mask);
    setAcceptDrops(mask_.isEmpty()); // a drop would insert past the mask
    setMaxLength(mask_.isEmpty() ? 32767 : mask_.length());
    setValue(old);
}

void MaskEdit::setEditText(const QString& editText) {
    if (mask_.isEmpty()) {
        QLineEdit::setText(editText);
        return;
    }
    // Text is cut or padded to the mask's length: "12" under a mask of five keeps positions 0 and
    // 1 and takes 2 to 4 from the blank text.
    QString t = editText.left(mask_.length());
    if (t.size() < mask_.length())
        t += mask_.blankEditText().mid(t.size());
    QLineEdit::setText(t);
    setCursorPosition(0);
}

QString MaskEdit::value() const {
    return mask_.isEmpty() ? QLineEdit::text() : mask_.textOf(editText());
}

void MaskEdit::setValue(const QString& value) {
    if (mask_.isEmpty())
        QLineEdit::setText(value);
    else {
        QLineEdit::setText(mask_.editTextFor(value));
        setCursorPosition(0);
    }
}

bool MaskEdit::isBlank() const {
    return mask_.isEmpty() ? QLineEdit::text().isEmpty() : mask_.isBlank(editText());
}

// An entirely blank text passes, so a field can be left empty even when its mask has required
// positions.
void MaskEdit::validateEdit() const {
    if (mask_.isEmpty() || mask_.isBlank(editText()))
        return;
    if (!mask_.isValid(editText()))
        throw pel::db::ValidationError(
            QStringLiteral("Ongeldige invoer: '%1' past niet in het invoermasker.").arg(editText()));
}

void MaskEdit::replaceEditText(const QString& text, int cursor) {
    if (text != editText()) {
        // QLineEdit::setText clears the modified flag, which focusOutEvent relies on, so it is set
        // again after it.
        QLineEdit::setText(text);
        setModified(true);
    }
    setCursorPosition(std::clamp(cursor, 0, int(text.size())));
}

// Characters after the range keep their positions, and literals inside it come back from the blank
// text.
void MaskEdit::blankRange(int from, int to) {
    QString t = editText();
    const QString blank = mask_.blankEditText();
    for (int i = from; i < to && i < t.size(); ++i)
        t[i] = blank[i];
    replaceEditText(t, from);
}

// Looks no further than the first literal at or after the cursor; if that is another character, c
// is treated as input.
int MaskEdit::literalAhead(int cursor, QChar c) const {
    for (int i = std::max(cursor, 0); i < mask_.length(); ++i)
        if (mask_.isLiteral(i))
            return editText()[i] == c ? i : -1;
    return -1;
}

// Gathers the non-blank characters between the previous literal and this one and pads them in
// front, which also closes gaps: "1 2" becomes " 12".
void MaskEdit::alignRight(QString& t, int literal) const {
    int start = literal;
    while (start > 0 && !mask_.isLiteral(start - 1))
        --start;
    QString part;
    for (int i = start; i < literal; ++i)
        if (t[i] != mask_.blank())
            part += t[i];
    part = QString(literal - start - part.size(), mask_.blank()) + part;
    for (int i = start; i < literal; ++i)
        t[i] = part[i - start];
}

void MaskEdit::typeText(const QString& text) {
    if (hasSelectedText())
        blankRange(selectionStart(), selectionStart() + int(selectedText().size()));
    // Read after the selection has been blanked, because blankRange changes both the text and the
    // cursor.
    QString t = editText();
    int cursor = cursorPosition();
    for (QChar c : text) {
        // A literal typed where it stands steps over it; typed before it, it ends the part in front of
        // it (right-aligned with '!', as "9:" gives " 9:").
        if (int lit = literalAhead(cursor, c); lit >= 0) {
            if (mask_.rightAligned())
                alignRight(t, lit);
            cursor = lit + 1;
            continue;
        }
        const int pos = mask_.nextInput(cursor);
        if (pos < 0)
            break;
        const std::optional<QChar> stored = mask_.accept(pos, c);
        // A refused character is dropped without moving the cursor, so the next one tries the same
        // position.
        if (!stored)
            continue;
        t[pos] = *stored;
        // The cursor skips literals: in "12:34", filling position 1 moves it to 3. After the last
        // input position it ends just behind it, and further characters stop the loop.
        const int next = mask_.nextInput(pos + 1);
        cursor = next < 0 ? pos + 1 : next;
    }
    replaceEditText(t, cursor);
}

QString MaskEdit::cased(const QString& text) const {
    switch (charCase_) {
    case CharCase::Upper:
        return text.toUpper();
    case CharCase::Lower:
        return text.toLower();
    case CharCase::Normal:
        break;
    }
    return text;
}

void MaskEdit::keyPressEvent(QKeyEvent* e) {
    const QString typed = e->text();
    const bool printable = !typed.isEmpty() && typed[0].isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (mask_.isEmpty() || isReadOnly()) {
        // QLineEdit's own paste would insert the clipboard text without the case conversion.
        if (!isReadOnly() && charCase_ != CharCase::Normal && e == QKeySequence::Paste) {
            insert(cased(QApplication::clipboard()->text()));
            return;
        }
        if (printable && cased(typed) != typed) {
            // QLineEdit inserts the text the event carries, so a converted character needs a new
            // event.
            QKeyEvent converted(e->type(), e->key(), e->modifiers(), cased(typed), e->isAutoRepeat(),
                                e->count());
            QLineEdit::keyPressEvent(&converted);
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e == QKeySequence::Paste) {
        typeText(cased(QApplication::clipboard()->text()));
        return;
    }
    if (e == QKeySequence::Cut) {
        // The copy must come first, as blanking replaces the selected text.
        copy();
        blankRange(selectionStart(), selectionStart() + int(selectedText().size()));
        return;
    }
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        if (hasSelectedText()) {
            blankRange(selectionStart(), selectionStart() + int(selectedText().size()));
        } else if (e->key() == Qt::Key_Backspace) {
            // Literals are stepped over: with the cursor at 3 in "12:34", Backspace blanks
            // position 1 and leaves the cursor there.
            const int pos = mask_.previousInput(cursorPosition() - 1);
            if (pos >= 0)
                blankRange(pos, pos + 1);
        } else {
            const int pos = mask_.nextInput(cursorPosition());
            if (pos >= 0) {
                blankRange(pos, pos + 1);
                // blankRange leaves the cursor on the blanked position; moving on lets repeated
                // Delete clear one position after another.
                setCursorPosition(pos + 1);
            }
        }
        return;
    }
    if (printable) {
        typeText(cased(typed));
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* e) {
    if (mask_.isEmpty()) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    // Our own menu, so that cut, paste and delete go through the mask like the keys do.
    QMenu menu(this);
    const bool selection = hasSelectedText();
    const bool writable = !isReadOnly();
    menu.addAction(QStringLiteral("K&nippen"), this,
                   [this] {
                       copy();
                       blankRange(selectionStart(), selectionStart() + int(selectedText().size()));
                   })
        ->setEnabled(selection && writable);
    menu.addAction(QStringLiteral("&Kopi\u00EBren"), this, [this] { copy(); })->setEnabled(selection);
    menu.addAction(QStringLiteral("&Plakken"), this,
                   [this] { typeText(cased(QApplication::clipboard()->text())); })
        ->setEnabled(writable && !QApplication::clipboard()->text().isEmpty());
    menu.addAction(QStringLiteral("&Verwijderen"), this,
                   [this] { blankRange(selectionStart(), selectionStart() + int(selectedText().size())); })
        ->setEnabled(selection && writable);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Alles selecteren"), this, [this] { selectAll(); });
    menu.exec(e->globalPos());
}

void MaskEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!isModified() || isReadOnly())
        return;
    // Qt does not support exceptions leaving an event handler, so the validation error is caught
    // here.
    try {
        validateEdit();
    } catch (const std::exception& error) {
        handleError(error, this);
    }
}

} // namespace pel::ui
