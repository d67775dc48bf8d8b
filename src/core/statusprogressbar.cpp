/*
 * Paints a row of status panels itself and lays a QProgressBar child over one of them. Panels have
 * to be added before setProgressBarInPanel can choose one; plaatsBalk then works out the child's
 * place from the panel widths, and does so again at each resize. Until a panel is chosen the
 * progress bar stays hidden.
 */
#include "core/statusprogressbar.h"

#include "platform/widgets/dialogs.h"

#include <QPainter>
#include <qdrawutil.h>

TStatusProgressBar::TStatusProgressBar(QWidget* parent)
    : QWidget(parent), FProgressBar(new QProgressBar(this)) {
    FProgressBar->setObjectName(QStringLiteral("ProgressBar_1"));
    FProgressBar->setTextVisible(false);
    FProgressBar->setRange(0, 100);
    FProgressBar->setValue(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(sizeHint());
    FProgressBar->setGeometry(2, 2, std::max(0, width() - 20), std::max(0, height() - 2));
    FProgressBar->hide();
}

QSize TStatusProgressBar::sizeHint() const {
    return QSize(200, std::max(19, fontMetrics().height() + 6));
}

void TStatusProgressBar::addPanel(int width, const QString& text) {
    FPanels.push_back({text, width});
    update();
}

void TStatusProgressBar::setPanelText(int index, const QString& text) {
    // An index outside the panels is ignored without a message, unlike in setProgressBarInPanel.
    if (index < 0 || index >= int(FPanels.size()))
        return;
    FPanels[size_t(index)].Text = text;
    update();
}

void TStatusProgressBar::setProgressBarInPanel(int panel) {
    if (FPanels.empty()) {
        // Asking for no panel is fine here: the progress bar is still hidden, as panels are never
        // removed.
        if (panel != -1)
            pel::ui::dialogs().message(QStringLiteral("Panels should be defined first!"));
        return;
    }
    if (panel < -1 || panel >= int(FPanels.size())) {
        pel::ui::dialogs().message(QStringLiteral("Invalid Panel number"));
        return;
    }
    FProgressBarInPanel = panel;
    plaatsBalk();
}

void TStatusProgressBar::plaatsBalk() {
    if (FProgressBarInPanel < 0) {
        FProgressBar->hide();
        return;
    }
    // With panels of 50, 80 and 100 and panel 2 chosen, links becomes 130, so the progress bar
    // starts at 132 and is 98 wide.
    int links = 0;
    for (int i = 0; i < FProgressBarInPanel; ++i)
        links += FPanels[size_t(i)].Width;
    const int breedte = FPanels[size_t(FProgressBarInPanel)].Width;
    FProgressBar->setGeometry(links + 2, 2, std::max(0, breedte - 2), std::max(0, height() - 2));
    FProgressBar->show();
}

void TStatusProgressBar::resizeEvent(QResizeEvent*) {
    plaatsBalk();
}

void TStatusProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    int links = 0;
    for (size_t i = 0; i < FPanels.size(); ++i) {
        const bool laatste = i + 1 == FPanels.size();
        // In a bar 200 wide with panels of 50 and 80, the last is painted 150 wide; in a bar of
        // 100 it keeps its 80 and is cut off at the edge.
        const int breedte = laatste ? std::max(FPanels[i].Width, width() - links) : FPanels[i].Width;
        const QRect vak(links, 2, breedte - 2, height() - 2);
        qDrawShadePanel(&p, vak, palette(), true, 1);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(vak.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, FPanels[i].Text);
        links += FPanels[i].Width;
    }
}
