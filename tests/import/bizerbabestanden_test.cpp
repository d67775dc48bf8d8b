// The Bizerba result files through the processor: the four blank-separated fields (untrimmed,
// field 4 after the last blank), the store total of "beum.txt", the day totals of "plum.txt" and
// "C:\BIZERBA\beum.txt" with every line written and the shop row after each clerk line, and the
// files refused whole.
#include "import/bizerbabestanden.h"

#include "bonnentestbedrijf.h"
#include "import/kassamerklezingen.h"
#include "platform/system/paths.h"

#include <QFile>
#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

class BizerbaBestanden : public ::testing::Test {
protected:
    std::unique_ptr<BonnenBedrijf> b = std::make_unique<BonnenBedrijf>();
    KassaVerwerking& v() { return *b->v; }

    void SetUp() override {
        pel::sys::PathMapper::instance().reload();
        v().Merk = "z ";
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
    }
    // "C:\Bizerba" and "C:\BIZERBA" are one folder.
    void bizerba(const char* naam, const QByteArray& tekst) { b->box.box.writeFile(QString("C/Bizerba/") + naam, tekst); }
    void verwerk(const char* naam) { VerwerkKassaBestand(v(), QString("C:\\Bizerba\\") + naam); }
    QStringList rijen(const char* tabel, const QStringList& velden) { return b->rijen(tabel, velden); }
};

} // namespace

TEST(BizerbaVelden, FourFieldsTheLastAfterTheLastBlank) {
    const struct {
        const char* regel;
        QStringList velden; // empty: refused
    } gevallen[] = {
        {"123 1500 0 349", {"123", "1500", "0", "349"}},
        {"123 1500 0 x y 349", {"123", "1500", "0", "349"}}, // between the third and the last blank: not read
        {"123  0 349", {"123", "", "0", "349"}},
        {"123 1500 0 ", {"123", "1500", "0", ""}},
        {"123 1500 0", {}},
        {"123", {}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.regel);
        if (g.velden.isEmpty())
            EXPECT_THROW(BizerbaVelden(g.regel), KassaRegelFout);
        else
            EXPECT_EQ(BizerbaVelden(g.regel), g.velden);
    }
}

// The store total sums "beum.txt" (customers field 4, transactions field 2, turnover field 3)
// and writes no table; an empty line at the end is passed over.
TEST_F(BizerbaBestanden, TheStoreTotalSumsTheClerkFile) {
    v().WinkeltotaalModus = true;
    bizerba("beum.txt", "1 10 5000 8\r\n2 4 2000 3\r\n\r\n");
    verwerk("beum.txt");
    const TWinkelTotalen& w = v().WinkelTotalen;
    EXPECT_DOUBLE_EQ(w.Omzet, 70.0);
    EXPECT_EQ(w.Klanten, 11);
    EXPECT_EQ(w.Transacties, 14);
    EXPECT_EQ(w.Stuks, 0);
    for (const char* tabel : {"KasDgOmz.db", "KasDgBed.db", "KasDgDiv.db"})
        EXPECT_TRUE(rijen(tabel, {"Datum"}).isEmpty()) << tabel;
}

// Day totals: every line is written (zeros too), a second reading replaces the first's values,
// weight and pieces both as the file gives them; the shop row holds the sums over the clerks
// and is written only once they are above 0.
TEST_F(BizerbaBestanden, TheDayTotalsReplaceTheDayRows) {
    bizerba("plum.txt", "123 1500 0 349\r\n124 0 3 1200\r\n");
    bizerba("beum.txt", "1 10 5000 8\r\n");
    verwerk("plum.txt");
    bizerba("plum.txt", "123 1500 0 349\r\n125 0 0 0\r\n124 250 2 800\r\n\r\n");
    bizerba("beum.txt", "3 0 0 0\r\n1 10 5000 8\r\n2 4 2000 3\r\n");
    verwerk("plum.txt");
    EXPECT_EQ(rijen("KasDgOmz.db", {"ArtNr", "ArtGrpNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"123|1|3,49|1,5|0|0", "124|1|8|0,25|2|0", "125|1|0|0|0|0"}));
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"1|50|0|0|8", "2|20|0|0|3", "3|0|0|0|0"}));
    EXPECT_EQ(rijen("KasDgDiv.db", {"Klanten", "Transacties", "ZegelBedrag", "KortingAantal"}),
              QStringList{"11|14|0|0"});
    EXPECT_EQ(v().WinkelTotalen.Klanten, 11);
    EXPECT_EQ(v().WinkelTotalen.Transacties, 14);
    EXPECT_EQ(v().WinkelTotalen.Omzet, 0);
    EXPECT_TRUE(rijen("KasDgUur.db", {"Uur"}).isEmpty());
}

// Clerk lines of nothing write their rows but no shop row.
TEST_F(BizerbaBestanden, NoShopRowBeforeTheSumsAreAboveZero) {
    bizerba("plum.txt", "123 0 1 100\r\n");
    bizerba("beum.txt", "1 0 0 0\r\n");
    verwerk("plum.txt");
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet"}), QStringList{"1|0"});
    EXPECT_TRUE(rijen("KasDgDiv.db", {"Klanten"}).isEmpty());
}

// A field that does not convert (two blanks make an empty one), a line without four fields, or a
// missing clerk file: nothing of the reading is booked, and the message names the file and line.
TEST_F(BizerbaBestanden, AFileThatCannotBeReadBooksNothing) {
    const QList<QStringList> leeg = b->alles();
    const struct {
        QByteArray plu;
        QByteArray bed; // empty: not there
        const char* melding;
    } gevallen[] = {
        {"123 1500 0 349\r\n124  3 1200\r\n", "1 10 5000 8\r\n",
         "C:\\Bizerba\\plum.txt kan niet worden ingelezen: regel 2: '' is geen geldig getal"},
        {"123 1500 0 349\r\n", "1 10 5000\r\n",
         "C:\\BIZERBA\\beum.txt kan niet worden ingelezen: regel 1: de regel heeft geen vier door spaties "
         "gescheiden velden"},
        {"123 1500 0 349\r\n", "1 10 50,00x 8\r\n",
         "C:\\BIZERBA\\beum.txt kan niet worden ingelezen: regel 1: '50,00x' is geen geldig getal"},
        {"123 1500 0 349\r\n", {},
         "C:\\BIZERBA\\beum.txt kan niet worden ingelezen: het bestand kan niet worden geopend of gelezen"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.melding);
        bizerba("plum.txt", g.plu);
        QFile::remove(b->box.box.path("C/Bizerba/beum.txt"));
        if (!g.bed.isEmpty())
            bizerba("beum.txt", g.bed);
        try {
            verwerk("plum.txt");
            ADD_FAILURE();
        } catch (const KassaBestandFout& e) {
            EXPECT_EQ(e.melding(), QString("Het bestand ") + g.melding + "\nEr is niets van dit bestand geboekt.");
        }
        EXPECT_EQ(b->alles(), leeg);
    }
}

// Macchi ("I") has no reader: the file is opened, nothing is booked, the store totals are zeroed.
TEST_F(BizerbaBestanden, AMacchiAnswerBooksNothing) {
    v().Merk = "I";
    v().WinkelTotalen.Klanten = 5;
    const QList<QStringList> leeg = b->alles();
    b->box.box.writeFile("C/Macchi/plum.txt", "123 1500 0 349\r\n");
    VerwerkKassaBestand(v(), "C:\\Macchi\\plum.txt");
    EXPECT_EQ(b->alles(), leeg);
    EXPECT_EQ(v().WinkelTotalen.Klanten, 0);
}

TEST(BizerbaBestandLezen, RefusesWhatTheReaderRefuses) {
    EXPECT_NO_THROW(LeesBizerbaBestand(BizerbaBestand::Plu, "plum.txt", "1 2 3 4\r\n\r\n"));
    try {
        LeesBizerbaBestand(BizerbaBestand::Bed, "beum.txt", "1 2 3 4\r\n1 x 3 4\r\n");
        ADD_FAILURE();
    } catch (const KassaBestandFout& e) {
        EXPECT_TRUE(e.melding().startsWith("Het bestand beum.txt kan niet worden ingelezen: regel 2: 'x'"))
            << e.melding().toStdString();
    }
}
