#include "import/kassabonnen.h"

#include <QScopeGuard>

namespace {

const QString kBonSleutelVelden = QStringLiteral("Datum;Tijd;SchaalNr;Bonnr");
const QString kRegelSleutelVelden = QStringLiteral("Datum;Tijd;SchaalNr;BonNr;RegelNr");

QVariantList sleutelWaarden(const BonSleutel& s) {
    return {s.Datum, s.Tijd, s.SchaalNr, s.Bonnr};
}

QString tekst(const pel::db::Table& t, const char* veld) {
    return t.fieldByName(QString::fromLatin1(veld)).asString();
}
double getal(const pel::db::Table& t, const char* veld) {
    return t.fieldByName(QString::fromLatin1(veld)).asFloat();
}
qint64 geheel(const pel::db::Table& t, const char* veld) {
    return t.fieldByName(QString::fromLatin1(veld)).asInteger();
}

// A new header's or line's key fields (the lines call the receipt number BonNr).
void zetSleutel(pel::db::Table& t, const BonSleutel& s, const QString& bonnrVeld) {
    t.fieldByName(QStringLiteral("Datum")).setAsDate(s.Datum);
    t.fieldByName(QStringLiteral("Tijd")).setAsTime(s.Tijd);
    t.fieldByName(QStringLiteral("SchaalNr")).setAsInteger(s.SchaalNr);
    t.fieldByName(bonnrVeld).setAsInteger(s.Bonnr);
}

void toonBon(KassaVerwerking& v) {
    v.Status(QStringLiteral("Bezig met bonnummer: ") + tekst(v.KasBnHfdTable, "Bonnr"));
}

// The receipts marked "Verwerkt" through a cursor of their own on the header table: the filtered
// view then moves on to the next open receipt without looking back for one before it.
class Verwerkt {
public:
    explicit Verwerkt(KassaVerwerking& v) : hfd_(v.KasBnHfdTable) {
        tabel_.setSession(&v.Sessie);
        tabel_.setDatabaseName(v.BedrijfsMap);
        tabel_.setTableName(v.KasBnHfdTable.tableName());
        tabel_.open();
    }
    // The open receipt the view stands on.
    void zet() {
        QVariantList sleutel;
        for (const char* veld : {"Datum", "Tijd", "SchaalNr", "Bonnr"})
            sleutel << hfd_.fieldValue(QString::fromLatin1(veld));
        if (!tabel_.locate(kBonSleutelVelden, sleutel))
            throw KassaRegelFout(
                QStringLiteral("bon %1 is niet meer te vinden").arg(sleutel.value(3).toString()));
        tabel_.edit();
        tabel_.fieldByName(QStringLiteral("Status")).setAsString(kBonVerwerkt);
        tabel_.post();
    }

private:
    pel::db::Table& hfd_;
    pel::db::Table tabel_;
};

// The header table filtered on the open receipts, on its first; the lines follow as its detail
// on "Datum;Tijd;SchaalNr;Bonnr" (storing finds a line by its key and needs no link).
void openBonnenTonen(KassaVerwerking& v) {
    pel::db::Table& hfd = v.KasBnHfdTable;
    v.KasBnRglTable.close();
    hfd.close();
    hfd.setFilter(kOpenBonnenFilter);
    hfd.setFiltered(true);
    hfd.open();
    v.KasBnRglTable.setMasterSource(&hfd, QStringLiteral("Datum;Tijd;SchaalNr;Bonnr"));
    v.KasBnRglTable.open();
    hfd.refresh();
    hfd.first();
}

// Books one open receipt without a customer into the day tables by the make's rules.
void boekBon(KassaVerwerking& v, const BonMerkRegels& r) {
    pel::db::Table& hfd = v.KasBnHfdTable;
    pel::db::Table& rgl = v.KasBnRglTable;
    BonKopWaarden kop;
    kop.Bediende = int(geheel(hfd, "Bediende"));
    kop.AantalTransacties = getal(hfd, "AantalTransacties");
    kop.ZegelBedrag = getal(hfd, "ZegelBedrag");
    kop.ZegelAantal = getal(hfd, "ZegelAantal");
    kop.Korting = getal(hfd, "Korting");
    kop.KortingAantal = r.kortingAantal && kop.Korting != 0 ? 1 : 0;
    const qint64 zegelPlu = r.zegelPlu ? v.Instellingen.Punten : 0;
    double zegelAantal = 0;
    double zegelBedrag = 0;
    bool eersteRegel = true;       // per clerk and hour
    bool eersteWinkelRegel = true; // in the shop totals
    for (rgl.first(); !rgl.eof(); rgl.next()) {
        if (r.regelZonderStatus && !tekst(rgl, "StatusVlaggen").isEmpty())
            continue;
        BonRegelWaarden regel;
        regel.Datum = rgl.fieldByName(QStringLiteral("Datum")).asDate();
        regel.Tijd = rgl.fieldByName(QStringLiteral("Tijd")).asTime();
        regel.PluNr = int(geheel(rgl, "PluNr"));
        regel.Omzet = getal(rgl, "Omzet");
        regel.Gewicht = getal(rgl, "Gewicht");
        regel.Stuks = getal(rgl, "Stuks");
        if (zegelPlu != 0 && regel.PluNr == zegelPlu) {
            // Savings stamps sold as a PLU: into the day's stamps, not per PLU, clerk or hour.
            zegelAantal += regel.Stuks;
            zegelBedrag += regel.Omzet;
            BoekBonWinkelTotaal(v, kop, regel.Datum, eersteWinkelRegel);
            continue;
        }
        BoekBonRegel(v, kop, regel, eersteRegel, eersteWinkelRegel);
    }
    if (zegelPlu != 0) {
        pel::db::Table& div = v.KasDgDivTable;
        if (div.locate(QStringLiteral("Datum"), hfd.fieldByName(QStringLiteral("Datum")).asDate())) {
            // No row is made for stamps alone.
            div.edit();
            div.fieldByName(QStringLiteral("ZegelAantal"))
                .setAsFloat(getal(div, "ZegelAantal") + zegelAantal);
            div.fieldByName(QStringLiteral("ZegelBedrag"))
                .setAsFloat(getal(div, "ZegelBedrag") + zegelBedrag);
            div.post();
        }
    }
}

} // namespace

bool BonOpslaan(KassaVerwerking& v, const BonSleutel& sleutel, const QList<BonVeld>& velden,
                const QString& statusVlaggen, BonHerlezing herlezing) {
    pel::db::Table& t = v.KasBnHfdTable;
    if (t.locate(kBonSleutelVelden, sleutelWaarden(sleutel))) {
        if (herlezing == BonHerlezing::Bewaren && tekst(t, "Status") == kBonVerwerkt)
            return false;
        t.edit();
    } else {
        t.insert();
        zetSleutel(t, sleutel, QStringLiteral("Bonnr"));
    }
    for (const BonVeld& veld : velden)
        t.fieldByName(QString::fromLatin1(veld.veld)).setValue(veld.waarde);
    t.fieldByName(QStringLiteral("StatusVlaggen")).setAsString(statusVlaggen);
    t.fieldByName(QStringLiteral("Status")).setAsString(kBonOpen);
    t.post();
    return true;
}

bool BonVerwerkt(KassaVerwerking& v, const BonSleutel& sleutel) {
    const QVariant status =
        v.KasBnHfdTable.lookup(kBonSleutelVelden, sleutelWaarden(sleutel), QStringLiteral("Status"));
    return status.toString() == kBonVerwerkt;
}

void BonRegelOpslaan(KassaVerwerking& v, const BonSleutel& sleutel, qint64 regelNr, const BonRegel& regel,
                     const QString& statusBijInvoegen, const std::optional<QString>& status) {
    pel::db::Table& t = v.KasBnRglTable;
    if (t.locate(kRegelSleutelVelden,
                 {sleutel.Datum, sleutel.Tijd, sleutel.SchaalNr, sleutel.Bonnr, regelNr})) {
        t.edit();
    } else {
        t.insert();
        zetSleutel(t, sleutel, QStringLiteral("BonNr"));
        t.fieldByName(QStringLiteral("RegelNr")).setAsInteger(regelNr);
        t.fieldByName(QStringLiteral("StatusVlaggen")).setAsString(statusBijInvoegen);
    }
    t.fieldByName(QStringLiteral("PluNr")).setAsInteger(regel.PluNr);
    t.fieldByName(QStringLiteral("Omzet")).setAsFloat(regel.Omzet);
    t.fieldByName(QStringLiteral("Gewicht")).setAsFloat(regel.Gewicht);
    t.fieldByName(QStringLiteral("Stuks")).setAsFloat(regel.Stuks);
    t.fieldByName(QStringLiteral("AantalTransacties")).setAsFloat(regel.AantalTransacties);
    if (status)
        t.fieldByName(QStringLiteral("StatusVlaggen")).setAsString(*status);
    t.post();
}

const BonMerkRegels& RegelsVoorBonMerk(BonMerk merk) {
    // merk, books from receipts, receipt without status, line without status, discount count,
    // stamp PLU, order without status, order line without status, every visited receipt processed
    static const BonMerkRegels regels[] = {
        {BonMerk::Mx100, true, true, true, true, true, true, true, false},
        {BonMerk::Tec, true, false, false, false, false, false, false, false},
        {BonMerk::Mettler, true, true, false, false, false, true, true, false},
        {BonMerk::Cas, true, false, false, false, false, false, false, false},
        {BonMerk::DigiNieuw, false, false, false, false, false, true, true, true},
    };
    for (const BonMerkRegels& r : regels)
        if (r.merk == merk)
            return r;
    throw std::logic_error("onbekend merk van kassabonnen");
}

void OpenBonnenBoeken(KassaVerwerking& v, BonMerk merk) {
    const BonMerkRegels& r = RegelsVoorBonMerk(merk);
    if (!r.boektUitBonnen)
        return; // booked while its file was read
    pel::db::Table& hfd = v.KasBnHfdTable;
    openBonnenTonen(v);
    Verwerkt verwerkt(v);
    for (; !hfd.eof(); hfd.next()) {
        toonBon(v);
        if (geheel(hfd, "KlantNr") != 0)
            continue; // left open for its order
        if (!r.bonZonderStatus || tekst(hfd, "StatusVlaggen").isEmpty())
            boekBon(v, r);
        verwerkt.zet();
    }
}

void VoegOrderToe(pel::db::Table& ordHf, qint64 orderNummer, qint64 bonNummer, qint64 schaalNummer,
                  qint64 klant, const QDate& datum) {
    ordHf.append();
    ordHf.fieldByName(QStringLiteral("OrderNummer")).setAsInteger(orderNummer);
    ordHf.fieldByName(QStringLiteral("BonNummer")).setAsInteger(bonNummer);
    ordHf.fieldByName(QStringLiteral("SchaalNummer")).setAsInteger(schaalNummer);
    ordHf.fieldByName(QStringLiteral("Klant")).setAsInteger(klant);
    ordHf.fieldByName(QStringLiteral("Datum")).setAsDate(datum);
    ordHf.post();
}

void VoegOrderRegelToe(pel::db::Table& ordRg, qint64 orderNummer, qint64 regelNummer, qint64 bonNummer,
                       qint64 schaalNummer, const OrderRegel& regel) {
    ordRg.append();
    ordRg.fieldByName(QStringLiteral("OrderNummer")).setAsInteger(orderNummer);
    ordRg.fieldByName(QStringLiteral("RegelNummer")).setAsInteger(regelNummer);
    ordRg.fieldByName(QStringLiteral("BonNummer")).setAsInteger(bonNummer);
    ordRg.fieldByName(QStringLiteral("SchaalNummer")).setAsInteger(schaalNummer);
    ordRg.fieldByName(QStringLiteral("ArtikelKode")).setAsInteger(regel.ArtikelKode);
    ordRg.fieldByName(QStringLiteral("Gewicht")).setAsFloat(regel.Gewicht);
    ordRg.fieldByName(QStringLiteral("Aantal")).setAsFloat(regel.Aantal);
    ordRg.fieldByName(QStringLiteral("Omzet")).setAsFloat(regel.Omzet);
    ordRg.post();
}

void KassaOrdersMaken(KassaVerwerking& v, BonMerk merk) {
    const BonMerkRegels& r = RegelsVoorBonMerk(merk);
    pel::db::Table& hfd = v.KasBnHfdTable;
    pel::db::Table& rgl = v.KasBnRglTable;
    if (merk == BonMerk::DigiNieuw || !hfd.active() || !hfd.filtered() || !rgl.active()) {
        openBonnenTonen(v);
    } else {
        hfd.first();
        hfd.refresh();
    }
    // Only a customer's receipt needs its lines: they are read as the range of its key, and the
    // line table does not follow the walk over every other receipt as a detail would.
    rgl.clearMasterSource();
    const auto bonRegels = [&] {
        QVariantList bon;
        for (const char* veld : {"Datum", "Tijd", "SchaalNr", "Bonnr"})
            bon << hfd.fieldValue(QString::fromLatin1(veld));
        rgl.setRange(bon, bon);
    };
    pel::db::Table& ordHf = v.KasOrdHfTable;
    pel::db::Table& ordRg = v.KasOrdRgTable;
    ordHf.open();
    ordRg.open();

    // The company's counter, loaded at the first order (a file without orders leaves the company
    // list alone, as writing it back unchanged would).
    pel::db::Table& bedrijf = *v.BedrijfsTabel;
    bool bedrijfGeopend = false;
    pel::db::Bookmark bedrijfWas;
    const auto bedrijfTerug = qScopeGuard([&] {
        // The company table as it was found: closed again, or back on its row.
        if (bedrijfGeopend)
            bedrijf.close();
        else if (bedrijfWas.valid && bedrijf.state() == pel::db::DataSetState::Browse &&
                 bedrijf.bookmarkValid(bedrijfWas))
            bedrijf.gotoBookmark(bedrijfWas);
    });
    std::optional<qint64> teller;
    auto volgendeOrder = [&]() -> qint64 {
        if (!teller) {
            bedrijfGeopend = !bedrijf.active();
            if (bedrijfGeopend)
                bedrijf.open();
            else
                bedrijfWas = bedrijf.bookmark();
            if (!bedrijf.locate(QStringLiteral("Nummer"), v.BedrijfNummer))
                throw KassaRegelFout(
                    QStringLiteral("bedrijf %1 staat niet in de bedrijvenlijst; er zijn geen orders gemaakt")
                        .arg(v.BedrijfNummer));
            teller = geheel(bedrijf, "LaatsteOrderNummer");
        }
        return ++*teller;
    };
    Verwerkt verwerkt(v);

    for (; !hfd.eof(); hfd.next()) {
        toonBon(v);
        const qint64 klant = geheel(hfd, "KlantNr");
        if (klant != 0 && (!r.orderZonderStatus || tekst(hfd, "StatusVlaggen").isEmpty())) {
            const qint64 bonNummer = geheel(hfd, "Bonnr");
            const qint64 schaalNummer = geheel(hfd, "SchaalNr");
            const qint64 orderNummer = volgendeOrder();
            // The receipt's own date, which its lines carry too (and which a receipt without lines has).
            VoegOrderToe(ordHf, orderNummer, bonNummer, schaalNummer, klant,
                         hfd.fieldByName(QStringLiteral("Datum")).asDate());
            qint64 regelNummer = 0;
            bonRegels();
            for (rgl.first(); !rgl.eof(); rgl.next()) {
                if (r.orderRegelZonderStatus && !tekst(rgl, "StatusVlaggen").isEmpty())
                    continue;
                VoegOrderRegelToe(
                    ordRg, orderNummer, ++regelNummer, bonNummer, schaalNummer,
                    {geheel(rgl, "PluNr"), getal(rgl, "Gewicht"), getal(rgl, "Stuks"), getal(rgl, "Omzet")});
            }
        }
        if (r.elkeBonVerwerkt || klant != 0)
            verwerkt.zet();
    }

    // The counter once, after the file's last order, in the same booking as its orders.
    if (teller) {
        bedrijf.edit();
        bedrijf.fieldByName(QStringLiteral("LaatsteOrderNummer")).setAsInteger(*teller);
        bedrijf.post();
    }
    ordRg.close();
    ordHf.close();
    // The filter off, so that a later file meets the processed receipts when it stores its own.
    hfd.setFiltered(false);
    hfd.refresh();
    rgl.close();
    rgl.cancelRange();
    hfd.close();
}
