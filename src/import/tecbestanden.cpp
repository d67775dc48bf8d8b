/*
 * Reads the text files of one make of till, both fixed-column and comma-separated, and books their
 * contents. The LeesTec functions for a single line only turn text into numbers and throw
 * KassaRegelFout on a line they refuse. LeesTecBestand runs them over a whole file and drops the
 * results, so that it checks without booking. The functions that take a KassaVerwerking do the
 * booking: shop totals, totals per PLU, clerk and hour, and receipts. For receipts the order of
 * the lines counts, because each line belongs to the last header before it.
 */
#include "import/tecbestanden.h"

#include "platform/db/table.h"
#include "platform/text/format.h"

#include <QCoreApplication>

#include <optional>

namespace {

const QString kGeenKop = QStringLiteral("een verkoopregel vóór de eerste bonkop");

// The figure at a position and length, added with "+" in its sign column, else subtracted.
double winkelCijfer(const QString& regel, int teken, int positie, int lengte) {
    // Anything but "+" in the sign column, a blank included, makes the figure negative. With "+"
    // in column 8 and 000000125 in columns 9 to 17 the result is 125.
    const double n = LeesGetal(VastVeld(regel, positie, lengte));
    return VastVeld(regel, teken, 1) == u"+" ? n : -n;
}

// A figure of RtTrans: positive only with "C" in its sign column.
double transactieCijfer(const QString& regel, int positie, int lengte, int teken) {
    const double n = LeesGetal(VastVeld(regel, positie, lengte));
    return VastVeld(regel, teken, 1) == u"C" ? n : -n;
}

// Fields 1 to 5 of a comma-separated line; a line of fewer than five commas is refused.
QStringList vijfVelden(const QString& regel) {
    const QStringList velden = ScheidingsVelden(regel, u',');
    if (velden.size() < 5)
        throw KassaRegelFout(
            QStringLiteral("de regel heeft %1 velden gevolgd door een komma, verwacht worden er 5").arg(velden.size()));
    return velden;
}

// A line that ends before the last column its kind reads.
void lang(const QString& regel, int kolom, const char* soort) {
    // Columns count from 1, so the number passed is the last column read: a clerk number of 4
    // characters from column 18 needs 21.
    if (regel.size() < kolom)
        throw KassaRegelFout(QStringLiteral("een %1 van %2 tekens is te kort; verwacht worden er %3")
                                 .arg(QString::fromLatin1(soort))
                                 .arg(regel.size())
                                 .arg(kolom));
}

BonSleutel kopSleutel(const QString& regel) {
    BonSleutel s;
    s.SchaalNr = LeesGeheel(VastVeld(regel, 3, 2));
    s.Bonnr = LeesGeheel(VastVeld(regel, 5, 4));
    // The line holds year, month and day in that order, and the text is built the other way round
    // with the century fixed at 20. Columns 24 to 35 with 240305143012 give 05-03-2024 and
    // 14:30:12.
    const QString datum = VastVeld(regel, 28, 2) + u'-' + VastVeld(regel, 26, 2) + QStringLiteral("-20") +
                          VastVeld(regel, 24, 2);
    const QString tijd = VastVeld(regel, 30, 2) + u':' + VastVeld(regel, 32, 2) + u':' + VastVeld(regel, 34, 2);
    // A conversion error is turned into a line error that quotes the text, so that callers meet
    // one kind of exception for a bad line.
    try {
        s.Datum = pel::text::strToDate(datum);
    } catch (const pel::text::ConversionError&) {
        throw KassaRegelFout(QStringLiteral("'%1' is geen geldige datum").arg(datum));
    }
    try {
        s.Tijd = pel::text::strToTime(tijd);
    } catch (const pel::text::ConversionError&) {
        throw KassaRegelFout(QStringLiteral("'%1' is geen geldige tijd").arg(tijd));
    }
    return s;
}

} // namespace

TecWinkel LeesTecWinkel(const QString& regel) {
    TecWinkel w;
    w.klanten = winkelCijfer(regel, 8, 9, 9);
    w.stuks = winkelCijfer(regel, 19, 20, 9);
    // Weights come in thousandths and amounts in hundredths: 12345 becomes 12.345 here, and 123456
    // in the turnover becomes 1234.56.
    w.gewicht = winkelCijfer(regel, 30, 31, 11) / 1000.0;
    w.transacties = winkelCijfer(regel, 43, 44, 11);
    w.omzet = winkelCijfer(regel, 56, 57, 11) / 100.0;
    return w;
}

TecTotaal LeesTecPlu(const QString& regel) {
    const QStringList k = vijfVelden(regel);
    TecTotaal t;
    // The key is the second field here and the first one in a clerk line; the field left over is
    // not used in either.
    t.sleutel = LeesGeheel(k[1]);
    t.stuks = LeesAantal(k[2]);
    t.gewicht = LeesGewicht(k[3]);
    t.omzet = LeesBedrag(k[4]);
    return t;
}

TecTotaal LeesTecBed(const QString& regel) {
    const QStringList k = vijfVelden(regel);
    TecTotaal t;
    t.sleutel = LeesGeheel(k[0]);
    t.klanten = LeesAantal(k[2]);
    t.transacties = LeesAantal(k[3]);
    t.omzet = LeesBedrag(k[4]);
    return t;
}

TecTotaal LeesTecUur(const QString& regel) {
    const QStringList k = vijfVelden(regel);
    TecTotaal t;
    // Only characters 3 and 4 of the first field are the hour: "0014" gives 14.
    t.sleutel = LeesGeheel(VastVeld(k[0], 3, 2));
    t.klanten = LeesAantal(k[1]);
    t.stuks = LeesAantal(k[2]);
    t.gewicht = LeesGewicht(k[3]);
    t.omzet = LeesBedrag(k[4]);
    return t;
}

TecRecord LeesTecRecord(const QString& regel) {
    TecRecord r;
    if (!regel.startsWith(QLatin1String("01")))
        return r;
    const QString soort = VastVeld(regel, 9, 6);
    if (soort.left(4) == u"0000") {
        lang(regel, 35, "bonkop");
        r.soort = TecRecordSoort::Kop;
        r.sleutel = kopSleutel(regel);
        return r;
    }
    const qint64 nummer = LeesGeheel(VastVeld(regel, 9, 2));
    const bool bonRegel = nummer >= 1 && nummer <= 98;
    if (bonRegel && soort.mid(2, 2) == u"01") {
        lang(regel, 53, "verkoopregel");
        r.soort = TecRecordSoort::Regel;
        r.regelNr = nummer;
        r.regel.PluNr = LeesGeheel(VastVeld(regel, 18, 4));
        r.regel.Stuks = transactieCijfer(regel, 22, 7, 29);
        // The line has no separate count of transactions, so the signed number of pieces serves
        // for both.
        r.regel.AantalTransacties = r.regel.Stuks;
        r.regel.Gewicht = transactieCijfer(regel, 30, 7, 37) / 1000.0;
        r.regel.Omzet = transactieCijfer(regel, 46, 7, 53) / 100.0;
    } else if (bonRegel && soort.mid(2, 4) == u"0203") {
        r.soort = TecRecordSoort::Geannuleerd;
        r.regelNr = nummer;
    } else if (soort == u"990205") {
        lang(regel, 21, "bedienderegel");
        r.soort = TecRecordSoort::Bediende;
        r.bediende = LeesGeheel(VastVeld(regel, 18, 4));
    } else if (soort == u"990800") {
        lang(regel, 43, "totaalregel");
        r.soort = TecRecordSoort::Totalen;
        r.transacties = transactieCijfer(regel, 16, 7, 23);
        r.betaald = transactieCijfer(regel, 34, 9, 43) / 100.0;
    } else if (soort == u"991560") {
        lang(regel, 29, "klantregel");
        r.soort = TecRecordSoort::Klant;
        r.klant = LeesGeheel(VastVeld(regel, 16, 14));
    }
    return r;
}

// Reads each line with the same functions as the booking does, so both refuse the same lines. For
// transactions it also keeps the rule of LeesTecBonnen that a sale line needs a header before it;
// the flag stays set once a header is seen.
void LeesTecBestand(TecBestand soort, const QString& naam, const QByteArray& inhoud) {
    bool kop = false; // a sale line before the first header belongs to no receipt
    LeesBestandRegels(naam, inhoud, [&](const QString& regel) {
        switch (soort) {
        case TecBestand::Winkel:
            LeesTecWinkel(regel);
            break;
        case TecBestand::Plu:
            LeesTecPlu(regel);
            break;
        case TecBestand::Bed:
            LeesTecBed(regel);
            break;
        case TecBestand::Uur:
            LeesTecUur(regel);
            break;
        case TecBestand::Transacties: {
            const TecRecord r = LeesTecRecord(regel);
            if (r.soort == TecRecordSoort::Kop)
                kop = true;
            else if (r.soort == TecRecordSoort::Regel && !kop)
                throw KassaRegelFout(kGeenKop);
            break;
        }
        }
    });
}

void LeesTecWinkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand) {
    TelWinkelTotalen(v, bestand, [](const QString& regel) {
        const TecWinkel w = LeesTecWinkel(regel);
        return TWinkelTotalen{.Klanten = w.klanten,
                              .Transacties = w.transacties,
                              .Omzet = w.omzet,
                              .Stuks = w.stuks,
                              .Gewicht = w.gewicht};
    });
}

void LeesTecTotalen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    QString regel;
    // PLUs: a line of nothing makes no row, but sets a row that is there to zero.
    while (bestand.VolgendeRegel(regel)) {
        const TecTotaal t = LeesTecPlu(regel);
        // The figures go by position: turnover, weight, pieces, customers. A PLU line has no
        // customers, hence the 0.
        BoekTotaalRegel(v, TotaalRij::Plu, t.sleutel, {t.omzet, t.gewicht, t.stuks, 0}, NulToets::BijToevoegen);
    }
    // Clerks: every line written, the day's customers and transactions after each.
    LeesVerderBestand(v, kTecBedBestand, [&v](const QString& regel) {
        const TecTotaal t = LeesTecBed(regel);
        // The clerk file has no weight and no pieces; the third position, pieces for PLUs and
        // hours, carries the transactions here.
        BoekBediendeRegel(v, t.sleutel, {t.omzet, 0, t.transacties, t.klanten}, t.transacties, NulToets::Geen);
    });
    // Hours: the till's hour plus one.
    LeesVerderBestand(v, kTecUurBestand, [&v](const QString& regel) {
        const TecTotaal t = LeesTecUur(regel);
        BoekTotaalRegel(v, TotaalRij::Uur, UurSleutel(int(t.sleutel)), {t.omzet, t.gewicht, t.stuks, t.klanten},
                        NulToets::Geen);
    });
}

void LeesTecBonnen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    pel::db::Table& hfd = v.KasBnHfdTable;
    pel::db::Table& rgl = v.KasBnRglTable;
    OpenTabel(hfd);
    OpenTabel(rgl);
    // A filter left on the headers would hide receipts from the locate below, and their later
    // lines would then be dropped silently.
    hfd.setFiltered(false);
    std::optional<BonSleutel> bon; // the receipt in hand; none before the first header
    bool overslaan = false;        // the receipt was processed by an earlier reading
    // A successful locate also makes the header the current record, and the edit in the loop
    // relies on that. So call this directly before changing the header.
    const auto kopGevonden = [&] {
        return bon && !overslaan &&
               hfd.locate(QStringLiteral("Datum;Tijd;SchaalNr;Bonnr"),
                          QVariantList{bon->Datum, bon->Tijd, bon->SchaalNr, bon->Bonnr});
    };
    QString regel;
    while (bestand.VolgendeRegel(regel)) {
        const TecRecord r = LeesTecRecord(regel);
        switch (r.soort) {
        case TecRecordSoort::Anders:
            break;
        case TecRecordSoort::Kop:
            bon = r.sleutel;
            v.Status(QStringLiteral("Bezig met bonnummer: ") + QString::number(r.sleutel.Bonnr));
            QCoreApplication::processEvents();
            // The header is stored with zeros, and the clerk, total and customer lines that follow
            // fill in their own fields. When BonOpslaan returns false, everything up to the next
            // header is passed over, so an earlier reading's receipt is not changed here.
            overslaan = !BonOpslaan(v, r.sleutel,
                                    {{"Bediende", 0}, {"KlantNr", 0}, {"TotaalBedrag", 0.0}, {"TotaalAantal", 0.0},
                                     {"AantalTransacties", 0.0}, {"Betaald", 0.0}, {"BetaalWijze", QString()},
                                     {"Korting", 0.0}, {"ZegelAantal", 0.0}, {"ZegelBedrag", 0.0}},
                                    QString(), BonHerlezing::Bewaren);
            break;
        case TecRecordSoort::Regel:
            if (!bon)
                throw KassaRegelFout(kGeenKop);
            if (!overslaan)
                BonRegelOpslaan(v, *bon, r.regelNr, r.regel);
            break;
        case TecRecordSoort::Geannuleerd:
            // A cancellation comes after the sale line it undoes, so that line is stored by now
            // and is deleted by its number. If there is none, nothing happens.
            if (bon && !overslaan &&
                rgl.locate(QStringLiteral("Datum;Tijd;SchaalNr;BonNr;RegelNr"),
                           QVariantList{bon->Datum, bon->Tijd, bon->SchaalNr, bon->Bonnr, r.regelNr}))
                rgl.deleteRecord();
            break;
        case TecRecordSoort::Bediende:
        case TecRecordSoort::Totalen:
        case TecRecordSoort::Klant:
            if (!kopGevonden())
                break;
            hfd.edit();
            if (r.soort == TecRecordSoort::Bediende) {
                ZetVeld(hfd, "Bediende", r.bediende);
            } else if (r.soort == TecRecordSoort::Totalen) {
                ZetVeld(hfd, "AantalTransacties", r.transacties);
                ZetVeld(hfd, "Betaald", r.betaald);
            } else {
                ZetVeld(hfd, "KlantNr", r.klant);
            }
            hfd.post();
            break;
        }
    }
    // Only after the last line, when cancelled lines are gone and the headers have their clerk and
    // customer; booking inside the loop would work with half-read receipts.
    OpenBonnenBoeken(v, BonMerk::Tec);
    KassaOrdersMaken(v, BonMerk::Tec);
}

