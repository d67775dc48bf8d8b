#pragma once
// Push button with a free face colour, drawn by itself (shortcut buttons, timer display, run indicator).
#include <QColor>
#include <QPushButton>

class TColorBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TColorBtn(QWidget* parent = nullptr);
    explicit TColorBtn(const QString& caption, QWidget* parent = nullptr);

    QColor ButtonColor() const { return FButtonColor; }
    // Repaints only when the colour really changes.
    void setButtonColor(const QColor& c);

    // Raised frame also while pressed; takes effect at the next paint.
    bool Frame3D() const { return FFrame3D; }
    void setFrame3D(bool on) { FFrame3D = on; }

    // Active: the button has the focus, or it is the window's default button while the focus is on a
    // control that is not a button. Kept up to date on focus changes, redrawing the button when it changes.
    bool Actief() const { return FActief; }

    // Caption colour (the old control's font colour).
    QColor FontColor() const { return palette().color(QPalette::ButtonText); }
    void setFontColor(const QColor& c);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void werkActiefBij();

    QColor FButtonColor;
    bool FFrame3D = false;
    bool FActief = false;
};
