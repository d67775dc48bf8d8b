#pragma once
// The hourglass for a block of work: the wait cursor from construction to the end of the scope,
// also when the block ends by an exception. Guards nest.
class QWidget;
#include <QCursor>
#include <QPointer>

namespace pel::ui {

class HourglassCursor {
public:
    // Without a widget: the whole application; with one: that widget (the main window).
    explicit HourglassCursor(QWidget* widget = nullptr);
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    QPointer<QWidget> widget_;
    bool appWide_ = false;
    bool hadCursor_ = false;
    QCursor previous_;
};

} // namespace pel::ui
