#include "import/mx100bestanden.h"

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

double getal(const QStringList& k, int kolom) {
    return LeesGetal(k.value(kolom - 1));
}
qint64 geheel(const QStringList& k, int kolom) {
    return LeesGeheel(k.value(kolom - 1));
}

void zet(pel::db::Table& t, const char* veld, double waarde) {
    t.fieldByName(QString::fromLatin1(veld)).setAsFloat(waarde);
}

void openTabel(pel::db::Table& t) {
    if (!t.active())
        t.open();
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
    const qint64 uur = geheel(k, 6), minuut = geheel(k, 7);
    s.Tijd = QTime(int(uur), int(minuut));
    if (uur < 0 || uur > 23 || minuut < 0 || minuut > 59 || !s.Tijd.isValid())
        throw KassaRegelFout(QStringLiteral("'%1:%2' is geen geldige tijd").arg(k.value(5), k.value(6)));
    s.SchaalNr = geheel(k, 15);
    s.Bonnr = geheel(k, 2);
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

void LeesMx100Winkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand) {
    QString regel;
    while (bestand.VolgendeRegel(regel)) {
        const QStringList k = Mx100Kolommen(regel, 5);
        v.WinkelTotalen.Omzet += getal(k, 3) / 100.0;
        v.WinkelTotalen.Klanten += getal(k, 4);
        v.WinkelTotalen.Transacties += getal(k, 5);
    }
}

void LeesMx100Totalen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    const QDate datum = v.LeesDatum;
    QString regel;
    // The PLU report: every line replaces turnover, customers and its weight or its pieces.
    pel::db::Table& omz = v.KasDgOmzTable;
    while (bestand.VolgendeRegel(regel)) {
        const QStringList k = Mx100Kolommen(regel, 7);
        const qint64 plu = geheel(k, 3);
        const double omzet = getal(k, 4) / 100.0;
        const qint64 soort = geheel(k, 5);
        const double klanten = getal(k, 7);
        if (!ZoekOfVoegInDagRij(omz, datum, QStringLiteral("ArtNr"), plu)) {
            zet(omz, "Gewicht", 0);
            zet(omz, "Stuks", 0);
        }
        omz.fieldByName(QStringLiteral("ArtGrpNr")).setAsInteger(1);
        zet(omz, "Omzet", omzet);
        if (soort == 0)
            zet(omz, "Gewicht", getal(k, 6) / 1000.0);
        else if (soort == 1)
            zet(omz, "Stuks", getal(k, 6));
        zet(omz, "OmzetKlanten", klanten);
        omz.post();
    }

    // The store report: customers and transactions of the day, once the running sums are above 0.
    {
        KassaBestandLezer winkel(v, kMx100OmzetBestand);
        pel::db::Table& div = v.KasDgDivTable;
        while (winkel.VolgendeRegel(regel)) {
            const QStringList k = Mx100Kolommen(regel, 5);
            const double klanten = getal(k, 4), transacties = getal(k, 5);
            v.WinkelTotalen.Klanten += klanten;
            v.WinkelTotalen.Transacties += transacties;
            if (!(v.WinkelTotalen.Klanten > 0 || v.WinkelTotalen.Transacties > 0))
                continue;
            if (!ZoekOfVoegInDagRij(div, datum, QString(), 0))
                for (const char* veld : {"ZegelBedrag", "ZegelAantal", "KortingBedrag", "KortingAantal"})
                    zet(div, veld, 0);
            zet(div, "Klanten", klanten);
            zet(div, "Transacties", transacties);
            div.post();
        }
    }

    // The clerk and hour reports: lines of turnover 0 and customers 0 are passed over.
    const auto perSleutel = [&](const QString& pad, pel::db::Table& tabel, const QString& sleutelVeld, int plus) {
        KassaBestandLezer lijst(v, pad);
        while (lijst.VolgendeRegel(regel)) {
            const QStringList k = Mx100Kolommen(regel, 4);
            const double omzet = getal(k, 3) / 100.0, klanten = getal(k, 4);
            VervangTotaalRij(tabel, datum, sleutelVeld, geheel(k, 2) + plus,
                             {{"Omzet", omzet}, {"Gewicht", 0}, {"Stuks", 0}, {"OmzetKlanten", klanten}},
                             NulToets::Beide);
        }
    };
    perSleutel(kMx100BedBestand, v.KasDgBedTable, QStringLiteral("BedNr"), 0);
    perSleutel(kMx100UurBestand, v.KasDgUurTable, QStringLiteral("Uur"), UurSleutel(0));
}

void LeesMx100Bonnen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    openTabel(v.KasBnHfdTable);
    openTabel(v.KasBnRglTable);
    v.KasBnHfdTable.setFiltered(false);
    QString regel;
    BonSleutel sleutel;
    bool overslaan = true; // lines before the first header are no receipt's
    qint64 regelNr = 0;
    while (bestand.VolgendeRegel(regel)) {
        const QString record = regel.mid(1, 2);
        if (record != u"59" && record != u"61")
            continue;
        const QStringList k = Mx100TransactieKolommen(regel);
        if (record == u"59") {
            v.Status(QStringLiteral("Bezig met bonnummer: ") + k.value(1));
            QCoreApplication::processEvents();
            regelNr = 0;
            sleutel = bonSleutel(k);
            const QString klant = k.value(9);
            overslaan = k.value(21) == u"1" && klant.isEmpty();
            if (overslaan)
                continue;
            const double aantal = getal(k, 14);
            const double totaal = getal(k, 20) / 100.0;
            const QList<BonVeld> velden{
                {"KlantNr", klant.isEmpty() ? qint64(0) : geheel(k, 10)},
                {"Bediende", geheel(k, 13)},
                {"TotaalAantal", aantal},
                {"AantalTransacties", aantal},
                {"Kontant", getal(k, 16) / 100.0},
                {"TotaalBedrag", totaal},
                {"Betaald", totaal},
                {"Korting", getal(k, 21) / 100.0},
                {"NietKontant", 0.0},
                {"BetaalWijze", QStringLiteral("Diversen")},
                {"ZegelAantal", 0.0},
                {"ZegelBedrag", 0.0},
            };
            // A receipt already processed by an earlier reading stays as it was, with its lines.
            overslaan = !BonOpslaan(v, sleutel, velden, QString(), BonHerlezing::Bewaren);
            continue;
        }
        if (overslaan)
            continue;
        BonRegel r;
        r.PluNr = geheel(k, 2);
        const double hoeveelheid = getal(k, 3);
        if (geheel(k, 4) == 1) {
            r.Gewicht = 0;
            r.Stuks = hoeveelheid;
            r.AantalTransacties = hoeveelheid;
        } else {
            r.Gewicht = hoeveelheid / 1000.0;
            r.Stuks = 1;
            r.AantalTransacties = 1;
        }
        r.Omzet = getal(k, 5) / 100.0;
        QString status; // the last mark that is "1" decides
        if (k.value(5).trimmed() == u"1")
            status = kRegelCorrectie;
        if (k.value(10).trimmed() == u"1")
            status = kBonVoorverpak;
        if (k.value(11).trimmed() == u"1")
            status = kRegelLabel;
        BonRegelOpslaan(v, sleutel, ++regelNr, r, QString(), status);
    }
    OpenBonnenBoeken(v, BonMerk::Mx100);
    KassaOrdersMaken(v, BonMerk::Mx100);
}

void ZetMx100Lezers(std::array<KassaLezer, size_t(KassaLezerSoort::Aantal)>& lezers) {
    lezers[size_t(KassaLezerSoort::Mx100Winkeltotaal)] = LeesMx100Winkeltotaal;
    lezers[size_t(KassaLezerSoort::Mx100Totalen)] = LeesMx100Totalen;
    lezers[size_t(KassaLezerSoort::Mx100Bonnen)] = LeesMx100Bonnen;
}
