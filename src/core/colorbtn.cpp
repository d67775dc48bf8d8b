/*
 * Draws a push button whose face colour is kept apart from the palette. Focus events and the
 * application-wide focus signal lead to one routine that recomputes the active flag and asks for a
 * repaint when it flips. Painting only reads that flag, the button's state and the stored
 * settings, working from the outer frame inwards to the caption.
 */
#include "core/colorbtn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

TColorBtn::TColorBtn(QWidget* parent) : TColorBtn(QString(), parent) {}

// The face colour is copied from the palette once, so a later palette change leaves it as it is.
TColorBtn::TColorBtn(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), FButtonColor(palette().color(QPalette::Button)) {
    // The default-button half of the active flag depends on where the focus is in the whole window.
    connect(qApp, &QApplication::focusChanged, this, [this] { werkActiefBij(); });
}

void TColorBtn::setButtonColor(const QColor& c) {
    if (c == FButtonColor)
        return;
    FButtonColor = c;
    update();
}

void TColorBtn::setFontColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, c);
    setPalette(pal);
}

QSize TColorBtn::sizeHint() const {
    const QFontMetrics fm(font());
    const QSize tekst = fm.size(Qt::TextShowMnemonic, text());
    // The ampersand of a shortcut is not measured. Text of 40 by 13 stays at the minimum of 75 by
    // 25; text of 80 by 17 gives 96 by 27.
    return QSize(std::max(75, tekst.width() + 16), std::max(25, tekst.height() + 10));
}

void TColorBtn::werkActiefBij() {
    bool actief = hasFocus();
    if (!actief && isDefault()) {
        // The window remembers its focus child while another window is in front, so a default
        // button can stay active then.
        const QWidget* focus = window() ? window()->focusWidget() : nullptr;
        actief = focus && !qobject_cast<const QAbstractButton*>(focus);
    }
    // The old button got its redraw from the window when its default look changed; here the flag
    // change itself asks for it.
    if (actief != FActief) {
        FActief = actief;
        update();
    }
}

void TColorBtn::focusInEvent(QFocusEvent* e) {
    QPushButton::focusInEvent(e);
    werkActiefBij();
}

void TColorBtn::focusOutEvent(QFocusEvent* e) {
    QPushButton::focusOutEvent(e);
    werkActiefBij();
}

// A double click counts as one more press, so quick clicking never loses a click.
void TColorBtn::mouseDoubleClickEvent(QMouseEvent* e) {
    QMouseEvent druk(QEvent::MouseButtonPress, e->position(), e->scenePosition(), e->globalPosition(),
                     e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    mousePressEvent(&druk);
    // Qt looks at the original event to decide whether the parent gets the click, so the answer is
    // copied back.
    e->setAccepted(druk.isAccepted());
}

void TColorBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const bool ingedrukt = isDown();
    const bool uitgeschakeld = !isEnabled();
    const bool focus = hasFocus();

    QRect r = rect();
    auto rechthoek = [&p](const QRect& rr, const QColor& kleur) {
        p.setPen(kleur);
        p.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen extends one pixel past the given width and height,
        // hence the smaller rectangle.
        p.drawRect(rr.adjusted(0, 0, -1, -1));
    };

    // Each layer shrinks r by its own thickness. An active, unpressed button of 75 by 25 leaves 73
    // by 23 after this outline and 69 by 19 for the face.
    if (FActief || focus) {
        rechthoek(r, pal.color(QPalette::Shadow));
        r.adjust(1, 1, -1, -1);
    }
    if (!ingedrukt) {
        qDrawWinButton(&p, r, pal, false, nullptr);
        r.adjust(2, 2, -2, -2);
    } else {
        rechthoek(r, pal.color(QPalette::Dark));
        r.adjust(1, 1, -1, -1);
        if (FFrame3D) {
            qDrawWinButton(&p, r, pal, true, nullptr);
            r.adjust(2, 2, -2, -2);
        }
    }
    p.fillRect(r, FButtonColor);

    // Both choices give the same area for an unpressed button: 75 by 25 yields 73 by 23 at (1, 1)
    // either way, so the caption does not shift when the button becomes active.
    QRect tekstVlak = FActief ? rect().adjusted(1, 1, -1, -1) : r.adjusted(-1, -1, 1, 1);
    if (ingedrukt)
        tekstVlak.translate(1, 1);

    p.setFont(font());
    const int vlaggen = Qt::TextShowMnemonic;
    const QSize maat = p.fontMetrics().size(vlaggen, text());
    // Centred, the odd pixel going to the right and down.
    const QRect plek(tekstVlak.left() + (tekstVlak.width() - maat.width() + 1) / 2,
                     tekstVlak.top() + (tekstVlak.height() - maat.height() + 1) / 2, maat.width(),
                     maat.height());
    if (uitgeschakeld) {
        // The light copy must come first: the dark text drawn over it then looks engraved.
        p.setPen(pal.color(QPalette::Light));
        p.drawText(plek.translated(1, 1), vlaggen, text());
        p.setPen(pal.color(QPalette::Dark));
        p.drawText(plek, vlaggen, text());
    } else {
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(plek, vlaggen, text());
    }

    if (FActief && focus) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = rect().adjusted(4, 4, -4, -4);
        opt.backgroundColor = FButtonColor;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}
