// The result-file processor on a company folder of its own: the line layouts and number rules,
// the dispatch by make and mode, the replace, shop-total and accumulation rules, and a hand-over
// booked whole or not at all (an error on a later line, a process killed in the middle). The second
// process is this test binary again, started with a filter that runs only BoekingKind.Boek.
#include "import/kassabestand.h"

#include "core/tabeldefinities.h"
#include "import/kassamerklezingen.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"
#include "boekingsbedrijf.h"
#include "support/enginesandbox.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

using pel::test::EngineSandbox;

namespace {

using pel::test::inhoud;
using pel::test::maakBedrijf;

// A reader for the tests: per line "tabel;sleutel;waarde", booked into that table by the replace
// rule ("bdrksn" raises LaatsteOrderNummer of company 1); "fout" throws on that line.
void testLezer(KassaVerwerking& v, KassaBestandLezer& lezer) {
    // The fields after the first are taken by index without a check, so each line but "fout" must
    // carry them: "omz;1;100" books 1.00 for article 1. A reader that throws halfway has already
    // written its earlier lines; taking those back is left to VerwerkKassaBestand, and that is
    // what the failure tests below lean on.
    QString regel;
    while (lezer.VolgendeRegel(regel)) {
        const QStringList d = regel.split(';');
        const QString soort = d.value(0).trimmed();
        if (soort == "omz")
            VervangTotaalRij(v.KasDgOmzTable, v.LeesDatum, "ArtNr", LeesGeheel(d[1]),
                             {{"Omzet", LeesBedrag(d[2])}}, NulToets::Geen);
        else if (soort == "bed")
            VervangTotaalRij(v.KasDgBedTable, v.LeesDatum, "BedNr", LeesGeheel(d[1]), {{"Omzet", LeesBedrag(d[2])}},
                             NulToets::Geen);
        else if (soort == "uur")
            VervangTotaalRij(v.KasDgUurTable, v.LeesDatum, "Uur", UurSleutel(int(LeesGeheel(d[1]))),
                             {{"Omzet", LeesBedrag(d[2])}}, NulToets::Geen);
        else if (soort == "afr")
            VervangTotaalRij(v.KasDgAfrTable, v.LeesDatum, "AfrekenWijze", LeesGeheel(d[1]),
                             {{"Bedrag", LeesBedrag(d[2])}}, NulToets::Geen);
        else if (soort == "div") {
            // The customers add up over the file and the running total is written after each such
            // line. With false only the customers and transactions go into the row.
            v.WinkelTotalen.Klanten += LeesAantal(d[1]);
            SchrijfWinkelTotalen(v, false);
        } else if (soort == "bon" || soort == "regel" || soort == "ordhf" || soort == "ordrg") {
            // A reference, not a copy: the row must go through the processor's own table. SetUp
            // opens only the five day tables, so these four are opened here.
            pel::db::Table& t = soort == "bon"     ? v.KasBnHfdTable
                                : soort == "regel" ? v.KasBnRglTable
                                : soort == "ordhf" ? v.KasOrdHfTable
                                                   : v.KasOrdRgTable;
            t.open();
            t.append();
            // Date, time, scale and line number are fixed, so the number in the line is all that
            // tells one row from another.
            if (soort == "bon" || soort == "regel") {
                t.fieldByName("Datum").setAsDate(v.LeesDatum);
                t.fieldByName("Tijd").setAsString("10:00:00");
                t.fieldByName("SchaalNr").setAsInteger(1);
                // The receipt number is spelled "Bonnr" in the header table and "BonNr" in the
                // line table.
                t.fieldByName(soort == "bon" ? "Bonnr" : "BonNr").setAsInteger(int(LeesGeheel(d[1])));
                if (soort == "regel")
                    t.fieldByName("RegelNr").setAsInteger(1);
            } else {
                t.fieldByName("OrderNummer").setAsInteger(int(LeesGeheel(d[1])));
                if (soort == "ordrg")
                    t.fieldByName("RegelNummer").setAsInteger(1);
            }
            t.post();
        } else if (soort == "bdrksn") {
            // The company list lies in the folder above the company's own, so it is opened through
            // a table of its own, on the processor's session. The edit relies on the row with
            // Nummer 1 that SetUp appends; the result of locate is not looked at.
            pel::db::Table t;
            t.setSession(&v.Sessie);
            t.setTableName(v.BedrijvenMap + "/bdrksn.DB");
            t.open();
            t.locate("Nummer", 1);
            t.edit();
            t.fieldByName("LaatsteOrderNummer").setAsInteger(int(LeesGeheel(d[1])));
            t.post();
        } else if (soort == "fout") {
            // Carries only the reason. VerwerkKassaBestand catches it and throws a
            // KassaBestandFout that adds the file, the line number and the statement that nothing
            // was booked.
            throw KassaRegelFout("'x' is geen geldig getal");
        }
    }
}

// Gives each test an empty company "1" in a sandbox, a processor on it with the reading date 13
// December 2025, and a reader list without readers. A test installs the reader it needs through
// KassaLezerVoor, sets Merk so that this reader is chosen, and then runs VerwerkKassaBestand.
class Verwerking : public ::testing::Test {
protected:
    // Declared before the processor, so destroyed after it: the processor works on the session
    // that the sandbox owns.
    EngineSandbox box;
    std::unique_ptr<KassaVerwerking> v;

    void SetUp() override {
        // The number readers follow the locale: with the Dutch one "1,5" is a number and "1.5" is
        // not.
        pel::text::installDutchLocale();
        maakBedrijf(box.folder());
        auto lijst = box.table("bdrksn.DB");
        lijst->open();
        lijst->append();
        lijst->fieldByName("Nummer").setAsInteger(1);
        lijst->fieldByName("Naam").setAsString("Bedrijf");
        // Starts at 7 so that the line "bdrksn;8" makes a change that a comparison of contents can
        // see.
        lijst->fieldByName("LaatsteOrderNummer").setAsInteger(7);
        lijst->post();
        v = std::make_unique<KassaVerwerking>(*box.session, box.path("1"), box.folder());
        v->LeesDatum = QDate(2025, 12, 13);
        // The tests that call VervangTotaalRij, SchrijfWinkelTotalen or BoekBonRegel directly
        // count on these tables being open already.
        for (pel::db::Table* t : {&v->KasDgOmzTable, &v->KasDgDivTable, &v->KasDgBedTable, &v->KasDgUurTable,
                                  &v->KasDgAfrTable})
            t->open();
        geenLezers();
    }
    void TearDown() override { geenLezers(); }
    // The list of readers is shared by the whole process, so a reader left behind would run in a
    // later test. Only the function is emptied; the entry with its name stays and can still be
    // chosen. Called both before and after each test.
    static void geenLezers() {
        for (KassaLezerKeuze* k : AlleKassaLezers())
            k->Lezer = {};
    }

    // Writes to the same result.txt every time, so a file must be processed before the next call
    // replaces it.
    QString bestand(const QByteArray& tekst) const {
        const QString pad = box.path("result.txt");
        pel::test::writeAll(pad, tekst);
        return pad;
    }
    // The contents of every table a hand-over can touch, in the order of BoekingsBestanden. That
    // fixed order lets two snapshots be compared index by index.
    QList<QStringList> alles() const {
        QList<QStringList> tabellen;
        for (const QString& pad : v->BoekingsBestanden())
            tabellen << inhoud(*box.session, pad);
        return tabellen;
    }
};

TEST(KassaRegels, LayoutsAndNumbers) {
    pel::text::installDutchLocale();
    // Positions count from 1: start 2 and length 3 of "abcdef" give "bcd".
    EXPECT_EQ(VastVeld("abcdef", 2, 3), "bcd");
    EXPECT_EQ(VastVeld("abcdef", 5, 4), "ef") << "a field past the end is cut";
    EXPECT_EQ(VastVeld("abc", 7, 2), "");
    EXPECT_EQ(ScheidingsVelden("1,22,,4", ','), QStringList({"1", "22", ""})) << "the last needs a separator";
    EXPECT_EQ(ScheidingsVelden("a b ", ' '), QStringList({"a", "b"}));
    EXPECT_TRUE(ScheidingsVelden("zonder", ',').isEmpty());

    // Character 31 is the ASCII unit separator, which closes every DIGI field.
    const QChar us(31);
    QHash<QString, QString> velden;
    // The line opens with the machine in three digits and the code in four, "001" and "0404". Each
    // field after that is a two-letter name followed directly by its value. AG3 is last and has no
    // separator behind it, so it reads as "0", just like AH, which is absent.
    const QString regel = QString("0010404") + us + "AB12" + us + "AF000350" + us + "AG3";
    EXPECT_FALSE(DigiVelden(regel, 2, "0404", velden)) << "another machine";
    EXPECT_FALSE(DigiVelden(regel, 1, "0407", velden)) << "another code";
    ASSERT_TRUE(DigiVelden(regel, 1, "0404", velden));
    EXPECT_EQ(DigiWaarde(velden, "AB"), "12");
    EXPECT_EQ(DigiWaarde(velden, "AF"), "000350");
    EXPECT_EQ(DigiWaarde(velden, "AG"), "0") << "a field without a closing separator does not count";
    EXPECT_EQ(DigiWaarde(velden, "AH"), "0");

    struct Geval {
        QString waarde;
        int cijfers;
        double verwacht;
    } tekens[] = {{"+000012", 6, 12}, {"-000012", 6, -12}, {" 000012", 6, -12},
                  {"+000123459", 8, 12345}, {"0", 6, 0}};
    // The first character is the sign and only the given number of digits after it counts:
    // "+000123459" with 8 reads 00012345, so 12345, and drops the 9. A space in the place of the
    // sign gives a negative value, as a minus does. A bare "0" gives 0.
    for (const auto& g : tekens)
        EXPECT_EQ(DigiTekenWaarde(g.waarde, g.cijfers), g.verwacht) << g.waarde.toStdString();
    EXPECT_EQ(DigiTekenWaarde("+00012345", 8) / 100, 123.45);

    // Amounts come in cents and weights in thousandths, without a decimal sign: "001234" is 12.34
    // and "5000" is 5.0. Counts are taken as they stand.
    EXPECT_DOUBLE_EQ(LeesBedrag("001234"), 12.34);
    EXPECT_DOUBLE_EQ(LeesBedrag("-250"), -2.5);
    EXPECT_DOUBLE_EQ(LeesGewicht("5000"), 5.0);
    EXPECT_DOUBLE_EQ(LeesGewicht("  1250 "), 1.25);
    EXPECT_DOUBLE_EQ(LeesAantal("0003"), 3);
    EXPECT_DOUBLE_EQ(LeesGetal("1,5"), 1.5) << "the locale's decimal separator";
    for (const char* geen : {"", "    ", "1.5", "12a", "x"})
        EXPECT_THROW(LeesGetal(geen), KassaRegelFout) << geen;
    EXPECT_THROW(LeesGeheel("1,5"), KassaRegelFout);
    // The hour tables are keyed by the hour in which a sale ends, one more than the clock hour: a
    // sale in hour 23 is stored under 24.
    EXPECT_EQ(UurSleutel(6), 7);
    EXPECT_EQ(UurSleutel(23), 24);
}

// The day tables hold their figures exactly to 15 digits: a number of more is refused as one that
// cannot be read; leading zeros and zeros after the last decimal do not count.
TEST(KassaRegels, ANumberOfMoreDigitsThanTheDayTablesHoldIsRefused) {
    pel::text::installDutchLocale();
    // The edge from the accepted side: fifteen digits with or without a decimal comma, and a value
    // with fifteen decimals. The zeros in front of 1250 and behind 1,5 take the text far past
    // fifteen characters without being counted.
    const std::pair<const char*, double> goed[] = {{"999999999999999", 999999999999999.0},
                                                   {"0000000000000000001250", 1250},
                                                   {"-99999999999999,9", -99999999999999.9},
                                                   {"1,500000000000000000", 1.5},
                                                   {"0,000000000000001", 1e-15}};
    for (const auto& [tekst, waarde] : goed)
        EXPECT_EQ(LeesGetal(tekst), waarde) << tekst;
    EXPECT_EQ(LeesGeheel("000000000000000000000000042"), 42);
    // The edge from the other side. Zeros at the end of a whole number do count, so
    // -1000000000000000 has sixteen digits, and so do zeros directly after the comma:
    // 0,0000000000000001 is refused although only one digit differs from zero. Two of the values
    // do not fit a 64-bit integer either, so they must be refused by their digits and not wrap
    // round.
    for (const char* teveel : {"9999999999999999", "99999999999999999999", "200000000000000000000",
                               "-1000000000000000", "1,0000000000000001", "0,0000000000000001"}) {
        for (const bool geheel : {false, true}) {
            // LeesGeheel refuses a decimal comma anyway, so these values say nothing about its
            // digit limit.
            if (geheel && QByteArray(teveel).contains(','))
                continue;
            try {
                // The cast gives both branches one type. The value itself is dropped; only the
                // exception matters.
                geheel ? double(LeesGeheel(teveel)) : LeesGetal(teveel);
                ADD_FAILURE() << teveel;
            } catch (const KassaRegelFout& e) {
                // The message quotes the text as it stood in the file, sign included.
                EXPECT_EQ(e.wat(), QStringLiteral("'%1' heeft meer cijfers dan een getal in de dagtabellen exact "
                                                  "kan bevatten (ten hoogste 15)")
                                       .arg(QLatin1String(teveel)));
            }
        }
    }
}

TEST_F(Verwerking, DispatchByMakeAndMode) {
    struct Geval {
        const char* merk;
        bool winkeltotaal;
        const char* instelling; // "sectie=waarde" or ""
        const char* verwacht;   // the reader's name; "": none
    } gevallen[] = {
        {"D", false, "", ""},
        {"D", true, "digi=JA", "DigiNieuw"},
        {" d ", false, "digi=JA", "DigiNieuw"},
        {"B", true, "", "Mx100Winkeltotaal"},
        {"B", false, "", "Mx100Totalen"},
        {"B", false, "berkel=JA", "Mx100Bonnen"},
        {"B", false, "berkel=ja", "Mx100Totalen"},
        {"Z", true, "", "BizerbaWinkeltotaal"},
        {"Z", false, "", "BizerbaTotalen"},
        {"W", false, "", "Weda"},
        {"w", true, "", "Weda"},
        {"T", true, "tec=JA", "TecWinkeltotaal"},
        {"T", false, "", "TecTotalen"},
        {"T", false, "tec=JA", "TecBonnen"},
        {"M", true, "", "MettlerWinkeltotaal"},
        {"M", false, "", "MettlerTransacties"},
        {"N", true, "maxima=JA", "MaximaWinkeltotaal"},
        {"N", false, "", "MaximaTotalen"},
        {"N", false, "maxima=JA", ""},
        {"C", true, "", "CasWinkeltotaal"},
        {"C", false, "", "CasBonnen"},
        {"I", false, "", ""},
        {"X", true, "", ""},
        {"", false, "", ""},
    };
    // Each case is checked twice: first the choice by KiesKassaLezer alone, then which readers
    // really run in VerwerkKassaBestand. Case and spaces around the make do not matter, but a
    // setting must be exactly "JA": "berkel=ja" still gives Mx100Totalen.
    for (const auto& g : gevallen) {
        SCOPED_TRACE(std::string(g.merk) + " " + g.instelling);
        // Cleared for every case, since a setting left from the one before would change the
        // choice.
        v->Instellingen = KassaInstellingen{};
        const QString inst = QString::fromLatin1(g.instelling);
        const QString waarde = inst.section('=', 1);
        if (inst.startsWith("digi"))
            v->Instellingen.DigiNieuweDriver = waarde;
        if (inst.startsWith("berkel"))
            v->Instellingen.BerkelRealTimeBuffer = waarde;
        if (inst.startsWith("tec"))
            v->Instellingen.TecRealTimeBuffer = waarde;
        if (inst.startsWith("maxima"))
            v->Instellingen.MaximaRealTimeBuffer = waarde;
        v->WinkeltotaalModus = g.winkeltotaal;
        const KassaLezerKeuze* gekozen = KiesKassaLezer(*v, g.merk);
        // No reader comes back as a null pointer. A null QString equals an empty one in Qt, so ""
        // in the table stands for that.
        EXPECT_EQ(gekozen ? gekozen->Naam : QString(), QString(g.verwacht));

        // The processor runs that reader (and only that one), or the older DIGI reader before it.
        QStringList gelezen;
        // Every reader is replaced by one that reads the file to its end and notes its name. The
        // name is copied into the lambda because k moves on; the list is held by reference, so
        // these readers may not run after this round. The next round replaces them and TearDown
        // removes the last ones.
        for (KassaLezerKeuze* k : AlleKassaLezers())
            k->Lezer = [&gelezen, naam = k->Naam](KassaVerwerking&, KassaBestandLezer& l) {
                QString r;
                while (l.VolgendeRegel(r)) {
                }
                gelezen << naam;
            };
        v->Merk = g.merk;
        VerwerkKassaBestand(*v, bestand("regel\r\n"));
        QStringList verwacht;
        // For make D the older reader runs whenever the new driver is not set to "JA", even though
        // KiesKassaLezer chooses none. So "D" without a setting expects just DigiOud, and with
        // "digi=JA" just DigiNieuw.
        if (QString(g.merk).trimmed().toUpper() == "D" && v->Instellingen.DigiNieuweDriver != "JA")
            verwacht << "DigiOud";
        if (*g.verwacht)
            verwacht << g.verwacht;
        EXPECT_EQ(gelezen, verwacht);
    }
}

TEST_F(Verwerking, AReaderNotThereStoresNothingAndTheMachineNumberIsSet) {
    // T leads to TecTotalen, whose function SetUp has emptied: a reader that is chosen but cannot
    // run.
    v->Merk = "T";
    v->WinkelTotalen.Omzet = 5;
    const auto voor = alles();
    struct Geval {
        const char* machineNr;
        int verwacht;
    } gevallen[] = {{"", 1}, {"0", 1}, {" 5", 5}, {"12", 12}};
    // An empty number and 0 both become machine 1; spaces around a number are ignored.
    for (const auto& g : gevallen) {
        v->MachineNr = g.machineNr;
        VerwerkKassaBestand(*v, bestand("omz;1;100\r\n"));
        EXPECT_EQ(v->MachineNummer, g.verwacht) << g.machineNr;
    }
    EXPECT_EQ(alles(), voor);
    EXPECT_EQ(v->WinkelTotalen.Omzet, 0) << "the totals start at 0 with every file";
    // A file that is not there is an error that names it.
    try {
        // The make still has no reader here, so a file that is missing is reported whether or not
        // anything could read it.
        VerwerkKassaBestand(*v, box.path("weg.txt"));
        FAIL();
    } catch (const KassaBestandFout& e) {
        EXPECT_TRUE(e.melding().contains(box.path("weg.txt"))) << e.melding().toStdString();
        EXPECT_TRUE(e.melding().endsWith("Er is niets van dit bestand geboekt.")) << e.melding().toStdString();
    }
}

TEST_F(Verwerking, TheReplaceRuleAndItsZeroTests) {
    pel::db::Table& t = v->KasDgOmzTable;
    const QDate d = v->LeesDatum;
    // Gives -1 for a row that is not there, which keeps it apart from a row of 0. The table is
    // left on the row it found, and the check of ArtGrpNr below reads from there.
    auto omzet = [&](int plu) { return t.locate("Datum;ArtNr", QVariantList{d, plu}) ? t.fieldByName("Omzet").asFloat() : -1; };
    VervangTotaalRij(t, d, "ArtNr", 5, {{"Omzet", 12.5}, {"Stuks", 2}}, NulToets::Geen);
    EXPECT_EQ(omzet(5), 12.5);
    EXPECT_EQ(t.fieldByName("ArtGrpNr").asInteger(), 1);
    VervangTotaalRij(t, d, "ArtNr", 5, {{"Omzet", 3}, {"Stuks", 1}}, NulToets::Geen);
    EXPECT_EQ(omzet(5), 3) << "a later reading replaces, it does not add";
    struct Geval {
        NulToets toets;
        bool bestaandGewist; // an existing row set to zeros
        bool nieuwGemaakt;   // a new row of zeros
    } gevallen[] = {{NulToets::Geen, true, true}, {NulToets::BijWijzigen, false, true},
                    {NulToets::BijToevoegen, true, false}, {NulToets::Beide, false, false}};
    int plu = 100;
    // Each case uses two article numbers: plu gets a row of 4 that is then offered zeros, and plu
    // + 1 has no row yet. With BijWijzigen the 4 stays but the new row of 0 is made; with
    // BijToevoegen the 4 becomes 0 and no new row appears. The step of 2 keeps the cases off each
    // other's rows.
    for (const auto& g : gevallen) {
        SCOPED_TRACE(int(g.toets));
        VervangTotaalRij(t, d, "ArtNr", plu, {{"Omzet", 4}}, NulToets::Geen);
        VervangTotaalRij(t, d, "ArtNr", plu, {{"Omzet", 0}, {"Stuks", 0}}, g.toets);
        EXPECT_EQ(omzet(plu), g.bestaandGewist ? 0 : 4);
        VervangTotaalRij(t, d, "ArtNr", plu + 1, {{"Omzet", 0}}, g.toets);
        EXPECT_EQ(omzet(plu + 1), g.nieuwGemaakt ? 0 : -1);
        plu += 2;
    }
}

TEST_F(Verwerking, ShopTotalsAndTheAccumulationRule) {
    pel::db::Table& div = v->KasDgDivTable;
    v->WinkelTotalen.Klanten = 0;
    SchrijfWinkelTotalen(*v, true);
    EXPECT_TRUE(div.isEmpty()) << "nothing without customers or transactions";
    // The fields not named here become 0. There are customers now, so only the store-total mode
    // can hold the row back.
    v->WinkelTotalen = {.Klanten = 3, .Transacties = 4, .ZegelBedrag = 1.5, .ZegelAantal = 2};
    v->WinkeltotaalModus = true;
    SchrijfWinkelTotalen(*v, true);
    EXPECT_TRUE(div.isEmpty()) << "a store-total reading writes no shop-total row";
    v->WinkeltotaalModus = false;
    SchrijfWinkelTotalen(*v, false);
    ASSERT_TRUE(div.locate("Datum", v->LeesDatum));
    EXPECT_EQ(div.fieldByName("Klanten").asFloat(), 3);
    EXPECT_EQ(div.fieldByName("ZegelBedrag").asFloat(), 0) << "only two figures";
    // The same date, so this fills in the stamp figures on the row that is already there.
    SchrijfWinkelTotalen(*v, true);
    div.locate("Datum", v->LeesDatum);
    EXPECT_EQ(div.fieldByName("ZegelBedrag").asFloat(), 1.5);

    // Two receipts of two and one lines: the lines add up, the receipt counts go in once each.
    div.locate("Datum", v->LeesDatum);
    div.deleteRecord();
    // Another day than LeesDatum: receipt lines are booked under the date of the receipt itself.
    const QDate dag(2025, 12, 12);
    const BonKopWaarden kop1{.Bediende = 3, .AantalTransacties = 2, .ZegelBedrag = 0.5, .ZegelAantal = 1, .Korting = 1};
    const BonKopWaarden kop2{.Bediende = 3, .AantalTransacties = 1};
    // True only for the first line of a receipt. BoekBonRegel books the header figures while it is
    // true and then sets it to false, so the caller must set it again for each new receipt;
    // otherwise that receipt would not be counted.
    bool eerste = true;
    BoekBonRegel(*v, kop1, {dag, QTime(9, 15), 5, 2.0, 0.5, 1}, eerste);
    EXPECT_FALSE(eerste);
    BoekBonRegel(*v, kop1, {dag, QTime(9, 15), 5, 1.0, 0.25, 2}, eerste);
    eerste = true;
    BoekBonRegel(*v, kop2, {dag, QTime(10, 5), 6, 4.0, 0, 1}, eerste);
    auto rij = [](pel::db::Table& t, const QString& velden, const QVariantList& sleutel, const QString& veld) {
        return t.locate(velden, sleutel) ? t.fieldByName(veld).asFloat() : -1;
    };
    // Article 5 gets 2.0 + 1.0 = 3.0 and a weight of 0.5 + 0.25 = 0.75. Clerk 3 gets all three
    // lines, 2 + 1 + 4 = 7.0, but 2 customers, one per receipt. Transactions are 2 + 1 = 3, and
    // the discount of 1 is booked once although its receipt has two lines. Article rows get no
    // customer count.
    EXPECT_EQ(rij(v->KasDgOmzTable, "Datum;ArtNr", {dag, 5}, "Omzet"), 3.0);
    EXPECT_EQ(rij(v->KasDgOmzTable, "Datum;ArtNr", {dag, 5}, "Gewicht"), 0.75);
    EXPECT_EQ(rij(v->KasDgOmzTable, "Datum;ArtNr", {dag, 5}, "OmzetKlanten"), 0);
    EXPECT_EQ(rij(v->KasDgBedTable, "Datum;BedNr", {dag, 3}, "Omzet"), 7.0);
    EXPECT_EQ(rij(v->KasDgBedTable, "Datum;BedNr", {dag, 3}, "OmzetKlanten"), 2);
    EXPECT_EQ(rij(v->KasDgUurTable, "Datum;Uur", {dag, 10}, "Stuks"), 3) << "9:15 is hour 10";
    EXPECT_EQ(rij(v->KasDgUurTable, "Datum;Uur", {dag, 11}, "OmzetKlanten"), 1);
    EXPECT_EQ(rij(v->KasDgDivTable, "Datum", {dag}, "Klanten"), 2);
    EXPECT_EQ(rij(v->KasDgDivTable, "Datum", {dag}, "Transacties"), 3);
    EXPECT_EQ(rij(v->KasDgDivTable, "Datum", {dag}, "KortingBedrag"), 1);
    EXPECT_EQ(rij(v->KasDgDivTable, "Datum", {dag}, "ZegelAantal"), 1);
}

TEST_F(Verwerking, AFileThatFailsOnItsFourthLineLeavesAllTenTablesAsTheyWere) {
    KassaLezerVoor(u"Weda") = testLezer;
    v->Merk = "W";
    // Gives the tables rows from before, so the failing files have to restore an old value and not
    // just remove new rows: omz;1;999 first replaces 1.00 by 9.99.
    VerwerkKassaBestand(*v, bestand("omz;1;100\r\nbed;2;200\r\n"));
    const auto voor = alles();
    // Every table written before the bad line.
    QByteArray veel = "omz;1;999\r\nbed;2;1\r\nuur;6;1\r\nafr;1;1\r\ndiv;4\r\nbon;1\r\nregel;1\r\nordhf;8\r\nordrg;8\r\n"
                      "bdrksn;8\r\n";
    for (const QByteArray& tekst : {QByteArray("omz;1;999\r\nomz;2;100\r\n   \r\nfout\r\n"), veel + "fout\r\n"}) {
        const QString p = bestand(tekst);
        try {
            VerwerkKassaBestand(*v, p);
            FAIL() << "booked a file with a bad line";
        } catch (const KassaBestandFout& e) {
            // Every line ends in a newline and the bad one is last, so the count is its line
            // number. In the first text that is 4: the line of spaces is passed over but still
            // counted.
            const int regel = tekst.count('\n');
            EXPECT_EQ(e.melding(), QString("Het bestand %1 kan niet worden ingelezen: regel %2: 'x' is geen geldig "
                                           "getal\nEr is niets van dit bestand geboekt.")
                                       .arg(p)
                                       .arg(regel));
        }
        EXPECT_EQ(alles(), voor);
    }
    // The tables are usable afterwards, and the same file without its bad line is booked whole.
    VerwerkKassaBestand(*v, bestand(veel));
    const auto na = alles();
    // Each line of the good part changes another table, so a table left out of the booking shows
    // up here by name. It also proves that the comparison above could have failed.
    for (int i = 0; i < na.size(); ++i)
        EXPECT_NE(na[i], voor[i]) << v->BoekingsBestanden()[i].toStdString();
}

TEST_F(Verwerking, ABlankLineIsPassedOver) {
    // Article and amount are the second and fifth fields. The comma at the end of each line is
    // needed, since ScheidingsVelden drops a field that is not closed. A blank line handed to this
    // reader would have no article number to read and would fail the whole file.
    KassaLezerVoor(u"TecTotalen") = [](KassaVerwerking& v, KassaBestandLezer& l) {
        QString r;
        while (l.VolgendeRegel(r))
            VervangTotaalRij(v.KasDgOmzTable, v.LeesDatum, "ArtNr", LeesGeheel(ScheidingsVelden(r, ',').value(1)),
                             {{"Omzet", LeesBedrag(ScheidingsVelden(r, ',').value(4))}}, NulToets::Geen);
    };
    v->Merk = "T";
    VerwerkKassaBestand(*v, bestand("x,5,1,0,250,\r\n\r\n  \t \r\nx,6,1,0,100,\r\n"));
    EXPECT_EQ(v->KasDgOmzTable.recordCount(), 2);
}

// Runs in the child: books a large hand-over into the folder and is killed in the middle.
TEST(BoekingKind, Boek) {
    // The folder is handed over in the environment. Without it, as in an ordinary run of all
    // tests, there is nothing to book and the test is skipped.
    const QString dir = qEnvironmentVariable("PEL_BOEKING_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "only run as the second process of the booking tests";
    pel::text::installDutchLocale();
    // The session keeps a pointer to this configuration, so it is declared first and outlives the
    // session.
    pel::db::EngineConfig config(dir + "/kind.cfg");
    pel::db::Session sessie("kind");
    sessie.setConfig(&config);
    sessie.setNetFileDir(dir);
    sessie.open();
    KassaVerwerking v(sessie, dir + "/1", dir);
    v.LeesDatum = QDate(2025, 12, 13);
    v.KasDgOmzTable.open();
    v.Merk = "W";
    KassaLezerVoor(u"Weda") = [&dir](KassaVerwerking& k, KassaBestandLezer& l) {
        QString r;
        int n = 0;
        while (l.VolgendeRegel(r)) {
            const QStringList d = r.split(';');
            VervangTotaalRij(k.KasDgOmzTable, k.LeesDatum, "ArtNr", LeesGeheel(d[1]), {{"Omzet", LeesBedrag(d[2])}},
                             NulToets::Geen);
            // With 20000 of the 30000 lines booked the empty file "ready" appears; its existence
            // is the whole signal. The parent kills this process once it sees it.
            if (++n == 20000)
                pel::test::writeAll(dir + "/ready", {});
        }
        // Keeps the reader from returning, and with it the hand-over from being completed, when
        // the lines run out before the kill arrives. The parent never writes "stop".
        pel::test::waitForFile(dir + "/stop", 60000);
    };
    VerwerkKassaBestand(v, dir + "/groot.txt");
}

TEST_F(Verwerking, AProcessKilledDuringAHandOverLeavesNothingOfIt) {
    KassaLezerVoor(u"Weda") = testLezer;
    v->Merk = "W";
    VerwerkKassaBestand(*v, bestand("omz;1;100\r\n"));
    const auto voor = alles();
    QByteArray groot;
    // Article 1 is in here too, with 0.03 against the 1.00 already booked, so the killed hand-over
    // has also changed a row that existed before.
    for (int i = 1; i <= 30000; ++i)
        groot += "omz;" + QByteArray::number(i) + ";" + QByteArray::number(i * 3) + "\r\n";
    pel::test::writeAll(box.path("groot.txt"), groot);

    QProcess kind;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_BOEKING_DIR", box.folder());
    kind.setProcessEnvironment(env);
    kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=BoekingKind.Boek"});
    ASSERT_TRUE(kind.waitForStarted());
    // When the signal does not come within a minute, the output of the child is shown with the
    // failure.
    ASSERT_TRUE(pel::test::waitForFile(box.path("ready"), 60000)) << kind.readAllStandardOutput().toStdString();
    // A hard kill: the child runs no destructors and gets no chance to undo anything itself. The
    // wait after it makes sure the process is gone before its tables are read.
    kind.kill();
    kind.waitForFinished();

    // A new processor on the same session, as after a fresh start. It has none of the earlier
    // settings, so the date, the make and the open table are set again below; the reader is still
    // in the shared list.
    v = std::make_unique<KassaVerwerking>(*box.session, box.path("1"), box.folder());
    EXPECT_EQ(alles(), voor);
    // And the tables take the next hand-over.
    v->LeesDatum = QDate(2025, 12, 13);
    v->KasDgOmzTable.open();
    v->Merk = "W";
    VerwerkKassaBestand(*v, bestand("omz;2;100\r\n"));
    // Article 1 from the first file and article 2 from this one; a row left by the killed process
    // would make it more.
    EXPECT_EQ(v->KasDgOmzTable.recordCount(), 2);
}

} // namespace
