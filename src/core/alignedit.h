#pragma once
// Edit field with its own alignment and with colour and font that follow the focus. It is a text edit
// underneath, so the same field can hold one line (the usual case) or several, wrapped or not.
#include <QColor>
#include <QFont>
#include <QTextEdit>
#include <functional>

class TAlignEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TAlignEdit(QWidget* parent = nullptr);

    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter; applies to the whole field.
    Qt::Alignment Alignment() const { return FAlignment; }
    void setAlignment(Qt::Alignment a);

    QColor ColorOnFocus() const { return FColorOnFocus; }
    void setColorOnFocus(const QColor& c) { FColorOnFocus = c; }
    QColor ColorOnNoFocus() const { return FColorOnNoFocus; }
    void setColorOnNoFocus(const QColor& c); // applied at once
    QFont FontOnFocus() const { return FFontOnFocus; }
    void setFontOnFocus(const QFont& f) { FFontOnFocus = f; }
    QFont FontOnNoFocus() const { return FFontOnNoFocus; }

    // Enter moves to the next control; switching it on makes the field single-line.
    bool ExitOnReturn() const { return FExitOnReturn; }
    void setExitOnReturn(bool on);
    // Off removes every line break from the text and the word wrap; on ends ExitOnReturn.
    bool MultiLine() const { return FMultiLine; }
    void setMultiLine(bool on);
    // Either value makes the field multi-line.
    bool WordWrap() const { return FWordWrap; }
    void setWordWrap(bool on);
    // Select the whole text when the field is entered other than by a mouse press.
    bool AutoSelect() const { return FAutoSelect; }
    void setAutoSelect(bool on) { FAutoSelect = on; }

    // Most characters the user can type or paste in; 0 is no limit. Text set by the program is kept whole.
    int MaxLength() const { return FMaxLength; }
    void setMaxLength(int n) { FMaxLength = std::max(0, n); }

    bool HeeftFocus() const { return FHeeftFocus; }

    QString text() const { return toPlainText(); }
    void setText(const QString& tekst); // plain text, keeps the alignment

    // Sees every typed character before the field does; it may change it, or clear it to drop it.
    std::function<void(QChar&)> OnKeyPress;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void OnEnter();
    void OnExit();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void herschik(); // the old control recreated its window; here the layout and alignment are redone
    void pasUitlijningToe();
    void pasKleurToe(const QColor& c);
    int ruimte() const; // characters that may still be typed in place of the selection

    Qt::Alignment FAlignment = Qt::AlignLeft;
    QColor FColorOnFocus;
    QColor FColorOnNoFocus;
    QFont FFontOnFocus;
    QFont FFontOnNoFocus;
    bool FExitOnReturn = false;
    bool FMultiLine = false;
    bool FWordWrap = false;
    bool FAutoSelect = true;
    bool FHeeftFocus = false;
    int FMaxLength = 0;
};
