#pragma once
// Status bar with panels and a progress bar that can sit over one of them (the print preview).
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <vector>

struct TStatusPanel {
    QString Text;
    int Width = 50;
};

class TStatusProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusProgressBar(QWidget* parent = nullptr);

    // Panels, left to right; the last one also takes what is left of the bar's width when painted.
    const std::vector<TStatusPanel>& Panels() const { return FPanels; }
    void addPanel(int width, const QString& text = {});
    void setPanelText(int index, const QString& text);

    // Panel the progress bar covers, -1 for none. A value that is no panel is refused with a message.
    int ProgressBarInPanel() const { return FProgressBarInPanel; }
    void setProgressBarInPanel(int panel);

    int ProgressMin() const { return FProgressBar->minimum(); }
    void setProgressMin(int v) { FProgressBar->setMinimum(v); }
    int ProgressMax() const { return FProgressBar->maximum(); }
    void setProgressMax(int v) { FProgressBar->setMaximum(v); }
    int ProgressStep() const { return FStep; }
    void setProgressStep(int v) { FStep = v; }
    int ProgressPosition() const { return FProgressBar->value(); }
    void setProgressPosition(int v) { FProgressBar->setValue(v); }

    QProgressBar* ProgressBar() const { return FProgressBar; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void plaatsBalk();

    std::vector<TStatusPanel> FPanels;
    QProgressBar* FProgressBar; // owned as a child
    int FProgressBarInPanel = -1;
    int FStep = 10;
};
