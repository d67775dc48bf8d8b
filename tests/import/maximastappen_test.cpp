// Maxima readings through the turnover import window on a copy of the demo installation, with
// tillsim installed as the Maxima programs answering from a till's register: the programs and
// their parameters in order by mode and [MAXIMA] REALTIMEBUFFER, the counts trimmed, the log
// lines, an error file that stops the till's sequence, the clearing that follows only a booked
// PLU file, and the tables afterwards.
#include "import/maximastappen.h"

#include "export/driveraanroep.h"
#include "lezingvenster.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QJsonArray>
#include <QPlainTextEdit>
#include <gtest/gtest.h>


namespace {

const QDate kDag(2025, 12, 13);

// Clerks 1 and 2 (Maxima's index 0 and 1); the scale's open PLU 9999 and a return.
const QByteArray kVerkopen = "21 = 13-12-2025 09:41 1 0 ; 1001 750g 1250 ; 9999 1x 300\n"
                             "22 = 13-12-2025 10:05 2 0 ; 1002 2x 250 ; 1001 100g -170\n";

class MaximaLezing : public pel::test::LezingVensterTest {
protected:
    void SetUp() override {
        LezingVensterTest::SetUp();
        for (const char* p : {"WMACVNR", "WMACPLR", "WMCLRGT", "WMTOTIK"})
            drivers->installeer(QString("C:\\Maxima\\%1.exe").arg(p));
        pel::test::writeAll(sandbox.path("kassa1.sales"), kVerkopen);
        ini("MAXIMA", "AANTALPLUS", " 2000 ");
        ini("MAXIMA", "AANTALBED", "  59");
    }

    void kassa(int afdeling, const QString& toetsenbord = {}) {
        kassas({{{"Type", "N"}, {"Afdeling", afdeling}, {"Toetsenbord", toetsenbord}}});
    }
    void lees(char modus, const QStringList& fouten = {}) { LezingVensterTest::lees(modus, kDag, fouten); }
    // The programs tillsim ran, each as "<PROGRAM> <arguments>".
    QStringList runs() const {
        QStringList r;
        for (const QJsonObject& o : drivers->journaal()) {
            QStringList a{o["profile"].toString().toUpper()};
            for (const QJsonValue& v : o["arguments"].toArray())
                a << v.toString();
            r << a.join(' ');
        }
        return r;
    }
};

const QString kPlu = "WMACPLR S 3 0 2000 pluomz.txt";
const QString kBed = "WMACVNR S 3 0 59 bedomz.txt";

} // namespace

// Each case is one reading on a fresh window: the programs with their parameters in order, the
// counts trimmed; the till's Toetsenbord does not make a Maxima till a realtime one.
TEST_F(MaximaLezing, TheProgramsOfEveryModeInTheirOrder) {
    struct Geval {
        const char* naam;
        char modus;
        const char* realtime;
        const char* toetsenbord;
        QStringList runs;
    } gevallen[] = {
        {"store totals", 'W', "NEE", "", {"WMACVNR S 3 0 59 totaal.txt"}},
        {"store totals, realtime", 'W', "JA", "", {"WMACVNR S 3 0 59 totaal.txt"}},
        {"interim", 'T', "NEE", "JA", {kPlu, kBed}},
        {"end of day", 'D', "NEE", "", {kPlu, kBed, "WMCLRGT S 3 15"}},
        {"interim, realtime", 'T', "JA", "NEE", {"WMTOTIK S 3 0 20000 bonnen.txt 1"}},
        {"end of day, realtime", 'D', "JA", "", {"WMTOTIK S 3 0 20000 bonnen.txt 1"}},
    };
    drivers->scenario("[n@3]\nsales = kassa1.sales\n");
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        ini("MAXIMA", "REALTIMEBUFFER", g.realtime);
        kassa(3, g.toetsenbord);
        leegJournaal();
        opnieuw();
        lees(g.modus);
        EXPECT_EQ(runs(), g.runs) << stappen().join('\n').toStdString();
        for (const QJsonObject& o : drivers->journaal())
            EXPECT_TRUE(o["workingFolder"].toString().endsWith("/C/Maxima"));
        EXPECT_TRUE(venster().CommunicatieGelukt);
        EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)"));
    }
}

// The log of an end-of-day reading: which lines carry the time and which do not.
TEST_F(MaximaLezing, TheLogLinesOfAnEndOfDayReading) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(18, 30, 5)));
    drivers->scenario("[n]\nsales = kassa1.sales\n");
    kassa(3);
    lees('D');
    const QString t = "18:30:05 ";
    const QStringList logRegels{"Verwijderen oude Dina Maxima-logbestand", "Oude Dina Maxima-logbestand is verwijderd"};
    const QStringList verwacht =
        logRegels +
        QStringList{t + "Verwijderen oude plu-omzetbestand", t + "Oude plu-omzetbestand is verwijderd",
                    "Omzet per plu is opgehaald!"} +
        logRegels +
        QStringList{t + "Verwijderen oude bediende-omzetbestand", t + "Oude bediende-omzetbestand is verwijderd",
                    "Omzet per bediende is opgehaald!"} +
        logRegels + QStringList{"Omzetten in de schalen zijn nulgesteld!", t + "Einde importeren"};
    const QStringList l = venster().LogMemo->toPlainText().split('\n');
    const int begin = l.indexOf(t + "Starten importeren") + 1;
    ASSERT_GT(begin, 0);
    EXPECT_EQ(l.mid(begin, verwacht.size()), verwacht);
}

// From the department's register: the PLU turnover with the open PLU as 9999 and the return
// subtracted, the clerks numbered from 1, the day's customers with transactions 0; then the
// scales are cleared, so the next reading finds nothing more.
TEST_F(MaximaLezing, TheRegisterIsBookedAndThenCleared) {
    drivers->scenario("[n@3]\nsales = kassa1.sales\n");
    kassa(3);
    lees('D');
    const QStringList omz{"1001|10,8|0,85|0", "1002|2,5|0|2", "9999|3|0|1"};
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}), omz);
    EXPECT_EQ(kolom("KasDgBed.db", {"BedNr", "Omzet", "Gewicht", "OmzetKlanten"}),
              (QStringList{"1|15,5|0,75|1", "2|0,8|0,1|1"}));
    EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten", "Transacties"}), QStringList{"2|0"});
    EXPECT_TRUE(kolom("KasDgUur.db", {"Uur"}).isEmpty());
    lees('T');
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}), omz);
}

// An error file whose first line begins with the program's name stops the till's sequence at
// once: one box, the failure line, nothing booked, no clearing; any other first line passes.
TEST_F(MaximaLezing, AnErrorFileNamingTheProgramStopsTheSequence) {
    struct Geval {
        const char* scenario;
        QStringList runs;
        bool gelukt;
    } gevallen[] = {
        {"[wmacplr]\noutcome = fail\n", {kPlu}, false},
        {"[wmacvnr]\noutcome = fail\n", {kPlu, kBed}, false},
        {"[wmacplr.files]\nordenes.err = Fout in WMACPLR\\r\\n\n", {kPlu, kBed, "WMCLRGT S 3 15"}, true},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.scenario);
        drivers->scenario(QByteArray("[n]\nsales = kassa1.sales\n") + g.scenario);
        kassa(3);
        leegJournaal();
        opnieuw();
        lees('D', g.gelukt ? QStringList{} : QStringList{kCommunicatieMislukt});
        EXPECT_EQ(runs(), g.runs);
        EXPECT_EQ(venster().CommunicatieGelukt, g.gelukt);
        EXPECT_EQ(stappen().contains(kCommunicatieAfgebroken), !g.gelukt);
        EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr"}).isEmpty(), !g.gelukt);
    }
}

// No "pluomz.txt" after the runs of an end-of-day reading: the Part's line, nothing booked, and
// the scales are not cleared.
TEST_F(MaximaLezing, AMissingPluFileIsNotBookedAndNothingIsCleared) {
    drivers->scenario("[n]\nsales = kassa1.sales\nleave-out = pluomz.txt\n");
    kassa(3);
    lees('D');
    EXPECT_EQ(runs(), (QStringList{kPlu, kBed}));
    EXPECT_TRUE(stappen().contains("Importeren afgebroken; geen plu-omzetbestand van kassa(s) geimporteerd."));
    EXPECT_FALSE(venster().CommunicatieGelukt);
    EXPECT_TRUE(kolom("KasDgBed.db", {"BedNr"}).isEmpty());
}
