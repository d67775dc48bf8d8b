/*
 * Books the invoices of a till file as orders with order lines. LeesFactuurBestand reads the whole
 * file into numbered lines, starts a transaction and calls the booking function of the till's
 * make, such as the DIGI and MX100 ones here. These go through the lines again for each order
 * header and write through OrderSchrijver, raising the order counter, which is stored in the
 * company row before the commit. HuidigeRegel is updated along the way so that an error names the
 * line that caused it.
 */
#include "import/factuurbestand.h"

#include "core/hulpfuncties.h"
#include "import/kassamerklezingen.h"
#include "import/mx100bestanden.h"
#include "platform/db/session.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"

#include <QScopeGuard>

#include <optional>

namespace {

QDate leesDatum(const QString& tekst) {
    try {
        return pel::text::strToDate(tekst);
    } catch (const pel::text::ConversionError&) {
        throw KassaRegelFout(QStringLiteral("'%1' is geen geldige datum").arg(tekst));
    }
}

// A whole number for a comparison: a text that is none equals no number.
std::optional<qint64> alsGeheel(const QString& tekst) {
    try {
        return pel::text::strToInt(tekst.trimmed());
    } catch (const pel::text::ConversionError&) {
        return std::nullopt;
    }
}

// Writes the orders of a file, each line numbered within its order from 1.
class OrderSchrijver {
public:
    explicit OrderSchrijver(KassaVerwerking& v) : v_(v) {}

    // Must be called before regel(), which writes to the order started last and takes its receipt
    // and scale number from here.
    void nieuweOrder(qint64 teller, qint64 bonNummer, qint64 schaalNummer, qint64 klant, const QDate& datum) {
        order_ = teller;
        bon_ = bonNummer;
        schaal_ = schaalNummer;
        regel_ = 0;
        VoegOrderToe(v_.KasOrdHfTable, teller, bonNummer, schaalNummer, klant, datum);
    }
    void regel(const OrderRegel& r) { VoegOrderRegelToe(v_.KasOrdRgTable, order_, ++regel_, bon_, schaal_, r); }

private:
    KassaVerwerking& v_;
    qint64 order_ = 0, bon_ = 0, schaal_ = 0, regel_ = 0;
};

} // namespace

// For each header the whole list is searched again, so the lines of an order need not follow it or
// stand together. The eight characters at position 8 tie them, receipt and scale number in one:
// "00120003" is receipt 12 on scale 3.
void BoekDigiFacturen(KassaVerwerking& v, const QList<FactuurRegel>& regels, qint64& teller) {
    OrderSchrijver schrijf(v);
    for (const FactuurRegel& kop : regels) {
        v.HuidigeRegel = kop.nummer;
        if (DigiFactuurRegelSoort(kop.tekst) != DigiFactuurSoort::Kop)
            continue;
        const DigiFactuurKop k = LeesDigiFactuurKop(kop.tekst);
        schrijf.nieuweOrder(++teller, k.BonNummer, k.SchaalNummer, k.Klant, k.Datum);
        for (const FactuurRegel& r : regels) {
            if (DigiFactuurRegelSoort(r.tekst) != DigiFactuurSoort::Regel || VastVeld(r.tekst, 8, 8) != k.sleutel)
                continue;
            v.HuidigeRegel = r.nummer;
            schrijf.regel(LeesDigiFactuurRegel(r.tekst));
        }
    }
}

void BoekMx100Facturen(KassaVerwerking& v, const QList<FactuurRegel>& regels, qint64& teller) {
    OrderSchrijver schrijf(v);
    for (const FactuurRegel& kop : regels) {
        v.HuidigeRegel = kop.nummer;
        if (Mx100Record(kop.tekst) != u"59" || Mx100RuweVelden(kop.tekst).value(9).trimmed() == u"\"\"")
            continue; // no header, or a receipt without a customer
        const QStringList k = Mx100FactuurVelden(kop.tekst, 10);
        const qint64 bon = LeesGeheel(k[1]);
        // A field with only spaces between its quotes, or a missing one, passes the test above,
        // comes out empty here and is booked on customer 1.
        const qint64 klant = k[9].isEmpty() ? 1 : LeesGeheel(k[9]);
        const QDate datum = leesDatum(k[2].trimmed() + u'-' + k[3].trimmed() + u'-' + k[4].trimmed());
        schrijf.nieuweOrder(++teller, bon, 1, klant, datum);

        // A record 61 is matched by its place, not by a receipt number. Given 59 (receipt 7), 61,
        // 61, 59 (receipt 8), 61, the pass for receipt 7 books the first two records 61, and the
        // second 59 switches the flag off. A 59 without a customer gets no order but still ends
        // the block, because this loop sees every 59.
        bool vlag = false;
        for (const FactuurRegel& r : regels) {
            const QString record = Mx100Record(r.tekst);
            if (record != u"59" && record != u"61")
                continue;
            v.HuidigeRegel = r.nummer;
            const QStringList f = Mx100FactuurVelden(r.tekst, 6);
            if (!vlag && record == u"59" && alsGeheel(f[1]) == bon) {
                vlag = true;
            } else if (vlag && record == u"59") {
                vlag = false;
            } else if (vlag && record == u"61" && alsGeheel(f[5]) == 0) {
                OrderRegel regel;
                regel.ArtikelKode = LeesGeheel(f[1]);
                const double hoeveelheid = LeesGetal(f[2]);
                // Field 3 decides what field 2 means: with 1, "3" becomes 3 pieces without weight;
                // otherwise "1250" becomes a weight of 1.25 and one piece.
                if (alsGeheel(f[3]) == 1) {
                    regel.Gewicht = 0;
                    regel.Aantal = hoeveelheid;
                } else {
                    regel.Gewicht = hoeveelheid / 1000.0;
                    regel.Aantal = 1;
                }
                regel.Omzet = LeesGetal(f[4]) / 100.0;
                schrijf.regel(regel);
            }
        }
    }
}

DigiFactuurSoort DigiFactuurRegelSoort(const QString& regel) {
    const QString soort = VastVeld(regel, 3, 1), teken = VastVeld(regel, 33, 1);
    if (soort == u"2" && teken == u"1")
        return DigiFactuurSoort::Kop;
    if (soort == u"1" && teken == u"0")
        return DigiFactuurSoort::Regel;
    return DigiFactuurSoort::Geen;
}

DigiFactuurKop LeesDigiFactuurKop(const QString& regel) {
    DigiFactuurKop k;
    k.sleutel = VastVeld(regel, 8, 8);
    k.BonNummer = LeesGeheel(VastVeld(regel, 8, 4));
    k.SchaalNummer = LeesGeheel(VastVeld(regel, 12, 4));
    k.Klant = LeesGeheel(VastVeld(regel, 70, 6));
    k.Datum = leesDatum(VastVeld(regel, 20, 2) + u'-' + VastVeld(regel, 22, 2) + u'-' + VastVeld(regel, 24, 4));
    return k;
}

// The divisions put the decimals back, and the sign of the turnover has a position of its own: "-"
// followed by "00000001250" gives -12.50.
OrderRegel LeesDigiFactuurRegel(const QString& regel) {
    OrderRegel r;
    r.ArtikelKode = LeesGeheel(VastVeld(regel, 4, 4));
    r.Gewicht = LeesGetal(VastVeld(regel, 46, 12)) / 1000.0;
    r.Aantal = LeesGetal(VastVeld(regel, 58, 12));
    r.Omzet = LeesGetal(VastVeld(regel, 35, 11)) / 100.0;
    if (VastVeld(regel, 34, 1) == u"-")
        r.Omzet = -r.Omzet;
    return r;
}

QString Mx100Record(const QString& regel) {
    return regel.mid(1, 2);
}

// Pads a short record with empty fields, so callers can index up to n - 1 without a check. Field 0
// stays raw; the later ones lose their quotes and spaces.
QStringList Mx100FactuurVelden(const QString& regel, int n) {
    QStringList velden = Mx100RuweVelden(regel).mid(0, n);
    while (velden.size() < n)
        velden << QString();
    for (int i = 1; i < n; ++i)
        velden[i] = VervangScheiding(VervangScheiding(velden[i], QStringLiteral("\""), QString()),
                                     QStringLiteral(" "), QString());
    return velden;
}

// This list is handed to the transaction, so a table that a booking writes to belongs in it.
QStringList FactuurBoekingsBestanden(const KassaVerwerking& v) {
    return {pel::db::resolveTablePath(v.BedrijfsMap, QStringLiteral("KasOrdHf.db")),
            pel::db::resolveTablePath(v.BedrijfsMap, QStringLiteral("KasOrdRg.db")),
            pel::db::resolveTablePath(v.BedrijvenMap, QStringLiteral("bdrksn.DB"))};
}

void LeesFactuurBestand(KassaVerwerking& v, const QString& bestand) {
    v.HuidigBestand.clear();
    v.HuidigeRegel = 0;
    pel::db::Table& ordHf = v.KasOrdHfTable;
    pel::db::Table& ordRg = v.KasOrdRgTable;
    pel::db::Table& bedrijf = *v.BedrijfsTabel;
    const bool hfGeopend = !ordHf.active(), rgGeopend = !ordRg.active(), bedrijfGeopend = !bedrijf.active();
    std::optional<pel::db::Bookmark> bedrijfWas;
    // Runs on success and failure alike and, declared outside the try, only after the transaction
    // object is gone. Pending edits are cancelled before anything closes. Tables that were already
    // open stay open, and the company table returns to its old row because the locate below moves
    // it.
    const auto terug = qScopeGuard([&] {
        for (pel::db::Table* t : {&ordHf, &ordRg, &bedrijf})
            if (t->state() == pel::db::DataSetState::Edit || t->state() == pel::db::DataSetState::Insert)
                t->cancel();
        if (rgGeopend)
            ordRg.close();
        if (hfGeopend)
            ordHf.close();
        if (bedrijfGeopend)
            bedrijf.close();
        else if (bedrijfWas && bedrijfWas->valid && bedrijf.active() && bedrijf.bookmarkValid(*bedrijfWas))
            bedrijf.gotoBookmark(*bedrijfWas);
    });
    try {
        // Reading everything first lets the booking pass over the lines repeatedly, and a read
        // error comes before the transaction starts.
        QList<FactuurRegel> regels;
        {
            KassaBestandLezer lezer(v, bestand);
            QString tekst;
            while (lezer.VolgendeRegel(tekst))
                regels.append({v.HuidigeRegel, tekst});
            v.HuidigBestand = bestand; // the reader hands the name back to an outer file at its end
        }
        // Errors from here until the booking starts belong to no line, so the last one read must
        // not be blamed.
        v.HuidigeRegel = 0;
        const KassaMerkLezing* lezing = LezingVan(v.Instellingen, v.Merk);

        pel::db::Transaction boeking(v.Sessie, FactuurBoekingsBestanden(v));
        if (hfGeopend)
            ordHf.open();
        if (rgGeopend)
            ordRg.open();
        if (bedrijfGeopend)
            bedrijf.open();
        else
            bedrijfWas = bedrijf.bookmark();
        if (!bedrijf.locate(QStringLiteral("Nummer"), v.BedrijfNummer))
            throw KassaRegelFout(QStringLiteral("bedrijf %1 staat niet in de bedrijvenlijst").arg(v.BedrijfNummer));
        // With 41 stored, two orders become 42 and 43, and 43 is written back in the same
        // transaction as the orders themselves.
        const qint64 was = bedrijf.fieldByName(QStringLiteral("LaatsteOrderNummer")).asInteger();
        qint64 teller = was;
        // A make without a booking function leaves teller unchanged, so its file passes as one
        // without orders.
        if (lezing && lezing->FactuurBoeking)
            lezing->FactuurBoeking(v, regels, teller);
        v.HuidigeRegel = 0;
        // A file without orders leaves the company row alone, as writing it back unchanged would.
        if (teller != was) {
            bedrijf.edit();
            bedrijf.fieldByName(QStringLiteral("LaatsteOrderNummer")).setAsInteger(teller);
            bedrijf.post();
        }
        boeking.commit();
    } catch (const std::exception& e) {
        throw KassaBestandFout(KassaBestandFoutMelding(bestand, v.HuidigeRegel, KassaFoutTekst(e)));
    }
}
