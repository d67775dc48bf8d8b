// Receipts and orders on receipt rows that the tests put into the tables themselves: storing
// and storing again, the booking of open receipts by each make's rules, the order making in both
// its forms with the order counter, and what a result file of receipts leaves when it is
// delivered twice or fails after its orders.
#include "import/kassabonnen.h"

#include "bonnentestbedrijf.h"
#include "import/kassamerklezingen.h"
#include "support/files.h"

#include <QScopeGuard>
#include <QSet>
#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

const QDate kDag(2025, 12, 12); // the day before the reading date

// Filled by position in the tests, so the member order matters: {500, 1, "", 10} is PLU 500 with a
// turnover of 1, no status and 10 pieces. A line that stops earlier counts one piece and no
// weight.
struct TestRegel {
    int plu;
    double omzet;
    QString status;
    double stuks = 1;
    double gewicht = 0;
};
// Also filled by position. Two members look alike: status goes to StatusVlaggen, the flags such as
// training or deleted, while staat goes to Status, the "Open" or "Verwerkt" that decides whether
// the receipt is still to be handled. Customer 0 means a receipt without a customer.
struct TestBon {
    int bonnr;
    qint64 klant = 0;
    QString status;
    QList<TestRegel> regels;
    QString staat = "Open";
    int bediende = 3;
    double korting = 0;
    double transacties = 1;
    QTime tijd = QTime(9, 15);
};

// Puts a receipt and its lines into the tables as a reader would have left them.
void zetBon(KassaVerwerking& v, const TestBon& b) {
    // Table objects of its own, in the session of v, so that the position, filter and open state
    // of v's receipt tables are not touched by filling them.
    pel::db::Table hfd, rgl;
    for (auto [t, naam] : {std::pair{&hfd, "KasBnHfd.db"}, std::pair{&rgl, "KasBnRgl.db"}}) {
        t->setSession(&v.Sessie);
        t->setDatabaseName(v.BedrijfsMap);
        t->setTableName(naam);
        t->open();
    }
    hfd.append();
    hfd.fieldByName("Datum").setAsDate(kDag);
    hfd.fieldByName("Tijd").setAsTime(b.tijd);
    hfd.fieldByName("SchaalNr").setAsInteger(1);
    hfd.fieldByName("Bonnr").setAsInteger(b.bonnr);
    hfd.fieldByName("Bediende").setAsInteger(b.bediende);
    hfd.fieldByName("KlantNr").setAsInteger(b.klant);
    hfd.fieldByName("AantalTransacties").setAsFloat(b.transacties);
    hfd.fieldByName("Korting").setAsFloat(b.korting);
    hfd.fieldByName("StatusVlaggen").setAsString(b.status);
    hfd.fieldByName("Status").setAsString(b.staat);
    hfd.post();
    int nr = 0;
    // The lines repeat the day, time, scale and receipt number of their header, which is what ties
    // them to it, and are numbered from 1 in the order given.
    for (const TestRegel& r : b.regels) {
        rgl.append();
        rgl.fieldByName("Datum").setAsDate(kDag);
        rgl.fieldByName("Tijd").setAsTime(b.tijd);
        rgl.fieldByName("SchaalNr").setAsInteger(1);
        rgl.fieldByName("BonNr").setAsInteger(b.bonnr);
        rgl.fieldByName("RegelNr").setAsInteger(++nr);
        rgl.fieldByName("PluNr").setAsInteger(r.plu);
        rgl.fieldByName("Omzet").setAsFloat(r.omzet);
        rgl.fieldByName("Stuks").setAsFloat(r.stuks);
        rgl.fieldByName("Gewicht").setAsFloat(r.gewicht);
        rgl.fieldByName("StatusVlaggen").setAsString(r.status);
        rgl.post();
    }
}

// Holds a company that a test can replace halfway to start on empty tables. The status texts go to
// getoond, which belongs to the fixture and so outlives the company.
class Bonnen : public ::testing::Test {
protected:
    std::unique_ptr<BonnenBedrijf> b = std::make_unique<BonnenBedrijf>();
    // Looks the processor up through b at each call; a reference kept from before b is replaced
    // would point into the destroyed company.
    KassaVerwerking& v() { return *b->v; }
    QStringList getoond;

    void SetUp() override {
        v().ToonStatus = [this](const QString& t) { getoond << t; };
    }
    // Reads through a table opened here, so it works after the order making has closed v's tables
    // and finds processed receipts that a filter on open ones would hide. "-" means that there is
    // no such receipt.
    QString staat(int bonnr) {
        pel::db::Table t;
        t.setSession(&v().Sessie);
        t.setDatabaseName(v().BedrijfsMap);
        t.setTableName("KasBnHfd.db");
        t.open();
        return t.locate("Bonnr", bonnr) ? t.fieldByName("Status").asString() : "-";
    }
    // Looks in v's own day tables and moves their position. A missing row gives -1, which keeps
    // "nothing booked" apart from a row that holds 0. A name other than omz, div or bed means the
    // hour table.
    double dag(const char* tabel, const QString& velden, const QVariantList& sleutel, const char* veld) {
        pel::db::Table& t = QString(tabel) == "omz"   ? v().KasDgOmzTable
                            : QString(tabel) == "div" ? v().KasDgDivTable
                            : QString(tabel) == "bed" ? v().KasDgBedTable
                                                      : v().KasDgUurTable;
        return t.locate(velden, sleutel) ? t.fieldByName(veld).asFloat() : -1;
    }
};

TEST_F(Bonnen, StoringAndStoringAgain) {
    v().KasBnHfdTable.open();
    v().KasBnRglTable.open();
    const BonSleutel s{kDag, QTime(9, 15), 2, 41};
    ASSERT_TRUE(BonOpslaan(v(), s, {{"Bediende", 3}, {"TotaalBedrag", 12.5}, {"BetaalWijze", "Kontant"}}, "",
                           BonHerlezing::Bewaren));
    BonRegelOpslaan(v(), s, 1, {5, 2.5, 0.25, 1, 1}, kRegelCorrectie);
    BonRegelOpslaan(v(), s, 2, {6, 10, 0, 2, 2});
    EXPECT_EQ(b->inhoud("KasBnHfd.db"),
              QStringList({"12-12-2025|09:15:00|2|41|3||12,5||||Kontant|||||Open||"}));
    EXPECT_EQ(b->inhoud("KasBnRgl.db"), QStringList({"12-12-2025|09:15:00|2|41|1|5|2,5|0,25|1|1|Correctie",
                                                     "12-12-2025|09:15:00|2|41|2|6|10|0|2|2|"}));

    // Stored again: the same rows are overwritten, a line's status only when it is given.
    ASSERT_TRUE(BonOpslaan(v(), s, {{"Bediende", 4}}, kBonTraining, BonHerlezing::Bewaren));
    BonRegelOpslaan(v(), s, 1, {5, 3, 0.25, 1, 1});
    BonRegelOpslaan(v(), s, 2, {6, 10, 0, 2, 2}, "", kBonTraining);
    EXPECT_EQ(b->inhoud("KasBnHfd.db"),
              QStringList({"12-12-2025|09:15:00|2|41|4||12,5||||Kontant||||Training|Open||"}));
    EXPECT_EQ(b->inhoud("KasBnRgl.db"), QStringList({"12-12-2025|09:15:00|2|41|1|5|3|0,25|1|1|Correctie",
                                                     "12-12-2025|09:15:00|2|41|2|6|10|0|2|2|Training"}));

    // Once processed, a reader that books keeps it; one that does not reopens it.
    v().KasBnHfdTable.edit();
    v().KasBnHfdTable.fieldByName("Status").setAsString(kBonVerwerkt);
    v().KasBnHfdTable.post();
    EXPECT_TRUE(BonVerwerkt(v(), s));
    EXPECT_FALSE(BonVerwerkt(v(), {kDag, QTime(9, 15), 2, 42}));
    const auto voor = b->inhoud("KasBnHfd.db");
    // A refused store returns false and writes nothing, so clerk 9 may not show up in the row.
    EXPECT_FALSE(BonOpslaan(v(), s, {{"Bediende", 9}}, "", BonHerlezing::Bewaren));
    EXPECT_EQ(b->inhoud("KasBnHfd.db"), voor);
    // Reopening writes clerk 9 and sets the status back to "Open". It also empties the "Training"
    // flag: unlike a line's status, the receipt's own is overwritten by an empty one.
    EXPECT_TRUE(BonOpslaan(v(), s, {{"Bediende", 9}}, "", BonHerlezing::Heropenen));
    EXPECT_EQ(b->inhoud("KasBnHfd.db"),
              QStringList({"12-12-2025|09:15:00|2|41|9||12,5||||Kontant|||||Open||"}));
}

TEST_F(Bonnen, TheOpenReceiptsAreBookedByEachMakesRules) {
    v().Instellingen.Punten = 500;
    // A: an ordinary receipt with a stamp line and a corrected line; B: flagged; C: a customer's;
    // D: booked by an earlier reading.
    const QList<TestBon> bonnen{
        {1, 0, "", {{5, 2, ""}, {500, 1, "", 10}, {6, 4, kRegelCorrectie}}, "Open", 3, 1.5, 2},
        {2, 0, kBonMettlerVerwijderd, {{7, 3, ""}}, "Open", 4, 0, 1, QTime(10, 5)},
        {3, 12, "", {{8, 5, ""}}},
        {4, 0, "", {{9, 6, ""}}, "Verwerkt"},
    };
    // The expected values differ by what a make skips. MX100 leaves out the corrected line and the
    // flagged receipt and takes PLU 500 as stamps, 10 pieces for 1. Mettler leaves out only the
    // flagged receipt; Tec and CAS book both, hence 2 customers. PLU 8 and 9 are in no list:
    // receipt 3 waits for its order and receipt 4 was processed before. For the newer DIGI driver
    // -1 says that there is no day row at all.
    struct Geval {
        BonMerk merk;
        QList<std::pair<int, double>> omzet; // PLU and its turnover on the receipts' day
        double klanten, kortingAantal, zegelAantal, zegelBedrag;
        QString staatB;
    } gevallen[] = {
        {BonMerk::Mx100, {{5, 2}}, 1, 1, 10, 1, "Verwerkt"},
        {BonMerk::Tec, {{5, 2}, {6, 4}, {7, 3}, {500, 1}}, 2, 0, 0, 0, "Verwerkt"},
        {BonMerk::Mettler, {{5, 2}, {6, 4}, {500, 1}}, 1, 0, 0, 0, "Verwerkt"},
        {BonMerk::Cas, {{5, 2}, {6, 4}, {7, 3}, {500, 1}}, 2, 0, 0, 0, "Verwerkt"},
        {BonMerk::DigiNieuw, {}, -1, -1, -1, -1, "Open"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(int(g.merk));
        // A fresh company for each make, as the day tables would otherwise add up over the makes.
        // The stamp PLU and the status hook were part of the old one and have to be set again.
        b = std::make_unique<BonnenBedrijf>();
        v().Instellingen.Punten = 500;
        for (const TestBon& bon : bonnen)
            zetBon(v(), bon);
        getoond.clear();
        v().ToonStatus = [this](const QString& t) { getoond << t; };
        OpenBonnenBoeken(v(), g.merk);

        QList<std::pair<int, double>> omzet;
        for (v().KasDgOmzTable.first(); !v().KasDgOmzTable.eof(); v().KasDgOmzTable.next()) {
            EXPECT_EQ(v().KasDgOmzTable.fieldByName("Datum").asDate(), kDag)
                << "the day of the receipt's lines";
            omzet << std::pair{int(v().KasDgOmzTable.fieldByName("ArtNr").asInteger()),
                               v().KasDgOmzTable.fieldByName("Omzet").asFloat()};
        }
        EXPECT_EQ(omzet, g.omzet);
        EXPECT_EQ(dag("div", "Datum", {kDag}, "Klanten"), g.klanten);
        EXPECT_EQ(dag("div", "Datum", {kDag}, "KortingAantal"), g.kortingAantal);
        EXPECT_EQ(dag("div", "Datum", {kDag}, "ZegelAantal"), g.zegelAantal);
        EXPECT_EQ(dag("div", "Datum", {kDag}, "ZegelBedrag"), g.zegelBedrag);
        if (g.merk == BonMerk::DigiNieuw) {
            EXPECT_EQ(staat(1), "Open") << "the newer DIGI driver books while it reads";
            EXPECT_TRUE(getoond.isEmpty());
            continue;
        }
        // Receipt 1 brings 2 transactions and receipt 2 brings 1, so a make that books both
        // reaches 3 and one that skips the flagged receipt stays at 2.
        EXPECT_EQ(dag("div", "Datum", {kDag}, "Transacties"), g.klanten == 2 ? 3 : 2);
        EXPECT_EQ(dag("div", "Datum", {kDag}, "KortingBedrag"), 1.5);
        // The clerk and the hour count the receipt's customer once.
        EXPECT_EQ(dag("bed", "Datum;BedNr", {kDag, 3}, "OmzetKlanten"), 1);
        // The receipt of 09:15 counts in hour 10. The one of 10:05 must not land there too, or the
        // makes that book it would show 2.
        EXPECT_EQ(dag("uur", "Datum;Uur", {kDag, 10}, "OmzetKlanten"), 1);
        EXPECT_EQ(staat(1), "Verwerkt");
        EXPECT_EQ(staat(2), g.staatB) << "a receipt without a customer is processed, booked or not";
        EXPECT_EQ(staat(3), "Open") << "left for its order";
        // The time comes before the receipt number in the key: 1 and 3 are of 09:15, 2 is of
        // 10:05. Receipt 3 is reported although it is not booked; receipt 4 is not open and stays
        // out.
        EXPECT_EQ(getoond,
                  QStringList({"Bezig met bonnummer: 1", "Bezig met bonnummer: 3", "Bezig met bonnummer: 2"}))
            << "the open receipts in key order";
        EXPECT_TRUE(v().KasBnHfdTable.filtered()) << "the order making goes on with the open receipts";
    }
}

TEST_F(Bonnen, OrdersOfBothFormsAndTheCounter) {
    // An empty orderRegels expects an order header without lines, which differs from "-": a
    // customer's receipt with no usable lines still gets an order and uses up a number. A receipt
    // without a customer is closed here only for the newer DIGI driver; with Tec it stays open,
    // since there the booking step closes it.
    struct Geval {
        const char* wat;
        BonMerk merk;
        TestBon bon;
        QStringList orderRegels; // RegelNummer|ArtikelKode; "-" no order at all
        QString staat;
        qint64 laatste = 7; // LaatsteOrderNummer before
    } gevallen[] = {
        {"no customer, newer DIGI", BonMerk::DigiNieuw, {1, 0, "", {{5, 2, ""}}}, {"-"}, "Verwerkt"},
        {"no customer, other makes", BonMerk::Tec, {1, 0, "", {{5, 2, ""}}}, {"-"}, "Open"},
        {"customer",
         BonMerk::DigiNieuw,
         {1, 12, "", {{5, 2, ""}, {6, 1, kRegelCorrectie}, {7, 3, ""}}},
         {"1|5", "2|7"},
         "Verwerkt"},
        {"customer, flagged", BonMerk::DigiNieuw, {1, 12, kBonTraining, {{5, 2, ""}}}, {"-"}, "Verwerkt"},
        {"customer, lines all flagged",
         BonMerk::DigiNieuw,
         {1, 12, "", {{5, 2, kRegelCorrectie}}},
         {},
         "Verwerkt"},
        {"customer, no lines", BonMerk::DigiNieuw, {1, 12, "", {}}, {}, "Verwerkt"},
        {"first order ever", BonMerk::Tec, {1, 12, "", {{5, 2, ""}}}, {"1|5"}, "Verwerkt", 0},
        {"MX100 label line",
         BonMerk::Mx100,
         {1, 12, "", {{5, 2, kRegelLabel}, {6, 2, ""}}},
         {"1|6"},
         "Verwerkt"},
        {"MX100 prepacked", BonMerk::Mx100, {1, 12, kBonVoorverpak, {{5, 2, ""}}}, {"-"}, "Verwerkt"},
        {"Mettler deleted",
         BonMerk::Mettler,
         {1, 12, kBonMettlerVerwijderd, {{5, 2, ""}}},
         {"-"},
         "Verwerkt"},
        {"CAS whatever its status",
         BonMerk::Cas,
         {1, 12, kBonMettlerVerwijderd, {{5, 2, ""}}},
         {"1|5"},
         "Verwerkt"},
        {"processed before", BonMerk::DigiNieuw, {1, 12, "", {{5, 2, ""}}, "Verwerkt"}, {"-"}, "Verwerkt"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.wat);
        b = std::make_unique<BonnenBedrijf>(g.laatste);
        zetBon(v(), g.bon);
        KassaOrdersMaken(v(), g.merk);
        const bool order = g.orderRegels != QStringList{"-"};
        // The counter holds the last number given out, so 7 leads to order 8 and 0 to order 1.
        // Without an order it may not move.
        const qint64 nummer = g.laatste + 1;
        EXPECT_EQ(b->laatsteOrder(), order ? nummer : g.laatste);
        EXPECT_EQ(b->laatsteOrder(2), 500) << "another company's counter";
        if (order) {
            EXPECT_EQ(b->inhoud("KasOrdHf.db"), QStringList({QString("%1|1|1|12|12-12-2025").arg(nummer)}));
            QStringList regels;
            for (const QString& rij : b->inhoud("KasOrdRg.db")) {
                const QStringList d = rij.split('|');
                EXPECT_EQ(d[0].toLongLong(), nummer);
                EXPECT_EQ(d[2] + "|" + d[3], "1|1") << "receipt and scale number";
                regels << d[1] + "|" + d[4];
            }
            EXPECT_EQ(regels, g.orderRegels);
        } else {
            EXPECT_TRUE(b->inhoud("KasOrdHf.db").isEmpty());
            EXPECT_TRUE(b->inhoud("KasOrdRg.db").isEmpty());
        }
        EXPECT_EQ(staat(1), g.staat);
        for (pel::db::Table* t :
             {&v().KasBnHfdTable, &v().KasBnRglTable, &v().KasOrdHfTable, &v().KasOrdRgTable})
            EXPECT_FALSE(t->active());
        EXPECT_FALSE(v().KasBnHfdTable.filtered());
    }
}

TEST_F(Bonnen, SeveralOrdersAreNumberedOnAndTheCompanyTableIsLeftAsFound) {
    for (int bonnr : {1, 2, 3, 4})
        zetBon(v(), {bonnr, bonnr == 2 ? 0 : 30 + bonnr, "", {{bonnr, 1.0 * bonnr, ""}}});
    // The data module's company table, open on another company.
    pel::db::Table bedrijf;
    // Stands on company 2, not the one being processed, so the order making must leave this row to
    // reach its counter and then return to it.
    bedrijf.setSession(&v().Sessie);
    bedrijf.setDatabaseName(v().BedrijvenMap);
    bedrijf.setTableName("bdrksn.DB");
    bedrijf.open();
    ASSERT_TRUE(bedrijf.locate("Nummer", 2));
    v().BedrijfsTabel = &bedrijf;
    // Has to run before the orders: receipt 2 has no customer, and for Tec only the booking marks
    // it processed.
    OpenBonnenBoeken(v(), BonMerk::Tec);
    KassaOrdersMaken(v(), BonMerk::Tec);
    EXPECT_EQ(b->inhoud("KasOrdHf.db"),
              QStringList({"8|1|1|31|12-12-2025", "9|3|1|33|12-12-2025", "10|4|1|34|12-12-2025"}));
    EXPECT_EQ(b->inhoud("KasOrdRg.db"),
              QStringList({"8|1|1|1|1|0|1|1", "9|1|3|1|3|0|1|3", "10|1|4|1|4|0|1|4"}))
        << "each order takes its own receipt's line";
    EXPECT_EQ(b->laatsteOrder(), 10);
    EXPECT_TRUE(bedrijf.active());
    EXPECT_EQ(bedrijf.fieldByName("Nummer").asInteger(), 2) << "back on the row it was on";
    for (int bonnr : {1, 2, 3, 4})
        EXPECT_EQ(staat(bonnr), "Verwerkt");

    // Closed before, closed after.
    bedrijf.close();
    // A receipt without lines is enough here, as its order still raises the counter from 10 to 11.
    zetBon(v(), {5, 35, "", {}});
    KassaOrdersMaken(v(), BonMerk::DigiNieuw);
    EXPECT_FALSE(bedrijf.active());
    EXPECT_EQ(b->laatsteOrder(), 11);

    // A company that is not in the list makes no order and says so.
    zetBon(v(), {6, 36, "", {}});
    v().BedrijfNummer = 3;
    try {
        KassaOrdersMaken(v(), BonMerk::DigiNieuw);
        FAIL();
    } catch (const KassaRegelFout& e) {
        EXPECT_EQ(e.wat(), "bedrijf 3 staat niet in de bedrijvenlijst; er zijn geen orders gemaakt");
    }
    EXPECT_FALSE(bedrijf.active());
}

// A reader for the tests: per line "bonnr;klant;plu;omzet" (one line per receipt line, numbered
// in the order given), stored as a booking reader stores; then booked and made into orders.
// "fout" ends the file with an error after all of that.
void testBonLezer(KassaVerwerking& v, KassaBestandLezer& lezer) {
    // Opened on each run, because the order making at the end closes the receipt tables.
    v.KasBnHfdTable.open();
    v.KasBnRglTable.open();
    QString regel;
    bool fout = false;
    // Line numbers are counted per receipt, so the lines of different receipts may be mixed in the
    // file. The set holds the receipts that an earlier delivery already processed.
    QHash<qint64, int> regelNrs;
    QSet<qint64> bewaard;
    while (lezer.VolgendeRegel(regel)) {
        if (regel.trimmed() == "fout") {
            fout = true;
            continue;
        }
        const QStringList d = regel.split(';');
        const qint64 bonnr = LeesGeheel(d[0]);
        const BonSleutel s{kDag, QTime(11, 0), 1, bonnr};
        // The header is stored at the receipt's first line only. A refusal means that it was
        // processed before, and its lines are then skipped so that they stay as they were.
        if (!regelNrs.contains(bonnr) &&
            !BonOpslaan(v, s, {{"KlantNr", LeesGeheel(d[1])}}, "", BonHerlezing::Bewaren))
            bewaard << bonnr;
        if (bewaard.contains(bonnr))
            continue;
        BonRegelOpslaan(v, s, ++regelNrs[bonnr], {LeesGeheel(d[2]), LeesBedrag(d[3]), 0, 1, 1});
    }
    // Booking goes first: it closes the receipts without a customer and leaves the customers'
    // receipts open for the order making.
    OpenBonnenBoeken(v, BonMerk::Tec);
    KassaOrdersMaken(v, BonMerk::Tec);
    // Thrown only now, so that the bookings, the orders and the raised counter already exist and
    // have to be undone.
    if (fout)
        throw KassaRegelFout("'x' is geen geldig getal");
}

TEST_F(Bonnen, AFileDeliveredTwiceIsBookedOnceAndAFailingFileLeavesNoOrderNorCounter) {
    KassaLezerVoor(u"TecBonnen") = testBonLezer;
    // The readers are shared by the whole program, so the test's own is taken out again however
    // the test ends.
    const auto weg = qScopeGuard([] {
        for (KassaLezerKeuze* k : AlleKassaLezers())
            k->Lezer = {};
    });
    v().Merk = "T";
    v().Instellingen.TecRealTimeBuffer = "JA";
    const QString pad = b->box.path("rttrans.txt");
    pel::test::writeAll(pad, "1;0;5;250\r\n1;0;6;100\r\n2;44;5;300\r\n3;45;7;50\r\n");
    VerwerkKassaBestand(v(), pad);
    const auto eenmaal = b->alles();
    // Two customers' receipts, 44 and 45, take the counter from 7 to 9. PLU 5 holds only the 250
    // cents of receipt 1; the 300 of receipt 2 went to its order.
    EXPECT_EQ(b->laatsteOrder(), 9);
    EXPECT_EQ(dag("omz", "Datum;ArtNr", {kDag, 5}, "Omzet"), 2.5);
    EXPECT_EQ(b->inhoud("KasOrdHf.db").size(), 2);

    // The same receipts again (a till whose buffer was not emptied), with one new receipt.
    VerwerkKassaBestand(v(), pad);
    EXPECT_EQ(b->alles(), eenmaal) << "booked and ordered once";
    pel::test::writeAll(pad, "1;0;5;250\r\n1;0;6;100\r\n4;46;8;70\r\n");
    VerwerkKassaBestand(v(), pad);
    EXPECT_EQ(b->laatsteOrder(), 10);
    EXPECT_EQ(b->inhoud("KasOrdHf.db").size(), 3);
    // Booking receipt 1 a second time would have made this 5.
    EXPECT_EQ(dag("omz", "Datum;ArtNr", {kDag, 5}, "Omzet"), 2.5);

    // A file that fails after its orders were made leaves none of them, nor the counter.
    const auto voor = b->alles();
    // Receipt 5 would become order 11 and receipt 6 would add 1 to PLU 5; neither may remain after
    // the error.
    pel::test::writeAll(pad, "5;47;5;250\r\n6;0;5;100\r\nfout\r\n");
    EXPECT_THROW(VerwerkKassaBestand(v(), pad), KassaBestandFout);
    EXPECT_EQ(b->alles(), voor);
    EXPECT_EQ(b->laatsteOrder(), 10);
    EXPECT_FALSE(v().KasBnHfdTable.filtered());
    // The next file numbers on from the counter that was kept.
    pel::test::writeAll(pad, "5;47;5;250\r\n");
    // Receipt 5 is accepted as new and gets number 11, the one the failed file had used.
    VerwerkKassaBestand(v(), pad);
    EXPECT_EQ(b->laatsteOrder(), 11);
}

} // namespace
