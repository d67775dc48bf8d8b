// TEC readings through the turnover import window on a copy of the demo installation, with
// tillsim installed as DCombe32cmd answering from a till's register: the jobs of every mode in
// their order, the machine number as it stands, the log lines, a failed or short status that
// holds back the booking and the zeroing, the transactions buffer cleared only after its
// receipts were booked, and the tables afterwards.
#include "import/tecstappen.h"

#include "core/programmainstellingen.h"
#include "export/driveraanroep.h"
#include "lezingvenster.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <gtest/gtest.h>

using pel::test::ScriptedDialogs;

namespace {

const QDate kDag(2025, 12, 13);

// The till's day: two receipts of clerk 3, one of clerk 4 with a customer, one line corrected.
const QByteArray kVerkopen = "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250 ; 1002 4x 500\n"
                             "12 = 13-12-2025 10:05 4 815 ; 1002 2x 250\n"
                             "13 = 13-12-2025 10:20 3 0 ; 1001 250g 400 ; 1003 1x 99 correction\n";

struct Tec {
    int machine;
    QString toetsenbord;
};

class TecLezing : public pel::test::LezingVensterTest {
protected:
    void SetUp() override {
        LezingVensterTest::SetUp();
        drivers->installeer("C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe");
        QDir().mkpath(drivers->host("C:\\Tec"));
        pel::test::writeAll(sandbox.path("kassa1.sales"), kVerkopen);
    }

    void kassas(const QList<Tec>& tills) {
        QList<QList<QPair<QString, QVariant>>> rijen;
        for (const Tec& k : tills)
            rijen.append({{"Type", "T"}, {"SchaalNr", 1}, {"MachineNr", k.machine}, {"Toetsenbord", k.toetsenbord}});
        LezingVensterTest::kassas(rijen);
    }
    void lees(char modus, const QStringList& fouten = {}) { LezingVensterTest::lees(modus, kDag, fouten); }
    // The jobs tillsim was given, each "<arguments>" as one text.
    QStringList jobs() const {
        QStringList r;
        for (const QJsonObject& o : drivers->journaal()) {
            QStringList a;
            for (const QJsonValue& v : o["arguments"].toArray())
                a << v.toString();
            r << a.join(' ');
        }
        return r;
    }
    QString jobsEnLog() { return jobs().join('\n') + "\n--\n" + stappen().join('\n'); }
};

QString job(int machine, int code, const char* bestand) {
    const bool transacties = code == 182 || code == 338;
    return QString("%1 %2 C:\\Tec\\%3 %4").arg(machine).arg(code).arg(bestand, transacties ? "eeeeeeeeeeeeee" : "01");
}

} // namespace

// Each case is one reading of one till on a fresh window: the jobs in their order, the machine
// number as the till's row holds it (0 gives "0"), in the working folder C:\Tec.
TEST_F(TecLezing, TheJobsOfEveryModeInTheirOrder) {
    const auto lezen = [](int m) {
        return QStringList{job(m, 26, "PluOmz"), job(m, 25, "BedOmz"), job(m, 30, "UurOmz")};
    };
    const auto nul = [](int m) {
        return QStringList{job(m, 16, "NulOmz"), job(m, 15, "NulOmz"), job(m, 20, "NulOmz"), job(m, 14, "NulWinkel")};
    };
    struct Geval {
        const char* naam;
        char modus;
        const char* realtime;    // [TEC] REALTIMEBUFFER
        const char* toetsenbord; // the till's own override
        int machine;
        QStringList jobs;
    } gevallen[] = {
        {"store totals", 'W', "NEE", "", 0, {job(0, 44, "Winkel")}},
        {"store totals of a realtime till", 'W', "NEE", "JA", 7, {job(7, 44, "Winkel")}},
        {"interim", 'T', "NEE", "", 7, lezen(7)},
        {"end of day", 'D', "NEE", "", 0, lezen(0) + nul(0)},
        {"interim, realtime by the till", 'T', "NEE", "ja ", 7, {job(7, 182, "RtTrans"), job(7, 338, "NulTrans")}},
        {"end of day, realtime by the setting", 'D', "JA", "", 0, {job(0, 182, "RtTrans"), job(0, 338, "NulTrans")}},
        {"end of day, realtime setting overruled by the till", 'D', "JA", "NEE", 7, lezen(7) + nul(7)},
    };
    drivers->scenario("[t]\nsales = kassa1.sales\n");
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        ini("TEC", "REALTIMEBUFFER", g.realtime);
        kassas({{g.machine, g.toetsenbord}});
        leegJournaal();
        opnieuw();
        lees(g.modus);
        EXPECT_EQ(jobs(), g.jobs) << jobsEnLog().toStdString();
        for (const QJsonObject& o : drivers->journaal()) {
            EXPECT_EQ(o["profile"].toString(), "dcombe32cmd");
            EXPECT_TRUE(o["workingFolder"].toString().endsWith("/C/Tec")) << o["workingFolder"].toString().toStdString();
        }
        EXPECT_TRUE(venster().CommunicatieGelukt);
        EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)"));
    }
}

// The log of an end-of-day reading and of a realtime reading, run by run: which lines carry the
// time and which do not.
TEST_F(TecLezing, TheLogLinesOfEachRun) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(18, 30, 5)));
    drivers->scenario("[t]\nsales = kassa1.sales\n");
    const QString t = "18:30:05 ";
    const auto run = [&](const char* weg, const char* weg2, const char* gelukt) {
        QStringList r{"Verwijderen oude TEC-logbestand", "Oude TEC-logbestand is verwijderd"};
        if (weg)
            r << t + weg << t + weg2;
        return r << gelukt;
    };
    const char* nul[] = {"Verwijderen oude nulstellenbestand", "Oude nulstellenbestand is verwijderd"};
    struct Geval {
        char modus;
        const char* toetsenbord;
        QStringList regels;
    } gevallen[] = {
        {'D', "",
         run("Verwijderen oude plu-omzetbestand", "Oude plu-omzetbestand is verwijderd", "Omzet per plu is opgehaald!") +
             run("Verwijderen oude bediende-omzetbestand", "Oude bediende-omzetbestand is verwijderd",
                 "Omzet per bediende is opgehaald!") +
             run("Verwijderen oude uur-omzetbestand", "Oude uur-omzetbestand is verwijderd",
                 "Omzet per uur is opgehaald!") +
             run(nul[0], nul[1], "Omzet per plu is nulgesteld!") +
             run(nul[0], nul[1], "Omzet per bediende is nulgesteld!") +
             run(nul[0], nul[1], "Omzet per uur is nulgesteld!") +
             run(nullptr, nullptr, "Totaal van de schalen is nulgesteld!") + QStringList{t + "Einde importeren"}},
        {'T', "JA",
         run("Verwijderen oude transactiesbestand", "Oude transactiesbestand is verwijderd",
             "Transacties zijn opgehaald!") +
             run("Verwijderen oude transacties-nulstelbestand", "Oude transacties-nulstelbestand is verwijderd",
                 "Transacties zijn nulgesteld!") +
             QStringList{t + "Einde importeren"}},
        {'W', "", run("Verwijderen oude winkelbestand", "Oude winkelbestand is verwijderd", "Winkeltotaal is opgehaald!") +
                      QStringList{t + "Einde importeren"}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.modus);
        kassas({{1, g.toetsenbord}});
        opnieuw();
        lees(g.modus);
        const QStringList l = venster().LogMemo->toPlainText().split('\n');
        const int begin = l.indexOf(t + "Starten importeren") + 1;
        ASSERT_GT(begin, 0);
        EXPECT_EQ(l.mid(begin, g.regels.size()), g.regels);
    }
}

// A failing status after any of the three reading runs at the end of the day: one error box, the
// failure line, the other runs still made, and nothing booked or zeroed; a short or unreadable
// status line fails the same way.
TEST_F(TecLezing, AFailedReadingRunHoldsBackTheBookingAndTheZeroing) {
    const QStringList lezen{job(1, 26, "PluOmz"), job(1, 25, "BedOmz"), job(1, 30, "UurOmz")};
    struct Geval {
        int code;
        const char* uitkomst;
    } gevallen[] = {{26, "fail"}, {25, "short"}, {30, "fail"}, {30, "unreadable"}};
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(QString("%1 %2").arg(g.code).arg(g.uitkomst).toStdString());
        drivers->scenario(QString("[t]\nsales = kassa1.sales\n[dcombe32cmd@%1]\noutcome = %2\n")
                              .arg(g.code)
                              .arg(g.uitkomst)
                              .toLatin1());
        kassas({{1, ""}});
        leegJournaal();
        opnieuw();
        rapporten->previews.clear();
        lees('D', {kCommunicatieMislukt});
        EXPECT_EQ(jobs(), lezen) << jobsEnLog().toStdString();
        EXPECT_EQ(stappen().count(kCommunicatieAfgebroken), 1);
        EXPECT_FALSE(venster().CommunicatieGelukt);
        EXPECT_FALSE(stappen().join('\n').contains("Geimporteerd van"));
        EXPECT_TRUE(rapporten->previews.empty());
        EXPECT_TRUE(kolom("KasDgOmz.db", {"ArtNr"}).isEmpty());
        EXPECT_EQ(kolom("Kassa.db", {"Result"}), QStringList{"1"});
    }
    // A store-total reading whose status line stops short: nothing is read.
    drivers->scenario("[t]\nsales = kassa1.sales\n[dcombe32cmd@44]\noutcome = short\n");
    kassas({{1, ""}});
    opnieuw();
    lees('W', {kCommunicatieMislukt});
    EXPECT_EQ(venster().WinkelTotalen.Omzet, 0);
    EXPECT_TRUE(stappen().contains(kCommunicatieAfgebroken));
}

// A data file that the driver left out: the Part's line, no booking, and what would clear the
// till does not follow.
TEST_F(TecLezing, AMissingDataFileIsNotBookedAndNothingIsCleared) {
    struct Geval {
        char modus;
        const char* toetsenbord;
        const char* weg;
        QStringList jobs;
        QString regel;
    } gevallen[] = {
        {'T', "JA", "RtTrans", {job(1, 182, "RtTrans")},
         "Importeren afgebroken; geen transactiesbestand van kassa(s) geimporteerd."},
        {'D', "", "PluOmz", {job(1, 26, "PluOmz"), job(1, 25, "BedOmz"), job(1, 30, "UurOmz")},
         "Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd."},
        {'W', "", "Winkel", {job(1, 44, "Winkel")}, "Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd."},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.weg);
        drivers->scenario(QString("[t]\nsales = kassa1.sales\nleave-out = %1\n").arg(g.weg).toLatin1());
        kassas({{1, g.toetsenbord}});
        leegJournaal();
        opnieuw();
        lees(g.modus);
        EXPECT_EQ(jobs(), g.jobs);
        EXPECT_TRUE(stappen().contains(g.regel)) << jobsEnLog().toStdString();
        EXPECT_FALSE(venster().CommunicatieGelukt);
        EXPECT_TRUE(kolom("KasBnHfd.db", {"Bonnr"}).isEmpty());
        EXPECT_TRUE(kolom("KasDgOmz.db", {"ArtNr"}).isEmpty());
    }
}

// From the till's register: an end-of-day reading books the PLU, clerk and hour turnover and
// then zeroes the till, so that the next reading finds nothing more; a realtime reading books the
// receipts (the customer's as an order) and clears the buffer, so a second one books nothing new.
TEST_F(TecLezing, TheRegisterIsBookedAndThenZeroedOrCleared) {
    drivers->scenario("[t]\nsales = kassa1.sales\n");
    kassas({{1, ""}});
    lees('D');
    const QStringList omz{"1001|16,5|1|0", "1002|7,5|0|6", "1003|0,99|0|1"};
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}), omz);
    EXPECT_EQ(kolom("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}), (QStringList{"3|22,49|2", "4|2,5|1"}));
    EXPECT_EQ(kolom("KasDgUur.db", {"Uur", "Omzet", "OmzetKlanten"}), (QStringList{"10|17,5|1", "11|7,49|2"}));
    EXPECT_EQ(kolom("KasDgDiv.db", {"Klanten", "Transacties"}), QStringList{"3|5"});
    const QString staat = QString::fromLatin1(pel::test::readAll(sandbox.path("kassa1.sales.state")));
    EXPECT_TRUE(staat.contains("plu=3") && staat.contains("clerk=3") && staat.contains("hour=3") &&
                staat.contains("store=3"))
        << staat.toStdString();
    // Zeroed: an interim reading now finds empty files and leaves the rows as they were.
    lees('T');
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}), omz);

    // The receipts, with the corrected line cancelled.
    QFile::remove(sandbox.path("kassa1.sales.state"));
    for (const char* t : {"KasDgOmz.db", "KasDgBed.db", "KasDgUur.db", "KasDgDiv.db"}) {
        pel::db::Table tabel;
        tabel.setDatabaseName(paden.data + "/1");
        tabel.setTableName(t);
        tabel.emptyTable();
    }
    kassas({{1, "JA"}});
    for (int keer = 0; keer < 2; ++keer) {
        SCOPED_TRACE(keer);
        opnieuw();
        lees('T');
        EXPECT_EQ(kolom("KasBnHfd.db", {"Bonnr", "Bediende", "KlantNr", "AantalTransacties", "Betaald", "Status"}),
                  (QStringList{"11|3|0|5|17,5|Verwerkt", "12|4|815|2|2,5|Verwerkt", "13|3|0|2|4,99|Verwerkt"}));
        EXPECT_EQ(kolom("KasBnRgl.db", {"BonNr", "RegelNr", "PluNr", "Omzet"}),
                  (QStringList{"11|1|1001|12,5", "11|2|1002|5", "12|1|1002|2,5", "13|1|1001|4"}));
        EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}),
                  (QStringList{"1001|16,5|1|2", "1002|5|0|4"}));
        EXPECT_EQ(kolom("KasOrdHf.db", {"BonNummer", "Klant"}), QStringList{"12|815"});
    }
    EXPECT_TRUE(pel::test::readAll(sandbox.path("kassa1.sales.state")).contains("buffer=3"));
}

// The demo's own till list and scenario: tills 4 (TEC) and 5 (Maxima, department 2), ticked in
// the window, are read from their registers and booked.
TEST_F(TecLezing, TheDemoBooksItsTecAndMaximaTills) {
    qputenv("TILLSIM_SCENARIO", paden.tillsimScenario.toLocal8Bit());
    for (const char* p : {"WMACVNR", "WMACPLR", "WMCLRGT", "WMTOTIK"})
        drivers->installeer(QString("C:\\Maxima\\%1.exe").arg(p));
    pel::db::Table t;
    t.setDatabaseName(paden.data + "/1");
    t.setTableName("Kassa.db");
    t.open();
    for (t.first(); !t.eof(); t.next()) {
        const int nr = t.fieldByName("KassaNummer").asInteger();
        t.edit();
        t.fieldByName("Omzet").setAsBoolean(nr == 4 || nr == 5); // the TEC and the Maxima till
        t.post();
    }
    t.close();
    auto& f = venster();
    f.DateTimePicker1->setDate(QDate::currentDate());
    {
        ScriptedDialogs dozen;
        f.TussenRapportBitBtnClick();
    }
    EXPECT_TRUE(f.CommunicatieGelukt) << stappen().join('\n').toStdString();
    EXPECT_TRUE(stappen().contains("Geimporteerd van 2 Kassa(s)"));
    pel::db::Table omz;
    omz.setDatabaseName(paden.data + "/1");
    omz.setTableName("KasDgOmz.db");
    omz.open();
    QStringList rijen;
    for (omz.first(); !omz.eof(); omz.next())
        if (omz.fieldByName("Datum").asDate() == QDate::currentDate())
            rijen << omz.fieldByName("ArtNr").asString() + "|" + omz.fieldByName("Omzet").asString() + "|" +
                         omz.fieldByName("Gewicht").asString() + "|" + omz.fieldByName("Stuks").asString();
    EXPECT_EQ(rijen, (QStringList{"2001|10,47|0,35|0", "2002|2,49|0|1", "3001|11,6|0,8|0", "3002|4,69|0,25|0"}));
    EXPECT_EQ(rapporten->previews.size(), 1u);
}

// A timed end-of-day reading with the receipts exchange on: the receipt lines of the reading's
// date go to the exchange's file (named after today) without a message, also when the reading did
// not go ahead.
TEST_F(TecLezing, ATimedEndOfDayReadingWritesItsReceiptsFile) {
    drivers->scenario("[t]\nsales = kassa1.sales\n");
    kassas({{1, "JA"}});
    BonnenUitwisseling = "JA";
    AutomatischOphalen = true;
    HandmatigeActie = false;
    const auto terug = qScopeGuard([] {
        BonnenUitwisseling = "NEE";
        AutomatischOphalen = false;
    });
    pel::sys::IniFile(sandbox.ruvoIni()).writeString("SORVAK", "PADKASSABONNEN", "C:\\Bonnen\\");
    QDir().mkpath(sandbox.driveC() + "/Bonnen");
    const QString bestand =
        sandbox.driveC() + "/Bonnen/Kassabonnen" + pel::text::formatDate("yyyymmdd", pel::ui::today()) + ".csv";
    // Bonnr;Plunr;Omzet of every line of the file after its header.
    const auto regels = [&] {
        QStringList r;
        const QStringList bestandsRegels = pel::text::readTextLines(bestand);
        EXPECT_EQ(bestandsRegels.value(0), "Datum;Tijd;Schaal;Bonnr;Plunr;Omschrijving;Omzet;Gewicht;Stuks;Status;Kassagroep;");
        for (const QString& l : bestandsRegels.mid(1)) {
            const QStringList v = l.split(';');
            EXPECT_EQ(v.size(), 12) << l.toStdString();
            EXPECT_EQ(v.value(0), "13-12-2025");
            r << v.value(3) + "|" + v.value(4) + "|" + v.value(6);
        }
        return r;
    };
    const QStringList verwacht{"11|1001|12,50", "11|1002|5,00", "12|1002|2,50", "13|1001|4,00"};
    {
        ScriptedDialogs dozen; // none
        venster().DateTimePicker1->setDate(kDag);
        venster().DagAfsluitingBitBtnClick();
    }
    EXPECT_TRUE(stappen().contains("Geimporteerd van 1 Kassa(s)")) << stappen().join('\n').toStdString();
    EXPECT_EQ(regels(), verwacht);

    // The date of the last import does not read: no reading, and the file all the same.
    QFile::remove(bestand);
    pel::sys::IniFile(paden.data + "/Kassa.ini").writeString("KEY", "Datum", "morgen");
    opnieuw();
    {
        ScriptedDialogs dozen;
        dozen.expectWarning("Importeren afgebroken; er is niets ingelezen!\n[KEY] Datum in " + paden.data +
                            "/Kassa.ini is geen datum: 'morgen'");
        venster().DateTimePicker1->setDate(kDag);
        venster().DagAfsluitingBitBtnClick();
    }
    EXPECT_EQ(regels(), verwacht);
}
