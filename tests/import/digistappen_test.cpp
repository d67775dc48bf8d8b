// DIGI readings through the turnover import window on a copy of the demo installation, with
// tillsim installed as both drivers: the request files byte for byte, the zeroing and emptying
// runs and their conditions, readings that replace rather than add, the zeroing only after the
// till's rows were committed (a second process looks while tillsim holds the zeroing run), a
// malformed answer, a program killed while it books, and failed communications that let the next
// till be read.
#include "import/digiantwoorden.h"
#include "import/digistappen.h"
#include "import/importerenomzetgegevenskassa.h"

#include "boekingsbedrijf.h"

#include "core/bedrijven.h"
#include "core/communicatieslot.h"
#include "core/opstart.h"
#include "core/programmainstellingen.h"
#include "export/exportartikeldigi.h"
#include "import/kassamerklezingen.h"
#include "lezingvenster.h"
#include "platform/report/reportoutput.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "support/demoinstallatie.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <QJsonArray>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using pel::test::alsWaarde;
using pel::test::ScriptedDialogs;

namespace {

const QString kDriverPad = "C:\\program files\\dec\\digidrv";
const QString kVraag = "DAGAFSLUITING\nKan maar 1x per dag worden opgestart!\n"
                       "en na het ophalen wordt de omzet in de kassa(s) NULGESTELD!!!!;\n\nDoorgaan?";
const QString kMislukt = "Communicatie met de kassa niet gelukt; procedure wordt afgebroken";

// An older-driver PLU answer line of our own (kind 1, PLU, sign, amount in cents, pieces).
QByteArray univPlu(int plu, int centen, int stuks = 1) {
    return "  1" + QByteArray::number(plu).rightJustified(4, '0') + QByteArray(30, ' ') + "+" +
           QByteArray::number(centen).rightJustified(11, '0') + QByteArray(12, '0') +
           QByteArray::number(stuks).rightJustified(12, '0') + QByteArray(12, '0');
}
// A newer-driver PLU answer line.
QByteArray drvPlu(int machine, int plu, int centen, int stuks = 1) {
    return QByteArray::number(machine).rightJustified(3, '0') + "0404\x1f" + "AB" + QByteArray::number(plu) + "\x1f" +
           "AF" + QByteArray::number(centen) + "\x1f" + "AG" + QByteArray::number(stuks) + "\x1f";
}
struct Kassa {
    int nummer;
    int schaal;
    int machine; // -1: empty
    const char* toetsenbord = "";
};

using Aanroep = pel::test::DriverRun;

class DigiLezing : public pel::test::LezingVensterTest {
protected:
    void SetUp() override {
        LezingVensterTest::SetUp();
        drivers->installeer(pel::sys::hostPath(paden.basis + "\\kassa\\UNIV_DRIVER_IND"));
        drivers->installeer(kDriverPad + "\\digidrv");
        for (const char* map : {"in", "out", "historie"})
            QDir().mkpath(drivers->host(kDriverPad + "\\" + map));
    }

    void nieuweDriver(bool ja) { ini("DIGI", "NIEUWEDRIVER", ja ? "JA" : "NEE"); }

    // The till list: DIGI tills, all marked for the reading.
    void kassas(const QList<Kassa>& lijst) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("Kassa.db");
        t.open();
        while (!t.isEmpty())
            t.deleteRecord();
        for (const Kassa& k : lijst) {
            const QList<QPair<const char*, QVariant>> velden{
                {"KassaNummer", k.nummer},  {"KassaLocatie", QString("Weegschaal %1").arg(k.nummer)},
                {"Type", "D"},              {"Omzet", true},
                {"SchaalNr", k.schaal},     {"MachineNr", k.machine >= 0 ? QVariant(k.machine) : QVariant()},
                {"Toetsenbord", k.toetsenbord}};
            t.append();
            for (const auto& [veld, waarde] : velden)
                t.fieldByName(veld).setValue(waarde);
            t.post();
        }
    }
    // A reading by hand: 'T' interim, 'D' end of day, 'W' store totals. The end-of-day question
    // must be among the expected boxes.
    void lees(char modus) {
        auto& f = venster();
        f.DateTimePicker1->setDate(QDate(2025, 12, 13));
        if (modus == 'D')
            f.DagAfsluitingBitBtnClick();
        else if (modus == 'W')
            f.WinkelTotaalBitBtnClick();
        else
            f.TussenRapportBitBtnClick();
    }
    QList<Aanroep> runs() const { return drivers->runs(); }
    void leegJournaal() const { QDir(sandbox.path("journal")).removeRecursively(); }
    // Omzet of a PLU on the reading's date, -1 when there is no row.
    double omzet(int plu) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("KasDgOmz.db");
        t.open();
        return t.locate("Datum;ArtNr", QVariantList{QDate(2025, 12, 13), plu}) ? t.fieldByName("Omzet").asFloat() : -1;
    }
    int dagRijen() {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("KasDgOmz.db");
        t.open();
        return t.recordCount();
    }
    // Every row of a company table, fields joined by "|".
    QStringList tabel(const QString& naam) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName(naam);
        t.open();
        return pel::test::inhoud(t);
    }
    // What a booking of receipts writes: the day tables, the payments, receipts, orders and the
    // company's order counter.
    QList<QStringList> geboekt() {
        QList<QStringList> r;
        for (const QString& naam : pel::test::kBoekTabellen)
            r << tabel(naam);
        pel::db::Table b;
        b.setDatabaseName(paden.data);
        b.setTableName("bdrksn.DB");
        b.open();
        r << QStringList{b.locate("Nummer", 1) ? b.fieldByName("LaatsteOrderNummer").asString() : "-"};
        return r;
    }
    // The codes of each run's requests, "0390 0790" style.
    QList<QByteArray> verzoekCodes() const {
        QList<QByteArray> codes;
        for (const Aanroep& r : runs()) {
            QList<QByteArray> c;
            for (const QByteArray& l : r.verzoek.split('\n'))
                if (l.size() > 6)
                    c << l.mid(2, 4);
            codes << c.join(' ');
        }
        return codes;
    }
    QString datumIni() const { return paden.data + "/Kassa.ini"; }
    QString laatsteImport() const { return pel::sys::IniFile(datumIni()).readString("KEY", "Datum", "<geen>"); }
    QString digiD() const { return pel::sys::hostPath(paden.basis + "\\Kassa\\digid.dat"); }

};

QByteArray regels(const QStringList& r) {
    QByteArray b;
    for (const QString& l : r)
        b += l.toLatin1() + "\r\n";
    return b;
}

TEST(DigiVerzoeken, TheRequestLinesOfBothDrivers) {
    EXPECT_EQ(UnivDriverVerzoek("REV_ART_DAY", "REA", 3), "REV_ART_DAY****REA**\"3\"");
    EXPECT_EQ(UnivDriverVerzoek("REV_CLERK_DAY", "DEL", 12), "REV_CLERK_DAY**DEL**\"12\"");
    EXPECT_EQ(DigiDrvVerzoek(7, "0304"), "070304\x1f" "AE01\x1f");
    EXPECT_EQ(DigiDrvVerzoek(123, "0390"), "1230390\x1f" "AE90\x1f");
    EXPECT_EQ(DigiDrvVerzoek(0, "0790"), "010790\x1f" "AE90\x1f");
}

// Each case is a reading of one till on a fresh window; the runs tillsim saw, with the request
// file each found, in order.
TEST_F(DigiLezing, TheRequestFilesOfEveryRunByteForByte) {
    const QString rea = "REA**\"%1\"", del = "DEL**\"%1\"";
    auto oud = [](const QStringList& r, int schaal) {
        QStringList uit;
        for (const QString& l : r)
            uit << QString(l).arg(schaal);
        return regels(uit);
    };
    const QString lezen = "-i digip.dat -o digid.dat -l digidlog.txt";
    const QString nul = "-i digip.dat -o digidz.dat -l digidzlog.txt";
    struct Geval {
        const char* naam;
        bool nieuw;
        char modus;
        const char* sm70;
        const char* bediende;
        const char* realtime;
        Kassa kassa;
        QList<QPair<QString, QByteArray>> runs; // the older driver's runs: their arguments first
    } gevallen[] = {
        {"older, interim, defaults", false, 'T', "NEE", "JA", "NEE", {1, 3, 1},
         {{lezen, oud({"REV_ART_DAY****" + rea, "REV_CLERK_DAY**" + rea, "REV_HOUR_DAY***" + rea}, 3)}}},
        {"older, end of day, defaults", false, 'D', "NEE", "JA", "NEE", {1, 12, 1},
         {{lezen, oud({"REV_ART_DAY****" + rea, "REV_CLERK_DAY**" + rea, "REV_HOUR_DAY***" + rea}, 12)},
          {nul, oud({"REV_DEP_DAY****" + del, "REV_ART_DAY****" + del, "REV_CLERK_DAY**" + del,
                     "REV_HOUR_DAY***" + del},
                    12)}}},
        {"older, store totals", false, 'W', "NEE", "JA", "NEE", {1, 3, 1}, {{lezen, oud({"REV_DEP_DAY****" + rea}, 3)}}},
        {"older, interim, no clerks, SM70", false, 'T', "JA", "NEE", "NEE", {1, 3, 1},
         {{lezen, oud({"REV_ART_DAY****" + rea}, 3)}}},
        {"older, end of day, no clerks, SM70", false, 'D', "JA", "NEE", "NEE", {1, 5, 1},
         {{lezen, oud({"REV_ART_DAY****" + rea}, 5)}, {nul, oud({"REV_DEP_DAY****" + del, "REV_ART_DAY****" + del}, 5)}}},
        {"newer, machine 7, interim", true, 'T', "NEE", "JA", "NEE", {1, 1, 7},
         {{"", "070304\x1f" "AE01\x1f\r\n070307\x1f" "AE01\x1f\r\n070306\x1f" "AE01\x1f\r\n"}}},
        {"newer, machine 123, end of day, SM70", true, 'D', "JA", "JA", "NEE", {1, 1, 123},
         {{"", "1230300\x1f" "AE01\x1f\r\n1230304\x1f" "AE01\x1f\r\n1230307\x1f" "AE01\x1f\r\n1230306\x1f"
               "AE01\x1f\r\n"},
          {"", "1230700\x1f" "AE01\x1f\r\n1230704\x1f" "AE01\x1f\r\n1230707\x1f" "AE01\x1f\r\n1230706\x1f"
               "AE01\x1f\r\n"}}},
        {"newer, no machine number, end of day", true, 'D', "NEE", "JA", "NEE", {1, 1, -1},
         {{"", "010304\x1f" "AE01\x1f\r\n010307\x1f" "AE01\x1f\r\n010306\x1f" "AE01\x1f\r\n"},
          {"", "010701\x1f" "AE01\x1f\r\n010704\x1f" "AE01\x1f\r\n010707\x1f" "AE01\x1f\r\n010706\x1f"
               "AE01\x1f\r\n"}}},
        {"newer, store totals, SM70", true, 'W', "JA", "JA", "NEE", {1, 1, 2}, {{"", "020300\x1f" "AE01\x1f\r\n"}}},
        {"newer, store totals", true, 'W', "NEE", "JA", "JA", {1, 1, 2}, {{"", "020301\x1f" "AE01\x1f\r\n"}}},
        {"newer, realtime by the till, end of day, SM70", true, 'D', "JA", "JA", "NEE", {1, 1, 0, "ja "},
         {{"", "010390\x1f" "AE90\x1f\r\n"}, {"", "010700\x1f" "AE01\x1f\r\n010790\x1f" "AE90\x1f\r\n"}}},
        {"newer, realtime by the setting, interim, SM70", true, 'T', "JA", "JA", "JA", {1, 1, 4},
         {{"", "040390\x1f" "AE90\x1f\r\n"}, {"", "040790\x1f" "AE90\x1f\r\n"}}},
        {"newer, realtime setting overruled by the till", true, 'T', "NEE", "JA", "JA", {1, 1, 4, "NEE"},
         {{"", "040304\x1f" "AE01\x1f\r\n040307\x1f" "AE01\x1f\r\n040306\x1f" "AE01\x1f\r\n"}}},
    };
    drivers->scenario("[univ_driver_ind.files]\ndigid.dat = " + alsWaarde(univPlu(5, 100) + "\r\n") +
                      "\n[digidrv.files]\nout\\receive.dat = " + alsWaarde(drvPlu(1, 5, 100) + "\r\n") + "\n");
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        nieuweDriver(g.nieuw);
        ini("DIGI", "SM70", g.sm70);
        ini("DIGI", "BEDIENDESM70", g.bediende);
        ini("DIGI", "REALTIMEBUFFER", g.realtime);
        kassas({g.kassa});
        leegJournaal();
        opnieuw();
        {
            ScriptedDialogs dozen;
            if (g.modus == 'D')
                dozen.expectQuestion(kVraag, true);
            lees(g.modus);
        }
        const QList<Aanroep> gezien = runs();
        ASSERT_EQ(gezien.size(), g.runs.size());
        for (int i = 0; i < gezien.size(); ++i) {
            EXPECT_EQ(gezien[i].profiel, g.nieuw ? "digidrv" : "univ_driver_ind") << i;
            if (!g.nieuw) {
                EXPECT_EQ(gezien[i].argumenten.join(' '), g.runs[i].first) << i;
            }
            EXPECT_EQ(gezien[i].verzoek, g.runs[i].second) << i;
        }
        EXPECT_TRUE(venster().CommunicatieGelukt);
    }
}

// The log of an end-of-day reading through each driver, step by step.
TEST_F(DigiLezing, TheLogLinesOfAnEndOfDayReading) {
    pel::test::FakeClock klok(QDateTime(QDate(2025, 12, 13), QTime(18, 30, 5)));
    drivers->scenario("[univ_driver_ind.files]\ndigid.dat = " + alsWaarde(univPlu(5, 100) + "\r\n") +
                      "\n[digidrv.files]\nout\\receive.dat = " + alsWaarde(drvPlu(1, 5, 100) + "\r\n") + "\n");
    kassas({{1, 1, 1}});
    for (bool nieuw : {false, true}) {
        SCOPED_TRACE(nieuw);
        nieuweDriver(nieuw);
        opnieuw();
        {
            ScriptedDialogs dozen;
            dozen.expectQuestion(kVraag, true);
            lees('D');
        }
        QStringList verwacht =
            nieuw ? QStringList{"Verwijderen vorige statusbestand",
                                "vorige statusbestand is verwijderd",
                                "Verwijderen oude omzet-tussenbestanden",
                                "Oude omzet-tussenbestanden zijn verwijderd",
                                "Ophalen Plu/Bediende/Uur-omzet per dag",
                                "Omzetten per dag zijn opgehaald",
                                "Receive.dat gekopieerd naar Historie",
                                "Verwijderen vorige statusbestand",
                                "vorige statusbestand is verwijderd",
                                "Verwijderen oude tussenbestanden",
                                "Oude tussenbestanden zijn verwijderd",
                                "Nulstellen Plu/Bediende/Uur-omzet per dag",
                                "Omzetten per dag zijn nulgesteld"}
                  : QStringList{"Verwijderen oude omzet-tussenbestand",
                                "Oude omzet-tussenbestand is verwijderd",
                                "Ophalen plu/bediende/uur-omzet per dag",
                                "Omzet is opgehaald",
                                "Verwijderen oude omzet-tussenbestand",
                                "Oude omzet-tussenbestand is verwijderd",
                                "Nulstellen Afd/Plu/Bediende/Uur-omzet per dag",
                                "Afd/Plu/Bediende/Uur-omzet nulgesteld"};
        const QStringList log = venster().LogMemo->toPlainText().split('\n');
        const int begin = log.indexOf(nieuw ? "Verwijderen vorige statusbestand" : "18:30:05 Verwijderen oude omzet-tussenbestand");
        ASSERT_GE(begin, 0);
        EXPECT_EQ(stappen().mid(begin, verwacht.size()), verwacht);
        // The lines about the status file go without the time, the others with it.
        EXPECT_EQ(log[begin + 1], nieuw ? "vorige statusbestand is verwijderd" : "18:30:05 Oude omzet-tussenbestand is verwijderd");
        EXPECT_EQ(omzet(5), 1.0);
    }
    // The history copy is named by the clock's moment and never overwritten.
    EXPECT_TRUE(QFileInfo::exists(drivers->host(kDriverPad + "\\historie\\receive20251213183005.dat")));
    opnieuw();
    {
        ScriptedDialogs dozen;
        lees('T');
    }
    EXPECT_TRUE(stappen().contains("Receive.dat niet gekopieerd***"));
    EXPECT_TRUE(stappen().contains("Omzetten per dag zijn opgehaald"));
    EXPECT_EQ(omzet(5), 1.0) << "the answers are booked all the same";
}


// Runs in the second process: prints the PLU rows of the reading's date as the day table holds
// them for another process ("plu=omzet" per line).
TEST(DigiKind, LeesDagtabel) {
    const QString basis = qEnvironmentVariable("PEL_DIGI_KIND_BASIS");
    if (basis.isEmpty())
        GTEST_SKIP() << "only run as the second process of the DIGI reading tests";
    pel::db::EngineConfig config(basis + "/engine.cfg");
    pel::db::Session sessie("kijker");
    sessie.setConfig(&config);
    sessie.setNetFileDir(basis);
    sessie.open();
    pel::db::Table t;
    t.setSession(&sessie);
    t.setDatabaseName(basis + "/Data/1");
    t.setTableName("KasDgOmz.db");
    t.open();
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("Datum").asDate() == QDate(2025, 12, 13))
            std::printf("%lld=%.2f\n", static_cast<long long>(t.fieldByName("ArtNr").asInteger()),
                        t.fieldByName("Omzet").asFloat());
}

// The PLU rows another process sees now.
QMap<int, double> gezienDoorTweede(const QString& basis) {
    QProcess kind;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_DIGI_KIND_BASIS", basis);
    kind.setProcessEnvironment(env);
    kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DigiKind.LeesDagtabel"});
    kind.waitForFinished(30000);
    QMap<int, double> rijen;
    for (const QByteArray& r : kind.readAllStandardOutput().split('\n'))
        if (r.contains('=') && !r.startsWith('['))
            rijen.insert(r.left(r.indexOf('=')).toInt(), r.mid(r.indexOf('=') + 1).toDouble());
    return rijen;
}

// Two interim readings and an end-of-day reading of two tills: the last answers' values stay
// (replaced, not added up), and each till is zeroed only in the end-of-day reading, after its rows
// were committed: a second process that looks while tillsim holds the zeroing run finds them.
TEST_F(DigiLezing, TheLastReadingsValuesStayAndEachTillIsZeroedAfterItsRowsWereCommitted) {
    for (bool nieuw : {false, true}) {
        SCOPED_TRACE(nieuw);
        nieuweDriver(nieuw);
        leegJournaal();
        const int p1 = nieuw ? 15 : 5, p2 = p1 + 1;
        kassas({{1, 1, 1}, {2, 2, 2}});
        const QString profiel = nieuw ? "digidrv" : "univ_driver_ind";
        const QString naam = nieuw ? "out\\receive.dat" : "digid.dat";
        auto antwoord = [&](int machine, int plu, int centen) {
            return alsWaarde((nieuw ? drvPlu(machine, plu, centen) : univPlu(plu, centen)) + "\r\n");
        };
        // Runs 1 to 4: the interim readings; 5 and 7 the end-of-day readings; 6 and 8 the zeroing.
        QByteArray sc;
        const struct {
            int run, kassa, centen;
        } antwoorden[] = {{1, 1, 100}, {2, 2, 200}, {3, 1, 110}, {4, 2, 210}, {5, 1, 120}, {7, 2, 220}};
        for (const auto& a : antwoorden)
            sc += QString("[%1#%2.files]\n%3 = ").arg(profiel).arg(a.run).arg(naam).toLatin1() +
                  antwoord(a.kassa, a.kassa == 1 ? p1 : p2, a.centen) + "\n";
        sc += QString("[%1#6]\ndelay=3000\n[%1#8]\ndelay=3000\n").arg(profiel).toLatin1();
        drivers->scenario(sc);

        QList<QMap<int, double>> gezien;
        QTimer kijker;
        QObject::connect(&kijker, &QTimer::timeout, [&] {
            const int n = drivers->journaal().size();
            if ((n == 6 && gezien.size() == 0) || (n == 8 && gezien.size() == 1))
                gezien << gezienDoorTweede(paden.basis);
        });
        opnieuw();
        {
            ScriptedDialogs dozen;
            lees('T');
            EXPECT_EQ(omzet(p1), 1.0);
            EXPECT_EQ(omzet(p2), 2.0);
            lees('T');
            EXPECT_EQ(omzet(p1), 1.1);
            kijker.start(20);
            dozen.expectQuestion(kVraag, true);
            lees('D');
            kijker.stop();
        }
        EXPECT_EQ(omzet(p1), 1.2);
        EXPECT_EQ(omzet(p2), 2.2);
        ASSERT_EQ(gezien.size(), 2);
        EXPECT_EQ(gezien[0].value(p1), 1.2) << "till 1's rows were committed before its zeroing";
        EXPECT_EQ(gezien[0].value(p2), 2.1) << "till 2 not yet read";
        EXPECT_EQ(gezien[1].value(p2), 2.2);
        const QList<Aanroep> r = runs();
        ASSERT_EQ(r.size(), 8);
        for (int i = 0; i < 8; ++i) {
            const bool nulrun = i == 5 || i == 7;
            const bool isNul = nieuw ? r[i].verzoek.contains("0704") : r[i].argumenten.contains("digidz.dat");
            EXPECT_EQ(isNul, nulrun) << "run " << i + 1;
        }
        EXPECT_TRUE(venster().CommunicatieGelukt);
    }
}

// A malformed field in an end-of-day reading: the box names the file and line, nothing of it is
// booked, the till is not zeroed, the later till is not read and the date is not written; the next
// reading books the day once.
TEST_F(DigiLezing, AMalformedAnswerStopsTheReadingBeforeTheZeroingAndTheNextReadingBooksItOnce) {
    for (bool nieuw : {false, true}) {
        SCOPED_TRACE(nieuw);
        nieuweDriver(nieuw);
        leegJournaal();
        kassas({{1, 1, 1}, {2, 2, 2}});
        const int p = nieuw ? 30 : 20;
        const QString profiel = nieuw ? "digidrv" : "univ_driver_ind";
        const QString naam = nieuw ? "out\\receive.dat" : "digid.dat";
        const QByteArray goed = nieuw ? drvPlu(1, p, 500) : univPlu(p, 500);
        const QByteArray slecht = nieuw ? drvPlu(1, p + 1, 500).replace("AF500", "AF5x0") : univPlu(p + 1, 500).replace(47, 1, "?");
        const QByteArray tweede = nieuw ? drvPlu(2, p + 2, 700) : univPlu(p + 2, 700);
        drivers->scenario(QString("[%1#1.files]\n%2 = ").arg(profiel, naam).toLatin1() +
                          alsWaarde(goed + "\r\n" + slecht + "\r\n") + "\n" +
                          QString("[%1#2.files]\n%2 = ").arg(profiel, naam).toLatin1() + alsWaarde(goed + "\r\n") + "\n" +
                          QString("[%1#4.files]\n%2 = ").arg(profiel, naam).toLatin1() + alsWaarde(tweede + "\r\n") +
                          "\n");
        const int rijen = dagRijen();
        const QString datum = laatsteImport();
        opnieuw();
        auto& f = venster();
        const QString bestand = nieuw ? kDriverPad.toLower() + "\\out\\receive.dat" : f.BasisDirectory + "\\Kassa\\DigiD.dat";
        const QString wat = nieuw ? "'5x0' is geen geldig getal" : "'" + QString(slecht.mid(38, 11)) + "' is geen geldig getal";
        {
            ScriptedDialogs dozen;
            dozen.expectQuestion(kVraag, true);
            dozen.expectError("Het bestand " + bestand + " kan niet worden ingelezen: regel 2: " + wat +
                              "\nEr is niets van dit bestand geboekt.");
            lees('D');
        }
        EXPECT_EQ(dagRijen(), rijen);
        EXPECT_EQ(runs().size(), 1) << "no zeroing, and the second till not read";
        EXPECT_EQ(laatsteImport(), datum);
        {
            ScriptedDialogs dozen;
            dozen.expectQuestion(kVraag, true);
            lees('D');
        }
        EXPECT_EQ(omzet(p), 5.0);
        EXPECT_EQ(omzet(p + 1), -1);
        EXPECT_EQ(omzet(p + 2), 7.0);
        EXPECT_EQ(dagRijen(), rijen + 2);
        EXPECT_EQ(runs().size(), 5) << "each till read and zeroed";
        EXPECT_EQ(laatsteImport(), "13-12-2025");
    }
}

// Runs in the second process: an end-of-day reading of the installation given, timed (so nothing
// is asked), whose older-DIGI reader stops when it has read the whole answer, before the booking
// is committed, until it is killed.
TEST(DigiKind, DagafsluitingTotGestopt) {
    const QString basis = qEnvironmentVariable("PEL_DIGI_KIND_BASIS");
    if (basis.isEmpty())
        GTEST_SKIP() << "only run as the second process of the DIGI reading tests";
    const InstallatiePaden paden = PadenVanInstallatie(basis);
    std::unique_ptr<pel::db::EngineConfig> config;
    std::unique_ptr<THoofdDataModule> module;
    pel::test::openDataModule(paden, config, module);
    HoofdDataModule = module.get();
    HuidigBedrijfDirectory = paden.data + "/1";
    HoofdDataModule->ZetBedrijfsDirectory(HuidigBedrijfDirectory);
    HuidigBedrijfNummer = 1;
    AutomatischOphalen = true;
    HandmatigeActie = false;
    pel::ui::setDelayScale(0.01);
    KassaLezerVoor(u"DigiOud") = [basis](KassaVerwerking& v, KassaBestandLezer& l) {
        LeesUnivDriverAntwoord(v, l);
        pel::test::writeAll(basis + "/geboekt", {});
        pel::test::waitForFile(basis + "/stop", 60000);
    };
    TImporterenOmzetgegevenskassaForm f;
    f.DateTimePicker1->setDate(QDate(2025, 12, 13));
    f.DagAfsluitingBitBtnClick();
    HoofdDataModule = nullptr;
}

// The program killed while it books an answer of 5,500 PLUs leaves nothing of it and the till not
// zeroed; the next reading books it once and zeroes the till.
TEST_F(DigiLezing, AProgramKilledWhileItBooksLeavesNothingAndNoZeroing) {
    nieuweDriver(false);
    kassas({{1, 1, 1}});
    QByteArray groot;
    for (int plu = 1; plu <= 5500; ++plu)
        groot += univPlu(plu, plu * 10, 2) + "\r\n";
    pel::test::writeAll(sandbox.path("groot.dat"), groot);
    drivers->scenario("[univ_driver_ind.files]\ndigid.dat = @groot.dat\n");
    const int rijen = dagRijen();

    QProcess kind;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_DIGI_KIND_BASIS", paden.basis);
    kind.setProcessEnvironment(env);
    kind.setProcessChannelMode(QProcess::ForwardedChannels);
    kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DigiKind.DagafsluitingTotGestopt"});
    ASSERT_TRUE(kind.waitForStarted());
    ASSERT_TRUE(pel::test::waitForFile(paden.basis + "/geboekt", 60000));
    kind.kill();
    kind.waitForFinished();

    EXPECT_EQ(dagRijen(), rijen);
    ASSERT_EQ(runs().size(), 1);
    EXPECT_EQ(runs()[0].argumenten.join(' '), "-i digip.dat -o digid.dat -l digidlog.txt") << "no zeroing run";
    {
        ScriptedDialogs dozen;
        dozen.expectQuestion(kVraag, true);
        lees('D');
    }
    EXPECT_EQ(dagRijen(), rijen + 5500);
    EXPECT_EQ(omzet(5500), 550.0);
    ASSERT_EQ(runs().size(), 3);
    EXPECT_EQ(runs()[2].argumenten.join(' '), "-i digip.dat -o digidz.dat -l digidzlog.txt");
}

// The newer driver's zeroing question and the realtime emptying: which requests reach tillsim,
// whether the answers are booked and what CommunicatieGelukt is afterwards.
TEST_F(DigiLezing, TheZeroingQuestionAndTheRealtimeEmptying) {
    nieuweDriver(true);
    struct Geval {
        const char* naam;
        char modus;
        const char* toetsenbord;
        const char* sm70;
        const char* bevestiging;
        std::optional<bool> antwoord; // the answer to "Doorgaan met nulstellen?"
        bool metAntwoord;             // the driver leaves receive.dat
        const char* extra;            // more of the scenario
        QList<QByteArray> codes;      // the codes of each run's requests
        bool geboekt;
        bool gelukt;
        const char* regel; // a line the log must hold
    } gevallen[] = {
        {"asked and yes", 'D', "", "NEE", "JA", true, true, "", {"0304 0307 0306", "0701 0704 0707 0706"}, true, true,
         "Omzetten per dag zijn nulgesteld"},
        {"asked and no", 'D', "", "NEE", "JA", false, true, "", {"0304 0307 0306"}, false, false,
         "NULSTELLEN GEANNULEERD!!"},
        {"not asked without the setting", 'D', "", "JA", "NEE", std::nullopt, true, "",
         {"0300 0304 0307 0306", "0700 0704 0707 0706"}, true, true, "Omzetten per dag zijn nulgesteld"},
        {"interim: no question, no zeroing", 'T', "", "NEE", "JA", std::nullopt, true, "", {"0304 0307 0306"}, true,
         true, "Omzetten per dag zijn opgehaald"},
        {"realtime end of day: emptied, not asked", 'D', "JA", "JA", "JA", std::nullopt, true, "",
         {"0390", "0700 0790"}, true, true, "Winkeltotaal en Realtimebuffer zijn nulgesteld"},
        {"realtime interim: emptied", 'T', "JA", "JA", "NEE", std::nullopt, true, "", {"0390", "0790"}, true, true,
         "Realtimebuffer is nulgesteld"},
        {"no answers at the end of the day: not zeroed", 'D', "", "NEE", "NEE", std::nullopt, false, "",
         {"0304 0307 0306"}, false, true, "Kassa is niet nulgesteld: er is geen omzet van deze kassa ingelezen"},
        {"no realtime answers: not emptied", 'T', "JA", "NEE", "NEE", std::nullopt, false, "", {"0390"}, false, true,
         "Realtimebuffer is niet nulgesteld: er is geen omzet van deze kassa ingelezen"},
        {"a failed zeroing after the answers were booked", 'D', "", "NEE", "NEE", std::nullopt, true,
         "[digidrv#2]\noutcome=fail\n", {"0304 0307 0306", "0701 0704 0707 0706"}, true, false,
         "COMMUNICATIE AFGEBROKEN!!"},
        {"store totals: no question, zeroing or emptying", 'W', "JA", "NEE", "JA", std::nullopt, true, "", {"0301"},
         true, true, "Winkeltotalen zijn opgehaald"},
    };
    int plu = 200;
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        ++plu;
        ini("DIGI", "SM70", g.sm70);
        ini("DIGI", "NULSTELBEVESTIGING", g.bevestiging);
        kassas({{1, 1, 1, g.toetsenbord}});
        leegJournaal();
        drivers->scenario((g.metAntwoord ? "[digidrv.files]\nout\\receive.dat = " + alsWaarde(drvPlu(1, plu, 100) + "\r\n") + "\n"
                                         : QByteArray()) +
                          g.extra);
        opnieuw();
        {
            ScriptedDialogs dozen;
            if (g.modus == 'D')
                dozen.expectQuestion(kVraag, true);
            if (g.antwoord)
                dozen.expectQuestion("Doorgaan met nulstellen?", *g.antwoord);
            if (!QByteArray(g.extra).isEmpty())
                dozen.expectError(kMislukt);
            lees(g.modus);
        }
        EXPECT_EQ(verzoekCodes(), g.codes);
        EXPECT_EQ(omzet(plu) == 1.0, g.geboekt);
        EXPECT_EQ(venster().CommunicatieGelukt, g.gelukt);
        EXPECT_TRUE(stappen().contains(g.regel)) << venster().LogMemo->toPlainText().toStdString();
    }
}

// A till whose communication fails (a failing status or log line, a status or log file that is
// missing, a driver that never finishes) is marked failed with one box; nothing of it is booked
// or zeroed, and the next till is still read and zeroed.
TEST_F(DigiLezing, AFailedCommunicationLetsTheNextTillBeRead) {
    ini("COMMUNICATIE", "MAXWACHTTIJD", "2");
    kassas({{1, 1, 1}, {2, 2, 2}});
    struct Geval {
        const char* naam;
        bool nieuw;
        const char* scenario;
    } gevallen[] = {
        {"a failing status line", true, "[digidrv#1]\noutcome=fail\n"},
        {"commlog.csv missing", true, "[digidrv#1]\noutcome=missing\n"},
        {"start.dat never removed", true, "[digidrv#1]\noutcome=never-writes\nhold=2500\n"},
        {"a failing log line", false, "[univ_driver_ind#1]\noutcome=fail\n"},
        {"digidlog.txt never written", false, "[univ_driver_ind#1]\noutcome=missing\n"},
    };
    int plu = 300;
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        nieuweDriver(g.nieuw);
        leegJournaal();
        plu += 2;
        const QString profiel = g.nieuw ? "digidrv" : "univ_driver_ind";
        const QString naam = g.nieuw ? "out\\receive.dat" : "digid.dat";
        auto antwoord = [&](int machine, int p) {
            return alsWaarde((g.nieuw ? drvPlu(machine, p, 100) : univPlu(p, 100)) + "\r\n");
        };
        drivers->scenario(QByteArray(g.scenario) + QString("[%1#1.files]\n%2 = ").arg(profiel, naam).toLatin1() +
                          antwoord(1, plu) + "\n" + QString("[%1#2.files]\n%2 = ").arg(profiel, naam).toLatin1() +
                          antwoord(2, plu + 1) + "\n");
        opnieuw();
        {
            ScriptedDialogs dozen;
            dozen.expectQuestion(kVraag, true);
            dozen.expectError(kMislukt);
            lees('D');
        }
        EXPECT_TRUE(stappen().contains("COMMUNICATIE AFGEBROKEN!!"));
        EXPECT_EQ(omzet(plu), -1) << "the failed till's answers are not booked";
        EXPECT_EQ(omzet(plu + 1), 1.0) << "the next till is read";
        const QList<Aanroep> r = runs();
        ASSERT_EQ(r.size(), 3) << "the failed till is not zeroed, the next one is";
        EXPECT_TRUE(g.nieuw ? r[2].verzoek.startsWith("020701") : r[2].argumenten.contains("digidz.dat"));
        EXPECT_TRUE(venster().CommunicatieGelukt) << "the last till went well";
        if (g.nieuw) {
            EXPECT_EQ(QDir(drivers->host(kDriverPad + "\\historie")).entryList(QDir::Files).size(), 1)
                << "only the answers of the till that was read are kept";
        }
        QDir(drivers->host(kDriverPad + "\\historie")).removeRecursively();
        QDir().mkpath(drivers->host(kDriverPad + "\\historie"));
        EXPECT_TRUE(pel::test::wachtOp(
            [&] { return QDir(sandbox.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty(); }));
    }
    // The start file the driver never removed is as the program wrote it: one empty line.
    nieuweDriver(true);
    kassas({{1, 1, 1}});
    drivers->scenario("[default]\noutcome=never-writes\nhold=2500\n");
    opnieuw();
    {
        ScriptedDialogs dozen;
        dozen.expectError(kMislukt);
        lees('T');
    }
    EXPECT_EQ(pel::test::readAll(drivers->host(kDriverPad + "\\in\\start.dat")), "\r\n");
}

// The older driver's log check and zeroing: CONTROLESM70 "NEE" passes any log, a log with several
// failing lines gives one box, a failed zeroing keeps the booked answers, and a reading without
// digid.dat sends no zeroing.
TEST_F(DigiLezing, TheOlderDriversLogCheckAndZeroing) {
    nieuweDriver(false);
    kassas({{1, 4, 1}});
    const QByteArray antwoord = "[univ_driver_ind#1.files]\ndigid.dat = " + alsWaarde(univPlu(400, 100) + "\r\n") + "\n";
    struct Geval {
        const char* naam;
        const char* controle;
        QByteArray scenario;
        bool box;
        int runs;
        bool geboekt;
        bool gelukt;
        QStringList regels;
    } gevallen[] = {
        {"CONTROLESM70 NEE passes failing logs", "NEE", antwoord + "[default]\noutcome=fail\n", false, 2, true, true,
         {"Omzet is opgehaald", "Afd/Plu/Bediende/Uur-omzet nulgesteld"}},
        {"three failing lines, one box", "JA",
         antwoord + "[univ_driver_ind#1.files]\ndigidlog.txt = SOK\\r\\nSER\\r\\nSER\\r\\nSER\\r\\n\n", true, 1, false,
         false, {"COMMUNICATIE AFGEBROKEN!!"}},
        {"a failed zeroing keeps the booked answers", "JA", antwoord + "[univ_driver_ind#2]\noutcome=fail\n", true, 2,
         true, false, {"Omzet is opgehaald", "NULSTELLEN-COMMUNICATIE AFGEBROKEN!!"}},
        {"no digid.dat: not zeroed", "JA", "", false, 1, false, true,
         {"Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd.",
          "Kassa is niet nulgesteld: er is geen omzet van deze kassa ingelezen"}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        ini("DIGI", "CONTROLESM70", g.controle);
        leegJournaal();
        QFile::remove(digiD());
        {
            pel::db::Table t;
            t.setDatabaseName(paden.data + "/1");
            t.setTableName("KasDgOmz.db");
            t.open();
            if (t.locate("Datum;ArtNr", QVariantList{QDate(2025, 12, 13), 400}))
                t.deleteRecord();
        }
        drivers->scenario(g.scenario);
        opnieuw();
        {
            ScriptedDialogs dozen;
            dozen.expectQuestion(kVraag, true);
            if (g.box)
                dozen.expectError(kMislukt);
            lees('D');
        }
        EXPECT_EQ(runs().size(), g.runs);
        EXPECT_EQ(omzet(400) == 1.0, g.geboekt);
        EXPECT_EQ(venster().CommunicatieGelukt, g.gelukt);
        for (const QString& r : g.regels)
            EXPECT_TRUE(stappen().contains(r)) << r.toStdString();
    }
}

// The demo's scenario holds a day of till 1's sales: a reading of the demo's own till list books
// the same turnover under either driver.
TEST_F(DigiLezing, TheDemoScenarioBooksTillOnesDayUnderEitherDriver) {
    qputenv("TILLSIM_SCENARIO", paden.tillsimScenario.toLocal8Bit());
    // Till 2 is the demo's MX100 till, read in the MX100 tests.
    {
        pel::db::Table kassa;
        kassa.setDatabaseName(paden.data + "/1");
        kassa.setTableName("Kassa.db");
        kassa.open();
        ASSERT_TRUE(kassa.locate("KassaNummer", 2));
        kassa.edit();
        kassa.fieldByName("Omzet").setAsBoolean(false);
        kassa.post();
    }
    for (bool nieuw : {false, true}) {
        SCOPED_TRACE(nieuw);
        nieuweDriver(nieuw);
        opnieuw();
        {
            ScriptedDialogs dozen;
            lees('T');
        }
        EXPECT_TRUE(venster().CommunicatieGelukt);
        EXPECT_EQ(omzet(1001), 55.04);
        EXPECT_EQ(omzet(3002), 33.75);
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("KasDgUur.db");
        t.open();
        ASSERT_TRUE(t.locate("Datum;Uur", QVariantList{QDate(2025, 12, 13), 10}));
        EXPECT_EQ(t.fieldByName("Omzet").asFloat(), 25.0) << "the hour from 9 to 10 o'clock";
        pel::db::Table div;
        div.setDatabaseName(paden.data + "/1");
        div.setTableName("KasDgDiv.db");
        div.open();
        ASSERT_TRUE(div.locate("Datum", QDate(2025, 12, 13)));
        EXPECT_EQ(div.fieldByName("Klanten").asFloat(), 50);
        EXPECT_EQ(div.fieldByName("Transacties").asFloat(), 60);
    }
}

// A newer-driver transaction record of machine 1: "AA1 AB2 ..." becomes the tagged fields.
QByteArray transactie(const char* code, const QByteArray& velden) {
    QByteArray r = QByteArray("001") + code + '\x1f';
    for (const QByteArray& veld : velden.split(' '))
        if (!veld.isEmpty())
            r += veld + '\x1f';
    return r + "\r\n";
}

// An ordinary receipt and a customer's (which becomes an order) of till 1 on the reading's date.
const QByteArray kBuffer =
    transactie("0490", "AA1 AB1 AC131220250915 AD3 AF0000000000000 AH2 AJ+00000750 DA01 DB+000001 DC+00000750") +
    transactie("0491", "AA1 AB1 ab5 ac+00000001 ad+00000250 af+00000500 ag00000 az131220250915") +
    transactie("0491", "AA1 AB1 ab6 ac+00000002 af+00000250 ag00000 az131220250916") +
    transactie("0490", "AA2 AB1 AC131220251000 AD4 AE66 AF0000100000000") +
    transactie("0491", "AA2 AB1 ab7 ac+00000001 af+00000300 az131220251000");

// The realtime buffer is emptied only after its receipts were booked; when the emptying fails the
// till gives the same receipts again, and the next reading books them once.
TEST_F(DigiLezing, ABufferDeliveredTwiceAfterAFailedEmptyingIsBookedOnce) {
    nieuweDriver(true);
    kassas({{1, 1, 1, "JA"}});
    leegJournaal();
    drivers->scenario("[digidrv@0390.files]\nout\\receive.dat = " + alsWaarde(kBuffer) + "\n[digidrv#2]\noutcome=fail\n");
    const QList<QStringList> leeg = geboekt();
    opnieuw();
    {
        ScriptedDialogs dozen;
        dozen.expectError(kMislukt);
        lees('T');
    }
    EXPECT_EQ(verzoekCodes(), (QList<QByteArray>{"0390", "0790"}));
    const QList<QStringList> eenmaal = geboekt();
    ASSERT_NE(eenmaal, leeg);
    EXPECT_EQ(eenmaal[5].size(), 2) << "both receipts stored";
    for (const QString& bon : eenmaal[5])
        EXPECT_TRUE(bon.contains("|Verwerkt|")) << bon.toStdString();
    EXPECT_EQ(eenmaal[7].size(), 1) << "the customer's receipt became an order";
    EXPECT_EQ(omzet(5), 5.0);

    opnieuw();
    {
        ScriptedDialogs dozen;
        lees('T');
    }
    EXPECT_EQ(verzoekCodes(), (QList<QByteArray>{"0390", "0790", "0390", "0790"}));
    EXPECT_TRUE(venster().CommunicatieGelukt);
    EXPECT_EQ(geboekt(), eenmaal) << "day rows, payments, receipts, orders and counter as after one reading";
}

// A bad value on a line of the transaction answer: nothing of the file is booked, the buffer is
// not emptied, and the box names the file and the line.
TEST_F(DigiLezing, ABadLineInTheBufferBooksNothingAndDoesNotEmptyIt) {
    nieuweDriver(true);
    kassas({{1, 1, 1, "JA"}});
    leegJournaal();
    QByteArray slecht = kBuffer;
    slecht.replace("af+00000300", "af+00003x00");
    drivers->scenario("[digidrv@0390.files]\nout\\receive.dat = " + alsWaarde(slecht) + "\n");
    const QList<QStringList> voor = geboekt();
    opnieuw();
    {
        ScriptedDialogs dozen;
        dozen.expectError("Het bestand " + kDriverPad.toLower() +
                          "\\out\\receive.dat kan niet worden ingelezen: regel 5: '00003x00' is geen geldig getal"
                          "\nEr is niets van dit bestand geboekt.");
        lees('T');
    }
    EXPECT_EQ(verzoekCodes(), (QList<QByteArray>{"0390"})) << "no emptying request";
    EXPECT_EQ(geboekt(), voor);
}

// The demo's till 1 read with single transactions: today's receipts of the demo scenario are
// stored as booked and make the day's turnover.
TEST_F(DigiLezing, TheDemoScenariosReceiptsAreBookedForToday) {
    qputenv("TILLSIM_SCENARIO", paden.tillsimScenario.toLocal8Bit());
    nieuweDriver(true);
    kassas({{1, 1, 1, "JA"}});
    opnieuw();
    auto& f = venster();
    f.DateTimePicker1->setDate(QDate::currentDate());
    {
        ScriptedDialogs dozen;
        f.TussenRapportBitBtnClick();
    }
    EXPECT_TRUE(f.CommunicatieGelukt);
    const QStringList bonnen = tabel("KasBnHfd.db");
    EXPECT_EQ(bonnen.size(), 5);
    for (const QString& bon : bonnen)
        EXPECT_TRUE(bon.startsWith(QDate::currentDate().toString("dd-MM-yyyy")) && bon.contains("|Verwerkt|"))
            << bon.toStdString();
    pel::db::Table t;
    t.setDatabaseName(paden.data + "/1");
    t.setTableName("KasDgOmz.db");
    t.open();
    ASSERT_TRUE(t.locate("Datum;ArtNr", QVariantList{QDate::currentDate(), 2002}));
    EXPECT_EQ(t.fieldByName("Omzet").asFloat(), 7.47) << "two receipts of the same article";
}

// A timed end-of-day reading of a DIGI till is followed by the next trading day's promotion prices,
// sent to the till by the PLU export without a window, within the same run.
TEST_F(DigiLezing, ATimedEndOfDayReadingSendsTheNextTradingDaysPromotionPrices) {
    nieuweDriver(true);
    ini("DIGI", "NULSTELBEVESTIGING", "NEE");
    kassas({{1, 1, 1}});
    {
        pel::db::Table k;
        k.setDatabaseName(paden.data + "/1");
        k.setTableName("Kassa.db");
        k.open();
        k.edit();
        k.fieldByName("Update").setAsBoolean(true);
        k.post();
        pel::db::Table a;
        a.setDatabaseName(paden.data + "/1");
        a.setTableName("artprsac.db");
        a.open();
        a.append();
        const QList<QPair<const char*, QVariant>> velden{{"ArtikelKode", 1001}, {"VolgNr", 99}, {"Prijs", 9.99},
                                                         {"Van", QDate(2025, 12, 15)}, {"TotEnMet", QDate(2025, 12, 20)}};
        for (const auto& [veld, waarde] : velden)
            a.fieldByName(veld).setValue(waarde);
        for (int dag = 1; dag <= 7; ++dag)
            a.fieldByName(QString("Dag%1").arg(dag)).setAsString("J");
        a.post();
    }
    leegJournaal();
    drivers->scenario("[digidrv.files]\nout\\receive.dat = " + alsWaarde(drvPlu(1, 1001, 2500) + "\r\n") + "\n");
    AutomatischOphalen = true;
    ActiePrijzenMeesturen = true;
    const auto terug = qScopeGuard([] {
        AutomatischOphalen = false;
        ActiePrijzenMeesturen = false;
        delete ExportArtikelDigiForm;
    });
    opnieuw();
    {
        ScriptedDialogs dozen; // a timed run asks nothing
        lees('D');
    }
    EXPECT_EQ(omzet(1001), 25.0);
    const QList<Aanroep> r = runs();
    const QList<QByteArray> codes = verzoekCodes();
    ASSERT_EQ(codes.size(), 3) << "the reading, the zeroing, then the PLU export";
    EXPECT_EQ(codes.mid(0, 2), (QList<QByteArray>{"0304 0307 0306", "0701 0704 0707 0706"}));
    EXPECT_EQ(QByteArray(codes[2]).replace("0101", "").trimmed(), "") << codes[2].toStdString();
    const QByteArray plu = r.last().verzoek;
    EXPECT_TRUE(plu.contains("AA001001\x1f")) << plu.toStdString();
    EXPECT_TRUE(plu.contains("PB00000999\x1f")) << "the promotion price of Monday 15-12-2025";
    ASSERT_TRUE(ExportArtikelDigiForm);
    EXPECT_FALSE(ExportArtikelDigiForm->isVisible());
    EXPECT_TRUE(ExportArtikelDigiForm->ExportGelukt);
    EXPECT_FALSE(CommunicatieSlot::Loopt());
}

} // namespace
