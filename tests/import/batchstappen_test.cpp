// Bizerba, Macchi and CAS readings through the turnover import window on a copy of the demo
// installation, with tillsim installed as the batch files answering from a till's register: the
// batch of each mode and make in its folder, the [BIZERBA] STOP message, the pairs of windows
// waited on, the log lines, a batch that opens no window and one that writes no answer, and the
// tables afterwards.
#include "import/batchstappen.h"

#include "export/driveraanroep.h"
#include "lezingvenster.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QJsonArray>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

const QDate kDag(2025, 12, 13);
const QString kStop = "Wacht 30 seconden en druk dan op OK";
const QString kGeenAntwoord = "Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd.";

// Clerks 1 and 3; PLU 1001 weighed twice, 1002 by the piece.
const QByteArray kVerkopen = "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250 ; 1002 4x 500\n"
                             "12 = 13-12-2025 10:05 1 0 ; 1001 250g 400\n";

struct Merk {
    const char* letter;
    const char* map;     // Windows folder
    const char* profiel; // tillsim's journal name before the batch's
};
const Merk kBizerba{"Z", "C:\\Bizerba", "bizerba"};
const Merk kMacchi{"I", "C:\\Macchi", "macchi"};
const Merk kCas{"C", "C:\\CAS", "cas"};

class BatchLezing : public pel::test::LezingVensterTest {
protected:
    void SetUp() override {
        LezingVensterTest::SetUp();
        for (const Merk& m : {kBizerba, kMacchi, kCas})
            for (const char* batch : {"Omzet.bat", "Omzetl.bat", "Winkel.bat"})
                drivers->installeer(QString(m.map) + "\\" + batch);
        pel::test::writeAll(sandbox.path("kassa1.sales"), kVerkopen);
    }
    void scenario(const QByteArray& extra = {}) { drivers->scenario("[default]\nsales = kassa1.sales\n" + extra); }
    void kassa(const Merk& m) { kassas({{{"Type", m.letter}}}); }
    // A reading by hand, with the STOP message and the error boxes it is to show.
    void lees(char modus, bool stop = false, const QStringList& fouten = {}) {
        LezingVensterTest::lees(modus, kDag, fouten, stop ? QStringList{kStop} : QStringList{});
    }
    QStringList runs() const {
        QStringList r;
        for (const QJsonObject& o : drivers->journaal())
            r << o["profile"].toString() + " in " + o["workingFolder"].toString().section('/', -1);
        return r;
    }
};

} // namespace

// Each case one reading on a fresh window, the batch opening no window: the batch of the mode in
// the make's folder, the STOP message for Bizerba and Macchi only, and the till read and counted.
TEST_F(BatchLezing, TheBatchOfEachModeAndMake) {
    struct Geval {
        Merk merk;
        char modus;
        const char* stop;
        bool melding;
        QString run;
    } gevallen[] = {
        {kBizerba, 'T', "JA", true, "bizerba-omzet in Bizerba"},
        {kBizerba, 'D', "NEE", false, "bizerba-omzetl in Bizerba"},
        {kBizerba, 'W', "ja", false, "bizerba-winkel in Bizerba"},
        {kMacchi, 'T', "JA", true, "macchi-omzet in Macchi"},
        {kMacchi, 'W', "JA", true, "macchi-winkel in Macchi"},
        {kCas, 'D', "JA", false, "cas-omzetl in CAS"},
        {kCas, 'W', "JA", false, "cas-winkel in CAS"},
    };
    scenario("window = 0\n");
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.run.toStdString());
        ini("BIZERBA", "STOP", g.stop);
        kassa(g.merk);
        leegJournaal();
        opnieuw();
        lees(g.modus, g.melding);
        EXPECT_EQ(runs(), QStringList{g.run});
        EXPECT_TRUE(drivers->journaal().value(0)["arguments"].toArray().isEmpty());
        EXPECT_TRUE(venster().CommunicatieGelukt);
        EXPECT_FALSE(stappen().contains(kGeenAntwoord)) << stappen().join('\n').toStdString();
        EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)"));
        EXPECT_EQ(kolom("Kassa.db", {"Result"}), QStringList{"1"});
    }
}

// An interim reading waits on two pairs of windows, the answer coming only as the second pair
// ends (a reading that waited on one pair would look for it seconds before); the old answer
// files are deleted first. The log of the reading, then the rows.
TEST_F(BatchLezing, TwoPairsOfWindowsThenTheBizerbaDayTotals) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(18, 30, 5)));
    scenario("window = 1000\n");
    kassa(kBizerba);
    drivers->schrijf("C:\\Bizerba\\Plum.txt", "1 2 3 4\r\n");
    drivers->schrijf("C:\\Bizerba\\beum", "oud\r\n");
    lees('T');
    EXPECT_EQ(runs(), QStringList{"bizerba-omzet in Bizerba"});
    const QString t = "18:30:05 ";
    const QStringList l = venster().LogMemo->toPlainText().split('\n');
    const int begin = l.indexOf(t + "Starten importeren") + 1;
    ASSERT_GT(begin, 0);
    EXPECT_EQ(l.mid(begin, 3), (QStringList{t + "Verwijderen oude omzet-tussenbestanden",
                                           t + "Oude omzet-tussenbestanden zijn verwijderd", t + "Einde importeren"}));
    EXPECT_FALSE(QFileInfo::exists(drivers->host("C:\\Bizerba\\beum")));
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "ArtGrpNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}, kDag),
              (QStringList{"1001|1|16,5|1|0|0", "1002|1|5|0|4|0"}));
    EXPECT_EQ(kolom("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}, kDag), (QStringList{"1|4|1", "3|17,5|1"}));
    EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten", "Transacties"}, kDag), QStringList{"2|3"});
    EXPECT_TRUE(venster().CommunicatieGelukt);
    EXPECT_EQ(rapporten->previews.size(), 1u);
}

// A batch whose first window comes only after the first waits would have begun (a slow start, as
// under wine on a busy machine): every wait holds while the batch runs, so the answer it writes
// seconds later is booked, not found missing.
TEST_F(BatchLezing, ABatchThatStartsSlowlyIsWaitedFor) {
    scenario("window = 400\ndelay = 3000\n");
    for (const Merk& m : {kBizerba, kCas}) {
        SCOPED_TRACE(m.letter);
        kassa(m);
        {
            pel::db::Table dag;
            dag.setDatabaseName(paden.data + "/1");
            dag.setTableName("KasDgOmz.db");
            dag.open();
            dag.emptyTable();
        }
        opnieuw();
        lees('T');
        EXPECT_FALSE(stappen().contains(kGeenAntwoord)) << stappen().join('\n').toStdString();
        EXPECT_TRUE(venster().CommunicatieGelukt);
        EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet"}, kDag), (QStringList{"1001|16,5", "1002|5"}));
    }
}

// A store-total reading waits on one pair and books the store totals only; an end-of-day batch
// clears the register, so a store-total reading after it finds nothing.
TEST_F(BatchLezing, OnePairAtTheStoreTotals) {
    scenario("window = 600\n");
    kassa(kBizerba);
    lees('W');
    const TWinkelTotalen& w = venster().WinkelTotalen;
    EXPECT_DOUBLE_EQ(w.Omzet, 21.5) << stappen().join('\n').toStdString();
    EXPECT_EQ(w.Klanten, 2);
    EXPECT_EQ(w.Transacties, 3);
    for (const char* tabel : {"KasDgOmz.db", "KasDgBed.db", "KasDgDiv.db"})
        EXPECT_TRUE(kolom(tabel, {"Datum"}, kDag).isEmpty()) << tabel;

    scenario("window = 0\n");
    lees('D');
    EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten", "Transacties"}, kDag), QStringList{"2|3"});
    lees('W');
    EXPECT_EQ(venster().WinkelTotalen.Klanten, 0);
    EXPECT_EQ(venster().WinkelTotalen.Omzet, 0);
}

// A Macchi answer books nothing and zeroes the store totals; the till is read and counted.
TEST_F(BatchLezing, AMacchiAnswerBooksNothing) {
    scenario("window = 0\n");
    kassa(kMacchi);
    lees('W', false);
    EXPECT_TRUE(QFileInfo::exists(drivers->host("C:\\Macchi\\beum.txt")));
    EXPECT_EQ(venster().WinkelTotalen.Omzet, 0);
    EXPECT_FALSE(stappen().contains(kGeenAntwoord));
    EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)"));
    lees('T');
    EXPECT_TRUE(kolom("KasDgOmz.db", {"ArtNr"}, kDag).isEmpty());
    EXPECT_EQ(kolom("Kassa.db", {"Result"}), QStringList{"1"});
}

// CAS: the receipts of "plum.txt" stored and booked through the window's run, delivered again by
// the next interim reading and booked once.
TEST_F(BatchLezing, CasReceiptsThroughTheWindows) {
    scenario("window = 1000\n");
    kassa(kCas);
    lees('T');
    EXPECT_EQ(kolom("KasBnHfd.db", {"Bonnr", "Bediende", "TotaalBedrag", "Status"}, kDag),
              (QStringList{"11|3|17,5|Verwerkt", "12|1|4|Verwerkt"}));
    const QStringList omz{"1001|16,5|1|2", "1002|5|0|4"};
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}, kDag), omz);
    scenario("window = 0\n");
    lees('T');
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}, kDag), omz);
    EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten", "Transacties"}, kDag), QStringList{"2|6"});
}

// A batch that writes no answer: the Part's line, the reading counts as failed (no "Geimporteerd
// van" line, no day report), and the till is still marked.
TEST_F(BatchLezing, ABatchWithoutAnAnswerIsAFailedReading) {
    scenario("window = 0\noutcome = missing\n");
    kassa(kBizerba);
    lees('T');
    EXPECT_TRUE(stappen().contains(kGeenAntwoord));
    EXPECT_FALSE(venster().CommunicatieGelukt);
    EXPECT_FALSE(stappen().join('\n').contains("Geimporteerd van"));
    EXPECT_TRUE(rapporten->previews.empty());
    EXPECT_EQ(kolom("Kassa.db", {"Result"}), QStringList{"1"});
}
