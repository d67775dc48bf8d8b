// The windows of the till driver library on a company of its own in a copy of the demo
// installation. The library's host is tillsim installed as "drvhost", which journals every command
// and answers from the scenario.
#include "export/kassabibliotheek.h"

#include "core/tabeldefinities.h"
#include "export/driverbibliotheek.h"
#include "platform/system/platformsettings.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/dateedit.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/proefbedrijf.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

using pel::test::maakBestand;
using pel::test::readAll;
using pel::test::writeAll;

namespace {

// Runs the till windows against a simulated host and checks the command texts, their order, the
// results stored per till and the messages shown. Each fixture test fills "Kassa.db", scripts the
// host's answers, clicks a form's button, then reads the journal and the table back. The host path
// lives in the current platform settings, shared outside the fixture, so they are swapped for a
// test and put back afterwards. The plain tests need no host: they check the command builders, the
// answer codes and the choice of the delivery year directly.
class KassaBibliotheekTest : public pel::test::ProefBedrijfTest {
protected:
    void SetUp() override {
        ProefBedrijfTest::SetUp();
        // Taken before anything can fail: when the link below cannot be made, the body is skipped
        // but TearDown still runs and needs the real earlier settings to put back.
        vorige = pel::sys::PlatformSettings::current();
        host = sandbox.path("host/drvhost");
        QDir().mkpath(sandbox.path("host"));
        ASSERT_TRUE(QFile::link(pel::test::TillsimDrivers::programma(), host));
        zetHost(host);
        maakBestand(paden.basis + "/Kassa/digi.ini", "");
        maakBestand(paden.basis + "/Kassa/DelArt.dat", "102,17,\r\n105\r\n");
    }
    void TearDown() override {
        pel::sys::PlatformSettings::setCurrent(vorige);
        ProefBedrijfTest::TearDown();
    }
    void zetHost(const QString& pad) {
        // Starts from a copy of the current settings, so that only the host path changes and the
        // other settings stay as they are.
        pel::sys::PlatformSettings s = pel::sys::PlatformSettings::current();
        s.driverLibraryHost = pad;
        pel::sys::PlatformSettings::setCurrent(s);
    }
    // The commands the host received, in order, and whether one host took them all.
    QStringList opdrachten(bool* eenHost = nullptr) const {
        // Built from the journal of all runs so far, so a second action in the same test adds to
        // the list of the first.
        QStringList r;
        QSet<qint64> hosts;
        for (const QJsonObject& run : drivers.journaal()) {
            r << run["command"].toString();
            hosts.insert(run["pid"].toInteger());
        }
        // Each run carries the process id of the host that took it, so one distinct id means the
        // host was kept open between commands. An empty journal gives false.
        if (eenHost)
            *eenHost = hosts.size() == 1;
        return r;
    }
    QMap<int, int> resultaten() {
        // Keyed by till number, so the order of the records does not matter; a number occurring
        // twice would keep only its last result.
        QMap<int, int> r;
        tabel("Kassa.db", [&](pel::db::Table& t) {
            for (t.first(); !t.eof(); t.next())
                r.insert(t.fieldByName("KassaNummer").asInteger(), t.fieldByName("Result").asInteger());
        });
        return r;
    }
    // The commands are compared as exact text, so the expected path needs the backslashes that the
    // window puts in them.
    QString bestand(const char* naam) const { return paden.basis + "\\Kassa\\" + naam; }
    bool doorgaan() {
        // The QPointer turns null if the form deletes itself on closing. Both a deleted and a
        // hidden form count as closed, and deleting a null pointer afterwards does nothing.
        QPointer<TGetKassaForm> form = new TGetKassaForm;
        form->show();
        form->DoorgaanBitBtn->click();
        const bool gesloten = form.isNull() || !form->isVisible();
        delete form.data();
        return gesloten;
    }

    // Built from the sandbox of the base class, which is complete before the members of this class
    // are initialised.
    pel::test::TillsimDrivers drivers{sandbox};
    pel::sys::PlatformSettings vorige;
    QString host;
};

const QString kDelArt = "DelArt.dat";

} // namespace

TEST(KassaBibliotheekOpdrachten, CommandsFromTheTillsFields) {
    BibliotheekKassa k;
    k.KassaNummer = 3;
    k.Type = "M";
    k.Poort = "COM1";
    k.Baudrate = "9600";
    k.Telefoon = "0201234";
    // The modem text gets "AT" in front unless it already starts with it in either case: "&F"
    // becomes "AT&F", "atz" stays. Then comes "atdt", or "D" for pulse dialling, and the number;
    // an empty text with pulse gives "ATD0201234".
    const struct {
        QString config;
        bool pulse;
        QString verbind;
    } gevallen[] = {
        {"ATZ", false, "C P=COM1 m=ATZatdt0201234"},
        {"atz", true, "C P=COM1 m=atzD0201234"},
        {"&F", false, "C P=COM1 m=AT&Fatdt0201234"},
        {"", true, "C P=COM1 m=ATD0201234"},
    };
    for (const auto& g : gevallen) {
        k.ModemConfig = g.config;
        k.Pulse = g.pulse;
        EXPECT_EQ(VerbindOpdracht(k), g.verbind);
    }
    // The type goes out in lower case, and without a handshake the "h" field is left out
    // altogether rather than sent as 0.
    EXPECT_EQ(BestandOpdracht("U", "C:\\Kassa\\DelArt.dat", k),
              "U F=C:\\Kassa\\DelArt.dat P=COM1 B=9600 #=3 T=m");
    k.HandShake = true;
    k.Type = "N";
    EXPECT_EQ(BestandOpdracht("O", "x", k), "O F=x P=COM1 B=9600 #=3 T=n h=1");
    EXPECT_EQ(OphangOpdracht(k), "H P=COM1 B=9600");
    // These are the answers to a connect only. For an upload 0 is the good result, while a connect
    // answered 0 has failed, so the two must not share one test for success.
    for (int code : {1, 18, 19})
        EXPECT_TRUE(VerbindingGelukt(code));
    // Includes the direct neighbours of the good codes, 17 and 20, so that a widened range would
    // show up.
    for (int code : {0, 2, 17, 20, -1})
        EXPECT_FALSE(VerbindingGelukt(code));

    EXPECT_TRUE(OngeschikteKassaMelding(k).isEmpty());
    k.Telefoon = "020 1234";
    EXPECT_TRUE(OngeschikteKassaMelding(k).isEmpty()) << "no modem: the number goes into no command";
    // Only now does the number become part of a command, so the same blank that was accepted above
    // makes the till unfit.
    k.Modem = true;
    EXPECT_EQ(OngeschikteKassaMelding(k), "Kassa 3: het veld Telefoon ('020 1234') bevat een spatie of "
                                          "regeleinde; er is niets naar deze kassa gestuurd.");
    // The number is made good again, so that the refusal below can come only from the baud rate.
    // Its line break would put "H", the letter of the hang-up command, on a line of its own.
    k.Telefoon = "0201234";
    k.Baudrate = "9600\r\nH";
    EXPECT_FALSE(OngeschikteKassaMelding(k).isEmpty());
}

// A Mettler till with a modem, a Dina till without, a DIGI till (no upload) and an unticked till:
// connect, upload and hang-up in order through one host; the connect answered 18 is good.
TEST_F(KassaBibliotheekTest, UploadNaarMettlerEnDina) {
    // Result starts at 9, a value that no answer in this test gives, so a result that was written
    // can be told from one left alone.
    voegToe("Kassa.db", {
                            {{"KassaNummer", 1},
                             {"Type", "M"},
                             {"Poort", "COM1"},
                             {"Baudrate", "9600"},
                             {"Modem", true},
                             {"ModemConfig", "&F"},
                             {"Telefoon", "0123"},
                             {"HandShake", true},
                             {"Update", true},
                             {"Result", 9}},
                            {{"KassaNummer", 2},
                             {"Type", "N"},
                             {"Poort", "COM2"},
                             {"Baudrate", "19200"},
                             {"Update", true},
                             {"Result", 9}},
                            {{"KassaNummer", 3},
                             {"Type", "D"},
                             {"Poort", "COM3"},
                             {"Baudrate", "9600"},
                             {"Update", true},
                             {"Result", 9}},
                            {{"KassaNummer", 4},
                             {"Type", "M"},
                             {"Poort", "COM4"},
                             {"Baudrate", "9600"},
                             {"Update", false},
                             {"Result", 9}},
                        });
    drivers.scenario("[drvhost@c]\r\nexit = 18\r\n");
    pel::test::ScriptedDialogs dialogen;
    EXPECT_TRUE(doorgaan());
    bool eenHost = false;
    // Only the till with a modem is connected and hung up, and only the one with a handshake gets
    // "h=1". Tills 3 and 4 appear in no command.
    EXPECT_EQ(
        opdrachten(&eenHost),
        QStringList({"C P=COM1 m=AT&Fatdt0123", "U F=" + bestand("DelArt.dat") + " P=COM1 B=9600 #=1 T=m h=1",
                     "H P=COM1 B=9600", "U F=" + bestand("DelArt.dat") + " P=COM2 B=19200 #=2 T=n"}));
    EXPECT_TRUE(eenHost);
    // Runs count from 0: run 0 is the connect, run 1 the first upload. The host must have been
    // able to read the "DelArt.dat" that SetUp wrote.
    EXPECT_EQ(drivers.runs().value(1).verzoek, "102,17,\r\n105\r\n");
    // Till 3 gets 0 although nothing was sent to it; till 4 was not ticked and keeps its 9.
    EXPECT_EQ(resultaten(), (QMap<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 9}}));
}

// An upload answered 5 skips the till's next commands but still hangs up; a port with a blank is
// refused with its message, and the next till still gets its commands.
TEST_F(KassaBibliotheekTest, FoutEnOngeschiktePoort) {
    // The fields of a command are separated by blanks, so the port "COM2 B=1" would slip a second
    // "B=" into it.
    voegToe(
        "Kassa.db",
        {
            {{"KassaNummer", 1},
             {"Type", "M"},
             {"Poort", "COM1"},
             {"Baudrate", "9600"},
             {"Modem", true},
             {"ModemConfig", "ATZ"},
             {"Telefoon", "0123"},
             {"Pulse", true},
             {"Update", true}},
            {{"KassaNummer", 2},
             {"Type", "M"},
             {"Poort", "COM2 B=1"},
             {"Baudrate", "9600"},
             {"Update", true}},
            {{"KassaNummer", 3}, {"Type", "N"}, {"Poort", "COM3"}, {"Baudrate", "9600"}, {"Update", true}},
        });
    // The connect is answered 1, which is good. The second command, the upload of till 1, is
    // answered 5.
    drivers.scenario("[drvhost@c]\r\nexit = 1\r\n[drvhost#2]\r\nexit = 5\r\n");
    pel::test::ScriptedDialogs dialogen;
    dialogen.expectError("Kassa 2: het veld Poort ('COM2 B=1') bevat een spatie of regeleinde; er is niets "
                         "naar deze kassa gestuurd.");
    EXPECT_TRUE(doorgaan());
    EXPECT_EQ(opdrachten(),
              QStringList({"C P=COM1 m=ATZD0123", "U F=" + bestand("DelArt.dat") + " P=COM1 B=9600 #=1 T=m",
                           "H P=COM1 B=9600", "U F=" + bestand("DelArt.dat") + " P=COM3 B=9600 #=3 T=n"}));
    // Till 1 keeps the 5 of its upload; the hang-up that follows does not overwrite it. The
    // refused till 2 gets -1.
    EXPECT_EQ(resultaten(), (QMap<int, int>{{1, 5}, {2, -1}, {3, 0}}));
}

// No library file, no host: the message, nothing sent, the window stays. No till ticked: the
// notice. A host that answers no number, or nothing within MAXWACHTTIJD, fails the till.
TEST_F(KassaBibliotheekTest, OntbrekendeBibliotheekEnStilleHost) {
    voegToe("Kassa.db",
            {{{"KassaNummer", 1}, {"Type", "N"}, {"Poort", "COM1"}, {"Baudrate", "9600"}, {"Update", true}},
             {{"KassaNummer", 2}, {"Type", "N"}, {"Poort", "COM2"}, {"Baudrate", "9600"}, {"Update", true}}});
    const QString melding = paden.basis + "\\Kassa\\digi.ini not found";
    {
        QFile::remove(paden.basis + "/Kassa/digi.ini");
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectError(melding);
        EXPECT_FALSE(doorgaan());
        // The library file is put back first, so that the second refusal can come only from the
        // missing host.
        writeAll(paden.basis + "/Kassa/digi.ini", "");
        zetHost(sandbox.path("host/ontbreekt"));
        dialogen.expectError(melding);
        EXPECT_FALSE(doorgaan());
        zetHost(host);
        EXPECT_TRUE(drivers.journaal().isEmpty());
    }
    {
        // Only the first answer is spoilt, yet both tills must fail, because the second finds no
        // host any more.
        drivers.scenario("[drvhost#1]\r\noutcome = unreadable\r\n");
        pel::test::ScriptedDialogs dialogen;
        EXPECT_TRUE(doorgaan());
        EXPECT_EQ(resultaten(), (QMap<int, int>{{1, DriverBibliotheek::kGeenAntwoord},
                                                {2, DriverBibliotheek::kGeenAntwoord}}))
            << "the host is ended after an answer that is no number";
    }
    {
        // The limit is set to 1 so that a host that never answers is given up soon.
        writeAll(sandbox.kassaIni(), "[COMMUNICATIE]\r\nMAXWACHTTIJD=1\r\n");
        drivers.scenario("[drvhost]\r\noutcome = never-writes\r\nhold = 5000\r\n");
        pel::test::ScriptedDialogs dialogen;
        EXPECT_TRUE(doorgaan());
        EXPECT_EQ(resultaten(), (QMap<int, int>{{1, DriverBibliotheek::kGeenAntwoord},
                                                {2, DriverBibliotheek::kGeenAntwoord}}));
    }
    {
        // Unticks every till, so the run has nothing to do. That is a notice and the window
        // closes, unlike the missing library above, which is an error and keeps it open.
        tabel("Kassa.db", [](pel::db::Table& t) {
            for (t.first(); !t.eof(); t.next()) {
                t.edit();
                t.fieldByName("Update").setValue(false);
                t.post();
            }
        });
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectMessage("\nEr zijn geen kassas geselecteerd.");
        EXPECT_TRUE(doorgaan());
    }
}

TEST(KassaBibliotheekRx1, DeliveryYearNearestToToday) {
    // Around 15 June 2026 the choice turns on a day: 14 December 2026 is 182 days ahead against
    // 183 back, so it wins, while 16 December is 184 ahead against 181 back and falls in 2025. 29
    // February takes the near year that has one; a day that exists in no year gives an invalid
    // date.
    const struct {
        QDate vandaag;
        int dag, maand;
        QDate verwacht;
    } gevallen[] = {
        {{2025, 12, 20}, 5, 1, {2026, 1, 5}},
        {{2026, 1, 3}, 20, 12, {2025, 12, 20}},
        {{2026, 6, 15}, 15, 6, {2026, 6, 15}},
        {{2026, 6, 15}, 14, 12, {2026, 12, 14}},
        {{2026, 6, 15}, 16, 12, {2025, 12, 16}},
        {{2025, 3, 1}, 29, 2, {2024, 2, 29}},
        {{2025, 3, 1}, 31, 2, {}},
        {{2025, 3, 1}, 0, 13, {}},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(DichtstbijzijndeAfleverdatum(g.dag, g.maand, g.vandaag), g.verwacht)
            << g.vandaag.toString().toStdString() << " " << g.dag << "-" << g.maand;
}

namespace {

// Orders 600001 (delivered 5 January, three article lines, one twice), 600002 (20 December, one
// line) and 600003 (31 February: cannot be), and lines that do not count.
const QByteArray kRx1 = "600001,0,0,0,0,0\r\n"
                        "600001,1,0,0,0,LEVERING 05-01-xx\r\n"
                        "100011,0,1,0,0,0\r\n"
                        "100012,0,1,0,0,0\r\n"
                        "100011,0,2,0,0,0\r\n"
                        "100013,0,1,0,0\r\n"     // five fields
                        "100014,0,1,0,0,0,0\r\n" // seven fields
                        "1000X5,0,1,0,0,0\r\n"   // no number
                        "9999,0,1,0,0,0\r\n"     // no kind
                        "600002,0,0,0,0,0\r\n"
                        "600002,1,0,0,0,LEVERING 20-12-xx\r\n"
                        "100021,0,1,0,0,0\r\n"
                        "600003,0,0,0,0,0\r\n"
                        "600003,1,0,0,0,LEVERING 31-02-xx\r\n"
                        "100031,0,1,0,0,0\r\n";

// Writes each text the given number of times, one after the other, as lines ending in CRLF.
QByteArray regels(std::initializer_list<std::pair<const char*, int>> r) {
    QByteArray b;
    for (const auto& [tekst, keer] : r)
        for (int i = 0; i < keer; ++i)
            b += QByteArray(tekst) + "\r\n";
    return b;
}

} // namespace

// The clean-up of a Mettler till in January: the orders up to 5 January (the December order of
// last year first), the key violation of the article read twice kept with the counter, the bad
// date in "Fout.txt", and "RZ1.asc" sent with "O".
TEST_F(KassaBibliotheekTest, OrdersOpschonenInJanuari) {
    // Must stand before the form is made, since the form takes its starting date from this clock.
    pel::test::FakeClock klok(QDateTime(QDate(2026, 1, 3), QTime(9, 0)));
    voegToe("Kassa.db",
            {{{"KassaNummer", 5}, {"Type", "M"}, {"Poort", "COM1"}, {"Baudrate", "9600"}, {"Update", true}}});
    // The scenario below hands this file to the window as the till's answer to "RX1".
    writeAll(sandbox.path("rx1.asc"), kRx1);
    drivers.scenario("[drvhost@rx1]\r\nanswer = rx1.asc\r\n");
    QPointer<TVerwijderenKassaOrdersForm> form = new TVerwijderenKassaOrdersForm;
    EXPECT_EQ(form->DatumEdit->date(), QDate(2026, 1, 2)) << "yesterday";
    // Two days after the clock's day, which brings up the question; it also takes in order 600001
    // of 5 January.
    form->DatumEdit->setDate(QDate(2026, 1, 5));
    {
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectQuestion("Let op! \nHet opgegeven afleverdatum is groter dan de huidige datum!\n"
                                "Wilt alsnog doorgaan met opschonen?",
                                true);
        form->VerwijderenBitBtn->click();
    }
    EXPECT_EQ(opdrachten(), QStringList({"RX1 F=" + bestand("Rx1.asc") + " P=COM1 B=9600 #=5 T=m",
                                         "O F=" + bestand("RZ1.asc") + " P=COM1 B=9600 #=5 T=m"}));
    // An order number and each article read are written five times, and "2901" twice closes each
    // order. Article 100011 was read twice, hence 2 x 5 = 10. Order 600003 and the malformed lines
    // leave no trace here.
    const QByteArray rz1 = regels({{"600002,0,0,0,0,0,", 5},
                                   {"100021,0,0,0,0,0,", 5},
                                   {"2901,0,0,0,0,0,", 2},
                                   {"600001,0,0,0,0,0,", 5},
                                   {"100011,0,0,0,0,0,", 10},
                                   {"100012,0,0,0,0,0,", 5},
                                   {"2901,0,0,0,0,0,", 2}});
    EXPECT_EQ(drivers.runs().value(1).verzoek, rz1);
    EXPECT_EQ(readAll(paden.basis + "/Kassa/Fout.txt"), "Fout opgetreden met inlezen van Rx1 op regel  14\r\n"
                                                        "Afleverdatum  '31-02-2026'\r\n"
                                                        "Foutmelding: '31-02-2026' is geen geldige datum\r\n"
                                                        "\r\n"
                                                        "Einde foutrapport op 03-01-2026\r\n");
    // The order with the bad date is reported but does not make the till fail.
    EXPECT_EQ(resultaten().value(5), 0);
    EXPECT_FALSE(QFileInfo::exists(map + "/tmpordk.db")) << "the work table goes after the till";
    EXPECT_TRUE(form->VerwijderenBitBtn->isEnabled());
    delete form.data();
}

// In December the January delivery is next year's: only the December order is cleaned; a date
// after today not confirmed cleans nothing.
TEST_F(KassaBibliotheekTest, OrdersOpschonenInDecember) {
    // The form then starts at 20 December, exactly the delivery date of order 600002, so this also
    // checks that the limit itself is included.
    pel::test::FakeClock klok(QDateTime(QDate(2025, 12, 21), QTime(9, 0)));
    voegToe("Kassa.db",
            {{{"KassaNummer", 5}, {"Type", "M"}, {"Poort", "COM1"}, {"Baudrate", "9600"}, {"Update", true}}});
    writeAll(sandbox.path("rx1.asc"), kRx1);
    drivers.scenario("[drvhost@rx1]\r\nanswer = rx1.asc\r\n");
    QPointer<TVerwijderenKassaOrdersForm> form = new TVerwijderenKassaOrdersForm;
    {
        // No question is scripted, because the starting date lies before the clock's day.
        pel::test::ScriptedDialogs dialogen;
        form->VerwijderenBitBtn->click();
    }
    EXPECT_EQ(drivers.runs().value(1).verzoek,
              regels({{"600002,0,0,0,0,0,", 5}, {"100021,0,0,0,0,0,", 5}, {"2901,0,0,0,0,0,", 2}}));
    form->DatumEdit->setDate(QDate(2025, 12, 22));
    {
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectQuestion("Let op! \nHet opgegeven afleverdatum is groter dan de huidige datum!\n"
                                "Wilt alsnog doorgaan met opschonen?",
                                false);
        form->VerwijderenBitBtn->click();
    }
    // Both commands come from the first click, "RX1" and "O"; after the refused question not even
    // the reading has started.
    EXPECT_EQ(drivers.journaal().size(), 2);
    delete form.data();
}
