// The customer, clerk and LED-text exports and the date and time of the Mettler scales, on a copy of
// the demo installation with tillsim installed under every driver's path: the files the drivers
// received (their journal's copies) byte for byte, the command lines, the log and the Logfile, the
// confirmations, the outcomes of the drivers' result files, a till of a make without a format, the
// file-name field, a clerk that does not fit the Mettler record, and the bad dates and times.
#include "export/exportbediendegegevens.h"
#include "export/exportklantgegevens.h"
#include "export/zenddatumtijd.h"

#include "core/bedrijven.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "export/pluaanroepen.h"
#include "masterdata/masterdatafixture.h"
#include "platform/db/session.h"
#include "platform/text/textfile.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/maskedit.h"
#include "platform/widgets/statusbar.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Velden = QList<QPair<QString, QVariant>>;

// Error box text expected once per failed driver result, the same for the customer, clerk and
// date/time windows.
const QString kMislukt = "Communicatie met de kassa niet gelukt; procedure wordt afgebroken";
// In the customer runs this log line appears exactly when the till is not confirmed;
// TheOutcomesOfTheResultFiles checks both directions.
const QString kAfgebroken = "COMMUNICATIE AFGEBROKEN!!";
const QString kGeenKassa = "\nGeen kassa geselecteerd !";
// The Windows path as the program knows it; drivers->host() turns such a path into its place on
// the test disk before a test creates or looks for a file there.
const QString kDigiPad = "C:\\program files\\dec\\digidrv";
const QString kMettlerLog = "C:\\Program Files\\Mettler Toledo\\LogFiles\\TransLR.log";
// The log line after a pass for the DIGI and Berkel tills; a TEC till logs "Klantgegevens zijn
// naar de kassa(s) verstuurd!" instead.
const QString kKlantOk = "Klanten-mutaties naar de kassa verstuurd";

// The drivers' files are compared as CP1252 bytes, so the é of "Café Noord" counts as one byte; in
// UTF-8 it would be two and each padded column behind it would shift.
QByteArray cp(const QString& tekst) {
    return pel::text::toCp1252(tekst);
}

// Every line gets CR LF, the last one too, so a file missing its final line end fails the
// comparison. An empty list gives no bytes at all.
QByteArray regels(const QStringList& r) {
    QByteArray b;
    for (const QString& s : r)
        b += cp(s) + "\r\n";
    return b;
}

// arg() fills both %1 marks with the number, so till 2 reads "kassa 2 Toonbank 2". This fits only
// because kassas() names each location after its till number.
QString klantBevestiging(int nummer) {
    return QString("Klantgegevens zijn verzonden naar kassa %1 Toonbank %1; druk op OK om door te gaan").arg(nummer);
}

// One row for Kassa.db as kassas() writes it. With the defaults a till has machine 1, department 1
// and is ticked, so a test spells out just what matters to it.
struct Kassa {
    int nummer;
    // The tests give the make in capitals and in small letters ("b", "t", "m"); both must lead to
    // the same driver.
    const char* type;
    // A QVariant rather than an int, so that QVariant() can leave the field empty, which is a
    // different case from 0.
    QVariant machineNr = 1;
    int afdeling = 1;
    // The tick that puts a till in the run. An unticked till keeps Result 0.
    bool update = true;
};

// Each test gets its own sandbox with a simulated driver under every path the program starts.
// Tests fill the tables through kassas() and klanten(), run a window, and then read from the
// drivers' journal what was actually handed over.
class TillData : public pel::test::StamgegevensTest {
protected:
    // The base class goes first: the driver simulation needs its sandbox, and the paths below are
    // built from paden.
    void SetUp() override {
        StamgegevensTest::SetUp();
        HuidigBedrijfDirectory = bedrijf();
        // Cuts the program's built-in delays to a hundredth. The setting is global, so TearDown
        // puts it back to 1.0 for the tests that follow.
        pel::ui::setDelayScale(0.01);
        drivers = std::make_unique<pel::test::TillsimDrivers>(sandbox);
        drivers->installeer(paden.basis + "/Kassa/UNIV_DRIVER_IND");
        drivers->installeer(kDigiPad + "\\digidrv");
        // The newer DIGI driver exchanges its files through these two folders, start.dat among
        // them, so they must exist before a run.
        for (const char* map : {"\\in", "\\out"})
            QDir().mkpath(drivers->host(kDigiPad + map));
        drivers->installeer("C:\\MX100\\rt_comms");
        drivers->installeer(kTecProgramma);
        QDir().mkpath(drivers->host("C:\\TEC"));
        drivers->installeer("C:\\Mettler\\TransLR.exe");
        // Makes the folder but no log, so each test starts without an old TransLR.log; the date
        // and time test writes one itself.
        QDir().mkpath(QFileInfo(drivers->host(kMettlerLog)).absolutePath());
    }
    void TearDown() override {
        // A driver may outlive the run that started it, as in the never-writes case. Waiting until
        // no title file is left keeps such a process from working in a sandbox that is being taken
        // down.
        EXPECT_TRUE(pel::sys::waitUntil(
            [&] { return QDir(sandbox.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty(); }, 20000, 10));
        // The drivers hold on to the sandbox, so they go before the base class clears it.
        drivers.reset();
        pel::ui::setDelayScale(1.0);
        HuidigBedrijfDirectory.clear();
        StamgegevensTest::TearDown();
    }

    // Replaces the whole table. Result starts at 0, so a 1 read back later can only have been
    // written by the run.
    void kassas(const QList<Kassa>& lijst) const {
        QList<Velden> rijen;
        for (const Kassa& k : lijst)
            rijen.append({{"KassaNummer", k.nummer},
                          {"KassaLocatie", QString("Toonbank %1").arg(k.nummer)},
                          {"Type", k.type},
                          {"Afdeling", k.afdeling},
                          {"SchaalNr", 1},
                          {"MachineNr", k.machineNr},
                          {"Update", k.update},
                          {"Result", 0}});
        vervang("Kassa.db", rijen);
    }
    // The rows stand out of number order (12345, 7, 250) while the files must come out as 7, 250,
    // 12345. The first name is exactly 30 characters with a comma in it and has no telephone
    // number; the second has an é. Together they cover cutting, padding, comma handling, an empty
    // field and the character set.
    void klanten() const {
        vervang("debavl.DB", {{{"DebiteurNummer", 12345},
                               {"DebiteurNaam", "Restaurant Het Anker, Den Haag"},
                               {"AfleverTelefoon", QVariant()}},
                              {{"DebiteurNummer", 7}, {"DebiteurNaam", "Café Noord"}, {"AfleverTelefoon", "020-5551234"}},
                              {{"DebiteurNummer", 250},
                               {"DebiteurNaam", "Zorgcentrum Oosterhof"},
                               {"AfleverTelefoon", "0701234567"}}});
    }
    // Writes the complete ini file, so an empty text also takes away a NIEUWEDRIVER setting from
    // an earlier round.
    void kassaIni(const QByteArray& tekst) const { pel::test::writeAll(sandbox.kassaIni(), tekst); }

    // Builds an export window that waits at most 30 seconds for a driver's answer; a test of the
    // time-out lowers this itself.
    template <class F> std::unique_ptr<F> venster() {
        auto f = pel::ui::makeForm<F>();
        f->Communicatie->MaxWachttijd = 30;
        return f;
    }
    static QStringList log(const TKassaExportForm& f) { return f.Communicatie->LogMemo->toPlainText().split('\n'); }
    // The journal's copy of the run's i-th input file.
    QByteArray invoer(const QJsonObject& run, int i = 0) const {
        // An index outside the array gives an empty name here, so a run with too few input files
        // fails with the driver's profile in the message.
        const QString kopie = run["inputs"].toArray().at(i).toObject()["copy"].toString();
        EXPECT_FALSE(kopie.isEmpty()) << run["profile"].toString().toStdString();
        // Reads the journal's copy and not the file on disk, because a later run to the same path
        // overwrites that file.
        return pel::test::readAll(sandbox.path("journal/") + kopie);
    }
    static QStringList argumenten(const QJsonObject& run) { return run["arguments"].toVariant().toStringList(); }
    QString logfile() const { return sandbox.programDir() + "/pelmora.log"; }

    // A pointer, so that TearDown decides when the simulation ends, ahead of the base class.
    std::unique_ptr<pel::test::TillsimDrivers> drivers;
};

// The four customer formats to one till of each make, byte for byte, with their command lines,
// control and start files; the log of a run and its block in the Logfile.
TEST_F(TillData, TheCustomersReachEveryMakeByteForByte) {
    // Freezes the time so that the "10:00:05" in the log lines can be compared literally.
    pel::test::FakeClock klok(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 5)));
    kassas({{1, "D", 1, 3}, {2, "b", 2}, {3, "t", 0}});
    klanten();
    {
        auto f = venster<TExportKlantGegevensForm>();
        EXPECT_EQ(f->windowTitle(), "Klantgegevens exporteren naar de kassa(s)");
        EXPECT_EQ(f->FileEdit->text(), "DigiK.dat");
        EXPECT_FALSE(f->FileEdit->isHidden());
        // Items count from 0, so item 1 is till 2.
        EXPECT_EQ(f->KassaCheckListBox->itemText(1), "  Kassa 2 Toonbank 2");
        pel::test::ScriptedDialogs dozen;
        dozen.expectMessage(klantBevestiging(1)).expectMessage(klantBevestiging(2)).expectMessage(klantBevestiging(3));
        f->ExportBitBtnClick();
        dozen.verify();
        // Skips the three header lines. Each make first reports removing its old result file and
        // then its outcome; the closing lines come once for the whole run.
        EXPECT_EQ(log(*f).mid(3),
                  (QStringList{"10:00:05 KLANTEN EXPORTEREN", "Verwijderen oude klanten-tussenbestand",
                               "Oude klanten-tussenbestand is verwijderd", kKlantOk,
                               "Verwijderen oude Berkel-logbestand", "Oude Berkel-logbestand is verwijderd", kKlantOk,
                               "Verwijderen oude TEC-logbestand", "Oude TEC-logbestand is verwijderd",
                               "Klantgegevens zijn naar de kassa(s) verstuurd!", "10:00:05 Einde exporteren.", "",
                               "Export naar 3 Kassa(s)"}));
        EXPECT_TRUE(f->ExportBitBtn->isEnabled() && f->CloseBitBtn->isEnabled());
    }
    EXPECT_EQ(kolom("Kassa.db", "Result"), (QStringList{"1", "1", "1"}));

    const QList<QJsonObject> runs = drivers->journaal();
    // One run per till, in the order of the tills, so the index below picks the make.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0]["profile"].toString(), "univ_driver_ind");
    // The field shows "DigiK.dat" while the driver is told "digiK.dat"; this comparison minds the
    // case.
    EXPECT_EQ(argumenten(runs[0]), (QStringList{"-i", "digiK.dat", "-l", "digiKlog.txt"}));
    // The customer number is padded to four digits: 7 becomes 0007 and 250 becomes 0250. 12345
    // keeps its five digits, which moves the name and telephone of that record one place to the
    // right. The name takes 30 places and the telephone 16, so the missing telephone becomes 16
    // spaces.
    EXPECT_EQ(invoer(runs[0]),
              regels({"KLANT**********WRI01030007" + QString("Café Noord").leftJustified(30) +
                          QString("020-5551234").leftJustified(16),
                      "KLANT**********WRI01030250" + QString("Zorgcentrum Oosterhof").leftJustified(30) +
                          QString("0701234567").leftJustified(16),
                      "KLANT**********WRI010312345Restaurant Het Anker, Den Haag" + QString(16, ' ')}));

    EXPECT_EQ(runs[1]["profile"].toString(), "rt_comms");
    // The Berkel driver takes two files: this control file, which names the layout, comes first
    // and the data file second.
    EXPECT_EQ(invoer(runs[1], 0), "Debiteur.prg\r\ncsv no 1\r\n");
    // The comma separates the fields here, so the one inside "Restaurant Het Anker, Den Haag" is
    // left out. Names are not padded and the telephone is not sent.
    EXPECT_EQ(invoer(runs[1], 1),
              regels({"30,7,Café Noord", "30,250,Zorgcentrum Oosterhof", "30,12345,Restaurant Het Anker Den Haag"}));

    EXPECT_EQ(runs[2]["profile"].toString(), "dcombe32cmd");
    EXPECT_EQ(argumenten(runs[2]), (QStringList{"0", "189", "C:\\TEC\\DEBTEC", "01"}));
    // The same tail behind every customer, whatever the row holds.
    const QString vast = ",00,00,00000000,0000,00000000,0000,00000000,0000,00000000";
    // The number appears twice in 14 digits. The name has exactly 26 places: without its comma
    // "Restaurant Het Anker Den Haag" is 29 characters, so it is cut to "Restaurant Het Anker Den
    // H".
    EXPECT_EQ(invoer(runs[2]), regels({"00000000000007,00000000000007," + QString("Café Noord").leftJustified(26) + vast,
                                       "00000000000250,00000000000250," +
                                           QString("Zorgcentrum Oosterhof").leftJustified(26) + vast,
                                       "00000000012345,00000000012345,Restaurant Het Anker Den H" + vast}));

    // The newer driver: MachineNr empty, 0 and 7 address machines 01, 01 and 07; each run gets its
    // own Send.dat, and its start file, which the driver took.
    kassaIni("[DIGI]\nNIEUWEDRIVER=JA\n");
    kassas({{1, "D", QVariant()}, {2, "D", 0}, {3, "D", 7}});
    {
        auto f = venster<TExportKlantGegevensForm>();
        pel::test::ScriptedDialogs dozen;
        dozen.expectMessage(klantBevestiging(1)).expectMessage(klantBevestiging(2)).expectMessage(klantBevestiging(3));
        f->ExportBitBtnClick();
        // Index 3 is the title line with the time, so this takes the three lines of the first
        // till.
        EXPECT_EQ(log(*f).mid(4, 3),
                  (QStringList{"Verwijderen vorige statusbestand", "vorige statusbestand is verwijderd", kKlantOk}));
    }
    // The journal keeps growing during a test; the first three runs belong to the older driver
    // above.
    const QList<QJsonObject> nieuw = drivers->journaal().mid(3);
    ASSERT_EQ(nieuw.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nieuw[i]["profile"].toString(), "digidrv");
        const QString m = i < 2 ? "01" : "07";
        // Each field ends with the byte 1F. The literals are split after \x1F because a hex escape
        // swallows every hex digit that follows: "\x1FAA" would be read as one character. The
        // number has eight digits, the name keeps its comma, and a customer without a telephone
        // still gets an "AF" field with nothing in it.
        EXPECT_EQ(invoer(nieuw[i]), cp(m + "0102\x1F" "AA00000007\x1F" "AB01000000Café Noord\x1F" "AF020-5551234\x1F"
                                       "AJ0002\x1F\r\n" +
                                       m + "0102\x1F" "AA00000250\x1F" "AB01000000Zorgcentrum Oosterhof\x1F"
                                           "AF0701234567\x1F" "AJ0002\x1F\r\n" +
                                       m + "0102\x1F" "AA00012345\x1F" "AB01000000Restaurant Het Anker, Den Haag\x1F"
                                           "AF\x1F" "AJ0002\x1F\r\n"));
    }
    EXPECT_FALSE(QFileInfo::exists(drivers->host(kDigiPad + "\\in\\start.dat")));

    // Both runs' blocks in the Logfile, each followed by an empty line.
    const QStringList bestand = QString::fromLatin1(pel::test::readAll(logfile())).remove('\r').split('\n');
    // Two lines of stars to a block, two runs in this test, so four.
    EXPECT_EQ(bestand.count(QString(41, '*')), 4);
    EXPECT_EQ(bestand.count("Export naar 3 Kassa(s)"), 2);
    // indexOf finds the first block, so the line checked is the one between the two blocks.
    EXPECT_EQ(bestand.at(bestand.indexOf("Export naar 3 Kassa(s)") + 1), "");
}

// An empty customer table still writes the empty data files (and the control and start files) and
// runs each driver once.
TEST_F(TillData, AnEmptyCustomerTableStillRunsEveryDriver) {
    kassas({{1, "D"}, {2, "B"}, {3, "T"}});
    vervang("debavl.DB", {});
    // The ini setting changes the driver for the DIGI till alone; Berkel and TEC run the same in
    // both rounds, giving six runs.
    for (const bool nieuw : {false, true}) {
        SCOPED_TRACE(nieuw);
        kassaIni(nieuw ? "[DIGI]\nNIEUWEDRIVER=JA\n" : "");
        auto f = venster<TExportKlantGegevensForm>();
        pel::test::ScriptedDialogs dozen;
        for (int i = 1; i <= 3; ++i)
            dozen.expectMessage(klantBevestiging(i));
        f->ExportBitBtnClick();
    }
    const QList<QJsonObject> runs = drivers->journaal();
    ASSERT_EQ(runs.size(), 6);
    const QStringList profielen{"univ_driver_ind", "rt_comms", "dcombe32cmd", "digidrv", "rt_comms", "dcombe32cmd"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(runs[i]["profile"].toString(), profielen[i]);
        // Berkel's data is its second file, the others have it first. invoer() also fails when
        // there is no copy, so an empty result here means a file that was there and empty.
        EXPECT_EQ(invoer(runs[i], runs[i]["profile"] == "rt_comms" ? 1 : 0), QByteArray()) << i;
    }
    EXPECT_EQ(invoer(runs[1]), "Debiteur.prg\r\ncsv no 1\r\n");
}

// The outcomes of the drivers' result files, each make in turn: the log lines, one error box per
// failed check, the confirmation only after a pass, Result 1 for every ticked till. Two ticked tills
// of one make get two runs; a ticked CAS till is skipped.
struct Uitkomst {
    const char* type;
    // Chooses the newer DIGI driver through the ini file; it has no meaning for the other makes in
    // the table.
    bool nieuw;
    // Ini text for the simulator: the section is the driver's profile, the keys say what it does
    // with its result file.
    const char* scenario;
    QString naOpruimen; // the line after the clean-up lines; empty: the result file could not be read
    bool geslaagd;
};

TEST_F(TillData, TheOutcomesOfTheResultFiles) {
    const QList<Uitkomst> gevallen{
        {"D", false, "[univ_driver_ind]\noutcome = ok\n", kKlantOk, true},
        {"D", false, "[univ_driver_ind]\noutcome = fail\n", kAfgebroken, false},
        {"D", false, "[univ_driver_ind]\noutcome = short\n", kAfgebroken, false},
        {"D", true, "[digidrv]\noutcome = fail\n", kAfgebroken, false},
        {"D", true, "[digidrv]\noutcome = missing\n", {}, false},
        {"B", false, "[rt_comms]\noutcome = short\n", kAfgebroken, false},
        {"B", false, "[rt_comms]\noutcome = fail\n", kAfgebroken, false},
        {"T", false, "[dcombe32cmd]\noutcome = unreadable\n", {}, false},
        {"T", false, "[dcombe32cmd]\noutcome = ok\n", "Klantgegevens zijn naar de kassa(s) verstuurd!", true},
        // Last: its driver keeps its window a while after the run gave up on it.
        {"T", false, "[dcombe32cmd]\noutcome = never-writes\nhold = 2500\n",
         "Geen antwoord van de driver binnen 2 seconden", false},
    };
    klanten();
    for (const Uitkomst& g : gevallen) {
        // Names make, driver and scenario in a failure message, since all cases share the checks
        // below.
        SCOPED_TRACE(std::string(g.type) + (g.nieuw ? " nieuw " : " ") + g.scenario);
        kassaIni(g.nieuw ? "[DIGI]\nNIEUWEDRIVER=JA\n" : "");
        drivers->scenario(g.scenario);
        // Till 1 is the one under test. Till 2 is ticked but of a make without a customer format,
        // and till 3 has the tested make but no tick, so it must be left alone.
        kassas({{1, g.type}, {2, "C"}, {3, g.type, 1, 1, false}});
        auto f = venster<TExportKlantGegevensForm>();
        // The expected log line says "binnen 2 seconden", so the limit has to be 2. It also saves
        // this case the 30 second wait.
        if (QByteArray(g.scenario).contains("never-writes"))
            f->Communicatie->MaxWachttijd = 2;
        pel::test::ScriptedDialogs dozen;
        // Exactly one box per case: the confirmation or the error.
        if (g.geslaagd)
            dozen.expectMessage(klantBevestiging(1));
        else
            dozen.expectError(kMislukt);
        f->ExportBitBtnClick();
        dozen.verify();
        const QStringList l = log(*f);
        // Stops the case here when the log is too short, as l[6] below would otherwise read past
        // the end.
        ASSERT_GE(l.size(), 7) << l.join('\n').toStdString();
        // The header, the two clean-up lines, then the outcome.
        const QString na = l[6];
        // Root can read the file despite its permissions. The check then fails on the contents, na
        // is kAfgebroken, and the else branch expects just that, so the case passes for either
        // user.
        if (g.naOpruimen.isEmpty() && na != kAfgebroken) // not found or not readable (as root it reads)
            EXPECT_TRUE(na.contains("niet gevonden of kan niet worden gelezen")) << na.toStdString();
        else
            EXPECT_EQ(na, g.naOpruimen.isEmpty() ? kAfgebroken : g.naOpruimen);
        EXPECT_EQ(l.contains(kAfgebroken), !g.geslaagd);
        // The skip message must be the fourth line from the end. The line after it is compared
        // with itself, because it starts with the time and this test does not freeze the clock.
        EXPECT_EQ(l.mid(l.size() - 4, 2),
                  (QStringList{"Kassa 2: merk 'C' kan geen klantgegevens ontvangen; deze kassa is overgeslagen",
                               l[l.size() - 3]}));
        // Counts the ticked tills, the skipped one included: 1 and 2, but not 3.
        EXPECT_EQ(l.last(), "Export naar 2 Kassa(s)");
        // Result 1 means that the till was handled, not that it received anything: it is set after
        // a failed check and for the skipped till as well.
        EXPECT_EQ(kolom("Kassa.db", "Result"), (QStringList{"1", "1", "0"}));
        EXPECT_TRUE(f->ExportBitBtn->isEnabled() && f->CloseBitBtn->isEnabled());
    }
    // Both spellings are looked for, since on a case-sensitive file system they are two different
    // folders.
    EXPECT_FALSE(QFileInfo::exists(paden.basis + "/kassa/upload.dat"));
    EXPECT_FALSE(QFileInfo::exists(paden.basis + "/Kassa/upload.dat"));

    // Two ticked tills of one make: two runs, each confirmed.
    ASSERT_TRUE(pel::sys::waitUntil(
        [&] { return QDir(sandbox.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty(); }, 20000, 10));
    // Takes away the never-writes scenario of the last case, which would make these two runs time
    // out.
    drivers->scenario("");
    kassaIni("");
    // The loop above has left its own runs in the journal, so only the increase counts.
    const qsizetype voor = drivers->journaal().size();
    kassas({{1, "B"}, {2, "B"}});
    auto f = venster<TExportKlantGegevensForm>();
    pel::test::ScriptedDialogs dozen;
    dozen.expectMessage(klantBevestiging(1)).expectMessage(klantBevestiging(2));
    f->ExportBitBtnClick();
    EXPECT_EQ(drivers->journaal().size(), voor + 2);
}

// The file-name field takes a plain file name: anything else is refused before anything is written
// (the marks neither); another plain name is what the older driver is told.
TEST_F(TillData, TheFileNameFieldTakesAPlainNameOnly) {
    kassas({{1, "D"}});
    klanten();
    auto f = venster<TExportKlantGegevensForm>();
    // Makes a change that is not yet in the table: kassas() stored the till as ticked. If a
    // refused run saved the marks, Update would read false further down.
    f->KassaCheckListBox->setChecked(0, false);
    const QString map = "geef alleen een bestandsnaam, zonder map of schijf.";
    // The first name would reach a table in the Data folder, the second has a drive without a
    // backslash, the third a folder with a forward slash. The empty name has a message of its own
    // and therefore no reason here.
    const QList<QPair<QString, QString>> gevallen{
        {"..\\Data\\art.DB", map},
        {"C:digi.dat", map},
        {"kassa/digiK.dat", map},
        {"..", "de naam mag geen '..' bevatten."},
        {"digi K.dat", "de naam mag geen spaties of de tekens < > \" | ? * bevatten."},
        {"", {}},
    };
    for (const auto& [naam, reden] : gevallen) {
        SCOPED_TRACE(naam.toStdString());
        f->FileEdit->setText(naam);
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(reden.isEmpty() ? "Vul een bestandsnaam in voor de klantgegevens."
                                          : "De bestandsnaam '" + naam + "' kan niet worden gebruikt: " + reden);
        f->ExportBitBtnClick();
        dozen.verify();
        EXPECT_TRUE(f->ExportBitBtn->isEnabled() && f->CloseBitBtn->isEnabled());
    }
    EXPECT_TRUE(tabel("Kassa.db")->fieldByName("Update").asBoolean()) << "the marks are not saved";
    EXPECT_FALSE(QFileInfo::exists(paden.basis + "/Data/art.DB"));
    EXPECT_TRUE(drivers->journaal().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(logfile()));

    // Ticks the till again; without it the valid name would have no till to go to.
    f->KassaCheckListBox->setChecked(0, true);
    f->FileEdit->setText("Klanten.dat");
    pel::test::ScriptedDialogs dozen;
    dozen.expectMessage(klantBevestiging(1));
    f->ExportBitBtnClick();
    const QList<QJsonObject> runs = drivers->journaal();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(argumenten(runs[0]), (QStringList{"-i", "Klanten.dat", "-l", "digiKlog.txt"}));
    // The bare name on the command line stands for this file in the Kassa folder, next to the
    // driver.
    EXPECT_EQ(invoer(runs[0]), pel::test::readAll(paden.basis + "/Kassa/Klanten.dat"));
}

// The clerks and LED texts to MX100 and Mettler, byte for byte, read through the data module's
// tables in index order while the grid keeps its row; the confirmations and the MX100 log lines.
TEST_F(TillData, TheClerksAndLedTextsReachMx100AndMettler) {
    pel::test::FakeClock klok(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 5)));
    // Number 12 is stored before 3 but must be sent after it. The row with T and N ends up as 1,0
    // in the MX100 file, the one with empty fields as 0,1.
    vervang("Bediende.db", {{{"Nummer", 12}, {"Naam", "VROEGE DIENST"}, {"Mode", ""}, {"Actief", ""}},
                            {{"Nummer", 3}, {"Naam", "LATE DIENST EN WEEKEND"}, {"Mode", "T"}, {"Actief", "N"}}});
    vervang("Lkrant.db", {{{"Kode", "4"}, {"Omschrijving", "Verse vis vandaag"}}});
    // Till 3 is of a make that takes no clerks and no LED texts; it must be skipped without
    // stopping the others.
    kassas({{1, "B"}, {2, "m"}, {3, "D"}});
    pel::db::Table& bediendes = HoofdDataModule->BediendesTable;
    bediendes.open();
    // Clerk 12 is the last in number order, so an export that walks this table and leaves the
    // cursor at the start is noticed afterwards.
    ASSERT_TRUE(bediendes.locate("Nummer", 12));
    {
        auto f = venster<TExportBediendeGegevensForm>();
        EXPECT_EQ(f->windowTitle(), "Exporteren bediendes");
        // Clerks and LED texts go out under fixed names, so there is nothing to fill in.
        EXPECT_TRUE(f->FileEdit->isHidden());
        pel::test::ScriptedDialogs dozen;
        dozen.expectMessage("Bediendegegevens zijn verzonden naar kassa 1 Toonbank 1; druk op OK om door te gaan")
            .expectMessage("Bediendegegevens zijn verzonden naar kassa 2 Toonbank 2; druk op OK om door te gaan");
        f->ExportBitBtnClick();
        dozen.verify();
        // A Mettler scale adds no lines of its own to the log, so the message for till 3 follows
        // directly on those of till 1.
        EXPECT_EQ(log(*f).mid(3, 5),
                  (QStringList{"10:00:05 BEDIENDES EXPORTEREN", "Verwijderen oude Berkel-logbestand",
                               "Oude Berkel-logbestand is verwijderd", "Bediende-mutaties naar de kassa verstuurd",
                               "Kassa 3: merk 'D' kan geen bediendes ontvangen; deze kassa is overgeslagen"}));
        EXPECT_EQ(f->Communicatie->StatusBar->panelText(0), "Einde");
    }
    EXPECT_EQ(bediendes.fieldByName("Nummer").asInteger(), 12) << "the grid's row";
    bediendes.close();
    {
        auto f = venster<TExportLichtkrantenForm>();
        EXPECT_EQ(f->windowTitle(), "Exporteren lichtkranten");
        pel::test::ScriptedDialogs dozen;
        dozen.expectMessage("Lichtkranten zijn verzonden naar kassa 1 Toonbank 1; druk op OK om door te gaan")
            .expectMessage("Lichtkranten zijn verzonden naar kassa 2 Toonbank 2; druk op OK om door te gaan");
        f->ExportBitBtnClick();
        EXPECT_TRUE(log(*f).contains("Lichtkranten zijn naar de kassa verstuurd"));
        EXPECT_TRUE(log(*f)[3].endsWith(" LICHTKRANTEN EXPORTEREN"));
    }
    EXPECT_FALSE(HoofdDataModule->LKrantTable.active()) << "opened for the run alone";
    // The skipped DIGI till is marked too.
    EXPECT_EQ(kolom("Kassa.db", "Result"), (QStringList{"1", "1", "1"}));

    const QList<QJsonObject> runs = drivers->journaal();
    // Two windows with two receiving tills each: the clerks to MX100 and Mettler, then the LED
    // texts to both.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(invoer(runs[0], 0), "Bediende.prg\r\ncsv no 1\r\n");
    EXPECT_EQ(invoer(runs[0], 1), regels({"32,3,LATE DIENST EN WEEKEND,1,0,9", "32,12,VROEGE DIENST,0,1,9"}));
    EXPECT_EQ(argumenten(runs[1]), (QStringList{"-iC:\\Mettler\\bediende.txt", "-oC:\\Mettler\\foutbed.txt"}));
    // The clerk number closes the leading digits with three places, 003 and 012. The name has 20
    // places, so "LATE DIENST EN WEEKEND" loses its last two letters.
    EXPECT_EQ(invoer(runs[1]), regels({"0002040000000000003LATE DIENST EN WEEKE",
                                       "0002040000000000012" + QString("VROEGE DIENST").leftJustified(20)}));
    EXPECT_EQ(invoer(runs[2], 0), "lkrant.prg\r\ncsv no 1\r\n");
    EXPECT_EQ(invoer(runs[2], 1),
              regels({"64," + QString(32, '1') + ",0,1", "40,4,Verse vis vandaag"}));
    EXPECT_EQ(argumenten(runs[3]), (QStringList{"-iC:\\Mettler\\lkrant.txt", "-oC:\\Mettler\\foutlkrt.txt"}));
    // The text is filled up with spaces to 100 places.
    EXPECT_EQ(invoer(runs[3]), regels({"0002130000000000" + QString("Verse vis vandaag").leftJustified(100)}));
}

// A clerk above 999 does not fit record 204: the Mettler scale gets nothing and is not confirmed,
// the message names the clerk; the MX100 till still gets it. A failing Mettler log gives one box and
// no confirmation, and writes no log line.
TEST_F(TillData, AClerkThatDoesNotFitAndAFailingMettlerLog) {
    // The lowest number that no longer fits in three digits.
    vervang("Bediende.db", {{{"Nummer", 1000}, {"Naam", "NACHTDIENST"}, {"Mode", "V"}, {"Actief", "J"}}});
    // The Mettler scale comes first, so the run must carry on to till 2 after the error.
    kassas({{1, "M"}, {2, "B"}});
    {
        auto f = venster<TExportBediendeGegevensForm>();
        pel::test::ScriptedDialogs dozen;
        // The same text is expected in the box and in the log.
        const QString fout = "Bediende 1000 (NACHTDIENST) past niet in het record van de weegschaal (nummer 0 tot en "
                             "met 999); er is niets naar kassa 1 verzonden.";
        dozen.expectError(fout).expectMessage(
            "Bediendegegevens zijn verzonden naar kassa 2 Toonbank 2; druk op OK om door te gaan");
        f->ExportBitBtnClick();
        dozen.verify();
        EXPECT_TRUE(log(*f).contains(fout));
    }
    // The clerk is refused before the file is made, so no half-filled file stays behind for the
    // driver.
    EXPECT_FALSE(QFileInfo::exists(drivers->host("C:\\Mettler\\bediende.txt")));
    ASSERT_EQ(drivers->journaal().size(), 1);
    // The MX100 number has no fixed width, so 1000 goes through unchanged; V and J give the same
    // 0,1 as empty fields.
    EXPECT_EQ(invoer(drivers->journaal()[0], 1), "32,1000,NACHTDIENST,0,1,9\r\n");
    EXPECT_EQ(kolom("Kassa.db", "Result"), (QStringList{"1", "1"}));

    vervang("Bediende.db", {{{"Nummer", 5}, {"Naam", "DAG"}}});
    kassas({{1, "M"}, {2, "M"}});
    // The #1 limits the failure to the first TransLR run, so the second scale succeeds and is
    // confirmed.
    drivers->scenario("[translr#1]\noutcome = fail\n");
    auto f = venster<TExportBediendeGegevensForm>();
    pel::test::ScriptedDialogs dozen;
    dozen.expectError(kMislukt).expectMessage(
        "Bediendegegevens zijn verzonden naar kassa 2 Toonbank 2; druk op OK om door te gaan");
    f->ExportBitBtnClick();
    dozen.verify();
    // Three header lines, the title line and three closing lines make 7; anything logged for a
    // Mettler scale would raise the count.
    EXPECT_EQ(log(*f).size(), 7) << "the header, no Mettler lines, the closing lines";
    // The one MX100 run from the first half plus one for each of the two scales.
    EXPECT_EQ(drivers->journaal().size(), 3) << "each scale its own run of the same file";
}

// A run holds the company's run guard: another run meanwhile is refused, and the window does not
// close while it goes.
TEST_F(TillData, TheRunHoldsTheGuardAndTheWindow) {
    klanten();
    kassas({{1, "T"}});
    // Keeps the driver busy long enough for the timer below to go off at 400 while the run is
    // still waiting.
    drivers->scenario("[dcombe32cmd]\ndelay = 1500\n");
    auto f = venster<TExportKlantGegevensForm>();
    // A second database session on the same net directory stands in for another workstation; it
    // meets the guard through the shared files.
    pel::db::Session ander("Ander");
    ander.setNetFileDir(paden.basis);
    ander.open();
    bool bekeken = false;
    // This runs inside ExportBitBtnClick(), which handles events while it waits for the driver.
    // The failures it guards against show only during the run, hence the checks in a timer.
    QTimer::singleShot(400, f.get(), [&] {
        EXPECT_TRUE(CommunicatieSlot::Loopt());
        CommunicatieSlot lezing(ander, bedrijf());
        EXPECT_FALSE(lezing.Neem(false));
        EXPECT_FALSE(f->ExportBitBtn->isEnabled() || f->CloseBitBtn->isEnabled());
        // A script of its own for the box that Close() brings up, while the outer script still
        // waits for the confirmation.
        pel::test::ScriptedDialogs binnen;
        binnen.expectInformation(CommunicatieSlot::kNietSluitenMelding);
        EXPECT_FALSE(f->Close());
        bekeken = true;
    });
    {
        pel::test::ScriptedDialogs dozen;
        dozen.expectMessage(klantBevestiging(1));
        f->ExportBitBtnClick();
    }
    // Without this the test would also pass if the timer had not fired and nothing had been
    // checked.
    EXPECT_TRUE(bekeken);
    EXPECT_FALSE(CommunicatieSlot::Loopt());

    // Now the other way round: the other session holds the guard and the window's own run is
    // refused, so the journal stays at one run.
    CommunicatieSlot bezet(ander, bedrijf());
    ASSERT_TRUE(bezet.Neem(false));
    pel::test::ScriptedDialogs dozen;
    dozen.expectInformation(CommunicatieSlot::kBezetMelding);
    f->ExportBitBtnClick();
    EXPECT_EQ(drivers->journaal().size(), 1);
    EXPECT_TRUE(f->ExportBitBtn->isEnabled());
}

// The date and time: record 238 and CR LF, the exact parameters, no box after a clean log, one after
// a failing one with both buttons back; each send deletes the old log first; nothing in the Logfile.
TEST_F(TillData, TheDateAndTimeReachTheMettlerScales) {
    pel::test::FakeClock klok(QDateTime(QDate(2026, 1, 1), QTime(9, 5, 30)));
    // An old log for the first send to delete; the second send meets the log of the first.
    drivers->schrijf(kMettlerLog, "oud\r\n");
    auto f = pel::ui::makeForm<TZendDatumTijdForm>();
    EXPECT_EQ(f->windowTitle(), "Datum en tijd");
    EXPECT_EQ(f->DatumEdit->text(), "01-01-2026");
    EXPECT_EQ(f->DatumEdit->dialogTitle(), "Selecteer een datum");
    EXPECT_EQ(f->TijdMaskEdit->editMask().source(), "!90:00;1;-");
    // The window starts with the current hour and minute; the 30 seconds of the clock are dropped.
    EXPECT_EQ(f->TijdMaskEdit->value().trimmed(), "09:05");
    f->DatumEdit->setDate(QDate(2027, 12, 31));
    // A one-digit hour, to see it filled up to two digits in the record.
    f->TijdMaskEdit->setValue("7:45");
    {
        // No box is announced, since a clean log is not confirmed in this window.
        pel::test::ScriptedDialogs dozen;
        f->ZendenBitBtnClick();
        f->ZendenBitBtnClick();
    }
    EXPECT_EQ(f->Communicatie->StatusBar->panelText(0), "einde communicatie");
    const QList<QJsonObject> runs = drivers->journaal();
    ASSERT_EQ(runs.size(), 2);
    for (const QJsonObject& r : runs) {
        EXPECT_EQ(argumenten(r), (QStringList{"-iC:\\Mettler\\dattijd.txt", "-oC:\\Mettler\\datfout.txt"}));
        // The record ends with the date as day, month, year and the time with seconds 00:
        // 31-12-2027 and 7:45 become 311227 and 074500.
        EXPECT_EQ(invoer(r), "0002380000000000311227074500\r\n");
        EXPECT_FALSE(r["oldResultExisted"].toBool()) << "the old TransLR.log gone at the start";
    }

    drivers->scenario("[translr]\noutcome = fail\n");
    {
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(kMislukt);
        f->ZendenBitBtnClick();
    }
    EXPECT_TRUE(f->ZendenBitBtn->isEnabled() && f->AfsluitenBitBtn->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(logfile()));
}

// A date or time that does not convert: the program's handler shows why, no file is made, nothing
// is started and both buttons come back.
TEST_F(TillData, ABadDateOrTimeLeavesNoFile) {
    auto f = pel::ui::makeForm<TZendDatumTijdForm>();
    // Each case has one bad value and the rest valid. A filled tekst is typed over the date, which
    // is how a day that does not exist gets into the field: a QDate cannot hold 31-02-2026.
    const struct {
        QDate datum;
        QString tekst;
        QString tijd;
        QString fout;
    } gevallen[] = {
        {QDate(), {}, "10:00", "'-  -' is geen geldige datum"},
        {{}, "31-02-2026", "10:00", "'31-02-2026' is geen geldige datum"},
        {QDate(2026, 3, 1), {}, "25:70", "'25:70' is geen geldige tijd"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.fout.toStdString());
        // The date goes first and the typed text second; in the other order setting the date would
        // replace the text.
        f->DatumEdit->setDate(g.datum);
        if (!g.tekst.isEmpty())
            f->DatumEdit->setEditText(g.tekst);
        f->TijdMaskEdit->setValue(g.tijd);
        pel::test::ScriptedDialogs dozen;
        dozen.expectError(g.fout);
        // A real click instead of a direct call, so that the conversion error passes through the
        // program's handler, which turns it into the expected box.
        QTest::mouseClick(f->ZendenBitBtn, Qt::LeftButton);
        dozen.verify();
        EXPECT_FALSE(QFileInfo::exists(drivers->host("C:\\Mettler\\dattijd.txt")));
        EXPECT_TRUE(f->ZendenBitBtn->isEnabled() && f->AfsluitenBitBtn->isEnabled());
    }
    EXPECT_TRUE(drivers->journaal().isEmpty());
    // The window deletes itself on closing, so the pointer must let go of it first; otherwise it
    // would be freed twice.
    EXPECT_TRUE(f.release()->Close()) << "and frees itself";
}

} // namespace
