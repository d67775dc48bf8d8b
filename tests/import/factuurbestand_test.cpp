// The invoice answer files booked as orders on a company of its own: the DIGI columns (headers
// and article lines by receipt and scale, the sign, the ignored header), the MX100 records (the
// receipt number as a whole number, pieces and grams, skipped lines and receipts, a quoted comma),
// files that book nothing, and a bad line that leaves orders and counter as they were.
#include "import/factuurbestand.h"

#include "bonnentestbedrijf.h"
#include "support/files.h"

#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

QByteArray getal(qint64 n, int breedte) {
    return QByteArray::number(n).rightJustified(breedte, '0');
}
void zet(QByteArray& r, int kolom, const QByteArray& tekst) {
    r.replace(kolom - 1, tekst.size(), tekst);
}

// A DIGI receipt header of our own; vlag is column 33.
QByteArray digiKop(int bon, int schaal, const QByteArray& datum, int klant, char vlag = '1') {
    QByteArray r(75, ' ');
    zet(r, 3, "2");
    zet(r, 8, getal(bon, 4) + getal(schaal, 4));
    zet(r, 20, datum); // ddmmyyyy
    zet(r, 33, QByteArray(1, vlag));
    zet(r, 70, getal(klant, 6));
    return r;
}
// A DIGI article line.
QByteArray digiRegel(int plu, int bon, int schaal, qint64 centen, qint64 gram, qint64 stuks, char teken = '+') {
    QByteArray r(75, ' ');
    zet(r, 3, "1");
    zet(r, 4, getal(plu, 4) + getal(bon, 4) + getal(schaal, 4));
    zet(r, 33, "0");
    zet(r, 34, QByteArray(1, teken));
    zet(r, 35, getal(centen, 11) + getal(gram, 12) + getal(stuks, 12));
    return r;
}

// An MX100 record: every field in double quotes unless it is given with its own.
QByteArray mx100(const QList<QByteArray>& velden) {
    QList<QByteArray> r;
    for (const QByteArray& v : velden)
        r << (v.startsWith('"') || v.isEmpty() ? v : '"' + v + '"');
    while (r.size() < 22)
        r << "\"0\"";
    return r.join(',');
}
QByteArray mx100Kop(const QByteArray& bon, const QByteArray& klant, const QByteArray& veld8 = "0") {
    return mx100({"59", bon, "13", "12", "2025", "10", "15", "0", veld8, klant});
}
QByteArray mx100Regel(int plu, int hoeveelheid, int stuks, int centen, int status = 0) {
    return mx100({"61", QByteArray::number(plu), QByteArray::number(hoeveelheid), QByteArray::number(stuks),
                  QByteArray::number(centen), QByteArray::number(status)});
}

class Factuurbestand : public ::testing::Test {
protected:
    BonnenBedrijf b{999};
    KassaVerwerking& v() { return *b.v; }

    QString bestand(const QList<QByteArray>& regels) {
        const QString pad = b.box.path("DigiF.dat");
        pel::test::writeAll(pad, regels.join("\r\n") + "\r\n");
        return pad;
    }
    void lees(const char* merk, const QString& pad, const char* nieuweDriver = "NEE") {
        v().Merk = merk;
        v().Instellingen.DigiNieuweDriver = nieuweDriver;
        LeesFactuurBestand(v(), pad);
    }
    QStringList orders() { return b.rijen("KasOrdHf.db", {"OrderNummer", "BonNummer", "SchaalNummer", "Klant", "Datum"}); }
    QStringList regels() {
        return b.rijen("KasOrdRg.db",
                       {"OrderNummer", "RegelNummer", "BonNummer", "SchaalNummer", "ArtikelKode", "Gewicht", "Aantal", "Omzet"});
    }
};

TEST_F(Factuurbestand, DigiHeadersWithTheirLinesByReceiptAndScale) {
    // The company table stands open on another company: it is left open there.
    v().BedrijvenTable.open();
    ASSERT_TRUE(v().BedrijvenTable.locate("Nummer", 2));
    lees("d ", bestand({
                   digiKop(12, 1, "13122025", 5),
                   digiRegel(101, 12, 1, 1250, 750, 0),
                   digiKop(13, 2, "14122025", 6),
                   digiRegel(102, 12, 2, 300, 0, 1), // receipt 12 of scale 2 has no header
                   digiRegel(103, 13, 2, 250, 0, 1, '-'),
                   digiKop(14, 1, "13122025", 8, '0'), // no header: its lines are no order's
                   digiRegel(105, 14, 1, 999, 0, 1),
                   digiKop(15, 1, "13122025", 7), // an order without lines
                   digiRegel(104, 12, 1, 500, 0, 2),
                   "  3garbage",
               }));
    EXPECT_EQ(orders(), QStringList({"1000|12|1|5|13-12-2025", "1001|13|2|6|14-12-2025", "1002|15|1|7|13-12-2025"}));
    EXPECT_EQ(regels(), QStringList({"1000|1|12|1|101|0,75|0|12,5", "1000|2|12|1|104|0|2|5",
                                     "1001|1|13|2|103|0|1|-2,5"}));
    EXPECT_EQ(b.laatsteOrder(), 1002);
    EXPECT_EQ(b.laatsteOrder(2), 500);
    EXPECT_TRUE(v().BedrijvenTable.active());
    EXPECT_EQ(v().BedrijvenTable.fieldByName("Nummer").asInteger(), 2);
    EXPECT_FALSE(v().KasOrdHfTable.active()); // opened for the file, closed again
}

TEST_F(Factuurbestand, FilesThatBookNothing) {
    const QString digi = bestand({digiKop(12, 1, "13122025", 5), digiRegel(101, 12, 1, 1250, 750, 0)});
    const QString leeg = b.box.path("leeg.dat");
    pel::test::writeAll(leeg, "");
    const QString zonderKop = b.box.path("zonderkop.dat");
    pel::test::writeAll(zonderKop, digiRegel(101, 12, 1, 1250, 750, 0) + "\r\n");
    const struct {
        const char* merk;
        QString pad;
        const char* nieuweDriver;
    } gevallen[] = {
        {"T", digi, "NEE"},  // another make
        {"D", digi, "JA"},   // the newer driver's answers are not of this layout
        {"D", leeg, "NEE"},  // an empty answer
        {"D", zonderKop, "NEE"},
        {"B", digi, "NEE"},  // DIGI lines read as MX100: no record 59
    };
    for (const auto& g : gevallen) {
        lees(g.merk, g.pad, g.nieuweDriver);
        EXPECT_TRUE(orders().isEmpty()) << g.merk << " " << g.pad.toStdString();
        EXPECT_TRUE(regels().isEmpty());
        EXPECT_EQ(b.laatsteOrder(), 999);
    }
}

TEST_F(Factuurbestand, Mx100ReceiptsWithACustomer) {
    lees("B", bestand({
                  mx100Kop("0007", "42"),
                  mx100Regel(5, 3, 1, 450),     // pieces
                  mx100Regel(6, 1250, 0, 1000), // grams
                  mx100Regel(7, 1, 1, 100, 1),  // not to be booked
                  mx100Kop("8", "\"\""),        // no customer: no order, its lines skipped
                  mx100Regel(8, 1, 1, 100),
                  mx100Kop("9", ""), // an empty customer field: customer 1
                  mx100Regel(9, 2, 1, 200),
                  mx100Kop("10", "43", "\"Jansen, P.\""), // a comma inside quotes splits nothing
                  mx100Regel(10, 500, 0, 725),
                  mx100({"62", "x"}), // another record
              }));
    EXPECT_EQ(orders(), QStringList({"1000|7|1|42|13-12-2025", "1001|9|1|1|13-12-2025", "1002|10|1|43|13-12-2025"}));
    EXPECT_EQ(regels(), QStringList({"1000|1|7|1|5|0|3|4,5", "1000|2|7|1|6|1,25|1|10", "1001|1|9|1|9|0|2|2",
                                     "1002|1|10|1|10|0,5|1|7,25"}));
    EXPECT_EQ(b.laatsteOrder(), 1002);
}

TEST_F(Factuurbestand, ABadLineLeavesOrdersAndCounterAsTheyWere) {
    {
        auto t = b.box.table(b.box.path("1/KasOrdHf.db"));
        t->open();
        t->append();
        t->fieldByName("OrderNummer").setAsInteger(999);
        t->fieldByName("Klant").setAsInteger(3);
        t->post();
    }
    const QStringList voor = orders();
    const struct {
        const char* merk;
        QList<QByteArray> regels;
        int regel;
    } gevallen[] = {
        {"D", {digiKop(12, 1, "13122025", 5), digiRegel(101, 12, 1, 1250, 750, 0), digiKop(13, 1, "13122025", 6),
               digiKop(14, 1, "32132025", 7)}, 4},                    // a date that does not convert
        {"D", {digiKop(12, 1, "13122025", 5), digiRegel(101, 12, 1, 1250, 750, 0),
               digiRegel(101, 12, 1, 1250, 750, 0).replace(64, 3, "x,y")}, 3}, // pieces that are no number
        {"B", {mx100Kop("7", "42"), mx100Regel(5, 3, 1, 450), mx100Kop("8", "4x2")}, 3}, // a customer that is no number
        {"B", {mx100Kop("7", "42"), mx100({"61", "A5", "1", "1", "100", "0"})}, 2},      // a PLU that is no number
    };
    for (const auto& g : gevallen) {
        const QString pad = bestand(g.regels);
        v().Merk = g.merk;
        try {
            LeesFactuurBestand(v(), pad);
            ADD_FAILURE() << "no error for line " << g.regel;
        } catch (const KassaBestandFout& e) {
            EXPECT_TRUE(e.melding().contains(pad)) << e.melding().toStdString();
            EXPECT_TRUE(e.melding().contains(QString("regel %1:").arg(g.regel))) << e.melding().toStdString();
        }
        EXPECT_EQ(orders(), voor);
        EXPECT_TRUE(regels().isEmpty());
        EXPECT_EQ(b.laatsteOrder(), 999);
    }
    // A good file after them numbers on from the counter as it was.
    lees("D", bestand({digiKop(12, 1, "13122025", 5)}));
    EXPECT_EQ(orders().last(), "1000|12|1|5|13-12-2025");
}

} // namespace
