// The main window's links to the company screens. They are joined here, apart from the window, so
// that the window builds and can be tried out also where the company screens are not part of the
// build.
#include "app/pelmora/hoofdform.h"

#if __has_include("core/bedrijven.h")
#include "core/bedrijven.h"
#define PELMORA_MET_BEDRIJVEN 1
#endif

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

#ifdef PELMORA_MET_BEDRIJVEN
QString& HuidigeBedrijfNaam() {
    return HuidigBedrijfNaam;
}
#else
QString& HuidigeBedrijfNaam() {
    static QString naam;
    return naam;
}
#endif

TBedrijfKoppeling StandaardBedrijfKoppeling() {
    TBedrijfKoppeling k;
#ifdef PELMORA_MET_BEDRIJVEN
    k.Kies = [](QWidget* venster) { return KiesBedrijf(venster); };
    k.Toon = [](QWidget* venster) { toonZelfsluitend<TSelectBedrijfForm>(venster); };
#endif
    return k;
}
