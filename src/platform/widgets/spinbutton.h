#pragma once
// A spin button: an up and a down arrow beside an edit, each with its own click event (repeating
// while held). It keeps no value; the screens' handlers change their edits.
#include <QWidget>

class QToolButton;

namespace pel::ui {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    // Up/Down arrow keys typed in this edit click the buttons.
    void setFocusControl(QWidget* edit);

signals:
    void upClick();
    void downClick();

private:
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace pel::ui
