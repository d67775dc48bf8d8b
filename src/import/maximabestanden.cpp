#include "import/maximabestanden.h"

#include "core/hulpfuncties.h"
#include "platform/db/table.h"

namespace {

// Field k (from 1) of the blank-separated fields, or ontbreekt when the line has no such field.
QString veld(const QStringList& velden, int k, const QString& ontbreekt = QString()) {
    return k <= velden.size() ? velden[k - 1] : ontbreekt;
}

MaximaBediende bediende(const QString& regel, bool totaal) {
    const QStringList k = ScheidingsVelden(regel, u' ');
    // In the store total a field the line does not reach counts as 0.
    const QString nul = totaal ? QStringLiteral("0") : QString();
    MaximaBediende b;
    if (!totaal)
        b.index = LeesGeheel(veld(k, 3));
    b.omzet = MaximaBedrag(veld(k, 9, nul));
    b.klanten = LeesAantal(veld(k, 10, nul));
    b.gewicht = LeesGewicht(veld(k, 13, nul));
    return b;
}

} // namespace

double MaximaBedrag(const QString& veld) {
    if (!veld.contains(u'-'))
        return LeesBedrag(veld);
    return -LeesBedrag(VervangScheiding(veld, QStringLiteral("-"), QStringLiteral("0")));
}

MaximaBediende LeesMaximaTotaal(const QString& regel) {
    return bediende(regel, true);
}

MaximaBediende LeesMaximaBediende(const QString& regel) {
    return bediende(regel, false);
}

MaximaPlu LeesMaximaPlu(const QString& regel) {
    const QStringList k = ScheidingsVelden(regel, u' ');
    MaximaPlu p;
    const QString plu = veld(k, 3);
    p.plu = plu == u"00000000" ? 9999 : LeesGeheel(plu);
    p.gewicht = LeesGewicht(veld(k, 4));
    p.omzet = MaximaBedrag(veld(k, 5));
    p.stuks = LeesAantal(veld(k, 7));
    return p;
}

void LeesMaximaBestand(MaximaBestand soort, const QString& naam, const QByteArray& inhoud) {
    LeesBestandRegels(naam, inhoud, [soort](const QString& regel) {
        switch (soort) {
        case MaximaBestand::Totaal:
            LeesMaximaTotaal(regel);
            break;
        case MaximaBestand::Plu:
            LeesMaximaPlu(regel);
            break;
        case MaximaBestand::Bed:
            LeesMaximaBediende(regel);
            break;
        }
    });
}

void LeesMaximaWinkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand) {
    QString regel;
    while (bestand.VolgendeRegel(regel)) {
        const MaximaBediende b = LeesMaximaTotaal(regel);
        v.WinkelTotalen.Omzet += b.omzet;
        v.WinkelTotalen.Stuks = 0;
        v.WinkelTotalen.Gewicht += b.gewicht;
        v.WinkelTotalen.Klanten += b.klanten;
        v.WinkelTotalen.Transacties = 0;
    }
}

void LeesMaximaTotalen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    QString regel;
    // PLUs: a line of nothing makes no row, but sets a row that is there to zero.
    while (bestand.VolgendeRegel(regel)) {
        const MaximaPlu p = LeesMaximaPlu(regel);
        BoekTotaalRegel(v, TotaalRij::Plu, p.plu, {p.omzet, p.gewicht, p.stuks, 0}, NulToets::BijToevoegen);
    }
    // Clerks, numbered from 1: the same zero rule; the day's customers after each line, its
    // transactions 0 (the programs do not deliver them).
    LeesVerderBestand(v, kMaximaBedBestand, [&v](const QString& regel) {
        const MaximaBediende b = LeesMaximaBediende(regel);
        BoekBediendeRegel(v, b.index + 1, {b.omzet, b.gewicht, 0, b.klanten}, 0, NulToets::BijToevoegen);
    });
}

