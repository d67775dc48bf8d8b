#pragma once
// A status bar with panels: each panel a text of a given width; the last one takes the rest.
// With simple text on, one text covers the whole bar.
#include <QStatusBar>

class QLabel;

namespace pel::ui {

class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    int addPanel(int width, const QString& text = QString()); // returns its index
    int panelCount() const { return int(panels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const;

    void setSimpleText(const QString& text);
    QString simpleText() const { return simpleText_; }
    void setSimplePanel(bool on);
    bool simplePanel() const { return simple_; }

private:
    QList<QLabel*> panels_;
    QLabel* simpleLabel_;
    QString simpleText_;
    bool simple_ = false;
};

} // namespace pel::ui
