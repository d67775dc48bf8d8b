/*
 * Loads the program's pictures once, in the constructor of the holder, and hands them out from
 * memory afterwards. Logos and background look in the pictures folder for a file of their name,
 * trying the extensions in a fixed order. A missing or unreadable file leads to a picture drawn
 * here, and the reason for an unreadable one is kept in FFouten.
 */
#include "core/images.h"

#include "core/opstart.h"
#include "platform/image/picture.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>

namespace {

// Fills the whole picture with a gradient from the top left to the bottom right corner and sets
// the name over it in half-transparent white.
QPixmap tekenAchtergrond(QSize maat) {
    QPixmap beeld(maat);
    QPainter p(&beeld);
    QLinearGradient verloop(0, 0, maat.width(), maat.height());
    verloop.setColorAt(0, QColor(29, 163, 226));
    verloop.setColorAt(1, QColor(32, 87, 128));
    p.fillRect(beeld.rect(), verloop);
    p.setPen(QColor(255, 255, 255, 90));
    QFont f = p.font();
    f.setBold(true);
    // Letters grow with the picture: a height of 686 gives 57 pixels, as the division drops the
    // rest.
    f.setPixelSize(maat.height() / 12);
    p.setFont(f);
    // In the empty middle, between the shortcut buttons and the logos.
    p.drawText(beeld.rect().adjusted(300, 0, -220, 0), Qt::AlignCenter, QStringLiteral("ZOV Kassa"));
    return beeld;
}

} // namespace

QString ProgrammaPlaatjes() {
    return ProgrammaDirectory() + QStringLiteral("/Plaatjes");
}

QPixmap TekenLogo(const QString& tekst, QSize maat, QColor kleur) {
    QPixmap beeld(maat);
    beeld.fill(kleur);
    QPainter p(&beeld);
    p.setPen(QColor(255, 255, 255));
    // The pen draws the right and bottom edges at x + width and y + height, so one pixel less
    // keeps the frame inside the picture.
    p.drawRect(0, 0, maat.width() - 1, maat.height() - 1);
    QFont f = p.font();
    f.setBold(true);
    // A height of 50 gives 10 pixels and 60 gives 12; below 45 the minimum of 9 holds.
    f.setPixelSize(std::max(9, maat.height() / 5));
    p.setFont(f);
    p.drawText(beeld.rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, tekst);
    return beeld;
}

TImagesForm::TImagesForm(const QString& plaatjesMap, QWidget* parent)
    : pel::ui::Form(parent), FMap(plaatjesMap) {
    setObjectName(QStringLiteral("ImagesForm"));
    setWindowTitle(QStringLiteral("Images"));
    const QSize logo(150, 50);
    FZov = {
        QStringLiteral("ZovLogo"), QStringLiteral("ZOV Kassa"), QString(),
        laad(QStringLiteral("ZovLogo"), QStringLiteral("ZOV Kassa"), QSize(120, 60), QColor(32, 87, 128))};
    // The organisations per trade kind: bakers, butchers, greengrocers, fishmongers. Their names
    // and addresses are this installation's own examples.
    const struct {
        const char* soort;
        const char* naam;
        const char* hint;
        const char* web;
        QColor kleur;
    } organisaties[] = {
        {"G", "G1Logo", "Vakvereniging Groente en Fruit", "https://groente.example", QColor(46, 139, 87)},
        {"G", "G2Logo", "Kenniscentrum Verse Producten", "https://vers.example", QColor(85, 107, 47)},
        {"K", "K1Logo", "Vakvereniging Kaas", "https://kaas.example", QColor(218, 165, 32)},
        {"B", "B1Logo", "Vakvereniging Bakkers", "https://bakkers.example", QColor(160, 82, 45)},
        {"B", "B2Logo", "Kenniscentrum Brood en Banket", "https://brood.example", QColor(139, 69, 19)},
        {"V", "V1Logo", "Vakvereniging Vis", "https://vis.example", QColor(25, 25, 112)},
    };
    for (const auto& o : organisaties) {
        const QString naam = QString::fromLatin1(o.naam);
        const QString hint = QString::fromUtf8(o.hint);
        // The first organisation of a trade kind makes its list and later ones go behind it, so
        // "G" gives G1Logo before G2Logo.
        FPerSoort[QString::fromLatin1(o.soort)].push_back(
            {naam, hint, QString::fromLatin1(o.web), laad(naam, hint, logo, o.kleur)});
    }
    FAchtergrond = QPixmap();
    if (!FMap.isEmpty())
        for (const QString& ext : {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                                   QStringLiteral(".png")}) {
            const QString pad = QDir(FMap).filePath(QStringLiteral("Achtergrond") + ext);
            if (!QFileInfo::exists(pad))
                continue;
            const auto d = pel::image::loadPicture(pad);
            if (d.image.isNull())
                FFouten << d.error;
            else
                FAchtergrond = QPixmap::fromImage(d.image);
            // The first file that exists decides, even a damaged one: after a broken
            // "Achtergrond.jpg" no ".png" is tried and the drawn background is used.
            break;
        }
    if (FAchtergrond.isNull())
        FAchtergrond = tekenAchtergrond(QSize(1021, 686));
    ensureCreated();
}

// Scales a file to fit within maat and keeps its proportions, so the result can be smaller one
// way: 300 by 200 in 150 by 50 becomes 75 by 50. The drawn logo fills maat exactly.
QPixmap TImagesForm::laad(const QString& naam, const QString& tekst, QSize maat, QColor kleur) {
    if (!FMap.isEmpty()) {
        const QDir map(FMap);
        for (const QString& ext : {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                                   QStringLiteral(".png")}) {
            const QString pad = map.filePath(naam + ext);
            if (!QFileInfo::exists(pad))
                continue;
            const auto d = pel::image::loadPicture(pad);
            if (!d.image.isNull())
                return QPixmap::fromImage(
                    d.image.scaled(maat, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            FFouten << d.error;
            qWarning("%s", qPrintable(d.error));
            break;
        }
    }
    return TekenLogo(tekst, maat, kleur);
}

// value() gives an empty list for an unknown kind without adding that kind to the map.
std::vector<TLogo> TImagesForm::LogosVoor(const QString& winkelSoort) const {
    return FPerSoort.value(winkelSoort);
}
