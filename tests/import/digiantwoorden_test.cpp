// The DIGI drivers' answer readers through the processor, as tables of cases with lines of our
// own: the older driver's fixed columns (kinds, both sign rules, the divisions, the skipped clerk
// number, the zero tests, the unshifted hour, the department totals, the shop-total row) and the
// newer driver's tagged totals (prefix test, signed store totals, plain PLU, clerk and hour
// values, the hour + 1, the shop-total row by mode and realtime setting), and what bad fields do.
#include "import/digiantwoorden.h"

#include "boekingsbedrijf.h"
#include "import/kassamerklezingen.h"
#include "platform/text/format.h"
#include "support/enginesandbox.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// An older-driver answer line: kind at 3, number at 4-7, sign at 38, then amount (11), weight,
// pieces and the fourth figure (12 each).
QByteArray univ(char soort, const char* nummer, char teken, qint64 bedrag, qint64 gewicht, qint64 stuks,
                qint64 vierde) {
    return QByteArray("  ") + soort + QByteArray(nummer).leftJustified(4, ' ', true) + QByteArray(30, ' ') + teken +
           QByteArray::number(bedrag).rightJustified(11, '0') + QByteArray::number(gewicht).rightJustified(12, '0') +
           QByteArray::number(stuks).rightJustified(12, '0') + QByteArray::number(vierde).rightJustified(12, '0');
}

// A newer-driver answer: the prefix, then each tagged field ended by the unit separator.
QByteArray drv(const char* prefix, const QList<QPair<const char*, const char*>>& velden) {
    QByteArray r = QByteArray(prefix) + '\x1f';
    for (const auto& [tag, waarde] : velden)
        r += QByteArray(tag) + waarde + '\x1f';
    return r;
}

// A day-table row by its key: Omzet, Gewicht, Stuks, OmzetKlanten; nothing when absent.
using Rij = std::optional<QList<double>>;

struct Verwacht {
    const char* tabel; // "omz", "bed", "uur"
    int sleutel;
    Rij waarden;
};

struct Geval {
    const char* naam;
    QList<QByteArray> regels;
    bool winkeltotaal;
    QList<Verwacht> rijen;
    std::optional<QList<double>> winkel; // the shop-total row afterwards
    TWinkelTotalen totalen;              // Klanten, Transacties, Omzet, Stuks, Gewicht compared
};

void vergelijkTotalen(const TWinkelTotalen& w, const TWinkelTotalen& e) {
    EXPECT_DOUBLE_EQ(w.Klanten, e.Klanten);
    EXPECT_DOUBLE_EQ(w.Transacties, e.Transacties);
    EXPECT_DOUBLE_EQ(w.Omzet, e.Omzet);
    EXPECT_DOUBLE_EQ(w.Stuks, e.Stuks);
    EXPECT_DOUBLE_EQ(w.Gewicht, e.Gewicht);
    EXPECT_DOUBLE_EQ(w.ZegelBedrag, e.ZegelBedrag);
    EXPECT_DOUBLE_EQ(w.ZegelAantal, e.ZegelAantal);
    EXPECT_DOUBLE_EQ(w.KortingBedrag, e.KortingBedrag);
    EXPECT_DOUBLE_EQ(w.KortingAantal, e.KortingAantal);
}

class DigiAntwoorden : public ::testing::Test {
protected:
    pel::test::EngineSandbox box;
    std::unique_ptr<KassaVerwerking> v;

    void SetUp() override {
        pel::text::installDutchLocale();
        pel::test::maakBedrijf(box.folder());
        v = std::make_unique<KassaVerwerking>(*box.session, box.path("1"), box.folder());
        v->LeesDatum = QDate(2025, 12, 13);
        for (pel::db::Table* t : {&v->KasDgOmzTable, &v->KasDgDivTable, &v->KasDgBedTable, &v->KasDgUurTable})
            t->open();
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
    }

    void verwerk(const QList<QByteArray>& regels) {
        QByteArray tekst;
        for (const QByteArray& r : regels)
            tekst += r + "\r\n";
        const QString pad = box.path("antwoord.dat");
        pel::test::writeAll(pad, tekst);
        VerwerkKassaBestand(*v, pad);
    }

    Rij rij(const char* soort, int sleutel) {
        pel::db::Table& t = QByteArray(soort) == "omz" ? v->KasDgOmzTable
                            : QByteArray(soort) == "bed" ? v->KasDgBedTable
                                                         : v->KasDgUurTable;
        const QString veld = QByteArray(soort) == "omz" ? "ArtNr" : QByteArray(soort) == "bed" ? "BedNr" : "Uur";
        if (!t.locate("Datum;" + veld, QVariantList{v->LeesDatum, sleutel}))
            return std::nullopt;
        QList<double> r;
        for (const char* f : {"Omzet", "Gewicht", "Stuks", "OmzetKlanten"})
            r << t.fieldByName(f).asFloat();
        if (QByteArray(soort) == "omz") {
            EXPECT_EQ(t.fieldByName("ArtGrpNr").asInteger(), 1);
        }
        return r;
    }
    // Klanten, Transacties and the four stamp and discount figures of the shop-total row.
    std::optional<QList<double>> winkel() {
        if (!v->KasDgDivTable.locate("Datum", v->LeesDatum))
            return std::nullopt;
        QList<double> r;
        for (const char* f : {"Klanten", "Transacties", "ZegelBedrag", "ZegelAantal", "KortingBedrag", "KortingAantal"})
            r << v->KasDgDivTable.fieldByName(f).asFloat();
        return r;
    }
    // One case: the file booked on emptied day tables, then its rows, shop-total row and totals.
    void controleer(const Geval& g) {
        SCOPED_TRACE(g.naam);
        leeg();
        v->WinkeltotaalModus = g.winkeltotaal;
        verwerk(g.regels);
        for (const Verwacht& e : g.rijen)
            EXPECT_EQ(rij(e.tabel, e.sleutel), e.waarden) << e.tabel << " " << e.sleutel;
        EXPECT_EQ(winkel(), g.winkel);
        vergelijkTotalen(v->WinkelTotalen, g.totalen);
    }
    void leeg() {
        for (pel::db::Table* t : {&v->KasDgOmzTable, &v->KasDgDivTable, &v->KasDgBedTable, &v->KasDgUurTable})
            while (!t->isEmpty()) {
                t->first();
                t->deleteRecord();
            }
    }
};

TEST_F(DigiAntwoorden, TheOlderDriversAnswerLines) {
    v->Merk = "D";
    const Geval gevallen[] = {
        {"a PLU line: amount and weight divided, the fourth figure divided by 100",
         {univ('1', "0005", '+', 1250, 500, 3, 1234)},
         false,
         {{"omz", 5, QList<double>{12.5, 0.5, 3, 12.34}}},
         std::nullopt,
         {}},
        {"only a minus makes a PLU, clerk or hour amount negative",
         {univ('1', "0006", '-', 200, 0, 1, 0), univ('1', "0007", ' ', 300, 0, 1, 0),
          univ('3', "0002", '-', 100, 0, 2, 1), univ('4', "0009", 'x', 400, 0, 1, 1)},
         false,
         {{"omz", 6, QList<double>{-2, 0, 1, 0}},
          {"omz", 7, QList<double>{3, 0, 1, 0}},
          {"bed", 2, QList<double>{-1, 0, 2, 1}},
          {"uur", 9, QList<double>{4, 0, 1, 1}}},
         QList<double>{1, 2, 0, 0, 0, 0},
         {.Klanten = 1, .Transacties = 2}},
        {"all four figures 0: an existing row stays, no new row",
         {univ('1', "0010", '+', 700, 0, 1, 0), univ('1', "0010", '+', 0, 0, 0, 0), univ('1', "0011", '+', 0, 0, 0, 0),
          univ('4', "0012", '+', 0, 0, 0, 0)},
         false,
         {{"omz", 10, QList<double>{7, 0, 1, 0}}, {"omz", 11, std::nullopt}, {"uur", 12, std::nullopt}},
         std::nullopt,
         {}},
        {"clerk and hour figures undivided, the hour unshifted, the clerk counted into the totals",
         {univ('3', "0004", '+', 5000, 2500, 40, 1234), univ('4', "0007", '+', 900, 100, 5, 1234)},
         false,
         {{"bed", 4, QList<double>{50, 2.5, 40, 1234}}, {"uur", 7, QList<double>{9, 0.1, 5, 1234}},
          {"uur", 8, std::nullopt}},
         QList<double>{1234, 40, 0, 0, 0, 0},
         {.Klanten = 1234, .Transacties = 40}},
        {"a clerk number that is no number passes the line over, figures and totals alike",
         {univ('3', "    ", '+', 100, 0, 9, 9), univ('3', "x1", '+', 100, 0, 9, 9)},
         false,
         {{"bed", 0, std::nullopt}},
         std::nullopt,
         {}},
        {"a zero clerk line still counts into the totals (of 0) and writes no row",
         {univ('3', "0005", '+', 0, 0, 0, 0)},
         false,
         {{"bed", 5, std::nullopt}},
         std::nullopt,
         {}},
        {"department lines: only a plus is positive; customers only in a store-total reading",
         {univ('2', "0001", '+', 10000, 3000, 20, 15), univ('2', "0002", ' ', 2500, 0, 0, 5)},
         false,
         {},
         std::nullopt,
         {.Omzet = 75, .Stuks = 20, .Gewicht = 3}},
        {"store-total reading: department and clerk customers add up, rows written, no shop-total row",
         {univ('2', "0001", '+', 10000, 0, 20, 15), univ('3', "0003", '+', 100, 0, 4, 6),
          univ('1', "0020", '+', 100, 0, 1, 0)},
         true,
         {{"bed", 3, QList<double>{1, 0, 4, 6}}, {"omz", 20, QList<double>{1, 0, 1, 0}}},
         std::nullopt,
         {.Klanten = 21, .Transacties = 4, .Omzet = 100, .Stuks = 20}},
        {"other kinds and short lines: passed over, or read as far as they reach",
         {univ('5', "0001", '+', 100, 0, 1, 1), QByteArray("  "), univ('1', "0030", '+', 12345, 0, 0, 0).left(47),
          univ('1', "0031", '+', 100, 0, 0, 0).left(37)},
         false,
         {{"omz", 1, std::nullopt}, {"omz", 30, QList<double>{1.23, 0, 0, 0}}, {"omz", 31, std::nullopt}},
         std::nullopt,
         {}},
    };
    for (const Geval& g : gevallen)
        controleer(g);
}

TEST_F(DigiAntwoorden, TheNewerDriversTotals) {
    v->Merk = "D";
    v->Instellingen.DigiNieuweDriver = "JA";
    v->MachineNr = "";
    const Geval gevallen[] = {
        {"PLU totals: amount in cents, weight in grams, no customers; other machines and codes passed over",
         {drv("0010404", {{"AB", "5"}, {"AF", "1250"}, {"AG", "3"}, {"AH", "500"}}),
          drv("0020404", {{"AB", "6"}, {"AF", "100"}}), drv("0010405", {{"AB", "7"}, {"AF", "100"}}),
          drv("001040", {{"AB", "8"}, {"AF", "100"}})},
         false,
         {{"omz", 5, QList<double>{12.5, 0.5, 3, 0}}, {"omz", 6, std::nullopt}, {"omz", 7, std::nullopt},
          {"omz", 8, std::nullopt}},
         std::nullopt,
         {}},
        {"a zero PLU answer leaves the row as it was and makes none",
         {drv("0010404", {{"AB", "9"}, {"AF", "700"}, {"AG", "1"}}), drv("0010404", {{"AB", "9"}, {"AF", "000"}}),
          drv("0010404", {{"AB", "10"}})},
         false,
         {{"omz", 9, QList<double>{7, 0, 1, 0}}, {"omz", 10, std::nullopt}},
         std::nullopt,
         {}},
        {"clerk totals counted into the shop totals in every mode; hour + 1 and no weight",
         {drv("0010407", {{"AA", "3"}, {"AB", "5000"}, {"AC", "2500"}, {"AD", "40"}, {"AE", "12"}}),
          drv("0010407", {{"AA", "4"}}),
          drv("0010406", {{"AA", "23"}, {"AB", "7"}, {"AD", "999"}, {"AE", "-900"}, {"AG", "4"}}),
          drv("0010406", {{"AA", "6"}, {"AD", "5"}})},
         false,
         {{"bed", 3, QList<double>{50, 2.5, 40, 12}}, {"bed", 4, std::nullopt},
          {"uur", 24, QList<double>{-9, 0, 7, 4}}, {"uur", 7, std::nullopt}},
         QList<double>{12, 40, 0, 0, 0, 0},
         {.Klanten = 12, .Transacties = 40}},
        {"SM70 store totals: signed, the digits after their count ignored; customers only in a store-total reading",
         {drv("0010400", {{"AM", "+000003"}, {"AL", "-000250"}, {"AI", "+000002"}, {"AH", "+000150"},
                          {"AA", "+000123459"}, {"AC", "+000010"}, {"AB", "+00005000"}, {"AD", "+000009"}}),
          drv("0010407", {{"AA", "1"}, {"AB", "100"}, {"AD", "2"}, {"AE", "1"}})},
         false,
         {{"bed", 1, QList<double>{1, 0, 2, 1}}},
         QList<double>{1, 2, -2.5, 3, 1.5, 2},
         {.Klanten = 1, .Transacties = 2, .Omzet = 123.45, .Stuks = 10, .Gewicht = 5, .ZegelBedrag = -2.5,
          .ZegelAantal = 3, .KortingBedrag = 1.5, .KortingAantal = 2}},
        {"store totals of other scales: any sign but a plus is negative; a store-total reading writes no shop row",
         {drv("0010401", {{"AD", "+00012345"}, {"AB", "-000004"}, {"AC", " 00001000"}, {"AE", "+000012"}}),
          drv("0010401", {{"AE", "-000012"}, {"AD", "0"}}), drv("0010401", {{"AE", "x000002"}}),
          drv("0010404", {{"AB", "5"}, {"AF", "100"}})},
         true,
         {{"omz", 5, QList<double>{1, 0, 0, 0}}},
         std::nullopt,
         {.Klanten = -2, .Omzet = 123.45, .Stuks = -4, .Gewicht = -1}},
        {"a field without its closing separator is not there",
         {QByteArray("0010404\x1f" "AB11\x1f" "AF300\x1f" "AG2")},
         false,
         {{"omz", 11, QList<double>{3, 0, 0, 0}}},
         std::nullopt,
         {}},
    };
    for (const Geval& g : gevallen)
        controleer(g);
}

TEST_F(DigiAntwoorden, TheNewerDriversShopTotalRowByMachineAndRealtimeSetting) {
    v->Merk = " d";
    v->Instellingen.DigiNieuweDriver = "JA";
    const QByteArray bediende = drv("0070407", {{"AA", "1"}, {"AB", "100"}, {"AD", "3"}, {"AE", "2"}});
    struct Rij {
        const char* machineNr;
        const char* realtime;
        bool winkeltotaal;
        bool rij;
    } gevallen[] = {{"7", "NEE", false, true}, {"07", "NEE", false, true}, {"", "NEE", false, false},
                    {"7", "JA", false, false}, {"7", "NEE", true, false}};
    for (const Rij& g : gevallen) {
        SCOPED_TRACE(std::string(g.machineNr) + " " + g.realtime);
        leeg();
        v->MachineNr = g.machineNr;
        v->Instellingen.DigiRealTimeBuffer = g.realtime;
        v->WinkeltotaalModus = g.winkeltotaal;
        verwerk({bediende});
        EXPECT_EQ(winkel().has_value(), g.rij);
        EXPECT_EQ(rij("bed", 1).has_value(), QByteArray(g.machineNr) != "");
    }
    // A later reading of the day replaces what the first left.
    leeg();
    v->MachineNr = "7";
    v->Instellingen.DigiRealTimeBuffer = "NEE";
    v->WinkeltotaalModus = false;
    verwerk({bediende});
    verwerk({drv("0070407", {{"AA", "1"}, {"AB", "50"}, {"AD", "1"}, {"AE", "1"}})});
    EXPECT_EQ(rij("bed", 1), (QList<double>{0.5, 0, 1, 1}));
    EXPECT_EQ(winkel(), (QList<double>{1, 1, 0, 0, 0, 0}));
}

TEST_F(DigiAntwoorden, AFieldThatIsNoNumberBooksNothingOfTheFileAndNamesTheLine) {
    v->Merk = "D";
    verwerk({univ('1', "0001", '+', 100, 0, 1, 0)});
    const auto voor = pel::test::inhoud(*box.session, box.path("1/KasDgOmz.db"));
    struct Fout {
        bool nieuw;
        QByteArray regel;
    } fouten[] = {
        {false, univ('1', "12a ", '+', 100, 0, 1, 0)},
        {false, univ('4', "00x7", '+', 100, 0, 1, 0)},
        {false, univ('1', "0002", '+', 100, 0, 1, 0).replace(60, 1, "x")},
        {false, univ('3', "0003", '+', 100, 0, 1, 0).replace(80, 1, " ")},
        {true, drv("0010404", {{"AB", "5a"}, {"AF", "100"}})},
        {true, drv("0010404", {{"AB", "5"}, {"AF", "1.00"}})},
        {true, drv("0010406", {{"AA", ""}, {"AE", "100"}})},
        {true, drv("0010400", {{"AA", "+0001x000"}})},
    };
    for (const Fout& f : fouten) {
        SCOPED_TRACE(f.regel.toStdString());
        v->Instellingen.DigiNieuweDriver = f.nieuw ? "JA" : "NEE";
        const QByteArray goed = f.nieuw ? drv("0010404", {{"AB", "1"}, {"AF", "999"}}) : univ('1', "0001", '+', 999, 0, 1, 0);
        try {
            verwerk({goed, goed, f.regel});
            FAIL() << "booked a file with a bad field";
        } catch (const KassaBestandFout& e) {
            EXPECT_TRUE(e.melding().contains(box.path("antwoord.dat") + " kan niet worden ingelezen: regel 3: "))
                << e.melding().toStdString();
        }
        EXPECT_EQ(pel::test::inhoud(*box.session, box.path("1/KasDgOmz.db")), voor);
    }
}

} // namespace
