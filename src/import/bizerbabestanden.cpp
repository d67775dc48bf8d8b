#include "import/bizerbabestanden.h"

#include "platform/db/table.h"

QStringList BizerbaVelden(const QString& regel) {
    const qsizetype eerste = regel.indexOf(u' ');
    const qsizetype tweede = eerste < 0 ? -1 : regel.indexOf(u' ', eerste + 1);
    const qsizetype derde = tweede < 0 ? -1 : regel.indexOf(u' ', tweede + 1);
    if (derde < 0)
        throw KassaRegelFout(QStringLiteral("de regel heeft geen vier door spaties gescheiden velden"));
    const qsizetype laatste = regel.lastIndexOf(u' ');
    return {regel.left(eerste), regel.mid(eerste + 1, tweede - eerste - 1), regel.mid(tweede + 1, derde - tweede - 1),
            regel.mid(laatste + 1)};
}

BizerbaPlu LeesBizerbaPlu(const QString& regel) {
    const QStringList k = BizerbaVelden(regel);
    BizerbaPlu p;
    p.plu = LeesGeheel(k[0]);
    p.gewicht = LeesGewicht(k[1]);
    p.stuks = LeesAantal(k[2]);
    p.omzet = LeesBedrag(k[3]);
    return p;
}

BizerbaBediende LeesBizerbaBediende(const QString& regel) {
    const QStringList k = BizerbaVelden(regel);
    BizerbaBediende b;
    b.bediende = LeesGeheel(k[0]);
    b.transacties = LeesAantal(k[1]);
    b.omzet = LeesBedrag(k[2]);
    b.klanten = LeesAantal(k[3]);
    return b;
}

void LeesBizerbaBestand(BizerbaBestand soort, const QString& naam, const QByteArray& inhoud) {
    LeesBestandRegels(naam, inhoud, [soort](const QString& regel) {
        if (soort == BizerbaBestand::Plu)
            LeesBizerbaPlu(regel);
        else
            LeesBizerbaBediende(regel);
    });
}

void LeesBizerbaWinkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand) {
    TelWinkelTotalen(v, bestand, [](const QString& regel) {
        const BizerbaBediende b = LeesBizerbaBediende(regel);
        return TWinkelTotalen{.Klanten = b.klanten, .Transacties = b.transacties, .Omzet = b.omzet};
    });
}

void LeesBizerbaTotalen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    QString regel;
    // PLUs: weight and pieces both as the file gives them, whatever the article's unit.
    while (bestand.VolgendeRegel(regel)) {
        const BizerbaPlu p = LeesBizerbaPlu(regel);
        BoekTotaalRegel(v, TotaalRij::Plu, p.plu, {p.omzet, p.gewicht, p.stuks, 0}, NulToets::Geen);
    }
    // Clerks, with the shop row after each line from the first whose running sums are above 0.
    LeesVerderBestand(v, kBizerbaBeumBestand, [&v](const QString& regel) {
        const BizerbaBediende b = LeesBizerbaBediende(regel);
        BoekBediendeRegel(v, b.bediende, {b.omzet, 0, 0, b.klanten}, b.transacties, NulToets::Geen);
    });
}

