// Weda readings through the turnover import window on a copy of the demo installation, with
// tillsim installed as RMS answering from a scale's register: the read command of each mode byte
// for byte, the log lines, the error-file test as a table of cases (a failed test still books
// "total.txt"), the end-of-day command clearing the scale, and the tables afterwards.
#include "import/wedastappen.h"

#include "export/driveraanroep.h"
#include "lezingvenster.h"
#include "support/fakeclock.h"
#include "support/files.h"

#include <QJsonArray>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

const QDate kDag(2025, 12, 13);
const QString kGeenAntwoord = "Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd.";

const QByteArray kVerkopen = "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250 ; 2002 4x 500\n"
                             "12 = 13-12-2025 10:05 1 0 ; 1001 250g 400\n";

class WedaLezing : public pel::test::LezingVensterTest {
protected:
    void SetUp() override {
        LezingVensterTest::SetUp();
        drivers->installeer("C:\\Weda\\RMS");
        pel::test::writeAll(sandbox.path("kassa1.sales"), kVerkopen);
        kassas({{{"Type", "W"}}});
    }
    void scenario(const QByteArray& extra = {}) { drivers->scenario("[default]\nsales = kassa1.sales\n" + extra); }
    void lees(char modus, const QStringList& fouten = {}) { LezingVensterTest::lees(modus, kDag, fouten); }
};

} // namespace

TEST(WedaLeesOpdracht, TheCommandOfEachMode) {
    const QString nullen(98, '0');
    EXPECT_EQ(WedaLeesOpdracht(false), "00KB5012255737703546595959255737" + nullen);
    EXPECT_EQ(WedaLeesOpdracht(true), "00KB5012255737703545595959255737" + nullen);
    EXPECT_EQ(WedaLeesOpdracht(true).size(), 130);
}

// The command each mode writes, as RMS received it (position 20 "5" only at the end of the day),
// and the log line of the mode.
TEST_F(WedaLezing, TheReadCommandOfEachMode) {
    const struct {
        char modus;
        const char* positie20;
        const char* regel;
    } gevallen[] = {
        {'T', "6", "Ophalen plu/bediende/uur-omzet per dag"},
        {'W', "6", "Ophalen winkeltotaal per dag"},
        {'D', "5", "Ophalen plu/bediende/uur-omzet per dag"},
    };
    scenario();
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.modus);
        leegJournaal();
        opnieuw();
        lees(g.modus);
        const QList<QJsonObject> runs = drivers->journaal();
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(runs[0]["profile"].toString(), "rms");
        EXPECT_EQ(runs[0]["request"].toString(), g.positie20);
        EXPECT_TRUE(runs[0]["workingFolder"].toString().endsWith("/C/Weda"));
        const QString kopie = runs[0]["inputs"].toArray()[0].toObject()["copy"].toString();
        EXPECT_EQ(pel::test::readAll(sandbox.path("journal/" + kopie)),
                  (WedaLeesOpdracht(g.modus == 'D') + "\r\n").toLatin1());
        EXPECT_TRUE(stappen().contains(g.regel));
        EXPECT_TRUE(stappen().contains("Omzet is opgehaald"));
    }
}

// The steps of an interim reading, with the time; then the rows of the register.
TEST_F(WedaLezing, TheLogAndTheRows) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(18, 30, 5)));
    scenario();
    drivers->schrijf("C:\\Weda\\total.txt", "oud\r\n");
    lees('T');
    const QString t = "18:30:05 ";
    const QStringList l = venster().LogMemo->toPlainText().split('\n');
    const int begin = l.indexOf(t + "Starten importeren") + 1;
    ASSERT_GT(begin, 0);
    EXPECT_EQ(l.mid(begin, 5),
              (QStringList{t + "Verwijderen oude omzet-tussenbestand", t + "Oude omzet-tussenbestand is verwijderd",
                           t + "Ophalen plu/bediende/uur-omzet per dag", t + "Omzet is opgehaald",
                           t + "Einde importeren"}));
    // The demo's 1001 is sold by weight, 2002 by the piece.
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}, kDag),
              (QStringList{"1001|16,5|1|2|2", "2002|5|0|4|1"}));
    EXPECT_EQ(kolom("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}, kDag), (QStringList{"1|4|1", "3|17,5|1"}));
    EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten", "Transacties"}, kDag), QStringList{"2|3"});
}

// The error file's second line decides; a failed test shows one box, logs the failure line and
// still books "total.txt"; no answer gives the Part's line.
TEST_F(WedaLezing, TheErrorFileTest) {
    const struct {
        const char* naam;
        QByteArray scenario;
        bool gelukt;
        bool geboekt;
    } gevallen[] = {
        {"Bezig, then OK", "[rms.files]\nerror.txt = Bezig\\r\\nOK\\r\\n\n", true, true},
        {"OK on line 2 with more", "[rms.files]\nerror.txt = Bezig\\r\\nOK klaar\\r\\nnog iets\\r\\n\n", true, true},
        {"OK alone", "[rms.files]\nerror.txt = OK\\r\\n\n", false, true},
        {"another second line", "[rms]\noutcome = fail\n", false, true},
        {"one line only", "[rms]\noutcome = short\n", false, true},
        {"no answer", "[rms]\nleave-out = total.txt\n", true, false},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        scenario(g.scenario);
        leegJournaal();
        opnieuw();
        kassas({{{"Type", "W"}}});
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("KasDgOmz.db");
        t.open();
        while (!t.isEmpty())
            t.deleteRecord();
        t.close();
        lees('T', g.gelukt ? QStringList{} : QStringList{kCommunicatieMislukt});
        EXPECT_EQ(venster().CommunicatieGelukt, g.gelukt);
        EXPECT_EQ(stappen().contains(kCommunicatieAfgebroken), !g.gelukt);
        EXPECT_EQ(stappen().contains("Omzet is opgehaald"), g.gelukt);
        EXPECT_EQ(!kolom("KasDgOmz.db", {"ArtNr"}, kDag).isEmpty(), g.geboekt) << stappen().join('\n').toStdString();
        EXPECT_EQ(stappen().contains(kGeenAntwoord), !g.geboekt);
    }
}

// The end-of-day command clears the scale's register: the next reading finds nothing; an
// interim one does not.
TEST_F(WedaLezing, TheEndOfDayCommandClearsTheScale) {
    scenario();
    lees('T');
    lees('T');
    EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten"}, kDag), QStringList{"2"});
    lees('D');
    opnieuw();
    lees('W');
    EXPECT_EQ(venster().WinkelTotalen.Klanten, 0);
}
