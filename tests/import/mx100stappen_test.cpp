// MX100 readings through the turnover import window on a copy of the demo installation, with
// tillsim installed as rt_comms and rt_trans answering from a till's register or from files of the
// test: the control file of each path and mode byte for byte, the order of the runs, the log
// lines, the tables afterwards, a data file left out, the receipts with their history copy and the
// store-total zeroing, and a booking error after the till was zeroed that loses nothing.
#include "import/mx100stappen.h"

#include "lezingvenster.h"
#include "platform/system/paths.h"
#include "platform/widgets/dateedit.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QJsonArray>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using pel::test::alsWaarde;
using pel::test::ScriptedDialogs;

namespace {

const QDate kDag(2025, 12, 13);

// Till 1's day: two ordinary receipts, one of a customer, one the till marks to be skipped, and
// the savings stamps (PLU 9000) as the first and as a later line of a receipt.
const QByteArray kVerkopen = "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250 ; 1002 4x 500\n"
                             "12 = 13-12-2025 10:05 4 815 ; 1002 2x 250 ; 1003 1x 99 label\n"
                             "13 = 13-12-2025 10:20 3 0 skip ; 1001 250g 400\n"
                             "14 = 13-12-2025 10:30 3 0 ; 9000 2x 50 ; 1002 1x 125\n"
                             "15 = 13-12-2025 11:02 4 0 ; 1001 100g 170 ; 9000 1x 25\n";

QByteArray q(const QStringList& velden) {
    QStringList r;
    for (const QString& v : velden)
        r << '"' + v + '"';
    return r.join(',').toLatin1() + "\r\n";
}
QByteArray paren(const QStringList& rapporten) {
    QByteArray b;
    for (const QString& r : rapporten)
        b += (r + ".rap " + r + ".dat clear\r\ncsv no 1\r\n").toLatin1();
    return b;
}

struct Aanroep {
    QString profiel;
    QByteArray stuurbestand; // FileDef.ctl as the run found it
};

class Mx100Lezing : public pel::test::LezingVensterTest {
protected:
    void SetUp() override {
        LezingVensterTest::SetUp();
        ini("DEFAULTS", "PUNTEN", "9000");
        drivers->installeer("C:\\Mx100\\rt_comms");
        drivers->installeer("C:\\Mx100\\rt_trans");
        QDir().mkpath(drivers->host("C:\\Mx100\\Historie"));
        pel::test::writeAll(sandbox.path("kassa1.sales"), kVerkopen);
    }

    // The till list: MX100 tills 1..n, all marked, with their Toetsenbord.
    void kassas(const QStringList& toetsenborden) {
        QList<QList<QPair<QString, QVariant>>> rijen;
        for (const QString& toetsenbord : toetsenborden)
            rijen.append({{"Type", "B"}, {"SchaalNr", 1}, {"Toetsenbord", toetsenbord}});
        LezingVensterTest::kassas(rijen);
    }
    QStringList kolom(const QString& tabel, const QStringList& velden) {
        return LezingVensterTest::kolom(tabel, velden, kDag);
    }
    // A reading by hand: 'T' interim, 'D' end of day (its question answered yes), 'W' store totals.
    void lees(char modus) { LezingVensterTest::lees(modus, kDag); }
    QStringList log() { return venster().LogMemo->toPlainText().split('\n'); }
    QList<Aanroep> runs() const {
        QList<Aanroep> r;
        for (const QJsonObject& o : drivers->journaal()) {
            const QJsonObject invoer = o["inputs"].toArray().first().toObject();
            r << Aanroep{o["profile"].toString(),
                     invoer["copy"].isString() ? pel::test::readAll(sandbox.path("journal/" + invoer["copy"].toString()))
                                               : QByteArray()};
        }
        return r;
    }
    QString mx(const QString& naam) const { return drivers->host("C:\\Mx100\\" + naam); }
};

} // namespace

// Each case is one reading of one till on a fresh window: the runs tillsim saw, in order, with the
// control file each found.
TEST_F(Mx100Lezing, TheControlFileOfEveryPathAndModeByteForByte) {
    const QByteArray interim = paren({"Plu-x", "Omzet_x", "Bed_x", "Uur_x"});
    const QByteArray dag = paren({"Plu-z", "Omzet_x", "Omzet_nul", "Bed_x", "Bed_nul", "Uur_x", "Uur_nul"});
    const QByteArray winkel = paren({"Omzet_x"});
    const QByteArray nul = paren({"Omzet_x", "Omzet_nul"});
    EXPECT_EQ(interim.count("\r\n"), 8);
    EXPECT_EQ(dag.count("\r\n"), 14);
    struct Geval {
        const char* naam;
        char modus;
        const char* realtime;    // [BERKEL] REALTIMEBUFFER
        const char* toetsenbord; // the till's own override
        QList<QPair<QString, QByteArray>> runs; // rt_trans: the control file is not its own
    } gevallen[] = {
        {"store totals", 'W', "NEE", "", {{"rt_comms", winkel}}},
        {"store totals of a realtime till", 'W', "JA", "", {{"rt_comms", winkel}}},
        {"interim", 'T', "NEE", "", {{"rt_comms", interim}}},
        {"end of day", 'D', "NEE", "", {{"rt_comms", dag}}},
        {"interim, realtime by the setting", 'T', "JA", "", {{"rt_trans", {}}}},
        {"end of day, realtime by the till", 'D', "NEE", " ja", {{"rt_trans", {}}, {"rt_comms", nul}}},
        {"end of day, realtime setting overruled by the till", 'D', "JA", "NEE", {{"rt_comms", dag}}},
    };
    drivers->scenario("[b]\nsales = kassa1.sales\n");
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        ini("BERKEL", "REALTIMEBUFFER", g.realtime);
        kassas({g.toetsenbord});
        leegJournaal();
        opnieuw();
        lees(g.modus);
        const QList<Aanroep> gezien = runs();
        ASSERT_EQ(gezien.size(), g.runs.size()) << stappen().join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < gezien.size(); ++i) {
            EXPECT_EQ(gezien[i].profiel, g.runs[i].first) << i;
            if (g.runs[i].first == u"rt_comms") {
                EXPECT_EQ(gezien[i].stuurbestand, g.runs[i].second) << i;
            }
        }
        EXPECT_TRUE(venster().CommunicatieGelukt);
        EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)"));
    }
}

// The log of each path, step by step, and which lines go without the time.
TEST_F(Mx100Lezing, TheLogLinesOfEachPath) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(18, 30, 5)));
    drivers->scenario("[b]\nsales = kassa1.sales\n");
    const QString t = "18:30:05 ";
    const QStringList berkelLog{"Verwijderen oude Berkel-logbestand", "Oude Berkel-logbestand is verwijderd"};
    const QStringList omzetLog{t + "Verwijderen oude omzet-tussenbestanden", t + "Oude omzet-tussenbestanden zijn verwijderd"};
    struct Geval {
        char modus;
        const char* toetsenbord;
        QStringList regels;
    } gevallen[] = {
        {'W', "", berkelLog + omzetLog + QStringList{t + "Einde importeren"}},
        {'T', "",
         berkelLog + omzetLog +
             QStringList{t + "Starten communicatie", t + "Controleren MX100 nog actief", t + "MX100 niet meer actief!",
                         t + "Beginnen met verwerken!", t + "Einde importeren"}},
        {'D', "JA",
         QStringList{"Verwijderen oude transacties-tussenbestand", "Oude transacties-tussenbestand is verwijderd",
                     "Oude Berkel-logbestand is verwijderd", "Transacties zijn opgehaald",
                     t + "I_ascii.dat gekopieerd naar Historie", "** Winkeltotaal nulstellen **"} +
             berkelLog + QStringList{"Winkeltotaal is nulgesteld!", t + "Einde importeren"}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.modus);
        kassas({g.toetsenbord});
        opnieuw();
        lees(g.modus);
        const QStringList l = log();
        const int begin = l.indexOf(t + "Starten importeren") + 1;
        ASSERT_GT(begin, 0);
        EXPECT_EQ(l.mid(begin, g.regels.size()), g.regels);
    }
    EXPECT_TRUE(QFileInfo::exists(mx("Historie/I_ascii20251213183005.dat")));
}

// Two interim readings from files of the test: the second replaces the first's values (the other
// of weight and pieces kept); clerk and hour lines of nothing are passed over, the hour key is the
// hour plus one, KasDgDiv is written once the sums are above 0; a description with a comma and a
// trailing empty line are read as they should.
TEST_F(Mx100Lezing, ADayTotalsReadingReplacesTheDayRows) {
    const QByteArray eerste = q({"1", "Kaas, jong", "1001", "1250", "0", "750", "3"}) +
                              q({"1", "Brood", "1002", "500", "1", "4", "2"}) + "\r\n";
    const QByteArray tweede = q({"1", "Kaas, jong", "1001", "1300", "1", "2", "4"}) +
                              q({"1", "Brood", "1002", "600", "0", "1500", "3"}) + "\r\n";
    const QByteArray omzet = q({"1", "0", "0", "0", "0"}) + q({"1", "0", "1750", "5", "6"}) + "\r\n";
    const QByteArray bed = q({"1", "3", "1750", "5"}) + q({"1", "4", "0", "0"}) + "\r\n";
    const QByteArray uur = q({"1", "9", "1750", "5"}) + q({"1", "10", "0", "0"}) + "\r\n";
    QByteArray sc;
    for (int run : {1, 2})
        sc += QString("[rt_comms#%1.files]\nPlu-x.dat = ").arg(run).toLatin1() + alsWaarde(run == 1 ? eerste : tweede) +
              "\nOmzet_x.dat = " + alsWaarde(omzet) + "\nBed_x.dat = " + alsWaarde(bed) + "\nUur_x.dat = " +
              alsWaarde(uur) + "\n";
    drivers->scenario(sc);
    kassas({""});
    lees('T');
    const QStringList omz{"ArtNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"};
    EXPECT_EQ(kolom("KasDgOmz.db", omz), (QStringList{"1001|12,5|0,75|0|3", "1002|5|0|4|2"}));
    lees('T');
    EXPECT_EQ(kolom("KasDgOmz.db", omz), (QStringList{"1001|13|0,75|2|4", "1002|6|1,5|4|3"}));
    EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten", "Transacties"}), QStringList{"5|6"});
    EXPECT_EQ(kolom("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}), QStringList{"3|17,5|5"});
    EXPECT_EQ(kolom("KasDgUur.db", {"Uur", "Omzet", "OmzetKlanten"}), QStringList{"10|17,5|5"});
    EXPECT_EQ(runs().size(), 2);
}

// A data file that tillsim leaves out: the Part's line, the till still marked handled, and when it
// is the last till the run does not end as if it had been read: no "Geimporteerd van" and no day
// report. A run whose last till delivered still reports both.
TEST_F(Mx100Lezing, ADataFileLeftOutIsAFailedReading) {
    const QString geen = "Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd.";
    struct Geval {
        char modus;
        const char* toetsenbord;
        const char* weg;
        QString regel;
    } gevallen[] = {
        {'T', "", "Plu-x.dat", geen},
        {'W', "", "Omzet_x.dat", geen},
        {'T', "JA", "I_ascii.dat", "Importeren afgebroken; geen transacties van kassa(s) geimporteerd"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.weg);
        // Till 1 delivers, till 2 (the last) does not; then only till 1 again.
        drivers->scenario(QString("[b]\nsales = kassa1.sales\n[rt_comms#2]\nleave-out = %1\n"
                                  "[rt_trans#2]\nleave-out = %1\n").arg(g.weg).toLatin1());
        leegJournaal();
        kassas({g.toetsenbord, g.toetsenbord});
        opnieuw();
        rapporten->previews.clear();
        lees(g.modus);
        EXPECT_TRUE(stappen().contains(g.regel));
        EXPECT_FALSE(venster().CommunicatieGelukt);
        EXPECT_FALSE(stappen().join('\n').contains("Geimporteerd van"));
        EXPECT_TRUE(rapporten->previews.empty());
        EXPECT_EQ(kolom("Kassa.db", {"Result"}), (QStringList{"1", "1"}));

        kassas({g.toetsenbord});
        lees(g.modus);
        EXPECT_TRUE(venster().CommunicatieGelukt);
        EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)"));
        EXPECT_EQ(rapporten->previews.size(), 1u);
    }
}

// The receipts of a realtime till from the register: headers and lines stored with their marks,
// the ordinary ones booked into the day, clerk and hour rows (the stamps into the day's stamps,
// the customer kept when the stamp is the first line), the skipped one left out, the customer's
// made an order numbered from LaatsteOrderNummer; the history copy; a second reading delivers the
// same receipts and books them once.
TEST_F(Mx100Lezing, AReceiptsReadingStoresBooksAndMakesOrdersOnce) {
    drivers->scenario("[b]\nsales = kassa1.sales\n");
    kassas({"JA"});
    pel::db::Table bedrijf;
    bedrijf.setDatabaseName(paden.data);
    bedrijf.setTableName("bdrksn.DB");
    bedrijf.open();
    ASSERT_TRUE(bedrijf.locate("Nummer", 1));
    bedrijf.edit();
    bedrijf.fieldByName("LaatsteOrderNummer").setAsInteger(40);
    bedrijf.post();
    bedrijf.close();
    pel::test::FakeClock klok(QDateTime(kDag, QTime(12, 0, 0)));
    for (int keer = 0; keer < 2; ++keer) {
        SCOPED_TRACE(keer);
        klok.advance(1000);
        lees('T');
        EXPECT_EQ(kolom("KasBnHfd.db", {"Bonnr", "KlantNr", "Bediende", "TotaalBedrag", "BetaalWijze", "Status"}),
                  (QStringList{"11|0|3|17,5|Diversen|Verwerkt", "12|815|4|3,49|Diversen|Verwerkt",
                               "14|0|3|1,75|Diversen|Verwerkt", "15|0|4|1,95|Diversen|Verwerkt"}));
        EXPECT_EQ(kolom("KasBnRgl.db", {"BonNr", "RegelNr", "PluNr", "StatusVlaggen"}),
                  (QStringList{"11|1|1001|", "11|2|1002|", "12|1|1002|", "12|2|1003|Label", "14|1|9000|", "14|2|1002|",
                               "15|1|1001|", "15|2|9000|"}));
        EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}),
                  (QStringList{"1001|14,2|0,85|2", "1002|6,25|0|5"}));
        EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten", "ZegelAantal", "ZegelBedrag"}), QStringList{"3|3|0,75"});
        EXPECT_EQ(kolom("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}),
                  (QStringList{"3|18,75|2", "4|1,7|1"}));
        EXPECT_EQ(kolom("KasDgUur.db", {"Uur", "Omzet", "OmzetKlanten"}),
                  (QStringList{"10|17,5|1", "11|1,25|1", "12|1,7|1"}));
        EXPECT_EQ(kolom("KasOrdHf.db", {"OrderNummer", "BonNummer", "Klant"}), QStringList{"41|12|815"});
    }
    EXPECT_TRUE(QFileInfo::exists(mx("Historie/I_ascii20251213120001.dat")));
    EXPECT_TRUE(QFileInfo::exists(mx("Historie/I_ascii20251213120002.dat")));
    EXPECT_EQ(runs().size(), 2);
}

// An end-of-day receipts reading: the receipts first, then the store totals zeroed, judged by a
// fresh Omzet_x.dat.
TEST_F(Mx100Lezing, AnEndOfDayReceiptsReadingZeroesTheStoreTotalsAfterwards) {
    for (bool vers : {true, false}) {
        SCOPED_TRACE(vers);
        drivers->scenario(vers ? "[b]\nsales = kassa1.sales\n"
                               : "[b]\nsales = kassa1.sales\n[rt_comms]\nleave-out = Omzet_x.dat\n");
        leegJournaal();
        kassas({"JA"});
        opnieuw();
        lees('D');
        const QList<Aanroep> r = runs();
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].profiel, "rt_trans");
        EXPECT_EQ(r[1].profiel, "rt_comms");
        EXPECT_EQ(stappen().contains("Winkeltotaal is nulgesteld!"), vers);
        EXPECT_EQ(stappen().contains("Winkeltotaal is ** NIET ** nulgesteld!"), !vers);
        EXPECT_EQ(kolom("KasBnHfd.db", {"Bonnr"}).size(), 4);
    }
}

// A booking error in an end-of-day day-totals reading, which zeroed the till in the same run:
// nothing of the file stays booked, the four files are in the history folder and the box names
// them; the run ends there.
TEST_F(Mx100Lezing, ABookingErrorAfterTheZeroingLosesNothing) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(19, 0, 0)));
    drivers->scenario("[b]\nsales = kassa1.sales\n[rt_comms.files]\nBed_x.dat = " +
                      alsWaarde(q({"1", "3", "27x49", "6"})) + "\n");
    kassas({"", ""});
    const QStringList kopieen{"C:\\Mx100\\Historie\\Plu-z20251213190000.dat",
                              "C:\\Mx100\\Historie\\Omzet_x20251213190000.dat",
                              "C:\\Mx100\\Historie\\Bed_x20251213190000.dat",
                              "C:\\Mx100\\Historie\\Uur_x20251213190000.dat"};
    {
        ScriptedDialogs dozen;
        dozen.expectQuestion(pel::test::kDagafsluitingVraag, true);
        dozen.expectError("Het bestand C:\\MX100\\Bed_x.dat kan niet worden ingelezen: regel 1: "
                          "'27x49' is geen geldig getal\nEr is niets van dit bestand geboekt.\n"
                          "De kassa is bij het uitlezen nulgesteld; de ingelezen bestanden zijn bewaard als:\n" +
                          kopieen.join('\n'));
        auto& f = venster();
        f.DateTimePicker1->setDate(kDag);
        f.DagAfsluitingBitBtnClick();
    }
    EXPECT_TRUE(kolom("KasDgOmz.db", {"ArtNr"}).isEmpty());
    EXPECT_TRUE(kolom("KasDgDiv.db", {"Klanten"}).isEmpty());
    for (const QString& k : kopieen)
        EXPECT_TRUE(QFileInfo::exists(pel::sys::hostPath(k))) << k.toStdString();
    EXPECT_EQ(pel::test::readAll(pel::sys::hostPath(kopieen[2])), q({"1", "3", "27x49", "6"}));
    EXPECT_EQ(runs().size(), 1) << "the second till is not read";
    EXPECT_EQ(kolom("Kassa.db", {"Result"}), (QStringList{"0", "0"}));
}

// The demo's own till list and scenario: a reading books till 2, the MX100 till at the cheese
// counter, from its receipts of the day beside till 1 (DIGI).
TEST_F(Mx100Lezing, TheDemoBooksItsMx100Till) {
    qputenv("TILLSIM_SCENARIO", paden.tillsimScenario.toLocal8Bit());
    drivers->installeer(pel::sys::hostPath(paden.basis + "\\kassa\\UNIV_DRIVER_IND"));
    auto& f = venster();
    f.DateTimePicker1->setDate(QDate::currentDate());
    {
        ScriptedDialogs dozen;
        f.TussenRapportBitBtnClick();
    }
    EXPECT_TRUE(f.CommunicatieGelukt);
    EXPECT_TRUE(stappen().contains("Geimporteerd van 2 Kassa(s)"));
    EXPECT_EQ(runs().last().profiel, "rt_trans");
    pel::db::Table t;
    t.setDatabaseName(paden.data + "/1");
    t.setTableName("KasBnHfd.db");
    t.open();
    QStringList bonnen;
    for (t.first(); !t.eof(); t.next())
        bonnen << t.fieldByName("Bonnr").asString() + "|" + t.fieldByName("SchaalNr").asString() + "|" +
                  t.fieldByName("Status").asString();
    EXPECT_EQ(bonnen, (QStringList{"201|2|Verwerkt", "202|2|Verwerkt", "203|2|Verwerkt", "204|2|Verwerkt"}));
    pel::db::Table omz;
    omz.setDatabaseName(paden.data + "/1");
    omz.setTableName("KasDgOmz.db");
    omz.open();
    ASSERT_TRUE(omz.locate("Datum;ArtNr", QVariantList{QDate::currentDate(), 2002}));
    // Till 1's 12 pieces and till 2's 2.
    EXPECT_EQ(omz.fieldByName("Stuks").asFloat(), 14);
    EXPECT_EQ(rapporten->previews.size(), 1u);
}

// rt_comms keeping its window open holds the reading until the window goes, and then the data are
// read; one that keeps it past the wait limit fails that till: the box, the failure line and
// nothing booked.
TEST_F(Mx100Lezing, AWindowKeptOpenHoldsTheReading) {
    kassas({""});
    drivers->scenario("[b]\nsales = kassa1.sales\n[rt_comms]\nlinger = 2500\n");
    lees('T');
    EXPECT_TRUE(venster().CommunicatieGelukt);
    EXPECT_TRUE(stappen().contains("Beginnen met verwerken!"));
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr"}), (QStringList{"1001", "1002", "1003", "9000"}));

    ini("COMMUNICATIE", "MAXWACHTTIJD", "1");
    drivers->scenario("[b]\nsales = kassa1.sales\n[rt_comms]\nlinger = 4000\n");
    opnieuw();
    {
        ScriptedDialogs dozen;
        dozen.expectError("Communicatie met de kassa niet gelukt; procedure wordt afgebroken");
        venster().DateTimePicker1->setDate(kDag.addDays(1));
        venster().TussenRapportBitBtnClick();
    }
    EXPECT_FALSE(venster().CommunicatieGelukt);
    EXPECT_TRUE(stappen().contains("COMMUNICATIE AFGEBROKEN!!"));
    EXPECT_FALSE(stappen().contains("Beginnen met verwerken!"));
}
