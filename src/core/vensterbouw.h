#pragma once
// Small pieces that the core's windows build themselves from.
#include <QString>

class QPushButton;
class QWidget;

namespace vensterbouw {

// Puts the window in the middle of the free area of its screen; without a screen it stays put.
void centreer(QWidget& venster);

// A push button with its object name, never made the default button on its own, so that Enter in
// an edit does not click it.
QPushButton* knop(QWidget* ouder, const char* naam, const QString& tekst);

} // namespace vensterbouw
