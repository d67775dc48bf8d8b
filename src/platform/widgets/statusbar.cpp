/*
 * Shows either a row of sunken panels or one simple text; both stay in the bar and simple_ decides
 * which is visible.
 */
#include "platform/widgets/statusbar.h"

#include <QLabel>

namespace pel::ui {

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent), simpleLabel_(new QLabel(this)) {
    setSizeGripEnabled(false);
    addWidget(simpleLabel_, 1);
    simpleLabel_->hide();
}

int PanelStatusBar::addPanel(int width, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // Earlier panels keep their width; the newest one stretches until another follows it.
    if (!panels_.isEmpty()) {
        QLabel* previous = panels_.last();
        // QStatusBar::removeWidget() also hides the label, hence the setVisible() once it is added
        // again, now without stretch.
        removeWidget(previous);
        previous->setFixedWidth(previous->property("panelWidth").toInt());
        addWidget(previous, 0);
        previous->setVisible(!simple_);
    }
    // Kept for the next addPanel(): a panel of 100 may stretch now and is fixed at 100 when
    // another follows.
    label->setProperty("panelWidth", width);
    label->setMinimumWidth(width);
    addWidget(label, 1);
    label->setVisible(!simple_);
    panels_ << label;
    return int(panels_.size()) - 1;
}

QLabel* PanelStatusBar::panel(int index) const {
    // An index out of range gives null, which panelText() turns into an empty text and
    // setPanelText() ignores.
    return panels_.value(index, nullptr);
}

QString PanelStatusBar::panelText(int index) const {
    QLabel* p = panel(index);
    return p ? p->text() : QString();
}

void PanelStatusBar::setPanelText(int index, const QString& text) {
    if (QLabel* p = panel(index))
        p->setText(text);
}

void PanelStatusBar::setSimpleText(const QString& text) {
    simpleText_ = text;
    simpleLabel_->setText(text);
}

void PanelStatusBar::setSimplePanel(bool on) {
    simple_ = on;
    simpleLabel_->setVisible(on);
    for (QLabel* p : panels_)
        p->setVisible(!on);
}

} // namespace pel::ui
