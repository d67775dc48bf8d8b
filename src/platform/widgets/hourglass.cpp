/*
 * Remembers what the constructor replaces, a widget's own cursor or an entry on the application's
 * override stack, so that the destructor undoes exactly that.
 */
#include "platform/widgets/hourglass.h"

#include <QApplication>
#include <QWidget>

namespace pel::ui {

HourglassCursor::HourglassCursor(QWidget* widget) : widget_(widget) {
    if (widget) {
        hadCursor_ = widget->testAttribute(Qt::WA_SetCursor);
        previous_ = widget->cursor();
        widget->setCursor(Qt::WaitCursor);
    } else {
        appWide_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

HourglassCursor::~HourglassCursor() {
    if (appWide_) {
        QApplication::restoreOverrideCursor();
    } else if (widget_) {
        // A widget without a cursor of its own must be unset, to follow its parent's again.
        if (hadCursor_)
            widget_->setCursor(previous_);
        else
            widget_->unsetCursor();
    }
}

} // namespace pel::ui
