#pragma once
// Handlers on any widget for the old control events that Qt has no signal for: OnEnter (the
// control receives the focus), OnExit (it loses it), OnKeyPress (a typed character, which the
// handler may change or drop), OnKeyDown (a key before the control handles it), OnClick and
// OnDblClick. An exception
// from a handler goes to the error hook with the widget as the control that caused it.
#include <QChar>
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace pel::ui {

void onEnter(QWidget* widget, std::function<void()> handler);
void onExit(QWidget* widget, std::function<void()> handler);
// The handler gets the typed character; setting it to QChar() drops the key.
void onKeyPress(QWidget* widget, std::function<void(QChar& key)> handler);
// The handler consumes the key by calling accept() on it.
void onKeyDown(QWidget* widget, std::function<void(QKeyEvent* event)> handler);
// A click (left button pressed and released on the widget) and a double click.
void onClick(QWidget* widget, std::function<void()> handler);
void onDblClick(QWidget* widget, std::function<void()> handler);

// Only the digits 0 to 9 and Backspace pass as typed characters; every other character is dropped
// (keys that type nothing, such as the arrows, Delete, Enter, Tab and Escape, still work).
void allowDigitsOnly(QWidget* edit);
// A '.' typed in the edit becomes ',' (money and percentage fields).
void useDecimalComma(QWidget* edit);

// The character filters on their own.
bool digitsOnlyPasses(QChar typed);
QChar decimalComma(QChar typed);

} // namespace pel::ui
