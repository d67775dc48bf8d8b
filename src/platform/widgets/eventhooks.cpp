/*
 * Attaches handler functions to a widget through an event filter, so that no subclass is needed.
 * Each widget gets one hook object, made at the first registration, and later handlers for the
 * same event are chained behind the earlier ones. A key passes the key-down handlers first, then
 * the character filters, and reaches the control only if none of them consumed it.
 */
#include "platform/widgets/eventhooks.h"

#include "platform/widgets/errorhook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace pel::ui {
namespace {

// A child of its widget, so it is destroyed with it. Handlers run before the widget handles the
// event itself.
class Hook : public QObject {
public:
    explicit Hook(QWidget* w) : QObject(w), widget_(w) { w->installEventFilter(this); }
    std::function<void()> enter, exit, click, dblClick;
    std::function<void(QChar&)> keyPress;
    std::function<void(QKeyEvent*)> keyDown;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != widget_)
            return false;
        try {
            switch (e->type()) {
            case QEvent::FocusIn:
                if (enter)
                    enter();
                break;
            case QEvent::FocusOut:
                if (exit)
                    exit();
                break;
            case QEvent::KeyPress:
                return key(static_cast<QKeyEvent*>(e));
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                // Qt sends the release to the widget that got the press, so the rectangle test
                // rules out a press that was dragged off. A double click runs click, dblClick and
                // click again, as its second release counts too.
                if (click && m->button() == Qt::LeftButton &&
                    widget_->rect().contains(m->position().toPoint()))
                    click();
                break;
            }
            case QEvent::MouseButtonDblClick:
                if (dblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                    dblClick();
                break;
            default:
                break;
            }
        } catch (const std::exception& error) {
            handleError(error, widget_);
            // A key whose handler failed is consumed, so the control does not act on it; other
            // events go on to the widget.
            return e->type() == QEvent::KeyPress;
        }
        return false;
    }

private:
    bool key(QKeyEvent* e) {
        if (keyDown) {
            // The event starts out ignored, so that being accepted afterwards can only mean that a
            // handler consumed it.
            e->ignore();
            keyDown(e);
            if (e->isAccepted())
                return true;
            // Back to the accepted state in which Qt delivers a key, before the control gets it.
            e->accept();
        }
        // Keys without text, such as the arrows, bypass the character filters.
        if (!keyPress || e->text().isEmpty())
            return false;
        const QChar original = e->text().at(0);
        QChar c = original;
        keyPress(c);
        if (c.isNull())
            return true;
        if (c == original)
            return false;
        // Another character: the control gets that one instead, straight (filters and key preview
        // saw the key already).
        const int key = c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        // The key code follows the new character: ',' is 0x2C, which is Qt::Key_Comma, and 'a'
        // gives the code of 'A'.
        QKeyEvent replaced(QEvent::KeyPress, key, e->modifiers() & ~Qt::KeypadModifier, QString(c));
        // The cast is needed because event() is protected in QWidget but public in QObject. A
        // direct call skips the event filters, so the new character is not filtered a second time.
        static_cast<QObject*>(widget_)->event(&replaced);
        return true;
    }

    QWidget* widget_;
};

Hook& hookOf(QWidget* w) {
    // Finds the hook with dynamic_cast, as Hook has no Q_OBJECT for qobject_cast to work with.
    for (QObject* child : w->children())
        if (auto* h = dynamic_cast<Hook*>(child))
            return *h;
    return *new Hook(w);
}

// Runs the handlers in order of registration; when the first throws, the second does not run.
template <class F> F chain(F first, F second) {
    if (!first)
        return second;
    return [first, second](auto&&... args) {
        first(args...);
        second(args...);
    };
}

} // namespace

void onEnter(QWidget* w, std::function<void()> handler) {
    hookOf(w).enter = chain(hookOf(w).enter, handler);
}
void onExit(QWidget* w, std::function<void()> handler) {
    hookOf(w).exit = chain(hookOf(w).exit, handler);
}

void onClick(QWidget* w, std::function<void()> handler) {
    hookOf(w).click = chain(hookOf(w).click, handler);
}
void onDblClick(QWidget* w, std::function<void()> handler) {
    hookOf(w).dblClick = chain(hookOf(w).dblClick, handler);
}

void onKeyPress(QWidget* w, std::function<void(QChar&)> handler) {
    Hook& h = hookOf(w);
    if (!h.keyPress) {
        h.keyPress = std::move(handler);
        return;
    }
    // Each filter sees what the one before it left.
    h.keyPress = [first = h.keyPress, second = std::move(handler)](QChar& c) {
        // A dropped character ends the chain. With useDecimalComma() before allowDigitsOnly(), '.'
        // becomes ',' and is then dropped; in the other order it is dropped at once.
        first(c);
        if (!c.isNull())
            second(c);
    };
}

void onKeyDown(QWidget* w, std::function<void(QKeyEvent*)> handler) {
    Hook& h = hookOf(w);
    if (!h.keyDown) {
        h.keyDown = std::move(handler);
        return;
    }
    h.keyDown = [first = h.keyDown, second = std::move(handler)](QKeyEvent* e) {
        first(e);
        // Relies on key() having ignored the event beforehand; otherwise the second handler would
        // never get a turn.
        if (!e->isAccepted())
            second(e);
    };
}

bool digitsOnlyPasses(QChar c) {
    if (c == u'\b')
        return true;
    // Compares with '0' to '9' rather than using isDigit(), which would also let the digits of
    // other scripts through.
    if (c >= u'0' && c <= u'9')
        return true;
    // Characters that only steer (Enter, Tab, Escape, Delete) are not typed text.
    return c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(0x1B) || c == QChar(0x7F);
}

QChar decimalComma(QChar c) {
    return c == u'.' ? QChar(u',') : c;
}

void allowDigitsOnly(QWidget* edit) {
    onKeyPress(edit, [](QChar& c) {
        if (!digitsOnlyPasses(c))
            c = QChar();
    });
}

void useDecimalComma(QWidget* edit) {
    onKeyPress(edit, [](QChar& c) { c = decimalComma(c); });
}

} // namespace pel::ui
