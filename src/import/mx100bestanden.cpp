#include "import/mx100bestanden.h"

#include "core/hulpfuncties.h"
#include "import/kassabonnen.h"
#include "platform/db/table.h"
#include "platform/text/format.h"

#include <QCoreApplication>

namespace {

// The raw columns between the separating commas; a column that opens with a double quote ends
// at the closing quote that a comma or the line's end follows.
QStringList ruweKolommen(const QString& regel) {
    QStringList kolommen;
    qsizetype pos = 0;
    const qsizetype n = regel.size();
    for (;;) {
        qsizetype eind = -1;
        if (pos < n && regel.at(pos) == u'"') {
            for (qsizetype j = regel.indexOf(u'"', pos + 1); j >= 0; j = regel.indexOf(u'"', j + 1))
                if (j + 1 == n || regel.at(j + 1) == u',') {
                    eind = j + 1;
                    break;
                }
        }
        if (eind < 0)
            eind = regel.indexOf(u',', pos);
        if (eind < 0)
            eind = n;
        kolommen << regel.mid(pos, eind - pos);
        if (eind >= n)
            return kolommen;
        pos = eind + 1; // past the comma
    }
}

QString zonderAanhalingstekens(const QString& kolom) {
    return VervangScheiding(kolom, QStringLiteral("\""), QString());
}

// Column 3 + "-" + 4 + "-" + 5 as a date, 6 + ":" + 7 as a time.
BonSleutel bonSleutel(const QStringList& k) {
    BonSleutel s;
    const QString datum = k.value(2) + u'-' + k.value(3) + u'-' + k.value(4);
    try {
        s.Datum = pel::text::strToDate(datum);
    } catch (const pel::text::ConversionError&) {
        throw KassaRegelFout(QStringLiteral("'%1' is geen geldige datum").arg(datum));
    }
    const qint64 uur = KolomGeheel(k, 6), minuut = KolomGeheel(k, 7);
    s.Tijd = QTime(int(uur), int(minuut));
    if (uur < 0 || uur > 23 || minuut < 0 || minuut > 59 || !s.Tijd.isValid())
        throw KassaRegelFout(QStringLiteral("'%1:%2' is geen geldige tijd").arg(k.value(5), k.value(6)));
    s.SchaalNr = KolomGeheel(k, 15);
    s.Bonnr = KolomGeheel(k, 2);
    return s;
}

} // namespace

QStringList Mx100Kolommen(const QString& regel, int n) {
    const QStringList ruw = ruweKolommen(regel);
    QStringList k(n);
    const qsizetype kommas = ruw.size() - 1;
    for (qsizetype i = 0; i < std::min<qsizetype>(kommas, n - 1); ++i)
        k[i] = zonderAanhalingstekens(ruw[i]);
    k[n - 1] = zonderAanhalingstekens(ruw.last());
    return k;
}

QStringList Mx100RuweVelden(const QString& regel) {
    QStringList ruw = ruweKolommen(regel);
    ruw.removeLast(); // the text after the last comma
    return ruw;
}

QStringList Mx100TransactieKolommen(const QString& regel) {
    const QStringList ruw = ruweKolommen(regel);
    QStringList k(22);
    const qsizetype kommas = ruw.size() - 1;
    for (qsizetype i = 0; i < std::min<qsizetype>(kommas, 21); ++i)
        k[i] = ruw[i];
    if (kommas == 21)
        k[21] = ruw[21];
    else if (kommas == 12)
        k[12] = ruw[12];
    for (QString& kolom : k)
        kolom = VervangScheiding(zonderAanhalingstekens(kolom), QStringLiteral(" "), QString());
    return k;
}

Mx100Omzet LeesMx100Omzet(const QString& regel) {
    const QStringList k = Mx100Kolommen(regel, 5);
    return {KolomGetal(k, 3) / 100.0, KolomGetal(k, 4), KolomGetal(k, 5)};
}

Mx100Plu LeesMx100Plu(const QString& regel) {
    const QStringList k = Mx100Kolommen(regel, 7);
    return {KolomGeheel(k, 3), KolomGetal(k, 4) / 100.0, KolomGeheel(k, 5), KolomGetal(k, 6), KolomGetal(k, 7)};
}

Mx100Sleutel LeesMx100Sleutel(const QString& regel) {
    const QStringList k = Mx100Kolommen(regel, 4);
    return {KolomGeheel(k, 2), KolomGetal(k, 3) / 100.0, KolomGetal(k, 4)};
}

Mx100RegelSoort Mx100RecordSoort(const QString& regel) {
    const QString record = regel.mid(1, 2);
    return record == u"59" ? Mx100RegelSoort::Kop : record == u"61" ? Mx100RegelSoort::Regel : Mx100RegelSoort::Anders;
}

Mx100Kop LeesMx100Kop(const QString& regel) {
    const QStringList k = Mx100TransactieKolommen(regel);
    Mx100Kop kop;
    kop.sleutel = bonSleutel(k);
    const QString klant = k.value(9);
    kop.overslaan = k.value(21) == u"1" && klant.isEmpty();
    if (kop.overslaan)
        return kop;
    const double aantal = KolomGetal(k, 14);
    const double totaal = KolomGetal(k, 20) / 100.0;
    kop.velden = {
        {"KlantNr", klant.isEmpty() ? qint64(0) : KolomGeheel(k, 10)},
        {"Bediende", KolomGeheel(k, 13)},
        {"TotaalAantal", aantal},
        {"AantalTransacties", aantal},
        {"Kontant", KolomGetal(k, 16) / 100.0},
        {"TotaalBedrag", totaal},
        {"Betaald", totaal},
        {"Korting", KolomGetal(k, 21) / 100.0},
        {"NietKontant", 0.0},
        {"BetaalWijze", QStringLiteral("Diversen")},
        {"ZegelAantal", 0.0},
        {"ZegelBedrag", 0.0},
    };
    return kop;
}

Mx100Regel LeesMx100Regel(const QString& regel) {
    const QStringList k = Mx100TransactieKolommen(regel);
    Mx100Regel r;
    r.regel.PluNr = KolomGeheel(k, 2);
    const double hoeveelheid = KolomGetal(k, 3);
    if (KolomGeheel(k, 4) == 1) {
        r.regel.Gewicht = 0;
        r.regel.Stuks = hoeveelheid;
        r.regel.AantalTransacties = hoeveelheid;
    } else {
        r.regel.Gewicht = hoeveelheid / 1000.0;
        r.regel.Stuks = 1;
        r.regel.AantalTransacties = 1;
    }
    r.regel.Omzet = KolomGetal(k, 5) / 100.0;
    if (k.value(5).trimmed() == u"1")
        r.status = kRegelCorrectie;
    if (k.value(10).trimmed() == u"1")
        r.status = kBonVoorverpak;
    if (k.value(11).trimmed() == u"1")
        r.status = kRegelLabel;
    return r;
}

void LeesMx100Bestand(Mx100Bestand soort, const QString& naam, const QByteArray& inhoud) {
    bool overslaan = true; // lines before the first header and of a receipt passed over are not read
    LeesBestandRegels(naam, inhoud, [&](const QString& regel) {
        switch (soort) {
        case Mx100Bestand::Omzet:
            LeesMx100Omzet(regel);
            break;
        case Mx100Bestand::Plu:
            LeesMx100Plu(regel);
            break;
        case Mx100Bestand::Bed:
        case Mx100Bestand::Uur:
            LeesMx100Sleutel(regel);
            break;
        case Mx100Bestand::Transacties:
            switch (Mx100RecordSoort(regel)) {
            case Mx100RegelSoort::Kop:
                overslaan = LeesMx100Kop(regel).overslaan;
                break;
            case Mx100RegelSoort::Regel:
                if (!overslaan)
                    LeesMx100Regel(regel);
                break;
            case Mx100RegelSoort::Anders:
                break;
            }
            break;
        }
    });
}

void LeesMx100Winkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand) {
    TelWinkelTotalen(v, bestand, [](const QString& regel) {
        const Mx100Omzet r = LeesMx100Omzet(regel);
        return TWinkelTotalen{.Klanten = r.klanten, .Transacties = r.transacties, .Omzet = r.omzet};
    });
}

void LeesMx100Totalen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    const QDate datum = v.LeesDatum;
    QString regel;
    // The PLU report: every line replaces turnover, customers and its weight or its pieces.
    pel::db::Table& omz = v.KasDgOmzTable;
    while (bestand.VolgendeRegel(regel)) {
        const Mx100Plu r = LeesMx100Plu(regel);
        if (!ZoekOfVoegInDagRij(omz, datum, QStringLiteral("ArtNr"), r.plu)) {
            ZetVeld(omz, "Gewicht", 0.0);
            ZetVeld(omz, "Stuks", 0.0);
        }
        omz.fieldByName(QStringLiteral("ArtGrpNr")).setAsInteger(1);
        ZetVeld(omz, "Omzet", r.omzet);
        if (r.soort == 0)
            ZetVeld(omz, "Gewicht", r.hoeveelheid / 1000.0);
        else if (r.soort == 1)
            ZetVeld(omz, "Stuks", r.hoeveelheid);
        ZetVeld(omz, "OmzetKlanten", r.klanten);
        omz.post();
    }

    // The store report: customers and transactions of the day, once the running sums are above 0.
    {
        KassaBestandLezer winkel(v, kMx100OmzetBestand);
        pel::db::Table& div = v.KasDgDivTable;
        while (winkel.VolgendeRegel(regel)) {
            const Mx100Omzet r = LeesMx100Omzet(regel);
            v.WinkelTotalen.Klanten += r.klanten;
            v.WinkelTotalen.Transacties += r.transacties;
            if (!(v.WinkelTotalen.Klanten > 0 || v.WinkelTotalen.Transacties > 0))
                continue;
            if (!ZoekOfVoegInDagRij(div, datum, QString(), 0))
                for (const char* veld : {"ZegelBedrag", "ZegelAantal", "KortingBedrag", "KortingAantal"})
                    ZetVeld(div, veld, 0.0);
            ZetVeld(div, "Klanten", r.klanten);
            ZetVeld(div, "Transacties", r.transacties);
            div.post();
        }
    }

    // The clerk and hour reports: lines of turnover 0 and customers 0 are passed over.
    const auto perSleutel = [&](const QString& pad, TotaalRij rij, int plus) {
        KassaBestandLezer lijst(v, pad);
        while (lijst.VolgendeRegel(regel)) {
            const Mx100Sleutel r = LeesMx100Sleutel(regel);
            BoekTotaalRegel(v, rij, r.sleutel + plus, {r.omzet, 0, 0, r.klanten}, NulToets::Beide);
        }
    };
    perSleutel(kMx100BedBestand, TotaalRij::Bediende, 0);
    perSleutel(kMx100UurBestand, TotaalRij::Uur, UurSleutel(0));
}

void LeesMx100Bonnen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    OpenTabel(v.KasBnHfdTable);
    OpenTabel(v.KasBnRglTable);
    v.KasBnHfdTable.setFiltered(false);
    QString regel;
    BonSleutel sleutel;
    bool overslaan = true; // lines before the first header are no receipt's
    qint64 regelNr = 0;
    while (bestand.VolgendeRegel(regel)) {
        const Mx100RegelSoort record = Mx100RecordSoort(regel);
        if (record == Mx100RegelSoort::Kop) {
            v.Status(QStringLiteral("Bezig met bonnummer: ") + Mx100TransactieKolommen(regel).value(1));
            QCoreApplication::processEvents();
            regelNr = 0;
            const Mx100Kop kop = LeesMx100Kop(regel);
            sleutel = kop.sleutel;
            // A receipt already processed by an earlier reading stays as it was, with its lines.
            overslaan = kop.overslaan || !BonOpslaan(v, sleutel, kop.velden, QString(), BonHerlezing::Bewaren);
            continue;
        }
        if (record != Mx100RegelSoort::Regel || overslaan)
            continue;
        const Mx100Regel r = LeesMx100Regel(regel);
        BonRegelOpslaan(v, sleutel, ++regelNr, r.regel, QString(), r.status);
    }
    OpenBonnenBoeken(v, BonMerk::Mx100);
    KassaOrdersMaken(v, BonMerk::Mx100);
}

