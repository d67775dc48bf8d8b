#pragma once
// Every top-level window lies within the free area of its screen, the window manager's frame
// included: the program runs on screens from 800x600 up, with a window manager or without one.
//
// The frame is known only once the window manager has framed the window, after it is shown; until
// then the frame of another window of the program stands in for it. So a window is fitted twice:
// when it is shown (before it reaches the screen) and once more when it is first on the screen.
#include <QMargins>

class QWidget;

namespace pel::ui {

// The frame around the window: its own once the window manager has framed it, else the largest
// frame of the program's other windows on the screen; none without a window manager.
QMargins windowFrame(const QWidget& window);

// Makes the window no larger than the free area of its screen, frame included, and moves it so
// that its frame lies within that area. A window that fits already stays as it is; a window
// without a screen too.
void fitToScreen(QWidget& window);

// Fits the window each time it is shown (before it reaches the screen) and once more when it is
// first on the screen, framed (a maximised window is the window manager's to fit; without one,
// nobody maximises it and its plain size is what shows). Every screen does it (Form).
void keepOnScreen(QWidget& window);

} // namespace pel::ui
