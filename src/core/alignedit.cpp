/*
 * Makes a rich text widget behave as a plain edit field. The mode setters keep their flags
 * consistent and end in herschik, which turns them into wrapping, margin, size policy and
 * alignment. Keys pass through keyPressEvent, which settles Enter and the arrows before the
 * character filter and the length limit; pasted text meets that limit separately. Focus changes
 * swap colour and font, then emit a signal.
 */
#include "core/alignedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextOption>
#include <QTimer>
#include <limits>

TAlignEdit::TAlignEdit(QWidget* parent)
    : QTextEdit(parent), FColorOnFocus(palette().color(QPalette::Base)),
      FColorOnNoFocus(palette().color(QPalette::Base)), FFontOnFocus(font()), FFontOnNoFocus(font()) {
    setAcceptRichText(false);
    // Also needed for ExitOnReturn: without it an editable QTextEdit refuses focusNextPrevChild.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    herschik();
}

void TAlignEdit::setAlignment(Qt::Alignment a) {
    if (a == FAlignment)
        return;
    FAlignment = a;
    herschik();
}

void TAlignEdit::setColorOnNoFocus(const QColor& c) {
    FColorOnNoFocus = c;
    pasKleurToe(c);
}

void TAlignEdit::setExitOnReturn(bool on) {
    FExitOnReturn = on;
    if (on)
        FMultiLine = false;
    herschik();
}

void TAlignEdit::setMultiLine(bool on) {
    FMultiLine = on;
    if (on) {
        FExitOnReturn = false;
    } else {
        FWordWrap = false;
        QString t = toPlainText();
        // Lines are joined without a space: "ab" and "cd" on two lines become "abcd".
        t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar::ParagraphSeparator);
        // Replacing the text clears the undo history and resets the cursor, so text without breaks
        // is left alone.
        if (t != toPlainText())
            setText(t);
    }
    herschik();
}

void TAlignEdit::setWordWrap(bool on) {
    FWordWrap = on;
    FMultiLine = true;
    herschik();
}

void TAlignEdit::setText(const QString& tekst) {
    setPlainText(tekst);
}

void TAlignEdit::herschik() {
    setLineWrapMode(FWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    document()->setDocumentMargin(FMultiLine ? 4 : 1);
    setSizePolicy(QSizePolicy::Expanding, FMultiLine ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    pasUitlijningToe();
    updateGeometry();
    viewport()->update();
}

void TAlignEdit::pasUitlijningToe() {
    // Through the document's default, so that every paragraph, also one typed later, follows it
    // and the text itself (its undo history, its change signal) is not touched.
    QTextOption optie = document()->defaultTextOption();
    if (optie.alignment() == FAlignment)
        return;
    optie.setAlignment(FAlignment);
    document()->setDefaultTextOption(optie);
}

void TAlignEdit::pasKleurToe(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, c);
    setPalette(pal);
}

QSize TAlignEdit::sizeHint() const {
    if (FMultiLine)
        return QSize(185, 89);
    const QFontMetrics fm(font());
    // With a font height of 20, a frame of 1 and the single-line margin of 1 this gives 20 + 2 + 2
    // + 2 = 26; smaller fonts stop at 21.
    const int hoogte = fm.height() + 2 * frameWidth() + 2 * int(document()->documentMargin()) + 2;
    return QSize(121, std::max(21, hoogte));
}

QSize TAlignEdit::minimumSizeHint() const {
    return FMultiLine ? QTextEdit::minimumSizeHint() : QSize(20, sizeHint().height());
}

void TAlignEdit::keyPressEvent(QKeyEvent* e) {
    const int toets = e->key();
    const bool enter = toets == Qt::Key_Return || toets == Qt::Key_Enter;
    if (enter && FExitOnReturn) {
        // Like a Tab typed after the Enter: the focus moves once this key has been handled.
        QTimer::singleShot(0, this, [this] { focusNextPrevChild(true); });
        e->accept();
        return;
    }
    if (!FMultiLine) {
        if (enter) {
            QApplication::beep();
            e->accept();
            return;
        }
        if (toets == Qt::Key_Up || toets == Qt::Key_Down) {
            // In a single line Up acts as Left and Down as Right; the modifiers go along, so Shift
            // still extends the selection.
            QKeyEvent zij(QEvent::KeyPress, toets == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                          e->modifiers());
            QTextEdit::keyPressEvent(&zij);
            e->setAccepted(zij.isAccepted());
            return;
        }
    }
    const QString tekst = e->text();
    // Only a single printable character is filtered and counted; Backspace, Delete and control
    // shortcuts go straight to the base class.
    if (tekst.size() == 1 && tekst.at(0).isPrint()) {
        QChar teken = tekst.at(0);
        if (OnKeyPress)
            OnKeyPress(teken);
        if (teken.isNull() || ruimte() < 1) {
            e->accept();
            return;
        }
        // The event still carries the original character, so a replaced one has to be inserted
        // here.
        if (teken != tekst.at(0)) {
            if (isReadOnly())
                return;
            insertPlainText(QString(teken));
            e->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(e);
}

// With a limit of 10, 8 characters present and 3 selected, 10 - 8 + 3 = 5 may come in. The result
// is negative when the program set a longer text.
int TAlignEdit::ruimte() const {
    if (FMaxLength == 0)
        return std::numeric_limits<int>::max();
    const QTextCursor c = textCursor();
    return FMaxLength - int(toPlainText().size()) + (c.selectionEnd() - c.selectionStart());
}

void TAlignEdit::insertFromMimeData(const QMimeData* source) {
    if (FMaxLength == 0 || !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    if (isReadOnly())
        return;
    // The clamp to zero matters: left() with a negative count returns the whole string.
    insertPlainText(source->text().left(std::max(0, ruimte())));
}

void TAlignEdit::focusInEvent(QFocusEvent* e) {
    QTextEdit::focusInEvent(e);
    if (e->reason() == Qt::PopupFocusReason)
        return; // back from the field's own context menu: the field never left
    FHeeftFocus = true;
    if (FAlignment != Qt::AlignLeft)
        viewport()->update();
    // After a mouse press the cursor stays where the user clicked.
    if (FAutoSelect && e->reason() != Qt::MouseFocusReason)
        selectAll();
    pasKleurToe(FColorOnFocus);
    setFont(FFontOnFocus);
    // Emitted last, so handlers find HeeftFocus, colour and font already switched.
    emit OnEnter();
}

void TAlignEdit::focusOutEvent(QFocusEvent* e) {
    QTextEdit::focusOutEvent(e);
    // Opening the context menu is no exit: colour and font stay and OnExit is not emitted.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    FHeeftFocus = false;
    if (FAlignment != Qt::AlignLeft)
        viewport()->update();
    pasKleurToe(FColorOnNoFocus);
    setFont(FFontOnNoFocus);
    emit OnExit();
}
