/*
 * Stacks two small arrow buttons whose clicks, and the arrow keys of a linked edit, come out as
 * the same two signals, so one handler serves mouse and keyboard.
 */
#include "platform/widgets/spinbutton.h"

#include "platform/widgets/eventhooks.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace pel::ui {

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // A click must leave the focus, and so the cursor, in the edit beside the buttons.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, &SpinButton::upClick);
    connect(down_, &QToolButton::clicked, this, &SpinButton::downClick);
    setFocusPolicy(Qt::NoFocus);
}

// Alt+Down is left to the edit, as it opens the list of a Qt combo box.
void SpinButton::setFocusControl(QWidget* edit) {
    onKeyDown(edit, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Up) {
            emit upClick();
            e->accept();
        } else if (e->key() == Qt::Key_Down && !(e->modifiers() & Qt::AltModifier)) {
            emit downClick();
            e->accept();
        }
    });
}

} // namespace pel::ui
