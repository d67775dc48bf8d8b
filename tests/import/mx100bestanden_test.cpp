// The MX100 result files through the processor: the column rules (a quoted comma kept), the store
// total, the day totals replacing the day rows' values, and the receipts of "I_ascii.dat" stored,
// booked and made orders, delivered twice and booked once.
#include "import/mx100bestanden.h"

#include "core/tabeldefinities.h"
#include "import/kassabonnen.h"
#include "import/kassamerklezingen.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "support/files.h"
#include "support/sandbox.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QStringList kTabellen{"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db",
                            "KasBnHfd.db", "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db", "art.DB"};

class Mx100Bestanden : public ::testing::Test {
protected:
    pel::test::Sandbox sb;
    pel::db::Session sessie{QStringLiteral("mx100")};
    std::unique_ptr<KassaVerwerking> v;

    void SetUp() override {
        pel::text::installDutchLocale();
        pel::sys::PathMapper::instance().reload();
        const QString data = sb.makeDir("data");
        QDir().mkpath(data + "/1");
        for (const QString& naam : kTabellen)
            pel::db::createTable(data + "/1/" + naam, *ZoekTabelDefinitie(naam));
        pel::db::createTable(data + "/bdrksn.DB", *ZoekTabelDefinitie("bdrksn.DB"));
        sessie.setNetFileDir(data);
        sessie.open();
        pel::db::Table lijst;
        lijst.setSession(&sessie);
        lijst.setTableName(data + "/bdrksn.DB");
        lijst.open();
        lijst.append();
        lijst.fieldByName("Nummer").setAsInteger(1);
        lijst.fieldByName("Naam").setAsString("Bedrijf");
        lijst.fieldByName("LaatsteOrderNummer").setAsInteger(40);
        lijst.post();
        lijst.close();
        v = std::make_unique<KassaVerwerking>(sessie, data + "/1", data);
        v->BedrijfNummer = 1;
        v->Merk = "B";
        v->LeesDatum = QDate(2026, 12, 14);
        for (pel::db::Table* t : {&v->KasDgOmzTable, &v->KasDgDivTable, &v->KasDgBedTable, &v->KasDgUurTable})
            t->open();
        KassaMerkLezingen() = StandaardKassaMerkLezingen(); // the MX100 readers are among them
    }
    void TearDown() override {
        v.reset();
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
    }

    void mx100(const char* naam, const QByteArray& tekst) { sb.writeFile(QString("C/MX100/") + naam, tekst); }
    void verwerk(const char* naam) { VerwerkKassaBestand(*v, QString("C:\\MX100\\") + naam); }

    // The rows of a table: the fields given, as text, joined by "|".
    QStringList rijen(const QString& naam, const QStringList& velden) {
        pel::db::Table t;
        t.setSession(&sessie);
        t.setTableName(sb.dataDir() + (naam == "bdrksn.DB" ? "/" : "/1/") + naam);
        t.open();
        QStringList r;
        for (t.first(); !t.eof(); t.next()) {
            QStringList w;
            for (const QString& veld : velden)
                w << t.fieldByName(veld).asString();
            r << w.join('|');
        }
        return r;
    }
};

} // namespace

TEST(Mx100Kolommen, TheColumnRules) {
    struct Geval {
        const char* regel;
        int n;
        QStringList kolommen;
    } gevallen[] = {
        {"\"1\",\"0\",\"1001\",\"1250\",\"0\",\"750\",\"3\"", 7, {"1", "0", "1001", "1250", "0", "750", "3"}},
        // more commas than columns: the text before the last one is not read
        {"a,b,c,d,e", 3, {"a", "b", "e"}},
        // fewer: the columns in between stay empty, the last is the text after the last comma
        {"a,b,c", 5, {"a", "b", "", "", "c"}},
        {"alleen", 3, {"", "", "alleen"}},
        // a comma inside a quoted column does not split it; quotes and the blanks by them go
        {"\"1\",\" Kaas, jong \",\"1001\",\"250\"", 4, {"1", "Kaas, jong", "1001", "250"}},
        {"\"1\", \"2\" ,3", 3, {"1", "2", "3"}},
    };
    for (const Geval& g : gevallen)
        EXPECT_EQ(Mx100Kolommen(g.regel, g.n), g.kolommen) << g.regel;

    // I_ascii: 21 commas give column 22, 12 commas column 13, other counts drop the last text.
    QStringList veertig;
    for (int i = 1; i <= 22; ++i)
        veertig << QString("\" %1 \"").arg(i);
    const QStringList k22 = Mx100TransactieKolommen(veertig.join(','));
    EXPECT_EQ(k22.value(21), "22");
    EXPECT_EQ(k22.value(0), "1");
    const QStringList k13 = Mx100TransactieKolommen(veertig.mid(0, 13).join(','));
    EXPECT_EQ(k13.value(12), "13");
    const QStringList k15 = Mx100TransactieKolommen(veertig.mid(0, 15).join(','));
    EXPECT_EQ(k15.value(13), "14");
    EXPECT_EQ(k15.value(14), "");
    EXPECT_EQ(Mx100TransactieKolommen("\"61\",\"10 01\",x").value(1), "1001");
}

TEST_F(Mx100Bestanden, StoreTotalAddsEveryLineAndWritesNothing) {
    mx100("Omzet_x.dat", "\"1\",\"0\",\"12345\",\"40\",\"52\"\r\n\"2\",\"0\",\"55\",\"1\",\"2\"\r\n");
    v->WinkeltotaalModus = true;
    verwerk("Omzet_x.dat");
    EXPECT_DOUBLE_EQ(v->WinkelTotalen.Omzet, 124.0);
    EXPECT_DOUBLE_EQ(v->WinkelTotalen.Klanten, 41);
    EXPECT_DOUBLE_EQ(v->WinkelTotalen.Transacties, 54);
    EXPECT_TRUE(rijen("KasDgDiv.db", {"Datum"}).isEmpty());
}

TEST_F(Mx100Bestanden, DayTotalsReplaceTheRowsAndKeepTheOtherOfWeightAndPieces) {
    const QStringList omz{"ArtNr", "ArtGrpNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"};
    mx100("Plu-x.dat", "\"1\",\"0\",\"1001\",\"1250\",\"0\",\"750\",\"3\"\r\n"
                       "\"1\",\"0\",\"1002\",\"500\",\"1\",\"4\",\"2\"\r\n"
                       "\"1\",\"0\",\"1003\",\"0\",\"0\",\"0\",\"0\"\r\n"
                       "\"1\",\"Kaas, jong\",\"1004\",\"999\",\"2\",\"5\",\"1\"\r\n\r\n");
    mx100("Omzet_x.dat", "\"1\",\"0\",\"0\",\"0\",\"0\"\r\n\"1\",\"0\",\"2749\",\"6\",\"9\"\r\n");
    mx100("Bed_x.dat", "\"1\",\"3\",\"2749\",\"6\"\r\n\"1\",\"4\",\"0\",\"0\"\r\n");
    mx100("Uur_x.dat", "\"1\",\"23\",\"2749\",\"6\"\r\n\"1\",\"9\",\"0\",\"0\"\r\n");
    verwerk("Plu-x.dat");
    EXPECT_EQ(rijen("KasDgOmz.db", omz),
              (QStringList{"1001|1|12,5|0,75|0|3", "1002|1|5|0|4|2", "1003|1|0|0|0|0", "1004|1|9,99|0|0|1"}));
    EXPECT_EQ(rijen("KasDgDiv.db", {"Klanten", "Transacties", "KortingAantal"}), QStringList{"6|9|0"});
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}), QStringList{"3|27,49|6"});
    EXPECT_EQ(rijen("KasDgUur.db", {"Uur", "Omzet", "OmzetKlanten"}), QStringList{"24|27,49|6"});

    // A second reading replaces; 1001 now by pieces keeps its weight, 1002 by weight its pieces.
    mx100("Plu-x.dat", "\"1\",\"0\",\"1001\",\"1300\",\"1\",\"2\",\"4\"\r\n"
                       "\"1\",\"0\",\"1002\",\"600\",\"0\",\"1500\",\"3\"\r\n");
    v->WinkelTotalen = {};
    verwerk("Plu-x.dat");
    EXPECT_EQ(rijen("KasDgOmz.db", omz),
              (QStringList{"1001|1|13|0,75|2|4", "1002|1|6|1,5|4|3", "1003|1|0|0|0|0", "1004|1|9,99|0|0|1"}));
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}), QStringList{"3|27,49|6"});
}

TEST_F(Mx100Bestanden, AMissingFurtherFileOrABadNumberBooksNothingOfTheFile) {
    mx100("Plu-x.dat", "\"1\",\"0\",\"1001\",\"1250\",\"0\",\"750\",\"3\"\r\n");
    mx100("Omzet_x.dat", "\"1\",\"0\",\"0\",\"2\",\"3\"\r\n");
    mx100("Bed_x.dat", "\"1\",\"3\",\"27x49\",\"6\"\r\n");
    try {
        verwerk("Plu-x.dat");
        FAIL();
    } catch (const KassaBestandFout& e) {
        EXPECT_TRUE(e.melding().contains("C:\\MX100\\Bed_x.dat")) << e.melding().toStdString();
        EXPECT_TRUE(e.melding().contains("regel 1")) << e.melding().toStdString();
    }
    EXPECT_TRUE(rijen("KasDgOmz.db", {"ArtNr"}).isEmpty());
    EXPECT_TRUE(rijen("KasDgDiv.db", {"Datum"}).isEmpty());
}

namespace {

// A receipt header "59" and a line "61" of I_ascii.dat, 21 commas each.
QByteArray kop(int bon, const char* klant, const char* overslaan = "0", int bediende = 3, int totaal = 1550) {
    QStringList k(22, "0");
    k[0] = "59";
    k[1] = QString::number(bon);
    k[2] = "14";
    k[3] = "12";
    k[4] = "2026";
    k[5] = "09";
    k[6] = "41";
    k[9] = klant;
    k[12] = QString::number(bediende);
    k[13] = "2";
    k[14] = "1";
    k[15] = QString::number(totaal);
    k[19] = QString::number(totaal);
    k[20] = "50";
    k[21] = overslaan;
    for (QString& s : k)
        s = '"' + s + '"';
    return k.join(',').toUtf8() + "\r\n";
}
QByteArray regel(int plu, const char* hoeveel, const char* stuks, int centen, const char* correctie = "0",
                 const char* voorverpak = "0", const char* label = "0") {
    QStringList k(22, "0");
    k[0] = "61";
    k[1] = QString::number(plu);
    k[2] = hoeveel;
    k[3] = stuks;
    k[4] = QString::number(centen);
    k[5] = correctie;
    k[10] = voorverpak;
    k[11] = label;
    for (QString& s : k)
        s = '"' + s + '"';
    return k.join(',').toUtf8() + "\r\n";
}

} // namespace

TEST_F(Mx100Bestanden, ReceiptsAreStoredBookedAndMadeOrdersOnceWhenDeliveredTwice) {
    const QByteArray bestand = regel(9, "1", "1", 100) // before the first header: no receipt's
                               + kop(11, "") + regel(1001, "1250", "0", 1250) + regel(1002, "3", "1", 300)
                               + regel(1003, "1", "1", 77, "1", "0", "1")                       // Label wins
                               + kop(12, "", "1") + regel(1001, "1", "1", 999)                  // skipped
                               + kop(13, "815") + regel(1002, "2", "1", 200) + "\"99\",\"x\"\r\n";
    mx100("I_ascii.dat", bestand);
    v->Instellingen.BerkelRealTimeBuffer = "JA";
    for (int keer = 0; keer < 2; ++keer) {
        SCOPED_TRACE(keer);
        verwerk("I_ascii.dat");
        EXPECT_EQ(rijen("KasBnHfd.db", {"Bonnr", "SchaalNr", "KlantNr", "Bediende", "TotaalBedrag", "Kontant",
                                        "Korting", "BetaalWijze", "Status"}),
                  (QStringList{"11|1|0|3|15,5|15,5|0,5|Diversen|Verwerkt",
                               "13|1|815|3|15,5|15,5|0,5|Diversen|Verwerkt"}));
        EXPECT_EQ(rijen("KasBnRgl.db", {"BonNr", "RegelNr", "PluNr", "Gewicht", "Stuks", "AantalTransacties",
                                        "Omzet", "StatusVlaggen"}),
                  (QStringList{"11|1|1001|1,25|1|1|12,5|", "11|2|1002|0|3|3|3|", "11|3|1003|0|1|1|0,77|Label",
                               "13|1|1002|0|2|2|2|"}));
        // Only the receipt without a customer is booked, without its labelled line.
        EXPECT_EQ(rijen("KasDgOmz.db", {"Datum", "ArtNr", "Omzet", "Gewicht", "Stuks"}),
                  (QStringList{"14-12-2026|1001|12,5|1,25|1", "14-12-2026|1002|3|0|3"}));
        EXPECT_EQ(rijen("KasDgDiv.db", {"Klanten", "Transacties", "KortingBedrag", "KortingAantal"}),
                  QStringList{"1|2|0,5|1"});
        EXPECT_EQ(rijen("KasOrdHf.db", {"OrderNummer", "BonNummer", "Klant"}), QStringList{"41|13|815"});
        EXPECT_EQ(rijen("bdrksn.DB", {"LaatsteOrderNummer"}), QStringList{"41"});
    }
}

// The savings-stamp PLU goes into the day's stamps, not per PLU, clerk or hour; a receipt whose
// first line is the stamp still counts its customer in the clerk and hour rows that an earlier
// receipt made.
TEST_F(Mx100Bestanden, TheStampPluFirstOrLaterOnItsReceiptKeepsTheCustomer) {
    v->Instellingen.BerkelRealTimeBuffer = "JA";
    v->Instellingen.Punten = 9000;
    mx100("I_ascii.dat", kop(21, "") + regel(1001, "1", "1", 300) + regel(9000, "2", "1", 50) // stamp later
                             + kop(22, "") + regel(9000, "2", "1", 50) + regel(1001, "1", "1", 300)); // first
    verwerk("I_ascii.dat");
    EXPECT_EQ(rijen("KasDgOmz.db", {"ArtNr", "Omzet", "Stuks"}), QStringList{"1001|6|2"});
    EXPECT_EQ(rijen("KasDgDiv.db", {"Klanten", "Transacties", "ZegelAantal", "ZegelBedrag"}),
              QStringList{"2|4|4|1"});
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}), QStringList{"3|6|2"});
    EXPECT_EQ(rijen("KasDgUur.db", {"Uur", "Omzet", "OmzetKlanten"}), QStringList{"10|6|2"});
}

// The files read apart from their booking: a refused line names the file and the line (blank
// lines counted, not read); lines before the first header, and those of a receipt the till skips,
// are not read.
TEST(Mx100Regels, ARefusedLineNamesTheFileAndTheLine) {
    pel::text::installDutchLocale();
    struct Geval {
        Mx100Bestand soort;
        QByteArray inhoud;
        int regel; // 0: read whole
    } gevallen[] = {
        {Mx100Bestand::Omzet, "\"1\",\"0\",\"100\",\"1\",\"2\"\r\n\r\n\"1\",\"0\",\"1x0\",\"1\",\"2\"\r\n", 3},
        {Mx100Bestand::Plu, "\"1\",\"Kaas, jong\",\"1001\",\"1250\",\"0\",\"750\",\"3\"\r\n", 0},
        {Mx100Bestand::Plu, "\"1\",\"Kaas, jong\",\"10,01\",\"1250\",\"0\",\"750\",\"3\"\r\n", 1},
        {Mx100Bestand::Bed, "\"1\",\"3\",\"27,49\",\"6\"\r\n", 0},
        {Mx100Bestand::Uur, "\"1\",\"uur\",\"2749\",\"6\"\r\n", 1},
        {Mx100Bestand::Transacties, regel(9, "x", "1", 100) + kop(11, "") + regel(1001, "1", "1", 100), 0},
        {Mx100Bestand::Transacties, kop(11, "", "1") + regel(1001, "x", "1", 100) + kop(12, "") +
                                        regel(1001, "1", "y", 100), 4},
        {Mx100Bestand::Transacties, kop(11, "").replace("\"14\"", "\"32\""), 1},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.inhoud.toStdString());
        try {
            LeesMx100Bestand(g.soort, "C:\\MX100\\x.dat", g.inhoud);
            EXPECT_EQ(g.regel, 0);
        } catch (const KassaBestandFout& e) {
            EXPECT_TRUE(e.melding().startsWith(QString("Het bestand C:\\MX100\\x.dat kan niet worden ingelezen: regel %1: ")
                                                   .arg(g.regel)))
                << e.melding().toStdString();
        }
    }
}
