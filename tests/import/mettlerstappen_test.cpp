// Mettler readings through the turnover import window on a copy of the demo installation, with
// tillsim installed as TransLR answering from the scale's register or from answers of the test:
// the parameters and command files of every run, the log lines with and without the time, the
// history copies named from the clock, the boxes, the tables afterwards, the clearing at the end
// of the day and the receipt deletes of an interim reading, and the failures that clear nothing.
#include "import/mettlerstappen.h"

#include "core/programmainstellingen.h"
#include "boekingsbedrijf.h"
#include "import/mettlerbestanden.h"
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

const QString kVraag = "DAGAFSLUITING\nKan maar 1x per dag worden opgestart!\n"
                       "en na het ophalen wordt de omzet in de kassa(s) NULGESTELD!!!!;\n\nDoorgaan?";
const QString kMislukt = "Communicatie met de kassa niet gelukt; procedure wordt afgebroken";
const QDate kDag(2025, 12, 13);

QString n(qint64 v, int breedte) {
    return QString::number(v).rightJustified(breedte, '0');
}
QString kop(int soort, int bon, const QString& tijd) {
    return "300512" + QString("0001000000") + n(soort, 3) + n(bon, 4) + "131225" + tijd + "0000" + "01" + "03";
}
QString artikel(int bon, const QString& tijd, int plu, qint64 gram, qint64 centen) {
    return kop(0, bon, tijd) + "00" + '0' + n(plu, 6) + n(gram, 11) + n(centen, 11);
}
QString slot(int bon, const QString& tijd, qint64 aantal, qint64 centen) {
    return kop(3, bon, tijd) + "00" + n(aantal, 11) + n(0, 11) + n(centen, 11);
}
QByteArray regels(const QStringList& r) {
    return (r.join("\r\n") + "\r\n").toLatin1();
}
QString verwijder(int bon, const QString& tijd) {
    return "0008130001000000" + n(bon, 4) + "131225" + tijd + "000";
}

// The scale's day in its register: two receipts, one with a line sold by the piece.
const QByteArray kVerkopen = "scale = 1\n"
                             "61 = 13-12-2025 09:41 3 0 ; 1001 750g 971 ; 2002 2x 498\n"
                             "62 = 13-12-2025 10:05 4 0 ; 3001 400g 580\n";

struct TransLrRun {
    QStringList argumenten;
    QByteArray opdracht; // the command file as the run found it
};

class MettlerLezing : public pel::test::LezingVensterTest {
protected:
    void SetUp() override {
        LezingVensterTest::SetUp();
        ini("METTLER", "DRIVERPAD", "C:\\Mettler\\Log");
        drivers->installeer("C:\\Mettler\\TransLR.exe");
        QDir().mkpath(drivers->host("C:\\Mettler\\Log"));
        QDir().mkpath(drivers->host("C:\\Mettler\\historie"));
        for (const char* opdracht : {"lees-winkeltotaal", "lees-trans", "nul-omzet"})
            drivers->schrijf(QString("C:\\Mettler\\%1.txt").arg(opdracht), QByteArray("opdracht ") + opdracht + "\r\n");
        pel::test::writeAll(sandbox.path("schaal.sales"), kVerkopen);
        kassas(1);
        BonnenUitwisseling = "NEE";
    }
    void TearDown() override {
        MettlerWerkTabel::DefinitieAanpassing() = nullptr;
        BonnenUitwisseling.clear();
        LezingVensterTest::TearDown();
    }

    // The till list: Mettler tills 1..n, all marked.
    void kassas(int aantal) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("Kassa.db");
        t.open();
        while (!t.isEmpty())
            t.deleteRecord();
        for (int nr = 1; nr <= aantal; ++nr) {
            t.append();
            t.fieldByName("KassaNummer").setAsInteger(nr);
            t.fieldByName("Type").setAsString("M");
            t.fieldByName("Omzet").setAsBoolean(true);
            t.fieldByName("Result").setAsInteger(0);
            t.post();
        }
    }
    QStringList kolom(const QString& tabel, const QString& velden) {
        return pel::test::velden(nullptr, paden.data + "/1/" + tabel, velden);
    }
    // A reading by hand: 'T' interim, 'D' end of day (its question answered yes), 'W' store totals;
    // the boxes it must show are set on dozen beforehand.
    void lees(char modus, ScriptedDialogs& dozen) {
        auto& f = venster();
        f.DateTimePicker1->setDate(kDag);
        if (modus == 'D')
            f.DagAfsluitingBitBtnClick();
        else if (modus == 'W')
            f.WinkelTotaalBitBtnClick();
        else
            f.TussenRapportBitBtnClick();
        dozen.verify();
    }
    void lees(char modus) {
        ScriptedDialogs dozen;
        if (modus == 'D')
            dozen.expectQuestion(kVraag, true);
        lees(modus, dozen);
    }
    QList<TransLrRun> runs() const {
        QList<TransLrRun> r;
        for (const QJsonObject& o : drivers->journaal()) {
            QStringList argumenten;
            for (const QJsonValue& a : o["arguments"].toArray())
                argumenten << a.toString();
            const QJsonObject invoer = o["inputs"].toArray().first().toObject();
            r << TransLrRun{argumenten, invoer["copy"].isString()
                                     ? pel::test::readAll(sandbox.path("journal/" + invoer["copy"].toString()))
                                     : QByteArray()};
        }
        return r;
    }
    QStringList opdrachten() const {
        QStringList r;
        for (const TransLrRun& run : runs())
            r << run.argumenten.value(0).section('\\', -1);
        return r;
    }
    void leegJournaal() const { QDir(sandbox.path("journal")).removeRecursively(); }
    QStringList historie() const { return QDir(drivers->host("C:\\Mettler\\historie")).entryList(QDir::Files); }
    // The log lines after "Starten importeren", up to "Einde importeren".
    QStringList stappenVanLezing() {
        const QStringList l = venster().LogMemo->toPlainText().split('\n');
        const int begin = l.indexOf(QRegularExpression("..:..:.. Starten importeren")) + 1;
        const int eind = l.indexOf(QRegularExpression("..:..:.. Einde importeren"));
        return begin > 0 && eind >= begin ? l.mid(begin, eind - begin) : l;
    }
};

} // namespace

// The store total: the run's parameters, the history copy named from the clock (not the reading
// date), every "005" line summed, the store-total report, and nothing cleared. With "Error" in the
// log: one box, the failure line without the time, no copy and nothing read.
TEST_F(MettlerLezing, AStoreTotalReading) {
    pel::test::FakeClock klok(QDateTime(kDag.addDays(1), QTime(18, 30, 5)));
    const QByteArray winkel = regels({"3000050000000001005" + n(12345, 11) + n(2500, 11) + n(7, 11) + n(0, 11) + n(4, 11),
                                      "3000050000000002005" + n(655, 11) + n(500, 11) + n(3, 11) + n(0, 11) + n(1, 11),
                                      "3000050000000003006" + n(99999, 55)});
    drivers->scenario("[m]\nsales = schaal.sales\n[m.files]\nC:\\Mettler\\winkeltot.txt = " + alsWaarde(winkel) + "\n");
    lees('W');
    const QList<TransLrRun> r = runs();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].argumenten, (QStringList{"-iC:\\Mettler\\lees-winkeltotaal.txt", "-oC:\\Mettler\\winkeltot.txt"}));
    EXPECT_EQ(r[0].opdracht, "opdracht lees-winkeltotaal\r\n");
    const QString t = "18:30:05 ";
    EXPECT_EQ(stappenVanLezing(),
              (QStringList{"Verwijderen oude Mettler-logbestand", "Oude Mettler-logbestand is verwijderd",
                           t + "Verwijderen oude winkeltotaalbestand", t + "Oude winkeltotaalbestand is verwijderd",
                           "Winkeltotaal is opgehaald!", t + "winkeltot.txt gekopieerd naar Historie"}));
    EXPECT_EQ(historie(), QStringList{"winkel20251214183005.txt"});
    EXPECT_EQ(pel::test::readAll(drivers->host("C:\\Mettler\\historie\\winkel20251214183005.txt")), winkel);
    const TWinkelTotalen& w = venster().WinkelTotalen;
    EXPECT_DOUBLE_EQ(w.Omzet, 130);
    EXPECT_DOUBLE_EQ(w.Gewicht, 3);
    EXPECT_DOUBLE_EQ(w.Stuks, 10);
    EXPECT_DOUBLE_EQ(w.Transacties, 10);
    EXPECT_DOUBLE_EQ(w.Klanten, 5);
    EXPECT_EQ(rapporten->previews.size(), 1u);
    EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)"));

    // The same copy of the same second is refused; the file is read all the same.
    opnieuw();
    lees('W');
    EXPECT_TRUE(stappenVanLezing().contains(t + "winkeltot.txt niet gekopieerd***"));
    EXPECT_DOUBLE_EQ(venster().WinkelTotalen.Omzet, 130);

    drivers->scenario("[m]\nsales = schaal.sales\noutcome = fail\n");
    QDir(drivers->host("C:\\Mettler\\historie")).removeRecursively();
    QDir().mkpath(drivers->host("C:\\Mettler\\historie"));
    leegJournaal();
    opnieuw();
    rapporten->previews.clear();
    ScriptedDialogs dozen;
    dozen.expectError(kMislukt);
    lees('W', dozen);
    EXPECT_EQ(runs().size(), 1);
    EXPECT_TRUE(stappenVanLezing().contains("COMMUNICATIE AFGEBROKEN!!"));
    EXPECT_TRUE(historie().isEmpty());
    EXPECT_DOUBLE_EQ(venster().WinkelTotalen.Omzet, 0);
    EXPECT_FALSE(venster().CommunicatieGelukt);
    EXPECT_TRUE(rapporten->previews.empty());
}

// An end-of-day reading from the register: the receipts booked, then one clearing run; the scale's
// buffer is then empty, so a second reading books nothing more. A log error on the clearing run
// shows its box and the Helpdesk message, and the reading still counts as read.
TEST_F(MettlerLezing, AnEndOfDayReadingClearsAfterTheBooking) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(18, 0, 0)));
    drivers->scenario("[m]\nsales = schaal.sales\n");
    lees('D');
    EXPECT_EQ(opdrachten(), (QStringList{"lees-trans.txt", "nul-omzet.txt"}));
    EXPECT_EQ(runs()[1].argumenten,
              (QStringList{"-iC:\\Mettler\\nul-omzet.txt", "-oC:\\Mettler\\output-nul-omzet.txt"}));
    const QStringList na = kolom("KasDgOmz.db", "ArtNr|Omzet|Gewicht|Stuks");
    EXPECT_EQ(na, (QStringList{"1001|9,71|0,75|1", "2002|4,98|0|2", "3001|5,8|0,4|1"}));
    EXPECT_EQ(kolom("KasBnHfd.db", "Bonnr|Bediende|TotaalBedrag|Status"),
              (QStringList{"61|3|14,69|Verwerkt", "62|4|5,8|Verwerkt"}));
    const QStringList l = stappenVanLezing();
    const int opgehaald = l.indexOf("Transacties zijn opgehaald!");
    ASSERT_GE(opgehaald, 0) << l.join('\n').toStdString();
    EXPECT_EQ(l.mid(opgehaald + 1),
              (QStringList{"18:00:00 output-trans.txt gekopieerd naar Historie", "Verwijderen oude Mettler-logbestand",
                           "Oude Mettler-logbestand is verwijderd", "18:00:00 Verwijderen responsebestand",
                           "18:00:00 Oude responsebestand is verwijderd", "Omzetten zijn gewist in de weegschaal"}));
    EXPECT_EQ(historie(), QStringList{"trans20251213180000.txt"});
    EXPECT_FALSE(pel::db::tableExists(paden.data + "/1/TempMett.db"));

    // The next day's reading finds the buffer empty; a failing clearing is reported and no more.
    drivers->scenario("[m]\nsales = schaal.sales\n[translr@nul-omzet]\noutcome = fail\n");
    pel::sys::IniFile(paden.data + "/Kassa.ini").writeString("KEY", "Datum", "");
    klok.advance(1000);
    opnieuw();
    rapporten->previews.clear();
    ScriptedDialogs dozen;
    dozen.expectQuestion(kVraag, true);
    dozen.expectError(kMislukt);
    dozen.expectMessage("Er is een fout opgetreden met het verwijderen van de omzetten; Neem contact op met de Helpdesk!!");
    lees('D', dozen);
    EXPECT_EQ(kolom("KasDgOmz.db", "ArtNr|Omzet|Gewicht|Stuks"), na);
    EXPECT_TRUE(venster().CommunicatieGelukt);
    EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)"));
    EXPECT_EQ(rapporten->previews.size(), 1u);
    EXPECT_FALSE(stappen().contains("Omzetten zijn gewist in de weegschaal"));
}

// Without its answer after a run that went well, the reading of the till failed: the line of the
// missing file, no till counted as read, no report, and neither kind of clearing runs.
TEST_F(MettlerLezing, NoAnswerIsAFailedReadingAndNoClearing) {
    struct Geval {
        char modus;
        const char* bestand;
        const char* regel;
    } gevallen[] = {
        {'T', "output-trans.txt", "Importeren afgebroken; geen transactiesbestand van kassa(s) geimporteerd."},
        {'D', "output-trans.txt", "Importeren afgebroken; geen transactiesbestand van kassa(s) geimporteerd."},
        {'W', "winkeltot.txt", "Importeren afgebroken; geen winkeltotaal van kassa(s) geimporteerd."},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.modus);
        drivers->scenario(QByteArray("[m]\nsales = schaal.sales\nleave-out = ") + g.bestand + "\n");
        leegJournaal();
        opnieuw();
        rapporten->previews.clear();
        pel::sys::IniFile(paden.data + "/Kassa.ini").writeString("KEY", "Datum", "");
        lees(g.modus);
        EXPECT_EQ(opdrachten().size(), 1);
        EXPECT_TRUE(stappen().contains(g.regel));
        EXPECT_FALSE(venster().CommunicatieGelukt);
        EXPECT_FALSE(stappen().contains("Geimporteerd van 1 Kassa(s)")) << stappen().join('\n').toStdString();
        EXPECT_TRUE(rapporten->previews.empty());
        EXPECT_TRUE(kolom("KasBnHfd.db", "Bonnr").isEmpty());
        EXPECT_TRUE(historie().isEmpty());
    }
}

// An interim reading deletes each receipt it took with a run of its own, one 813 record each,
// byte for byte: consecutive lines of one number give one delete, a kind-3 line forgets the
// number, "255" lines and lines that are no transaction lines give none. A delete that fails
// shows the Helpdesk message and the next goes on; the receipt that comes again in the next
// answer is booked once.
TEST_F(MettlerLezing, AnInterimReadingDeletesEveryReceiptItTook) {
    const QByteArray antwoord = regels({
        artikel(51, "0941", 1001, 500, 648), artikel(51, "0941", 1010, 200, 359), slot(51, "0941", 2, 1007),
        kop(255, 51, "0941") + "0000",
        slot(53, "1002", 1, 290), artikel(53, "1002", 3001, 200, 290),
        "400512" + artikel(60, "1100", 1001, 100, 130).mid(6),
        artikel(54, "1200", 1001, 100, 130), artikel(55, "1200", 1002, 100, 325), slot(55, "1200", 1, 325),
        slot(54, "1200", 1, 130),
    });
    drivers->scenario("[m.files]\nC:\\Mettler\\output-trans.txt = " + alsWaarde(antwoord) +
                      "\n[translr#3]\noutcome = fail\n");
    {
        ScriptedDialogs dozen;
        dozen.expectError(kMislukt);
        dozen.expectMessage("Er is een fout opgetreden met het verwijderen van bonnr: 0053; Neem contact op met de Helpdesk!!");
        lees('T', dozen);
    }
    const QList<TransLrRun> r = runs();
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0].argumenten, (QStringList{"-iC:\\Mettler\\lees-trans.txt", "-oC:\\Mettler\\output-trans.txt"}));
    QList<QByteArray> gewist;
    for (int i = 1; i < r.size(); ++i) {
        EXPECT_EQ(r[i].argumenten, (QStringList{"-iC:\\Mettler\\nul-trans.txt", "-oC:\\Mettler\\output-nul-trans.txt"}));
        gewist << r[i].opdracht;
    }
    EXPECT_EQ(gewist, (QList<QByteArray>{regels({verwijder(51, "0941")}), regels({verwijder(53, "1002")}),
                                         regels({verwijder(53, "1002")}), regels({verwijder(54, "1200")}),
                                         regels({verwijder(55, "1200")}), regels({verwijder(54, "1200")})}));
    const QStringList l = stappen();
    EXPECT_EQ(l.filter("is gewist in de weegschaal"),
              (QStringList{"Bonnr.: 0051 is gewist in de weegschaal", "Bonnr.: 0053 is gewist in de weegschaal",
                           "Bonnr.: 0054 is gewist in de weegschaal", "Bonnr.: 0055 is gewist in de weegschaal",
                           "Bonnr.: 0054 is gewist in de weegschaal"}));
    EXPECT_TRUE(venster().CommunicatieGelukt);
    EXPECT_TRUE(l.contains("Geimporteerd van 1 Kassa(s)"));
    const QStringList na = kolom("KasDgOmz.db", "ArtNr|Omzet|Gewicht|Stuks");
    EXPECT_EQ(na, (QStringList{"1001|7,78|0,6|2", "1002|3,25|0,1|1", "1010|3,59|0,2|1", "3001|2,9|0,2|1"}));

    // The same answer again: nothing is booked twice.
    opnieuw();
    lees('T');
    EXPECT_EQ(kolom("KasDgOmz.db", "ArtNr|Omzet|Gewicht|Stuks"), na);
    EXPECT_EQ(kolom("KasDgDiv.db", "Klanten"), QStringList{"4"});
}

// A post of the work table that fails for another reason than a key violation: its box, then the
// notice, nothing booked and no clearing; a line that does not convert names the file and its line
// and no clearing follows either.
TEST_F(MettlerLezing, AFailedSortingOrABadLineClearsNothing) {
    drivers->scenario("[m]\nsales = schaal.sales\n");
    MettlerWerkTabel::DefinitieAanpassing() = [](pel::db::TableDef& d) {
        d.fields << pel::db::FieldDef{"Verplicht", pel::db::FieldType::String, 4, true};
    };
    {
        ScriptedDialogs dozen;
        dozen.expectQuestion(kVraag, true);
        dozen.expectError("Veld 'Verplicht' moet een waarde hebben.\rProcedure wordt afgebroken!!");
        dozen.expectMessage(kMettlerTabelFout);
        lees('D', dozen);
    }
    EXPECT_EQ(opdrachten(), QStringList{"lees-trans.txt"});
    EXPECT_TRUE(kolom("KasBnHfd.db", "Bonnr").isEmpty());
    EXPECT_TRUE(stappen().filter("Importeren afgebroken door een fout: ").size() == 1);
    EXPECT_FALSE(pel::db::tableExists(paden.data + "/1/TempMett.db"));
    MettlerWerkTabel::DefinitieAanpassing() = nullptr;

    const QString fout = QString(slot(71, "0900", 1, 130)).replace(65, 11, "00000000,,1");
    drivers->scenario("[m.files]\nC:\\Mettler\\output-trans.txt = " +
                      alsWaarde(regels({artikel(71, "0900", 1001, 100, 130), fout})) + "\n");
    leegJournaal();
    opnieuw();
    {
        ScriptedDialogs dozen;
        dozen.expectError(KassaBestandFoutMelding("C:\\Mettler\\output-trans.txt", 2,
                                                  "kolom 66-76: '00000000,,1' is geen geldig getal"));
        lees('T', dozen);
    }
    EXPECT_EQ(opdrachten(), QStringList{"lees-trans.txt"});
    EXPECT_TRUE(kolom("KasBnHfd.db", "Bonnr").isEmpty());
}

// The demo's own scenario and its scale, till 3: an interim reading books the scale's receipts of
// the day from its register and deletes them from it.
TEST_F(MettlerLezing, TheDemoBooksItsMettlerScale) {
    qputenv("TILLSIM_SCENARIO", paden.tillsimScenario.toLocal8Bit());
    auto& f = venster();
    f.DateTimePicker1->setDate(QDate::currentDate());
    {
        ScriptedDialogs dozen;
        f.TussenRapportBitBtnClick();
    }
    EXPECT_TRUE(f.CommunicatieGelukt);
    EXPECT_EQ(opdrachten(), (QStringList{"lees-trans.txt", "nul-trans.txt", "nul-trans.txt", "nul-trans.txt"}));
    pel::db::Table t;
    t.setDatabaseName(paden.data + "/1");
    t.setTableName("KasBnHfd.db");
    t.open();
    QStringList bonnen;
    for (t.first(); !t.eof(); t.next())
        bonnen << t.fieldByName("Bonnr").asString() + "|" + t.fieldByName("SchaalNr").asString() + "|" +
                  t.fieldByName("TotaalBedrag").asString() + "|" + t.fieldByName("Status").asString();
    EXPECT_EQ(bonnen, (QStringList{"301|3|16,74|Verwerkt", "302|3|12,95|Verwerkt", "303|3|6,98|Verwerkt"}));

    // The scale's buffer is empty now: the next reading books nothing and deletes nothing.
    opnieuw();
    {
        ScriptedDialogs dozen;
        venster().DateTimePicker1->setDate(QDate::currentDate());
        venster().TussenRapportBitBtnClick();
    }
    EXPECT_EQ(opdrachten().size(), 5);
    EXPECT_EQ(rapporten->previews.size(), 2u);
}
