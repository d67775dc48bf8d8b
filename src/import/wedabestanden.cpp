#include "import/wedabestanden.h"

#include "platform/db/table.h"

namespace {

constexpr int kPluRegelLengte = 127;

// Weighed unless the article says pieces ("stuks", as its PLU file was sent).
bool gewogen(KassaVerwerking& v, qint64 plu) {
    pel::db::Table& art = v.ZoekArtTable;
    OpenTabel(art);
    return !(art.locate(QStringLiteral("Kode"), plu) &&
             art.fieldByName(QStringLiteral("Eenheid")).asString() == u"stuks");
}

} // namespace

WedaRegelSoort WedaSoort(const QString& regel) {
    const QString code = VastVeld(regel, 3, 2);
    if (code == u"F6")
        return WedaRegelSoort::Plu;
    if (code == u"F4")
        return WedaRegelSoort::Bediende;
    return WedaRegelSoort::Anders;
}

QList<WedaPluPost> LeesWedaPlu(const QString& regel) {
    if (regel.size() < kPluRegelLengte)
        throw KassaRegelFout(QStringLiteral("een plu-regel heeft %1 tekens, deze regel %2")
                                 .arg(kPluRegelLengte)
                                 .arg(regel.size()));
    QList<WedaPluPost> posten;
    for (int begin : {12, 41, 70, 99}) {
        if (VastVeld(regel, begin, 6) == u"000000")
            continue;
        WedaPluPost p;
        p.plu = VastGeheel(regel, begin, 6);
        p.hoeveelheidNegatief = VastVeld(regel, begin + 6, 1) == u"1";
        p.hoeveelheid = VastGetal(regel, begin + 7, 7);
        p.bedragNegatief = VastVeld(regel, begin + 14, 1) == u"1";
        p.centen = VastGetal(regel, begin + 15, 9);
        p.aantal = VastGetal(regel, begin + 24, 5);
        posten << p;
    }
    return posten;
}

WedaBediende LeesWedaBediende(const QString& regel) {
    WedaBediende b;
    b.bediende = VastGeheel(regel, 7, 5);
    b.klanten = VastGetal(regel, 16, 5);
    const double centen = VastGetal(regel, 22, 9);
    b.omzet = (VastVeld(regel, 21, 1) == u"1" ? -centen : centen) / 100.0;
    b.transacties = VastGetal(regel, 61, 5) + VastGetal(regel, 76, 5);
    return b;
}

void LeesWedaBestand(const QString& naam, const QByteArray& inhoud) {
    LeesBestandRegels(naam, inhoud, [](const QString& regel) {
        switch (WedaSoort(regel)) {
        case WedaRegelSoort::Plu:
            LeesWedaPlu(regel);
            break;
        case WedaRegelSoort::Bediende:
            LeesWedaBediende(regel);
            break;
        case WedaRegelSoort::Anders:
            break;
        }
    });
}

void LeesWedaTotalen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    const bool torvale = v.Instellingen.WedaTorvale == u"JA";
    QString regel;
    while (bestand.VolgendeRegel(regel)) {
        switch (WedaSoort(regel)) {
        case WedaRegelSoort::Plu:
            for (const WedaPluPost& p : LeesWedaPlu(regel)) {
                if (p.nul())
                    continue;
                const bool opGewicht = gewogen(v, p.plu);
                const double hoeveelheid = p.hoeveelheidNegatief ? -p.hoeveelheid : p.hoeveelheid;
                const double omzet =
                    torvale && p.plu > 1999 && p.plu < 4001 ? 0 : (p.bedragNegatief ? -p.centen : p.centen) / 100.0;
                BoekTotaalRegel(v, TotaalRij::Plu, p.plu,
                                {omzet, opGewicht ? hoeveelheid / 1000.0 : 0, opGewicht ? p.aantal : hoeveelheid, p.aantal},
                                NulToets::Geen);
            }
            break;
        case WedaRegelSoort::Bediende: {
            const WedaBediende b = LeesWedaBediende(regel);
            if (b.omzet != 0 || b.klanten != 0)
                BoekTotaalRegel(v, TotaalRij::Bediende, b.bediende, {b.omzet, 0, 0, b.klanten}, NulToets::Geen);
            // A line that wrote no row still counts its customers and transactions.
            v.WinkelTotalen.Klanten += b.klanten;
            v.WinkelTotalen.Transacties += b.transacties;
            break;
        }
        case WedaRegelSoort::Anders:
            break;
        }
    }
    SchrijfWinkelTotalen(v, false);
}

