/*
 * Helpers for hand-built windows: a named push button, and centring that works on the outer frame,
 * because move() places the frame's corner and not that of the contents.
 */
#include "core/vensterbouw.h"

#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace vensterbouw {

void centreer(QWidget& venster) {
    if (const QScreen* scherm = venster.screen()) {
        QRect r = venster.frameGeometry();
        r.moveCenter(scherm->availableGeometry().center());
        venster.move(r.topLeft());
    }
}

QPushButton* knop(QWidget* ouder, const char* naam, const QString& tekst) {
    auto* b = new QPushButton(tekst, ouder);
    b->setObjectName(QString::fromLatin1(naam));
    b->setAutoDefault(false);
    return b;
}

} // namespace vensterbouw
