// The newer DIGI driver's transaction answers through the processor, with records of our own and
// the rows each case leaves written out: an ordinary receipt with mixed payments, one of the day
// before, a customer's, cancelled and prepacked lines, the flagged receipts of the second pass,
// the one customer's rule on machine 2, SM70 scales, the line numbers, the same answers delivered
// twice, and what a bad value does.
#include "import/digibonnen.h"

#include "bonnentestbedrijf.h"
#include "import/kassamerklezingen.h"
#include "support/files.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

// A transaction record of machine 1: "AA1 AB2 ..." becomes the tagged fields, each ended by the
// unit separator.
QByteArray rec(const QByteArray& velden, const char* prefix = "0010490") {
    // The first three digits of the prefix are the machine, which the cases set against the
    // processor's MachineNr. Most item lines here keep the default prefix of a header, so the
    // expected rows also need the two told apart by their fields.
    QByteArray r = QByteArray(prefix) + '\x1f';
    // A space ends a field, so no value may contain one. Doubled or trailing spaces only give
    // empty pieces, which are dropped.
    for (const QByteArray& veld : velden.split(' '))
        if (!veld.isEmpty())
            r += veld + '\x1f';
    return r + "\r\n";
}

// Thirteen flag positions, all off. The cases below switch single positions on: the second gives
// "Bon verwijderd", the fifth goes with a customer's receipt, the twelfth gives "Training" and the
// thirteenth "Voorverpak".
const QByteArray kGeenVlag = "AF0000000000000";

class DigiBonnen : public ::testing::Test {
protected:
    // Held by pointer so that a case can swap in a fresh company. A reference obtained through v()
    // dangles after nieuw(), so call v() again each time.
    std::unique_ptr<BonnenBedrijf> b = std::make_unique<BonnenBedrijf>();
    KassaVerwerking& v() { return *b->v; }

    void SetUp() override {
        // The table of readers lives outside the fixture. It is reset before and after each test,
        // so a change made by one test cannot reach the next.
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        nieuw();
    }
    void TearDown() override { KassaMerkLezingen() = StandaardKassaMerkLezingen(); }
    // A fresh company for a case, read as a DIGI till on the newer driver with single transactions.
    void nieuw() {
        // The new company is constructed before the old one is destroyed, and settings made on the
        // old one are lost. Anything a case needs beyond the defaults must therefore be set after
        // this call.
        b = std::make_unique<BonnenBedrijf>();
        v().Merk = "D";
        v().Instellingen.DigiNieuweDriver = "JA";
        v().Instellingen.DigiRealTimeBuffer = "JA";
    }
    // Each call overwrites receive.dat in the current company's own directory and runs the whole
    // processor on it. A KassaBestandFout is not caught here, so tests that expect one call
    // VerwerkKassaBestand themselves.
    void lees(const QByteArray& inhoud) {
        const QString pad = b->box.path("receive.dat");
        pel::test::writeAll(pad, inhoud);
        VerwerkKassaBestand(v(), pad);
    }
    QStringList rijen(const char* tabel) { return b->inhoud(tabel); }
};

// Amounts are in cents but ad is in thousandths: af+00000250 becomes 2,5 while ad+00000250 becomes
// 0,25. The header's 7,50 equals its lines (5,00 + 2,50) and its payments (5,00 under DA98, 2,50
// under DF5). DK07 adds 3 stamps worth 0,30.
const QByteArray kGewoneBon =
    rec("AA1 AB2 AC131220250915 AD3 " + kGeenVlag +
        " AH2 AJ+00000750 AL+00000050 BJ+00000010 BK+000002 DA98 DB+000001 DC+00000500 DF5 DG+000001 DH+00000250 "
        "DK07 DL+000003 DM+00000030") +
    rec("AA1 AB2 ab5 ac+00000001 ad+00000250 af+00000500 ag00000 az131220250915") +
    rec("AA1 AB2 ab6 ac+00000002 af+00000250 ag00000 az131220250916");

TEST_F(DigiBonnen, AnOrdinaryReceiptWithMixedPayments) {
    lees(kGewoneBon);
    // Two payment kinds make the receipt "Diversen", where the single kind 99 of the later cases
    // gives "Kontant". The last two values split the payment into 5 and 2,5.
    EXPECT_EQ(rijen("KasBnHfd.db"), QStringList({"13-12-2025|09:15:00|2|1|3|0|7,5|0|0|7,5|Diversen|0,5|3|0,3||Verwerkt|5|2,5"}));
    // The second item was rung up at 09:16, yet both rows carry 09:15, the time of the header.
    EXPECT_EQ(rijen("KasBnRgl.db"), QStringList({"13-12-2025|09:15:00|2|1|1|5|5|0,25|1|1|",
                                                 "13-12-2025|09:15:00|2|1|2|6|2,5|0|2|2|"}));
    // The stamps are stored among the payments as kind 7, with their number (3) and value (0,3),
    // beside kinds 5 and 98.
    EXPECT_EQ(rijen("KasDgAfr.db"), QStringList({"13-12-2025|5|1|2,5", "13-12-2025|7|3|0,3", "13-12-2025|98|1|5"}));
    EXPECT_EQ(rijen("KasDgOmz.db"), QStringList({"13-12-2025|5|1|5|0,25|1|0", "13-12-2025|6|1|2,5|0|2|0"}));
    // The clerk's row adds up the lines: 5 + 2,5 = 7,5 turnover, 0,25 weight and 1 + 2 = 3 pieces,
    // for one customer.
    EXPECT_EQ(rijen("KasDgBed.db"), QStringList({"13-12-2025|3|7,5|0,25|3|1"}));
    EXPECT_EQ(rijen("KasDgUur.db"), QStringList({"13-12-2025|10|7,5|0,25|3|1"})) << "the receipt's hour 9, plus 1";
    // The 2 transactions come from AH2, not from counting lines: the SM70 case below books two
    // lines under AH1 and expects 1.
    EXPECT_EQ(rijen("KasDgDiv.db"), QStringList({"13-12-2025|1|2|0,3|3|0,5|1"}));
    const TWinkelTotalen& w = v().WinkelTotalen;
    // Omzet, the last value, stays 0 although 7,50 was booked: reading receipts does not fill the
    // turnover of the store totals.
    EXPECT_EQ((std::vector<double>{w.Klanten, w.Transacties, w.ZegelBedrag, w.ZegelAantal, w.KortingBedrag,
                                   w.KortingAantal, w.Omzet}),
              (std::vector<double>{1, 2, 0.3, 3, 0.5, 1, 0}));
    EXPECT_TRUE(rijen("KasOrdHf.db").isEmpty());
    EXPECT_EQ(b->laatsteOrder(), 7) << "written back unchanged";

    // The same answers again (a buffer that was not emptied): booked once.
    const auto eenmaal = b->alles();
    lees(kGewoneBon);
    EXPECT_EQ(b->alles(), eenmaal);
    // The first reading left 1 here, so 0 shows that the totals start afresh with each file and
    // that a receipt already stored adds nothing.
    EXPECT_EQ(v().WinkelTotalen.Klanten, 0) << "nor counted again in the store totals";
}

TEST_F(DigiBonnen, ReceiptsOfEveryKind) {
    // A receipt of clerk 4 for 3,00, paid in one kind. The flags are left out so that each case
    // can add its own AF field.
    const QByteArray kop = "AB1 AD4 AH1 AJ+00000300 DA99 DB+000001 DC+00000300";
    struct Geval {
        const char* wat;
        // In ag, a 1 in the third position (ag001) cancels the line: it is stored as "Correctie"
        // but adds no turnover. A 1 in the fifth (ag00001) marks it prepacked: it is left out
        // altogether, unless the receipt itself is stored as "Voorverpak".
        QByteArray regels;
        // The separator keeps a row that landed in the wrong table from passing. A lone "-" means
        // that neither a header nor a line was stored.
        QStringList kassabonnen; // header rows, then "-", then line rows
        // Two separators and nothing else mean that no day table was touched, as expected for
        // customers' and flagged receipts.
        QStringList dag;         // KasDgOmz, then "-", KasDgDiv, then "-", KasDgAfr
        // This can differ from the customers in KasDgDiv: the receipt of the day before counts
        // there but is 0 here, while the one with all lines cancelled has no row there but is 1
        // here.
        double klanten;          // of the store totals
        // The order header comes first, then its lines. A cancelled line does not reach the order:
        // receipt 3 has two stored lines but one order line.
        QStringList orders = {};
        // An empty value leaves both settings as nieuw() made them.
        QString instelling = {}; // "KELMARIS", "SM70"
        int machine = 1;
    } gevallen[] = {
        {"a receipt of the day before",
         rec("AA2 AC121220252359 " + kop + " " + kGeenVlag) + rec("AA2 ab7 ac+00000001 af+00000300 az121220252359"),
         {"12-12-2025|23:59:00|1|2|4|0|3|0|0|3|Kontant|0|0|0||Verwerkt|3|0", "-",
          "12-12-2025|23:59:00|1|2|1|7|3|0|1|1|"},
         {"12-12-2025|7|1|3|0|1|0", "-", "12-12-2025|1|1|0|0|0|0", "-", "12-12-2025|99|1|3"},
         0},
        {"a customer's receipt",
         rec("AA3 AB1 AC131220251000 AD4 AE77 AF0000100000000 AJ+00000300") +
             rec("AA3 ab7 ac+00000001 af+00000300 az131220251000") + rec("AA3 ab8 ac+00000001 af+00000100 ag001 az131220251000"),
         {"13-12-2025|10:00:00|1|3|0|77|3|0|0|0|Kontant|0|0|0||Verwerkt|0|0", "-",
          "13-12-2025|10:00:00|1|3|1|7|3|0|1|1|", "13-12-2025|10:00:00|1|3|2|8|1|0|1|1|Correctie"},
         {"-", "-"},
         0,
         {"8|3|1|77|13-12-2025", "8|1|3|1|7|0|1|3"}},
        {"customer number 0 is no customer",
         rec("AA3 AB1 AC131220251000 AD4 AE0 AF0000100000000") + rec("AA3 ab7 ac+00000001 af+00000300 az131220251000"),
         {"13-12-2025|10:00:00|1|3|0|0|0|0|0|0|Kontant|0|0|0||Verwerkt|0|0", "-",
          "13-12-2025|10:00:00|1|3|1|7|3|0|1|1|"},
         {"-", "-"},
         0},
        {"all lines cancelled: payments and store totals only",
         rec("AA4 AC131220251100 " + kop + " " + kGeenVlag) + rec("AA4 ab7 ac+00000001 af+00000300 ag001 az131220251100"),
         {"13-12-2025|11:00:00|1|4|4|0|3|0|0|3|Kontant|0|0|0||Verwerkt|3|0", "-",
          "13-12-2025|11:00:00|1|4|1|7|3|0|1|1|Correctie"},
         {"-", "-", "13-12-2025|99|1|3"},
         1},
        {"a prepacked line is neither booked nor stored",
         rec("AA5 AC131220251200 " + kop + " " + kGeenVlag) + rec("AA5 ab7 ac+00000001 af+00000300 ag00001 az131220251200") +
             rec("AA5 ab9 ac+00000001 af+00000100 az131220251200"),
         {"13-12-2025|12:00:00|1|5|4|0|3|0|0|3|Kontant|0|0|0||Verwerkt|3|0", "-",
          "13-12-2025|12:00:00|1|5|1|9|1|0|1|1|"},
         {"13-12-2025|9|1|1|0|1|0", "-", "13-12-2025|1|1|0|0|0|0", "-", "13-12-2025|99|1|3"},
         1},
        {"training with a cancelled line, stored by the second pass",
         rec("AA6 AC131220251300 " + kop + " AF0000000000010 BJ+00000020 DF07 DG+000004 DH+00000040") +
             rec("AA6 ab7 ac+00000001 af+00000300 az131220251300") + rec("AA6 ab8 ac+00000001 af+00000100 ag001 az131220251300"),
         {"13-12-2025|13:00:00|1|6|4|0|3|0|0|0|Kontant|0|4|0,4|Training|Verwerkt|0|0", "-",
          "13-12-2025|13:00:00|1|6|1|7|3|0|1|1|Training", "13-12-2025|13:00:00|1|6|2|8|1|0|1|1|Correctie"},
         {"-", "-"},
         0},
        {"prepacked receipt with a customer: its status, no order",
         rec("AA7 AB1 AC131220251400 AD4 AE55 AF0000100000001") + rec("AA7 ab7 ac+00000001 af+00000300 ag00001 az131220251400"),
         {"13-12-2025|14:00:00|1|7|4|55|0|0|0|0|Kontant|0|0|0|Voorverpak|Verwerkt|0|0", "-",
          "13-12-2025|14:00:00|1|7|1|7|3|0|1|1|Voorverpak"},
         {"-", "-"},
         0},
        {"several flags: the last in the table wins",
         rec("AA8 AC131220251500 " + kop + " AF1000010000100") + rec("AA8 ab7 ac+00000001 af+00000300 az131220251500"),
         {"13-12-2025|15:00:00|1|8|4|0|3|0|0|0|Kontant|0|0|0|Data incompleet|Verwerkt|0|0", "-",
          "13-12-2025|15:00:00|1|8|1|7|3|0|1|1|Data incompleet"},
         {"-", "-"},
         0},
        {"cancelled on the till", rec("AA9 AC131220251500 " + kop + " AF0100000000000") + rec("AA9 ab7 af+00000300 az131220251500"),
         {"13-12-2025|15:00:00|1|9|4|0|3|0|0|0|Kontant|0|0|0|Bon verwijderd|Verwerkt|0|0", "-",
          "13-12-2025|15:00:00|1|9|1|7|3|0|0|0|Bon verwijderd"},
         {"-", "-"},
         0},
        {"KELMARIS, machine 2: an ordinary receipt leaves no trace",
         rec("AA10 AC131220251600 " + kop + " " + kGeenVlag, "0020490") +
             rec("AA10 ab7 ac+00000001 af+00000300 az131220251600", "0020491"),
         {"-"},
         {"-", "-"},
         0,
         {},
         "KELMARIS",
         2},
        {"KELMARIS, machine 2: a customer's receipt is stored",
         rec("AA11 AB1 AC131220251600 AD4 AE66 AF0000100000000", "0020490") +
             rec("AA11 ab7 ac+00000001 af+00000300 az131220251600", "0020491"),
         {"13-12-2025|16:00:00|1|11|0|66|0|0|0|0|Kontant|0|0|0||Verwerkt|0|0", "-",
          "13-12-2025|16:00:00|1|11|1|7|3|0|1|1|"},
         {"-", "-"},
         0,
         {"8|11|1|66|13-12-2025", "8|1|11|1|7|0|1|3"},
         "KELMARIS",
         2},
        {"SM70: a clerk starts the receipt; line numbers from as and the counter",
         rec("AA12 AC131220251700 " + kop + " " + kGeenVlag + " az131220251700") +
             rec("AA12 ab7 ac+00000001 af+00000300 as5 az131220251700") +
             rec("AA12 ab8 ac+00000001 af+00000100 ag00001 az131220251700") +
             rec("AA12 ab9 ac+00000001 af+00000100 az131220251700"),
         {"13-12-2025|17:00:00|1|12|4|0|3|0|0|3|Kontant|0|0|0||Verwerkt|3|0", "-",
          "13-12-2025|17:00:00|1|12|1|9|1|0|1|1|", "13-12-2025|17:00:00|1|12|5|7|3|0|1|1|"},
         {"13-12-2025|7|1|3|0|1|0", "13-12-2025|9|1|1|0|1|0", "-", "13-12-2025|1|1|0|0|0|0", "-",
          "13-12-2025|99|1|3"},
         1,
         {},
         "SM70"},
        {"item lines before the first receipt start, and of another machine, are passed over",
         rec("AA13 ab7 ac+00000001 af+00000300 az131220251800") + rec("AA13 AC131220251800 " + kop + " " + kGeenVlag, "0020490"),
         {"-"},
         {"-", "-"},
         0},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.wat);
        // Receipts, settings and the order counter would otherwise carry over: the second case
        // with an order would get number 9 instead of 8.
        nieuw();
        v().MachineNr = QString::number(g.machine);
        // The two cases differ in the customer: on machine 2 the ordinary receipt disappears,
        // while the one with a customer is stored and becomes an order.
        if (g.instelling == "KELMARIS")
            v().Instellingen.DigiKelmaris = "JA";
        if (g.instelling == "SM70")
            v().Instellingen.DigiSm70 = "JA";
        lees(g.regels);
        EXPECT_EQ(rijen("KasBnHfd.db") + QStringList{"-"} + rijen("KasBnRgl.db"), g.kassabonnen);
        EXPECT_EQ(rijen("KasDgOmz.db") + QStringList{"-"} + rijen("KasDgDiv.db") + QStringList{"-"} +
                      rijen("KasDgAfr.db"),
                  g.dag);
        EXPECT_EQ(v().WinkelTotalen.Klanten, g.klanten);
        EXPECT_EQ(rijen("KasOrdHf.db") + rijen("KasOrdRg.db"), g.orders);
        // The company starts with 7 as its last order number, so one order makes it 8 and a case
        // without orders must leave it alone.
        EXPECT_EQ(b->laatsteOrder(), g.orders.isEmpty() ? 7 : 8);
    }
}

TEST_F(DigiBonnen, ABadValueLeavesNothingOfTheFile) {
    lees(kGewoneBon);
    // Taken after the ordinary receipt was booked, so the comparison also shows that a failing
    // file leaves earlier bookings as they were.
    const auto voor = b->alles();
    const QByteArray goedeKop = rec("AA2 AB1 AC131220251000 AD4 " + kGeenVlag);
    struct Geval {
        QByteArray regels;
        int regel;
        // The sign is not part of the quoted value. An empty number such as "ac+" is an error,
        // whereas a line without any ac field is accepted and stored with 0, as in the case
        // cancelled on the till.
        QString fout;
    } gevallen[] = {
        {goedeKop + rec("AA2 AB1 ab5 ac+0000000x af+00000100 az131220251000"), 7, "'0000000x' is geen geldig getal"},
        {goedeKop + rec("AA2 AB1 ab5 ac+ af+00000100 az131220251000"), 7, "'' is geen geldig getal"},
        {rec("AA2 AB1 AC311320251000 AD4 " + kGeenVlag), 6,
         "'311320251000' is geen geldige datum en tijd (ddmmjjjjuumm)"},
        {rec("AA2 AB1 AC1312202510 AD4 " + kGeenVlag), 6, "'1312202510' is geen geldige datum en tijd (ddmmjjjjuumm)"},
        {goedeKop + rec("AAx AB1 ab5 af+00000100 az131220251000"), 7, "'x' is geen geldig geheel getal"},
    };
    for (const Geval& g : gevallen) {
        const QString pad = b->box.path("receive.dat");
        // A new customer's receipt with an order before the bad line.
        pel::test::writeAll(pad, rec("AA9 AB1 AC131220251000 AD4 AE77 AF0000100000000") +
                                     rec("AA9 ab7 ac+00000001 af+00000300 az131220251000") + kGewoneBon + g.regels);
        try {
            VerwerkKassaBestand(v(), pad);
            // Reached only when nothing was thrown. FAIL returns from the test, so the remaining
            // cases are then not run.
            FAIL();
        } catch (const KassaBestandFout& e) {
            EXPECT_EQ(e.melding(), QString("Het bestand %1 kan niet worden ingelezen: regel %2: %3\n"
                                           "Er is niets van dit bestand geboekt.")
                                       .arg(pad)
                                       .arg(g.regel)
                                       .arg(g.fout));
        }
        // Receipt 9 and its order were valid and came before the bad line, so they show that the
        // whole file is undone. The company is not renewed between cases, so anything left behind
        // would fail the later ones too.
        EXPECT_EQ(b->alles(), voor);
    }
}

} // namespace
