// The invoice import window on a copy of the demo installation, with tillsim installed as the
// older and newer DIGI drivers and MX100's rt_trans, answering from tills' registers: the runs of
// each make with their request files byte for byte, the clearing only after the booking, failed
// and missing answers, the head-office question that empties the order tables, the run guard
// that a timed reading meets, a bad answer line, and the invoice report's pages.
#include "import/importerenfactuurgegevenskassa.h"

#include "import/facturenrapport.h"
#include "lezingvenster.h"

#include "core/bedrijven.h"
#include "core/communicatieslot.h"
#include "core/printerkeuze.h"
#include "platform/report/printercatalogue.h"
#include "platform/system/paths.h"
#include "platform/system/registry.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "support/files.h"
#include "support/printers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QTimer>

using pel::test::alsWaarde;
using pel::test::ScriptedDialogs;

namespace {

// Cases that let a driver fail announce this error box in their list of boxes. It belongs to the
// one failing till, as a run with more tills goes on to the next.
const QString kMislukt = "Communicatie met de kassa niet gelukt; procedure wordt afgebroken";
// SetUp installs the newer driver in this folder and makes the in and out folders under it. Both
// go through the drivers' host path, so nothing lands in a real program folder.
const QString kDriverPad = "C:\\program files\\dec\\digidrv";
const QString kLeegVraag = "Email hoofdkantoor is hiervoor verzonden; wilt u het factuurbestand leegmaken ?";
// Logged, not shown in a box: the missing-answer case looks for it among the log lines and
// announces no box at all.
const QString kGeenFacturen = "Importeren afgebroken; geen factuurgegevens van kassa(s) geimporteerd.";

// A DIGI scale's register: two receipts with a customer, one without.
const QByteArray kDigiVerkopen = "scale = 3\n"
                                 "11 = 13-12-2025 09:41 3 42 ; 1001 750g 1250 ; 1002 4x 500\n"
                                 "12 = 13-12-2025 09:45 3 0 ; 1001 100g 200\n"
                                 "13 = 14-12-2025 10:00 3 43 ; 1003 2x 300\n";
// An MX100 till's register: one receipt with a customer.
const QByteArray kMx100Verkopen = "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250\n"
                                  "12 = 13-12-2025 10:05 4 815 ; 1002 2x 250 ; 1003 1x 99 label\n";

using Aanroep = pel::test::DriverRun;

}

namespace pel::test {
// GoogleTest finds a PrintTo by the namespace of the argument's type, so it must stand in
// pel::test beside DriverRun and not in the anonymous namespace. A failing comparison of runs then
// shows profile, arguments and request as text instead of raw bytes.
void PrintTo(const DriverRun& r, std::ostream* os) {
    *os << r.profiel.toStdString() << " [" << r.argumenten.join(' ').toStdString() << "] " << r.verzoek.toStdString();
}
} // namespace pel::test

namespace {

// Fixture for the invoice window. A test first sets up tills, scenario and settings, then calls
// importeer, which makes the window on first use and presses its import button; after that it
// compares the order tables, the order counter, the driver journal, the log and the captured
// previews. The window is kept between calls until nieuwVenster drops it.
class FactuurVenster : public pel::test::LezingVensterTest {
protected:
    // The base comes first, because sandbox, paden and drivers are used right after it. The order
    // tables start empty and the counter at 999, so the first order a test books gets number 1000.
    void SetUp() override {
        LezingVensterTest::SetUp();
        drivers->installeer(pel::sys::hostPath(paden.basis + "\\kassa\\UNIV_DRIVER_IND"));
        drivers->installeer(kDriverPad + "\\digidrv");
        for (const char* map : {"in", "out"})
            QDir().mkpath(drivers->host(kDriverPad + "\\" + map));
        drivers->installeer("C:\\Mx100\\rt_trans");
        // A scenario refers to these registers by file name, as in "sales = digi.sales". Writing
        // them does not put them to use: a till has sales only when the test's scenario names the
        // file.
        pel::test::writeAll(sandbox.path("digi.sales"), kDigiVerkopen);
        pel::test::writeAll(sandbox.path("mx100.sales"), kMx100Verkopen);
        leegOrders();
        zetTeller(999);
    }
    // The window is a member and would otherwise live until the fixture is destroyed, which is
    // after the base has taken the installation down. It is therefore dropped first.
    void TearDown() override {
        factuur_.reset();
        LezingVensterTest::TearDown();
    }

    // Makes the window on the first call and hands out the same one afterwards. Whatever the
    // window must find when it is made, such as the till list, has to be written before that first
    // call; log() and importeer count as calls too.
    TImporterenFactuurGegevenskassaForm& factuur() {
        if (!factuur_)
            factuur_ = std::make_unique<TImporterenFactuurGegevenskassaForm>();
        return *factuur_;
    }
    // Only drops the window. The next factuur() makes a new one, so tills and settings changed
    // before that call are in place when it is made.
    void nieuwVenster() { factuur_.reset(); }
    // Gives the lines of the log box without their time. A line counts as timed when it has colons
    // at positions 2 and 5 and a blank at 8: "09:41:07 Einde" becomes "Einde". The length test
    // comes first, so that short and empty lines are not indexed past their end.
    QStringList log() {
        QStringList r;
        for (const QString& l : factuur().LogMemo->toPlainText().split('\n'))
            r << (l.size() > 9 && l[2] == ':' && l[5] == ':' && l[8] == ' ' ? l.mid(9) : l);
        return r;
    }
    // Tills numbered from 1, marked for the invoice import only.
    void facturenKassas(const QList<QList<QPair<QString, QVariant>>>& tills) {
        // The loop takes each till's field list by value, so the list of the calling case stays as
        // it was. A till {Type D} becomes {Omzet false, Type D, Facturen true}.
        QList<QList<QPair<QString, QVariant>>> lijst;
        for (auto velden : tills) {
            velden.prepend({"Omzet", false});
            velden.append({"Facturen", true});
            lijst << velden;
        }
        kassas(lijst);
    }
    // Headers and lines are emptied together; an order line left without its header would turn up
    // in the next comparison of orderRegels.
    void leegOrders() {
        for (const char* naam : {"KasOrdHf.db", "KasOrdRg.db"}) {
            pel::db::Table t;
            t.setDatabaseName(paden.data + "/1");
            t.setTableName(naam);
            t.emptyTable();
        }
    }
    // Sets the last order number given out for company 1; booking continues with the number after
    // it. The ASSERT leaves this helper only, not the calling test, though the test is then marked
    // as failed.
    void zetTeller(qint64 n) {
        pel::db::Table t;
        openBedrijvenlijst(t);
        ASSERT_TRUE(t.locate("Nummer", 1));
        t.edit();
        t.fieldByName("LaatsteOrderNummer").setAsInteger(n);
        t.post();
    }
    // Reads the counter back from the table. If company 1 is not found it gives -1, a value that
    // differs from all the counters the tests expect.
    qint64 teller() {
        pel::db::Table t;
        openBedrijvenlijst(t);
        return t.locate("Nummer", 1) ? t.fieldByName("LaatsteOrderNummer").asInteger() : -1;
    }
    // One string per order with the fields joined by "|", as in "1000|11|3|42|13-12-2025". A field
    // without a value leaves its place empty, so an order with a number alone reads "5||||".
    QStringList orders() { return kolom("KasOrdHf.db", {"OrderNummer", "BonNummer", "SchaalNummer", "Klant", "Datum"}); }
    QStringList orderRegels() {
        return kolom("KasOrdRg.db", {"OrderNummer", "RegelNummer", "ArtikelKode", "Gewicht", "Aantal", "Omzet"});
    }
    QList<Aanroep> runs() const { return drivers->runs(); }
    // One run by hand; the boxes it shows must be among `dozen`.
    void importeer(const char* leegmaken = "J") {
        // The choice is made by the item's text, "J" or "N", and decides whether the till is
        // cleared after its invoices are booked.
        factuur().LeegmakenComboBox->setCurrentText(leegmaken);
        // This date appears in the log heading but does not limit what is booked: with 13-12-2025
        // chosen, receipt 13 of 14-12-2025 still becomes order 1001.
        factuur().DateTimePicker1->setDate(QDate(2025, 12, 13));
        // The call returns when the whole run is over, so a test can check results directly after
        // it. Events are still handled during the run, which the tests with a QTimer rely on.
        factuur().ImportBitBtnClick();
    }

    // Fetching and clearing share the request file digiFp.dat and differ in answer and log file.
    // The journal keeps the request as it was at each run, so the two can be told apart although
    // the second overwrites the first.
    const QString haal = "-i digiFp.dat -o digiF.dat -l digiFlog.txt";
    const QString wis = "-i digiFp.dat -o digiFz.dat -l digiFzlog.txt";
    // The run expected for a fetch by the older driver. For scale 3 the request is
    // REV_FAKT_DAY***REA**"3" followed by CR LF, and the argument line splits into six arguments.
    Aanroep oudRea(int schaal) const {
        return {"univ_driver_ind", haal.split(' '), QString("REV_FAKT_DAY***REA**\"%1\"\r\n").arg(schaal).toLatin1()};
    }
    // The clearing run for the same scale: DEL instead of REA in the request, and the second pair
    // of output files.
    Aanroep oudDel(int schaal) const {
        return {"univ_driver_ind", wis.split(' '), QString("REV_FAKT_DAY***DEL**\"%1\"\r\n").arg(schaal).toLatin1()};
    }

private:
    std::unique_ptr<TImporterenFactuurGegevenskassaForm> factuur_;
};

// What kDigiVerkopen must lead to with the counter at 999. Receipts 11 and 13 carry customers 42
// and 43 and become orders 1000 and 1001; receipt 12 has customer 0, gives no order and uses up no
// number.
const QStringList kDigiOrders{"1000|11|3|42|13-12-2025", "1001|13|3|43|14-12-2025"};
// An article sold by weight fills Gewicht and leaves Aantal 0: 750g for 1250 becomes 0,75 and
// 12,5. One sold by the piece does the opposite: 4x for 500 becomes count 4 and turnover 5. Line
// numbers start at 1 again for each order.
const QStringList kDigiRegels{"1000|1|1001|0,75|0|12,5", "1000|2|1002|0|4|5", "1001|1|1003|0|2|3"};

// Each case is one run on a fresh window over fresh order tables.
TEST_F(FactuurVenster, TheRunsOfEachMake) {
    // One case: the tills and settings before the run, and what must be found after it. The field
    // scenario is added behind the fixed part that gives the tills their registers, so it holds
    // only the driver behaviour special to the case.
    struct Geval {
        const char* naam;
        QList<QList<QPair<QString, QVariant>>> tills;
        QByteArray scenario;
        const char* leegmaken;
        const char* nieuweDriver;
        QStringList fouten;    // error boxes
        QList<Aanroep> runs;       // what the drivers were asked, in order
        QStringList orders;
        QStringList inLog;     // lines the log holds
        QStringList nietInLog; // lines it does not
        // Whether the invoice report is previewed. It is even when nothing was booked, as with a
        // missing answer; the case of the failing newer driver is the one without it.
        bool rapport;
    };
    // The string is cut after \x1f on purpose: a hex escape takes all hex digits that follow, so
    // "\x1fAE90" written in one piece would swallow AE90. The request starts with the machine
    // number in two digits, 07 for machine 7, and machine 0 is sent as 01.
    const Aanroep nieuw{"digidrv", {}, "010390\x1f" "AE90\x1f\r\n"};
    const QList<QPair<QString, QVariant>> digi3{{"Type", "D"}, {"SchaalNr", 3}};
    // In the case with two tills "#1" limits the failure to the first run: till 5 is fetched and
    // not cleared, till 3 is fetched and cleared, and both are counted. In the MX100 case receipt
    // 11 has customer 0 and is passed over, so receipt 12 becomes order 1000; its scale number is
    // 1, not the 4 in the register's line.
    const Geval gevallen[] = {
        {"fetched, booked and cleared", {digi3}, "", "J", "NEE", {}, {oudRea(3), oudDel(3)}, kDigiOrders,
         {"Ophalen factuurgegevens", "Factuurgegevens zijn opgehaald", "Nulstellen factuurgegevens",
          "Factuurgegevens zijn nulgesteld", "Geimporteerd van 1 Kassa(s)"},
         {}, true},
        {"not cleared on N", {digi3}, "", "N", "NEE", {}, {oudRea(3)}, kDigiOrders, {"Factuurgegevens zijn opgehaald"},
         {"Nulstellen factuurgegevens"}, true},
        {"a failing first log line, then the next till",
         {{{"Type", "D"}, {"SchaalNr", 5}}, digi3},
         "[univ_driver_ind#1]\noutcome = fail\n", "J", "NEE", {kMislukt}, {oudRea(5), oudRea(3), oudDel(3)},
         kDigiOrders, {"COMMUNICATIE AFGEBROKEN!!", "Geimporteerd van 2 Kassa(s)"}, {}, true},
        {"a missing answer", {digi3}, "[univ_driver_ind]\nleave-out = digiF.dat\n", "J", "NEE", {}, {oudRea(3)}, {},
         {kGeenFacturen, "Factuurgegevens zijn niet nulgesteld: er zijn geen factuurgegevens van deze kassa geboekt"},
         {"Nulstellen factuurgegevens"}, true},
        {"the newer driver, machine 0", {{{"Type", "D"}, {"MachineNr", 0}}}, "", "J", "JA", {}, {nieuw}, {},
         {"Ophalen Plu-omzet per dag", "Factuurgegevens zijn opgehaald",
          "Factuurgegevens van de nieuwe DIGI-driver worden niet geboekt; de kassa is niet nulgesteld"},
         {}, true},
        {"the newer driver failing", {{{"Type", "D"}, {"MachineNr", 7}}}, "[digidrv]\noutcome = fail\n", "J", "JA",
         {kMislukt}, {{"digidrv", {}, "070390\x1f" "AE90\x1f\r\n"}}, {}, {"COMMUNICATIE AFGEBROKEN!!"}, {}, false},
        {"MX100", {{{"Type", "B"}}}, "", "J", "NEE", {}, {{"rt_trans", {}, {}}}, {"1000|12|1|815|13-12-2025"},
         {"Factuurgegevens zijn opgehaald"}, {}, true},
        {"a TEC till is only counted", {{{"Type", "T"}}}, "", "J", "NEE", {}, {}, {}, {"Geimporteerd van 1 Kassa(s)"},
         {}, true},
    };
    // All cases share one installation, so each begins by putting back the tables, the counter,
    // the journal, the till's state and the previews. Without that the numbers would run on: the
    // second case would book from 1002.
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        leegOrders();
        zetTeller(999);
        leegJournaal();
        // The simulator keeps next to the register what has been cleared from it. If this file
        // stayed, the till emptied by the first case would have no invoices for the second.
        QFile::remove(sandbox.path("digi.sales.state"));
        facturenKassas(g.tills);
        ini("DIGI", "NIEUWEDRIVER", g.nieuweDriver);
        drivers->scenario("[d]\nsales = digi.sales\n[b]\nsales = mx100.sales\n" + g.scenario);
        rapporten->previews.clear();
        // The old window goes only after tills, setting and scenario are written, so the window
        // that importeer makes starts from those of this case.
        nieuwVenster();
        {
            ScriptedDialogs dozen;
            for (const QString& f : g.fouten)
                dozen.expectError(f);
            importeer(g.leegmaken);
        }
        // A copy, because the requests of rt_trans are blanked before comparing; the expected
        // MX100 run has an empty request for that reason.
        QList<Aanroep> gezien = runs();
        for (Aanroep& r : gezien)
            if (r.profiel == "rt_trans")
                r.verzoek.clear(); // its control file is not its own
        // Compares number and order of the runs as well as their contents, so a clearing run that
        // came before its fetch, or without a booking, shows here.
        EXPECT_EQ(gezien, g.runs);
        EXPECT_EQ(orders(), g.orders);
        // The counter moves one for each booked order: two orders make it 1001, and a run that
        // books nothing leaves it at 999.
        EXPECT_EQ(teller(), 999 + g.orders.size());
        const QStringList l = log();
        for (const QString& regel : g.inLog)
            EXPECT_TRUE(l.contains(regel)) << regel.toStdString() << "\n" << l.join('\n').toStdString();
        for (const QString& regel : g.nietInLog)
            EXPECT_FALSE(l.contains(regel)) << regel.toStdString();
        EXPECT_EQ(rapporten->previews.size(), g.rapport ? 1u : 0u);
        // Result becomes 1 for each marked till that was dealt with, including one whose driver
        // failed. It says that the till had its turn, not that its data came in.
        EXPECT_EQ(kolom("Kassa.db", {"Result"}), QStringList(g.tills.size(), "1"));
        // Both buttons must be usable again after each outcome, also after an error box.
        EXPECT_TRUE(factuur().ImportBitBtn->isEnabled());
        EXPECT_TRUE(factuur().CloseBitBtn->isEnabled());
    }
    EXPECT_EQ(orderRegels(), QStringList()); // the TEC case's tables were emptied and stayed so
}

// Checks the exact place of the log lines, where the table of cases only asks whether a line
// occurs, and then runs a second time against the till that the first run cleared.
TEST_F(FactuurVenster, LinesAndTheLogOfACompleteRun) {
    facturenKassas({{{"Type", "D"}, {"SchaalNr", 3}}});
    drivers->scenario("[d]\nsales = digi.sales\n");
    importeer();
    EXPECT_EQ(orderRegels(), kDigiRegels);
    const QStringList l = log();
    // Guards the direct indexing up to l[4] below. The later mid() calls need no such guard, as
    // they simply return fewer lines.
    ASSERT_GE(l.size(), 5);
    EXPECT_EQ(l[0], QString(41, '*'));
    EXPECT_EQ(l[3], "FACTUREN 13-12-2025");
    EXPECT_EQ(l[4], pel::text::dateToStr(pel::ui::today()) + " Kassa importeren begonnen.");
    EXPECT_EQ(l.mid(5, 4), QStringList({"Verwijderen oude factuurgegevens-tussenbestand",
                                        "Oude factuurgegevens-tussenbestand is verwijderd", "Ophalen factuurgegevens",
                                        "Factuurgegevens zijn opgehaald"}));
    // The count of tills is the very last line, behind an empty line and after the line that
    // reports the end.
    EXPECT_EQ(l.mid(l.size() - 3), QStringList({pel::text::dateToStr(pel::ui::today()) + " Einde Importeren Facturen", "",
                                                "Geimporteerd van 1 Kassa(s)"}));
    // The till was cleared: a second run finds no invoices in it.
    leegJournaal();
    // The new window begins with its own log box, while the log file and the order tables carry on
    // from the first run.
    nieuwVenster();
    importeer();
    // The order tables were not emptied in between, so an invoice fetched twice would appear as
    // order 1002. The same two orders mean that nothing was added.
    EXPECT_EQ(orders(), kDigiOrders);
    // The journal was emptied before this run, so the two are those of the second run alone.
    EXPECT_EQ(runs().size(), 2);
    // The log file holds both runs' blocks.
    const QString logBestand = pel::test::readAll(factuur().LogBestand);
    EXPECT_EQ(logBestand.count("FACTUREN 13-12-2025"), 2);
}

TEST_F(FactuurVenster, NoTillMarked) {
    facturenKassas({{{"Type", "D"}}});
    // This call makes the window, which takes over the mark from Kassa.db; only then can it be
    // taken off in the list.
    factuur().KassaCheckListBox->setChecked(0, false);
    {
        ScriptedDialogs dozen;
        dozen.expectInformation("\nGeen kassa geselecteerd !");
        importeer();
    }
    EXPECT_TRUE(runs().isEmpty());
    // The report is previewed although no till was read.
    EXPECT_EQ(rapporten->previews.size(), 1u);
    EXPECT_EQ(log().last(), "Geimporteerd van 0 Kassa(s)");
    // The mark taken off in the list has reached the table as False, and Result stays 0 because
    // the till had no turn.
    EXPECT_EQ(kolom("Kassa.db", {"Facturen", "Result"}), QStringList({"False|0"}));
}

// Runs the question with both answers. The order tables are looked at while the driver is still
// busy, since looking only afterwards could not tell emptying before the fetch from emptying after
// it.
TEST_F(FactuurVenster, HeadOfficeQuestionEmptiesTheOrderTablesFirst) {
    for (bool ja : {true, false}) {
        SCOPED_TRACE(ja ? "Ja" : "Nee");
        leegOrders();
        {
            // One old order with one line, so that emptying has something to remove. Number 5 lies
            // far from the 1000 and 1001 the run books.
            pel::db::Table hf, rg;
            hf.setDatabaseName(paden.data + "/1");
            hf.setTableName("KasOrdHf.db");
            hf.open();
            hf.append();
            hf.fieldByName("OrderNummer").setAsInteger(5);
            hf.post();
            rg.setDatabaseName(paden.data + "/1");
            rg.setTableName("KasOrdRg.db");
            rg.open();
            rg.append();
            rg.fieldByName("OrderNummer").setAsInteger(5);
            rg.fieldByName("RegelNummer").setAsInteger(1);
            rg.post();
        }
        zetTeller(999);
        QFile::remove(sandbox.path("digi.sales.state"));
        // The comment, the line ends, the second section and the odd "X= 1" are there to show that
        // emptying EMAILHOOFD leaves all other bytes of the file alone.
        const QByteArray ruvo = "; head office\r\n[QUANDELIJN]\r\nQUANDELIJN=JA\r\nEMAILHOOFD=JA\r\n[BACKUP]\r\nX= 1\r\n";
        pel::test::writeAll(sandbox.ruvoIni(), ruvo);
        facturenKassas({{{"Type", "D"}, {"SchaalNr", 3}}});
        // With a delay of 400 ms the driver is still running when the timer looks at the tables
        // after 150 ms.
        drivers->scenario("[d]\nsales = digi.sales\n[univ_driver_ind]\ndelay = 400\n");
        nieuwVenster();
        // While the driver runs the tables are already empty (or still full).
        QStringList tijdensRun;
        // Set before the run and fired by the events handled during it. The variable is captured
        // by reference, which holds because importeer returns within the same pass of the loop.
        QTimer::singleShot(150, [&] { tijdensRun = orders(); });
        {
            ScriptedDialogs dozen;
            dozen.expectQuestion(kLeegVraag, ja, pel::ui::BoxIcon::Information);
            if (ja)
                dozen.expectMessage("Factuurbestand is leeg !!");
            importeer("N");
        }
        if (ja) {
            EXPECT_EQ(tijdensRun, QStringList());
            EXPECT_EQ(orders(), kDigiOrders);
            EXPECT_EQ(pel::test::readAll(sandbox.ruvoIni()),
                      "; head office\r\n[QUANDELIJN]\r\nQUANDELIJN=JA\r\nEMAILHOOFD=\r\n[BACKUP]\r\nX= 1\r\n");
        } else {
            EXPECT_EQ(tijdensRun, QStringList({"5||||"}));
            // The old order 5 is still there beside the two new ones, which makes three.
            EXPECT_EQ(orders().size(), 3);
            EXPECT_EQ(pel::test::readAll(sandbox.ruvoIni()), ruvo);
        }
        if (ja) {
            // Asked no more once EMAILHOOFD is empty.
            ScriptedDialogs geen;
            // No question is announced for this run, and Ruvo.ini now has an empty EMAILHOOFD.
            importeer("N");
        }
    }
    // No Ruvo.ini: nothing is asked.
    QFile::remove(sandbox.ruvoIni());
    nieuwVenster();
    ScriptedDialogs geen;
    importeer("N");
}

TEST_F(FactuurVenster, ATimedReadingFallsDueOnlyAfterTheRun) {
    facturenKassas({{{"Type", "D"}, {"SchaalNr", 3}}});
    drivers->scenario("[d]\nsales = digi.sales\n[univ_driver_ind]\ndelay = 500\n");
    std::optional<bool> tijdensRun;
    // Fires 200 ms into a run whose driver takes 500 ms. The optional keeps "refused" apart from
    // "the timer did not fire", which a plain bool could not.
    QTimer::singleShot(200, [&] {
        CommunicatieSlot lezing; // what a timed reading asks when it falls due
        tijdensRun = lezing.Neem(false);
    });
    importeer("N");
    ASSERT_TRUE(tijdensRun.has_value());
    EXPECT_FALSE(*tijdensRun);
    CommunicatieSlot daarna;
    EXPECT_TRUE(daarna.Neem(false));
    // Must be given back here, or the next slot could not take the guard for the second half of
    // the test.
    daarna.GeefVrij();
    // And a run is refused while a reading holds the guard.
    CommunicatieSlot lezing;
    ASSERT_TRUE(lezing.Neem(false));
    leegJournaal();
    {
        ScriptedDialogs dozen;
        dozen.expectInformation(CommunicatieSlot::kBezetMelding);
        importeer("N");
    }
    // The refusal comes before any driver is started: the journal, emptied just before, stays
    // empty.
    EXPECT_TRUE(runs().isEmpty());
}

// The window does not close while its own run lasts; while another window's run holds the guard it
// does (the turnover window does not: ImporterenOmzetgegevenskassaForm's tests).
TEST_F(FactuurVenster, OnlyItsOwnRunKeepsTheWindowOpen) {
    facturenKassas({{{"Type", "D"}, {"SchaalNr", 3}}});
    drivers->scenario("[d]\nsales = digi.sales\n[univ_driver_ind]\ndelay = 500\n");
    std::optional<bool> gesloten;
    ScriptedDialogs dozen;
    QTimer::singleShot(200, [&] {
        // The box is announced inside the timer, right before the Close that raises it, so one
        // that came earlier in the run would be unexpected.
        dozen.expectInformation(CommunicatieSlot::kNietSluitenMelding);
        gesloten = factuur().Close();
    });
    importeer("N");
    dozen.verify();
    ASSERT_TRUE(gesloten.has_value());
    EXPECT_FALSE(*gesloten);
    CommunicatieSlot lezing;
    ASSERT_TRUE(lezing.Neem(false));
    // The guard is held by a slot outside this window, so the window has no run of its own and may
    // close.
    EXPECT_TRUE(factuur().Close());
}

TEST_F(FactuurVenster, ABadAnswerLineBooksNothingAndClearsNothing) {
    // Kept to compare at the end, because the run uses the company table and has to leave it open
    // or closed as it was.
    const bool open = HoofdDataModule->BedrijfsKonstantenTabel.active();
    facturenKassas({{{"Type", "D"}, {"SchaalNr", 3}}});
    // An answer line of 75 characters, blank except for the fields filled in at fixed positions.
    // Each replacement is as long as what it replaces, so later positions do not shift; the last
    // field fills 69 to 74, the end of the line.
    QByteArray kop(75, ' ');
    kop.replace(2, 1, "2");
    kop.replace(7, 8, "00110003");
    kop.replace(19, 8, "13122025");
    kop.replace(32, 1, "1");
    kop.replace(69, 6, "000042");
    QByteArray slecht = kop;
    slecht.replace(19, 8, "31022025"); // no such day
    drivers->scenario("[d]\nsales = digi.sales\n[univ_driver_ind.files]\ndigiF.dat = " +
                      alsWaarde(kop + "\r\n" + kop + "\r\n" + slecht + "\r\n") + "\n");
    const QString bestand = paden.basis + "\\Kassa\\DigiF.dat";
    {
        ScriptedDialogs dozen;
        dozen.expectError("Het bestand " + bestand + " kan niet worden ingelezen: regel 3: '31-02-2025' is geen "
                          "geldige datum\nEr is niets van dit bestand geboekt.");
        importeer();
    }
    EXPECT_EQ(orders(), QStringList());
    EXPECT_EQ(teller(), 999);
    // importeer asks for clearing by default, yet only the fetch is in the journal: without a
    // booking the till keeps its invoices.
    EXPECT_EQ(runs(), QList<Aanroep>({oudRea(3)}));
    EXPECT_TRUE(log().contains("Factuurgegevens zijn niet nulgesteld: er zijn geen factuurgegevens van deze kassa geboekt"));
    EXPECT_TRUE(factuur().ImportBitBtn->isEnabled());
    EXPECT_TRUE(factuur().CloseBitBtn->isEnabled());
    // The block in the log file is written even though the run ended in an error.
    EXPECT_TRUE(pel::test::readAll(factuur().LogBestand).contains("Importeren afgebroken door een fout"));
    // The window closes, and leaves the company table as it found it.
    factuur().Close();
    EXPECT_FALSE(factuur().isVisible());
    EXPECT_EQ(HoofdDataModule->BedrijfsKonstantenTabel.active(), open);
}

// Tests the report apart from the import: the test fills the order tables itself, lays out the
// page, prints from the preview and then lays it out again without orders.
TEST_F(FactuurVenster, TheInvoiceReport) {
    {
        pel::db::Table hf, rg, deb;
        for (auto [t, naam] : {std::pair{&hf, "KasOrdHf.db"}, std::pair{&rg, "KasOrdRg.db"}, std::pair{&deb, "debavl.DB"}}) {
            t->setDatabaseName(paden.data + "/1");
            t->setTableName(naam);
            t->open();
        }
        // All customers are removed and only 42 is added, so order 1001 of customer 77 has to
        // print without a name.
        while (!deb.isEmpty())
            deb.deleteRecord();
        deb.append();
        deb.fieldByName("DebiteurNummer").setAsInteger(42);
        deb.fieldByName("DebiteurNaam").setAsString("Slagerij Jansen");
        deb.post();
        const QList<QVariantList> orders{{1000, 11, 3, 42, QDate(2025, 12, 13)}, {1001, 12, 3, 77, QDate(2025, 12, 14)}};
        for (const QVariantList& o : orders) {
            hf.append();
            int i = 0;
            // The field names stand in the same order as the values in the list above; i walks
            // along with them.
            for (const char* veld : {"OrderNummer", "BonNummer", "SchaalNummer", "Klant", "Datum"})
                hf.fieldByName(veld).setValue(o[i++]);
            hf.post();
        }
        // Order 1000 has no lines; order 1001 one line of an article and one of a PLU art.DB lacks.
        const QList<QVariantList> regels{{1001, 1, 1001, 0.75, 0, 12.5}, {1001, 2, 9999, 0, 4, 5}};
        for (const QVariantList& r : regels) {
            rg.append();
            int i = 0;
            for (const char* veld : {"OrderNummer", "RegelNummer", "ArtikelKode", "Gewicht", "Aantal", "Omzet"})
                rg.fieldByName(veld).setValue(r[i++]);
            rg.post();
        }
    }
    HuidigBedrijfNaam = "Demo Slagerij";
    TFacturenKassasQuickReport rapport(nullptr, &HoofdDataModule->RuvoSession, paden.data + "/1");
    // A fixed moment of printing, because the date is part of the page heading that is compared
    // below.
    rapport.QuickRep.setPrintDateTime(QDateTime(QDate(2025, 12, 15), QTime(9, 0)));
    // The report is opened before the layout and closed after it. The page set is kept in a
    // variable of its own and is still used when the report is closed.
    rapport.Open();
    const pel::report::PageSet pagina = rapport.QuickRep.layout();
    rapport.Sluit();
    ASSERT_EQ(pagina.pages.size(), 1u);
    pel::db::Table art;
    art.setDatabaseName(paden.data + "/1");
    art.setTableName("art.DB");
    art.open();
    ASSERT_TRUE(art.locate("Kode", 1001));
    // Taken from the demo's own article table, so the expected line follows that data instead of
    // repeating it.
    const QString omschrijving = art.fieldByName("Omschrijving").asString();
    // The report has fixed decimals, unlike the tables: 0,75 prints as 0,750 and 12,5 as 12,50.
    // Article 9999 is not in art.DB and its line simply lacks a description.
    EXPECT_EQ(pagina.pages[0].textLines(),
              QStringList({"Overzicht facturen uit de kassa(s)", "Demo Slagerij 15-12-2025",
                           "Ordernr. Bonnr. Schaal Klantnr. Naam Datum", "Regel Plu Omschrijving Gewicht Aantal Omzet",
                           "1000 11 3 42 Slagerij Jansen 13-12-2025", "1001 12 3 77 14-12-2025",
                           "1 1001 " + omschrijving + " 0,750 0 12,50", "2 9999 0,000 4 5,00"}))
        << pagina.pages[0].textLines().join('\n').toStdString();
    EXPECT_TRUE(rapport.QuickRep.previewMaximised);
    // "Printer" in the preview prints on the printer chosen for "DiversenPrinter".
    {
        // Two printers with "Kantoor" as the default, so the name "Facturen" in the print options
        // can only come from the stored choice.
        pel::report::ScopedPrinterCatalogue catalogus{std::make_unique<pel::report::FixedPrinterCatalogue>(
            std::vector<pel::report::FixedPrinterCatalogue::Printer>{{"Kantoor", {}}, {"Facturen", {}}}, "Kantoor")};
        pel::sys::RegistryStore(PrinterSleutel()).writeString("DiversenPrinter", "Facturen");
        // Lets the captured preview act as if its print button were pressed, which is how
        // preview(true) leads to a print here.
        rapporten->printFromPreview = true;
        rapport.Open();
        rapport.QuickRep.preview(true);
        rapport.Sluit();
        ASSERT_EQ(rapporten->printOptions.size(), 1u);
        EXPECT_EQ(rapporten->printOptions[0].printerName, "Facturen");
        ASSERT_EQ(rapporten->prints.size(), 1u);
        // The printed page is compared with the earlier layout, so printing from the preview gives
        // the same text.
        EXPECT_EQ(rapporten->prints[0].pages[0].textLines(), pagina.pages[0].textLines());
        EXPECT_TRUE(rapporten->previews.back().maximised);
    }
    EXPECT_EQ(rapport.QuickRep.page.orientation, QPageLayout::Portrait);
    // No orders: the page is printed all the same.
    leegOrders();
    rapport.Open();
    const pel::report::PageSet leeg = rapport.QuickRep.layout();
    rapport.Sluit();
    // Without orders there is still one page, which starts with the title.
    ASSERT_EQ(leeg.pages.size(), 1u);
    EXPECT_EQ(leeg.pages[0].textLines().first(), "Overzicht facturen uit de kassa(s)");
}

} // namespace
