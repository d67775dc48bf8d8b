// The Maxima result files through the processor: the blank-separated fields (untrimmed, only
// those a blank follows), negative amounts, PLU "00000000" as 9999, the store total of
// "totaal.txt" with its missing fields as 0, the day totals of "pluomz.txt" and "bedomz.txt"
// with their zero rule and the day's customers, and nothing booked from "bonnen.txt".
#include "import/maximabestanden.h"

#include "bonnentestbedrijf.h"
#include "import/kassamerklezingen.h"
#include "platform/system/paths.h"
#include "support/files.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

class MaximaBestanden : public ::testing::Test {
protected:
    std::unique_ptr<BonnenBedrijf> b = std::make_unique<BonnenBedrijf>();
    KassaVerwerking& v() { return *b->v; }

    void SetUp() override {
        pel::sys::PathMapper::instance().reload();
        v().Merk = "N";
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
    }
    void maxima(const char* naam, const QByteArray& tekst) { b->box.box.writeFile(QString("C/Maxima/") + naam, tekst); }
    void verwerk(const char* naam) { VerwerkKassaBestand(v(), QString("C:\\Maxima\\") + naam); }
    QStringList rijen(const char* tabel, const QStringList& velden) { return b->rijen(tabel, velden); }
};

} // namespace

TEST(MaximaBedrag, AMinusAnywhereMakesItNegative) {
    const struct {
        const char* veld;
        double bedrag;
    } gevallen[] = {{"0001234", 12.34}, {"-0001234", -12.34}, {"000-1234", -12.34}, {"00012-", -1.2}, {"0", 0}};
    for (const auto& g : gevallen)
        EXPECT_DOUBLE_EQ(MaximaBedrag(g.veld), g.bedrag) << g.veld;
    EXPECT_THROW(MaximaBedrag("12a"), KassaRegelFout);
}

// The store total sums every line; a field the line does not reach counts as 0, pieces and
// transactions stay 0, and no table is written.
TEST_F(MaximaBestanden, TheStoreTotalOfTheClerkReport) {
    v().WinkeltotaalModus = true;
    maxima("totaal.txt", "S 3 000 0 0 0 0 0 00001750 2 0 0 750 0\r\n"
                         "S 3 001 0 0 0 0 0 -0000500 1 0 0 250 0\r\n"
                         "S 3 002 0 0 0 0 0 00000300 4\r\n" // field 10 is the last: not read
                         "S 3 003 0 0\r\n");
    verwerk("totaal.txt");
    const TWinkelTotalen& w = v().WinkelTotalen;
    EXPECT_DOUBLE_EQ(w.Omzet, 15.5);
    EXPECT_EQ(w.Klanten, 3);
    EXPECT_DOUBLE_EQ(w.Gewicht, 1.0);
    EXPECT_EQ(w.Stuks, 0);
    EXPECT_EQ(w.Transacties, 0);
    EXPECT_TRUE(rijen("KasDgDiv.db", {"Klanten"}).isEmpty());
}

// Two day-totals readings: the second replaces the first's values; a line of nothing sets an
// existing row to zero and makes no new one; "00000000" is PLU 9999; clerks are the index plus
// one; the day's customers are summed, its transactions 0.
TEST_F(MaximaBestanden, TheDayTotalsReplaceAndZeroTheDayRows) {
    maxima("pluomz.txt", "S 3 00001001 750 00001250 0 4 0\r\nS 3 00001002 0 00000500 0 2 0\r\n");
    maxima("bedomz.txt", "S 3 000 0 0 0 0 0 00001750 2 0 0 750 0\r\nS 3 001 0 0 0 0 0 00000500 1 0 0 0 0\r\n");
    verwerk("pluomz.txt");
    maxima("pluomz.txt", "S 3 00001001 1000 -0001500 0 6 0\r\n\r\nS 3 00001002 0 00000000 0 0 0\r\n"
                         "S 3 00001003 0 00000000 0 0 0\r\nS 3 00000000 0 00000125 0 1 0\r\n");
    maxima("bedomz.txt", "S 3 000 0 0 0 0 0 00001750 2 0 0 750 0\r\nS 3 001 0 0 0 0 0 00000000 0 0 0 0 0\r\n"
                         "S 3 004 0 0 0 0 0 00000000 0 0 0 0 0\r\nS 3 002 0 0 0 0 0 -0000300 3 0 0 100 0\r\n");
    verwerk("pluomz.txt");
    EXPECT_EQ(rijen("KasDgOmz.db", {"ArtNr", "ArtGrpNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"1001|1|-15|1|6|0", "1002|1|0|0|0|0", "9999|1|1,25|0|1|0"}));
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"1|17,5|0,75|0|2", "2|0|0|0|0", "3|-3|0,1|0|3"}));
    EXPECT_EQ(rijen("KasDgDiv.db", {"Klanten", "Transacties", "ZegelBedrag", "KortingAantal"}),
              QStringList{"5|0|0|0"});
    EXPECT_TRUE(rijen("KasDgUur.db", {"Uur"}).isEmpty());
}

// A field that is missing or does not convert (two blanks make an empty one), or a missing clerk
// report: the file is refused whole, naming the file and the line.
TEST_F(MaximaBestanden, ADayTotalsFileThatCannotBeReadBooksNothing) {
    const QList<QStringList> leeg = b->alles();
    const struct {
        QByteArray plu;
        QByteArray bed; // empty: not there
        const char* melding;
    } gevallen[] = {
        {"S 3 00001001 750 00001250 0 4 0\r\nS 3 00001002 0  0 2 0\r\n", "S 3 000 0\r\n",
         "C:\\Maxima\\pluomz.txt kan niet worden ingelezen: regel 2: '' is geen geldig getal"},
        {"S 3 00001001 750 00001250 0 4\r\n", "S 3 000 0\r\n",
         "C:\\Maxima\\pluomz.txt kan niet worden ingelezen: regel 1: '' is geen geldig getal"},
        {"S 3 00001001 750 00001250 0 4 0\r\n", "S 3 000 0 0 0 0 0 00001750 2 0 0\r\n",
         "C:\\Maxima\\bedomz.txt kan niet worden ingelezen: regel 1: '' is geen geldig getal"},
        {"S 3 00001001 750 00001250 0 4 0\r\n", {},
         "C:\\Maxima\\bedomz.txt kan niet worden ingelezen: het bestand kan niet worden geopend of gelezen"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.melding);
        maxima("pluomz.txt", g.plu);
        QFile::remove(b->box.box.path("C/Maxima/bedomz.txt"));
        if (!g.bed.isEmpty())
            maxima("bedomz.txt", g.bed);
        try {
            verwerk("pluomz.txt");
            ADD_FAILURE();
        } catch (const KassaBestandFout& e) {
            EXPECT_EQ(e.melding(), QString("Het bestand ") + g.melding + "\nEr is niets van dit bestand geboekt.");
        }
        EXPECT_EQ(b->alles(), leeg);
    }
}

// A realtime reading hands over "bonnen.txt": it is opened and nothing is booked.
TEST_F(MaximaBestanden, NothingIsBookedFromTheReceiptsFile) {
    v().Instellingen.MaximaRealTimeBuffer = "JA";
    const QList<QStringList> leeg = b->alles();
    maxima("bonnen.txt", "S 3 11 13122025 0941 3 00001750 0\r\n");
    verwerk("bonnen.txt");
    EXPECT_EQ(b->alles(), leeg);
    EXPECT_EQ(v().WinkelTotalen.Klanten, 0);
}

TEST(MaximaBestandLezen, RefusesWhatTheReaderRefuses) {
    EXPECT_NO_THROW(LeesMaximaBestand(MaximaBestand::Totaal, "totaal.txt", "S 3\r\n\r\n"));
    try {
        LeesMaximaBestand(MaximaBestand::Bed, "bedomz.txt", "S 3 000 0 0 0 0 0 1 1 0 0 1 0\r\nS 3 x 0\r\n");
        ADD_FAILURE();
    } catch (const KassaBestandFout& e) {
        EXPECT_TRUE(e.melding().startsWith("Het bestand bedomz.txt kan niet worden ingelezen: regel 2: 'x'"))
            << e.melding().toStdString();
    }
}
