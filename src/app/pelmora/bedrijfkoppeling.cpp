// The main window's links to the company screens: the standard ones, which tests replace.
#include "app/pelmora/hoofdform.h"

#include "core/bedrijven.h"

#include <QPointer>

namespace {

// Shows a screen that frees itself when it closes; one that is still there afterwards goes later.
template <class F> void toonZelfsluitend(QWidget* venster) {
    QPointer<F> scherm = new F(venster);
    scherm->ShowModal();
    if (scherm)
        scherm->deleteLater();
}

} // namespace

QString& HuidigeBedrijfNaam() {
    return HuidigBedrijfNaam;
}

TBedrijfKoppeling StandaardBedrijfKoppeling() {
    TBedrijfKoppeling k;
    k.Kies = [](QWidget* venster) { return KiesBedrijf(venster); };
    k.Toon = [](QWidget* venster) { toonZelfsluitend<TSelectBedrijfForm>(venster); };
    return k;
}
