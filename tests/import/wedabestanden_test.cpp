// The Weda answer "total.txt" through the processor: "F6" lines with their four entries (empty,
// zero, by weight or by pieces as the PLU file was sent, the signs), "F4" lines (a zero line
// still counts), other record codes passed over, the shop row at the end and none in a
// store-total reading, the TORVALE rule, and the files refused whole.
#include "import/wedabestanden.h"

#include "bonnentestbedrijf.h"
#include "import/kassamerklezingen.h"
#include "platform/system/paths.h"

#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

QString n(qint64 v, int breedte) {
    return QString::number(v).rightJustified(breedte, '0');
}
// A PLU entry: PLU, quantity sign and quantity, amount sign and cents, count of sales.
QString post(int plu, char hTeken, qint64 hoeveelheid, char bTeken, qint64 centen, int aantal) {
    return n(plu, 6) + hTeken + n(hoeveelheid, 7) + bTeken + n(centen, 9) + n(aantal, 5);
}
const QString kLeeg = "000000" + QString(23, '7'); // an empty entry: nothing after its PLU is read
QString f6(const QString& a, const QString& b, const QString& c, const QString& d) {
    return "00F6" + QString(7, '9') + a + b + c + d;
}
// A clerk line: clerk, customers, amount sign and cents, the two transaction counts.
QString f4(int bediende, int klanten, char teken, qint64 centen, int t1, int t2) {
    return "00F400" + n(bediende, 5) + "9999" + n(klanten, 5) + teken + n(centen, 9) + QString(30, '9') + n(t1, 5) +
           QString(10, '9') + n(t2, 5);
}

class WedaBestanden : public ::testing::Test {
protected:
    std::unique_ptr<BonnenBedrijf> b = std::make_unique<BonnenBedrijf>();
    KassaVerwerking& v() { return *b->v; }

    void SetUp() override {
        pel::sys::PathMapper::instance().reload();
        v().Merk = "W";
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        pel::db::Table art;
        art.setSession(b->box.session.get());
        art.setTableName(b->box.path("1/art.DB"));
        art.open();
        const QList<QPair<int, QString>> artikelen{
            {1001, "gewicht"}, {1002, "stuks"}, {1003, "Gewicht"}, {1004, ""}, {1007, "kg"}};
        for (const auto& [kode, eenheid] : artikelen) {
            art.append();
            art.fieldByName("Kode").setAsInteger(kode);
            art.fieldByName("Eenheid").setAsString(eenheid);
            art.post();
        }
    }
    void lees(const QStringList& regels) {
        b->box.box.writeFile("C/Weda/total.txt", (regels.join("\r\n") + "\r\n").toLatin1());
        VerwerkKassaBestand(v(), "C:\\Weda\\total.txt");
    }
    QStringList rijen(const char* tabel, const QStringList& velden) { return b->rijen(tabel, velden); }
};

} // namespace

// Only "stuks" means pieces; "gewicht", "Gewicht", "kg", an empty unit and a PLU that is not in
// art.DB mean weight in grams. Sign "1" negates; an empty entry and a zero entry are passed over.
TEST_F(WedaBestanden, PluEntriesByWeightAndByPieces) {
    lees({f6(post(1001, '1', 1500, '0', 349, 3), kLeeg, post(1002, '1', 1500, '1', 250, 2),
             post(1003, '0', 750, '0', 500, 1)),
          f6(post(1004, '0', 250, '2', 100, 1), post(1005, '0', 2000, '0', 1000, 4), post(1006, '0', 0, '1', 0, 0),
             post(1007, '0', 125, '0', 60, 1))});
    EXPECT_EQ(rijen("KasDgOmz.db", {"ArtNr", "ArtGrpNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"1001|1|3,49|-1,5|3|3", "1002|1|-2,5|0|-1500|2", "1003|1|5|0,75|1|1",
                           "1004|1|1|0,25|1|1", "1005|1|10|2|4|4", "1007|1|0,6|0,125|1|1"}));
    EXPECT_TRUE(rijen("KasDgDiv.db", {"Klanten"}).isEmpty()); // no clerk lines
}

// A second reading replaces the values; a zero entry leaves a row that is there as it was.
TEST_F(WedaBestanden, AZeroEntryLeavesTheRowAlone) {
    lees({f6(post(1001, '0', 1500, '0', 349, 3), kLeeg, kLeeg, kLeeg)});
    lees({f6(post(1001, '0', 0, '0', 0, 0), post(1002, '0', 2, '0', 300, 2), kLeeg, kLeeg)});
    EXPECT_EQ(rijen("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}),
              (QStringList{"1001|3,49|1,5|3", "1002|3|0|2"}));
}

// Clerk lines: a line of amount and customers 0 writes no row but counts both transaction counts;
// the shop row is written once at the end with the sums; other codes ("F1", "f4") are passed over.
TEST_F(WedaBestanden, ClerkLinesAndTheShopRowAtTheEnd) {
    lees({"00F1" + QString(30, 'x'), f4(1, 8, '0', 5000, 10, 2), f4(2, 0, '0', 0, 3, 1), "00f4" + f4(9, 9, '0', 9, 9, 9).mid(4),
          f4(3, 2, '1', 1250, 1, 0)});
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"1|50|0|0|8", "3|-12,5|0|0|2"}));
    EXPECT_EQ(rijen("KasDgDiv.db", {"Klanten", "Transacties", "ZegelBedrag", "KortingAantal"}),
              QStringList{"10|17|0|0"});
    EXPECT_EQ(v().WinkelTotalen.Klanten, 10);
    EXPECT_EQ(v().WinkelTotalen.Transacties, 17);
}

// A store-total reading writes the PLU and clerk rows and no shop row; its turnover stays 0.
TEST_F(WedaBestanden, TheStoreTotalReadingWritesNoShopRow) {
    v().WinkeltotaalModus = true;
    lees({f6(post(1002, '0', 2, '0', 300, 2), kLeeg, kLeeg, kLeeg), f4(1, 8, '0', 5000, 10, 2)});
    EXPECT_EQ(rijen("KasDgOmz.db", {"ArtNr", "Omzet"}), QStringList{"1002|3"});
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet"}), QStringList{"1|50"});
    EXPECT_TRUE(rijen("KasDgDiv.db", {"Klanten"}).isEmpty());
    const TWinkelTotalen& w = v().WinkelTotalen;
    EXPECT_EQ(w.Klanten, 8);
    EXPECT_EQ(w.Transacties, 12);
    EXPECT_EQ(w.Omzet, 0);
}

// TORVALE exactly "JA": PLUs 2000 to 4000 book no amount, with their quantities and counts.
TEST_F(WedaBestanden, TheTorvaleRule) {
    const struct {
        const char* torvale;
        QStringList omzet;
    } gevallen[] = {
        {"JA", {"1999|1|2", "2000|0|2", "4000|0|2", "4001|1|2"}},
        {"ja", {"1999|1|2", "2000|1|2", "4000|1|2", "4001|1|2"}},
        {"NEE", {"1999|1|2", "2000|1|2", "4000|1|2", "4001|1|2"}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.torvale);
        v().Instellingen.WedaTorvale = g.torvale;
        lees({f6(post(1999, '0', 2000, '0', 100, 2), post(2000, '0', 2000, '0', 100, 2),
                 post(4000, '0', 2000, '0', 100, 2), post(4001, '0', 2000, '0', 100, 2))});
        EXPECT_EQ(rijen("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht"}), g.omzet);
    }
}

// A PLU line shorter than its four entries, a number that is none in an entry that is not empty,
// or in a clerk line: nothing of the file is booked, and the message names the file and the line.
TEST_F(WedaBestanden, AFileThatCannotBeReadBooksNothing) {
    const QList<QStringList> leeg = b->alles();
    const QString goed = f6(post(1001, '0', 1500, '0', 349, 3), kLeeg, kLeeg, kLeeg);
    const struct {
        QStringList regels;
        const char* melding;
    } gevallen[] = {
        {{goed, goed.left(126)}, "regel 2: een plu-regel heeft 127 tekens, deze regel 126"},
        {{goed, f6(kLeeg, post(1001, '0', 1500, '0', 349, 3).replace(7, 3, "1x2"), kLeeg, kLeeg)},
         "regel 2: positie 48-54: '1x21500' is geen geldig getal"},
        {{f4(1, 8, '0', 5000, 10, 2), f4(2, 1, '0', 5000, 10, 2).left(70)}, "regel 2: positie 76-80: '' is geen geldig getal"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.melding);
        try {
            lees(g.regels);
            ADD_FAILURE();
        } catch (const KassaBestandFout& e) {
            EXPECT_EQ(e.melding(), QString("Het bestand C:\\Weda\\total.txt kan niet worden ingelezen: ") + g.melding +
                                       "\nEr is niets van dit bestand geboekt.");
        }
        EXPECT_EQ(b->alles(), leeg);
    }
}

TEST(WedaBestandLezen, RefusesWhatTheReaderRefuses) {
    EXPECT_NO_THROW(LeesWedaBestand("total.txt", "00F1\r\n\r\n00XXkort\r\n"));
    try {
        LeesWedaBestand("total.txt", "00F1\r\n00F6kort\r\n");
        ADD_FAILURE();
    } catch (const KassaBestandFout& e) {
        EXPECT_TRUE(e.melding().startsWith("Het bestand total.txt kan niet worden ingelezen: regel 2: "))
            << e.melding().toStdString();
    }
}
