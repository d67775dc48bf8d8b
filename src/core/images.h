#pragma once
// The holder of the main window's pictures, and the drawn stand-in of a missing logo.
#include "platform/widgets/form.h"

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <vector>

// The program's own pictures folder ("Plaatjes" in the program folder), the one the main window shows.
QString ProgrammaPlaatjes();

// A plain logo: the text in white on the colour, within a white frame.
QPixmap TekenLogo(const QString& tekst, QSize maat, QColor kleur);

// One logo of the images holder: the picture and where a click on it leads.
struct TLogo {
    QString Naam; // component name ("ZovLogo", "G1Logo", ...)
    QString Hint; // the organisation's name
    QString Web;  // its web site; empty: no click
    QPixmap Beeld;
};

// The holder of the logos; never shown. Each picture is read from the pictures folder when a file
// of its name is there ("<naam>.jpg", ".jpeg", ".gif", ".png"); otherwise a plain drawn stand-in
// with the organisation's name takes its place, so a missing or damaged file never leaves a gap.
class TImagesForm : public pel::ui::Form {
    Q_OBJECT
public:
    // plaatjesMap: a host folder; empty gives the stand-ins only.
    explicit TImagesForm(const QString& plaatjesMap, QWidget* parent = nullptr);

    // The maker's logo.
    const TLogo& ZovLogo() const { return FZov; }
    // The logos of the organisations that support the program for trade kind "G", "K", "B" or
    // "V"; empty for any other kind.
    std::vector<TLogo> LogosVoor(const QString& winkelSoort) const;
    // The background picture of the main window.
    QPixmap Achtergrond() const { return FAchtergrond; }

    // Why a picture file could not be used, per file (for the log).
    const QStringList& Fouten() const { return FFouten; }

private:
    QPixmap laad(const QString& naam, const QString& tekst, QSize maat, QColor kleur);

    QString FMap;
    TLogo FZov;
    QMap<QString, std::vector<TLogo>> FPerSoort;
    QPixmap FAchtergrond;
    QStringList FFouten;
};
