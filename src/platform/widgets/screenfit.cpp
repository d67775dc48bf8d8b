#include "platform/widgets/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace pel::ui {
namespace {

// The windows the fit is for: plain windows and dialogs, not menus, lists that drop down or tips.
bool isFitted(const QWidget& w) {
    return w.isWindow() && (w.windowType() == Qt::Window || w.windowType() == Qt::Dialog);
}

// A shift that brings [from, to] within [low, high]; the start wins where it cannot be whole.
int shiftInto(int from, int to, int low, int high) {
    int shift = to > high ? high - to : 0;
    if (from + shift < low)
        shift = low - from;
    return shift;
}

// Fits its window when it is shown and once more when it is first on the screen.
class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous())
            shown();
        else if (event->type() == QEvent::Expose && onScreen_ && watched == onScreen_ && onScreen_->isExposed())
            exposed();
        return false;
    }

private:
    // Before it reaches the screen, with the frame the other windows have; the place of a
    // maximised window is the window manager's, but without one its plain size is what shows.
    void shown() {
        if (!(window_.windowState() & Qt::WindowMinimized))
            fitToScreen(window_);
        QWindow* window = window_.windowHandle();
        if (window && window != watchedWindow_) {
            window->installEventFilter(this);
            watchedWindow_ = window;
        }
        onScreen_ = window;
    }

    // Once framed, with its own frame.
    void exposed() {
        onScreen_ = nullptr;
        if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            fitToScreen(window_);
    }

    QWidget& window_;
    QPointer<QWindow> watchedWindow_;
    QPointer<QWindow> onScreen_; // shown and not yet on the screen
};

} // namespace

QMargins windowFrame(const QWidget& window) {
    if (window.windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (window.isVisible())
        if (const QWindow* own = window.windowHandle(); own && !own->frameMargins().isNull())
            return own->frameMargins();
    QMargins most;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !isFitted(*other) || !other->windowHandle())
            continue;
        const QMargins m = other->windowHandle()->frameMargins();
        most = QMargins(std::max(most.left(), m.left()), std::max(most.top(), m.top()),
                        std::max(most.right(), m.right()), std::max(most.bottom(), m.bottom()));
    }
    return most;
}

void fitToScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QMargins frame = windowFrame(window);
    const QSize size = window.size().boundedTo(room.size().shrunkBy(frame));
    if (size != window.size())
        window.resize(size);
    // The frame's place, from the window's own place on the screen and the frame about it.
    const QRect outer = QRect(window.geometry().topLeft(), size).marginsAdded(frame);
    const QPoint shift(shiftInto(outer.left(), outer.right(), room.left(), room.right()),
                       shiftInto(outer.top(), outer.bottom(), room.top(), room.bottom()));
    if (!shift.isNull())
        window.move(window.pos() + shift);
}

void keepOnScreen(QWidget& window) {
    if (!window.findChild<ScreenFit*>(QString(), Qt::FindDirectChildrenOnly))
        new ScreenFit(window);
}

} // namespace pel::ui
