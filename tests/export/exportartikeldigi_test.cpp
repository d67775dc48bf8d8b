// The PLU export window on a copy of the demo installation, with tillsim as the DIGI drivers: the
// files the drivers received (their journal's copies) byte for byte, the emptying of the change
// table in every mode, the log and the Logfile, "Alle plu's", the promotion prices on the days of a
// week, a timed export on a window that is never shown, and the bad inputs.
#include "export/exportartikeldigi.h"

#include "core/bedrijven.h"
#include "core/programmainstellingen.h"
#include "core/tabeldefinities.h"
#include "export/plubestanden.h"
#include "export/plumutatiesladen.h"
#include "export/uitwisseling.h"
#include "platform/db/session.h"
#include "platform/db/tabletools.h"
#include "platform/report/reportoutput.h"
#include "platform/system/program.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "masterdata/masterdatafixture.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Velden = QList<QPair<QString, QVariant>>;

// One built program stands in for every driver. The build folder comes from the environment, so it
// has to be set before the tests run.
QString tillsim() {
    return qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/tillsim/tillsim";
}

// The lines below are compared literally with the log, the Logfile and the dialog boxes, so a
// changed text in the export has to be changed here as well. A leading line break belongs to the
// box text.
const QString kLeeg = "Plu-mutatiebestand is leeggemaakt";
const QString kNietLeeg = "Plu-mutatiebestand is NIET leeggemaakt !!!!";
const QString kVerstuurd = "Plu-mutaties naar de kassa verstuurd";
const QString kGeenKassa = "\nGeen kassa geselecteerd !";
const QString kLeegmaken = "\nPlu-mutatiebestand leegmaken?";
const QString kAllePlus = "Alle Plus worden doorgestuurd\ndit kan even duren, afhankelijk van de snelheid van de "
                          "communicatie!\ntoch doorgaan?";

// One till row in short form. The type is the make letter: "D" runs the DIGI driver, while "X"
// stands for a letter no make has. A till with update false starts unticked in the window.
struct Kassa {
    int nummer;
    const char* type;
    bool update;
};

class ExportArtikelDigi : public pel::test::StamgegevensTest {
protected:
    // The base class goes first, because the paths and the sandbox used below come from it. Tests
    // start in by-hand mode with no scenario; a test for a timed export switches the two flags
    // itself.
    void SetUp() override {
        StamgegevensTest::SetUp();
        HuidigBedrijfNaam = "Demo Versmarkt";
        // Drivers are separate processes that inherit this environment, which is how they learn
        // where to journal their runs and copy their input files.
        qputenv("TILLSIM_JOURNAL", journaalMap().toLocal8Bit());
        qunsetenv("TILLSIM_SCENARIO");
        // Shortens the program's own delays to a hundredth. The scale is a global setting, so
        // TearDown puts 1.0 back for the tests that follow.
        pel::ui::setDelayScale(0.01);
        // The older driver lives in the installation's "Kassa" folder and the newer one on drive
        // C. Both links lead to the same program, and the journal's "profile" tells them apart:
        // "univ_driver_ind" or "digidrv".
        koppel(paden.basis + "/Kassa/UNIV_DRIVER_IND");
        koppel(sandbox.driveC() + "/program files/dec/digidrv/digidrv");
        QDir().mkpath(sandbox.driveC() + "/program files/dec/digidrv/in");
        QDir().mkpath(sandbox.driveC() + "/program files/dec/digidrv/out");
        AutomatischOphalen = false;
        HandmatigeActie = true;
    }
    void TearDown() override {
        // Waits, for at most 20 seconds, until no title file is left in the sandbox's registry.
        // This comes before the environment is cleared and the base class ends the test, so
        // nothing is taken away while a title is still registered.
        EXPECT_TRUE(pel::sys::waitUntil(
            [&] { return QDir(sandbox.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty(); }, 20000, 10));
        AutomatischOphalen = false;
        HandmatigeActie = false;
        pel::ui::setDelayScale(1.0);
        qunsetenv("TILLSIM_JOURNAL");
        qunsetenv("TILLSIM_SCENARIO");
        StamgegevensTest::TearDown();
    }

    void koppel(const QString& doel) const {
        QDir().mkpath(QFileInfo(doel).absolutePath());
        QFile::remove(doel);
        ASSERT_TRUE(QFile::link(tillsim(), doel)) << doel.toStdString();
    }
    QString journaalMap() const { return sandbox.path("journaal"); }
    // The setting stays in force for every later driver run until the variable is unset, so a test
    // that loops over cases has to clear it between them.
    void scenario(const QByteArray& tekst) const {
        pel::test::writeAll(sandbox.path("scenario.ini"), tekst);
        qputenv("TILLSIM_SCENARIO", sandbox.path("scenario.ini").toLocal8Bit());
    }
    // Replaces the whole file, so keys of an earlier call are gone; an empty text brings back the
    // defaults. The tests call it before venster(), since the opening of the window already reads
    // settings from it.
    void kassaIni(const QByteArray& tekst) const { pel::test::writeAll(sandbox.kassaIni(), tekst); }

    // Replaces the till table with exactly these rows. Result starts at 0, so a "1" afterwards was
    // written by the export.
    void kassas(const QList<Kassa>& lijst) const {
        QList<Velden> rijen;
        for (const Kassa& k : lijst)
            rijen.append({{"KassaNummer", k.nummer},
                          {"KassaLocatie", QString("Toonbank %1").arg(k.nummer)},
                          {"Type", k.type},
                          {"Afdeling", 1},
                          {"SchaalNr", 1},
                          {"MachineNr", k.nummer},
                          {"Update", k.update},
                          {"Result", 0}});
        vervang("Kassa.db", rijen);
    }
    // Two pending changes for the tills and one that is not.
    void mutaties() const {
        // 1001 is sold by weight and has a label text, 2002 is sold by the piece and has a
        // barcode, so the two outgoing records differ. 3001 has ExportKassa false: it must stay
        // out of the file and the preview, yet it is removed with the others when the table is
        // emptied.
        vervang("ArtKassa.DB",
                {{{"Kode", 1001}, {"Omschrijving", "Rundergehakt"}, {"Eenheid", "gewicht"}, {"Verkoopprijs", 12.95},
                  {"BTW", "L"}, {"ArtikelgroepKassa", 1}, {"ExportKassa", true}, {"Etiket", "Rund\r\nVers"},
                  {"Nieuw", true}},
                 {{"Kode", 2002}, {"Omschrijving", "Leverworst"}, {"Eenheid", "stuks"}, {"Verkoopprijs", 2.49},
                  {"BTW", "H"}, {"ArtikelgroepKassa", 2}, {"ExportKassa", true}, {"BarCode", "8711234567890"},
                  {"Barcodesoort", 1}},
                 {{"Kode", 3001}, {"Omschrijving", "Niet naar de kassa"}, {"ArtikelgroepKassa", 3},
                  {"ExportKassa", false}}});
    }

    // Makes the window without showing it and limits how long it waits for a driver, so a driver
    // that hangs fails the test instead of holding it up.
    std::unique_ptr<TExportArtikelDigiForm> venster() {
        auto f = pel::ui::makeForm<TExportArtikelDigiForm>();
        f->Communicatie->MaxWachttijd = 20;
        return f;
    }
    // The lines as the user sees them, oldest first. Several tests count positions: an export
    // writes three heading lines and a start line, so index 4 is the first line about the driver's
    // files.
    static QStringList log(const TExportArtikelDigiForm& f) {
        return f.Communicatie->LogMemo->toPlainText().split('\n');
    }
    // The journal holds one JSON object per line, in the order the drivers ran. Splitting leaves
    // an empty piece after the last line break, and one for an empty journal; the blank check
    // drops both, so no runs gives an empty list.
    QList<QJsonObject> journaal() const {
        QList<QJsonObject> runs;
        for (const QByteArray& r : pel::test::readAll(journaalMap() + "/journal.jsonl").split('\n'))
            if (!r.trimmed().isEmpty())
                runs << QJsonDocument::fromJson(r).object();
        return runs;
    }
    // The journal's copy of the run's first input file.
    QByteArray invoer(const QJsonObject& run) const {
        // The run must have at least one input, as at(0) needs an element. The journal's copy is
        // read because the original does not last: a second till of the same make writes to the
        // same path, and a driver may take its file away.
        const QJsonObject eerste = run["inputs"].toArray().at(0).toObject();
        EXPECT_FALSE(eerste["copy"].toString().isEmpty());
        return pel::test::readAll(journaalMap() + "/" + eerste["copy"].toString());
    }
    QString logfile() const { return sandbox.programDir() + "/pelmora.log"; }
};

// Two exports with the same changes: first the older driver with the emptying refused, then the
// newer one with it accepted. The No in the first round is what leaves the second something to
// send.
TEST_F(ExportArtikelDigi, TheOlderAndNewerDriversGetTheFilesByteForByte) {
    // The clock stands still, so both blocks in the Logfile carry the same date and time and can
    // be compared as whole lines.
    pel::test::FakeClock klok(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 5)));
    kassas({{1, "D", true}});
    mutaties();
    {
        auto f = venster();
        EXPECT_EQ(f->KassaCheckListBox->itemText(0), "  Kassa 1 Toonbank 1");
        pel::report::ScopedCapturingOutput uitvoer;
        pel::test::ScriptedDialogs dozen;
        dozen.expectQuestion(kLeegmaken, false);
        f->ExportBitBtnClick();
        // Checks here that the question was really asked, before the preview is examined.
        dozen.verify();
        // The preview of the two records that go out, before the file was written.
        ASSERT_EQ(uitvoer->previews.size(), 1u);
        EXPECT_EQ(uitvoer->previews[0].caption, "Overzicht artikelen naar kassa");
        const QString tekst = uitvoer->previews[0].pages.textLines().join('\n');
        EXPECT_TRUE(tekst.contains("Demo Versmarkt"));
        EXPECT_TRUE(tekst.contains("Rundergehakt"));
        EXPECT_FALSE(tekst.contains("Niet naar de kassa"));
    }
    const QList<QJsonObject> runs = journaal();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0]["profile"].toString(), "univ_driver_ind");
    const QByteArray digiU = invoer(runs[0]);
    EXPECT_EQ(digiU, pel::test::readAll(paden.basis + "/Kassa/DigiU.dat"));
    // The file ends in a line break, so the last piece of the split is empty. The two article
    // records are therefore at size - 3 and size - 2, in order of Kode.
    const QList<QByteArray> regels = digiU.split('\n');
    ASSERT_GE(regels.size(), 3);
    EXPECT_TRUE(regels[0].startsWith("AFDELING*******WRI0101WINKEL"));
    EXPECT_TRUE(regels[regels.size() - 3].startsWith("ART************WRI010110010"));
    EXPECT_TRUE(regels[regels.size() - 2].startsWith("ART************WRI010120021Leverworst"));
    // Behind the 13 digits of the barcode comes the price in cents with leading zeros: 2.49
    // becomes 00000249.
    EXPECT_TRUE(regels[regels.size() - 2].contains("018711234567890000002490000000000000000"));
    EXPECT_EQ(kolom("Kassa.db", "Result"), QStringList{"1"});
    EXPECT_EQ(kolom("ArtKassa.DB", "Kode"), (QStringList{"1001", "2002", "3001"})); // answered No

    // The newer driver: Send.dat as written, and the start file taken away by the driver.
    kassaIni("[DIGI]\nNIEUWEDRIVER=JA\n");
    {
        auto f = venster();
        pel::report::ScopedCapturingOutput uitvoer;
        pel::test::ScriptedDialogs dozen;
        dozen.expectQuestion(kLeegmaken, true);
        f->ExportBitBtnClick();
        // Skips the three heading lines and the start line, then takes the four lines on the old
        // status file, the sending and the emptying.
        EXPECT_EQ(log(*f).mid(4, 4), (QStringList{"Verwijderen vorige statusbestand",
                                                  "vorige statusbestand is verwijderd", kVerstuurd, kLeeg}));
    }
    const QList<QJsonObject> nieuw = journaal();
    ASSERT_EQ(nieuw.size(), 2);
    EXPECT_EQ(nieuw[1]["profile"].toString(), "digidrv");
    const QByteArray send = invoer(nieuw[1]);
    EXPECT_EQ(send, pel::test::readAll(sandbox.driveC() + "/program files/dec/digidrv/in/Send.dat"));
    // One line for each article that goes to the tills: three changes are pending, but 3001 is not
    // for export.
    EXPECT_EQ(send.count("\r\n"), 2);
    // The literal is split after \x1F on purpose: a hex escape takes in every hex digit that
    // follows, so "\x1FAA001001" would be read as one oversized character.
    EXPECT_TRUE(send.startsWith("010101\x1F" "AA001001\x1F"));
    EXPECT_FALSE(QFileInfo::exists(sandbox.driveC() + "/program files/dec/digidrv/in/start.dat"));
    // The emptying also removes 3001, which was pending but never went into a file.
    EXPECT_TRUE(kolom("ArtKassa.DB", "Kode").isEmpty());

    // The Logfile holds both blocks, each followed by an empty line.
    const QStringList blok{QString(41, '*'),
                           "Datum: 15-12-2026  tijd: 10:00:05",
                           QString(41, '*'),
                           "10:00:05 PLU-MUTATIES EXPORTEREN",
                           "Verwijderen oude digi-logbestand",
                           "Oude digi-logbestand is verwijderd",
                           kVerstuurd,
                           kNietLeeg,
                           "10:00:05 Einde exporteren",
                           "",
                           "Export naar 1 Kassa(s)",
                           ""};
    // This is the first export in a fresh sandbox, so the file starts with this test's block. It
    // has 12 entries, its closing empty line included, which puts the second block's heading at
    // index 12.
    const QStringList bestand = QString::fromLatin1(pel::test::readAll(logfile())).split("\r\n");
    EXPECT_EQ(bestand.mid(0, blok.size()), blok);
    EXPECT_EQ(bestand.mid(blok.size(), 4),
              (QStringList{QString(41, '*'), "Datum: 15-12-2026  tijd: 10:00:05", QString(41, '*'),
                           "10:00:05 PLU-MUTATIES EXPORTEREN"}));
}

// By hand, the question comes only when every ticked till passed, and the answer decides. In
// automatic mode nothing is asked: the table is emptied after a full success and otherwise kept,
// with a line in the log. A failed till or an unknown make therefore keeps the changes, even if
// other tills received them.
TEST_F(ExportArtikelDigi, WhenTheChangeTableIsEmptied) {
    struct Geval {
        const char* naam;
        bool automatisch;
        QList<Kassa> kassas;
        QByteArray scenario;
        // The number of error boxes expected, one for each till whose communication fails.
        int foutdozen;
        std::optional<bool> vraag; // the answer to "leegmaken?" when it is asked
        // Whether the box about no selected till appears. It does so in automatic mode too, unlike
        // the question about emptying.
        bool geenKassa;
        QStringList slot; // the log lines between the runs and "Einde exporteren" (the emptying)
        // Whether the change table is empty afterwards. A by-hand export with a failed till keeps
        // the table without logging a line about it, hence the empty slot in that case.
        bool leeg;
    } gevallen[] = {
        {"by hand, passed, Yes", false, {{1, "D", true}}, "", 0, true, false, {kLeeg}, true},
        {"by hand, passed, No", false, {{1, "D", true}}, "", 0, false, false, {kNietLeeg}, false},
        {"by hand, a failed till before a passing one", false, {{1, "D", true}, {4, "D", true}},
         "[univ_driver_ind#1]\noutcome=fail\n", 1, std::nullopt, false, {}, false},
        {"automatic, passed", true, {{1, "D", true}}, "", 0, std::nullopt, false, {kLeeg}, true},
        {"automatic, failed", true, {{1, "D", true}}, "[default]\noutcome=fail\n", 1, std::nullopt, false,
         {kNietLeeg}, false},
        {"no till ticked, by hand", false, {{1, "D", false}}, "", 0, std::nullopt, true, {kNietLeeg}, false},
        {"no till ticked, automatic", true, {{1, "D", false}}, "", 0, std::nullopt, true, {kNietLeeg}, false},
        {"a letter of no make", false, {{2, "X", true}}, "", 0, std::nullopt, false, {}, false},
        {"a letter of no make, automatic", true, {{1, "D", true}, {2, "X", true}}, "", 0, std::nullopt, false,
         {kNietLeeg}, false},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Journal and scenario are left over from the previous case. Without this the count of
        // runs below would include earlier ones, and a failure scenario would hit a case that
        // should pass.
        QDir(journaalMap()).removeRecursively();
        qunsetenv("TILLSIM_SCENARIO");
        if (!g.scenario.isEmpty())
            scenario(g.scenario);
        kassas(g.kassas);
        mutaties();
        // Exactly one of the two flags is on. They are set before the window is made, so the whole
        // export sees the same mode.
        AutomatischOphalen = g.automatisch;
        HandmatigeActie = !g.automatisch;
        auto f = venster();
        pel::report::ScopedCapturingOutput uitvoer;
        {
            pel::test::ScriptedDialogs dozen;
            for (int i = 0; i < g.foutdozen; ++i)
                dozen.expectError("Communicatie met de kassa niet gelukt; procedure wordt afgebroken");
            if (g.vraag)
                dozen.expectQuestion(kLeegmaken, *g.vraag);
            if (g.geenKassa)
                dozen.expectInformation(kGeenKassa);
            f->ExportBitBtnClick();
        }
        EXPECT_EQ(kolom("ArtKassa.DB", "Kode").isEmpty(), g.leeg);
        const QStringList l = log(*f);
        // The expression has to match the whole line; the part in front takes up the time stamp.
        const qsizetype einde = l.indexOf(QRegularExpression(".* Einde exporteren"));
        ASSERT_GE(einde, 0);
        // Counts back from the closing line. With one expected line and the closing line at index
        // 8, begin is 7. With none, begin equals einde and the comparison is between two empty
        // lists. The two checks that follow then look one line earlier, so an unexpected or
        // doubled line about the emptying is caught in every case.
        qsizetype begin = einde - g.slot.size();
        EXPECT_EQ(l.mid(begin, g.slot.size()), g.slot);
        EXPECT_NE(l.value(begin - 1), kNietLeeg);
        EXPECT_NE(l.value(begin - 1), kLeeg);
        // An unknown make is reported in the log by till number and gets no error box.
        for (const Kassa& k : g.kassas)
            if (QString(k.type) != "D") {
                EXPECT_TRUE(l.contains(QString("Kassa %1: onbekend merk 'X'; er is geen PLU-export gedaan").arg(k.nummer)));
            }
        // Result tells that a till was handled, not that it succeeded: failed tills and those of
        // an unknown make get 1 as well. An unticked till keeps its 0.
        QStringList resultaat;
        for (const Kassa& k : g.kassas)
            resultaat << (k.update ? "1" : "0");
        EXPECT_EQ(kolom("Kassa.db", "Result"), resultaat);
        // Each ticked DIGI till gives one driver run, and a failing run counts too because the
        // driver did start.
        int digi = 0;
        for (const Kassa& k : g.kassas)
            digi += k.update && QString(k.type) == "D";
        EXPECT_EQ(journaal().size(), digi);
        EXPECT_EQ(uitvoer->previews.size(), g.automatisch ? 0u : size_t(digi)); // none for a letter of no make
        // The buttons must come back after every outcome, or the user could neither try again nor
        // close the window.
        EXPECT_TRUE(f->ExportBitBtn->isEnabled());
        EXPECT_TRUE(f->CloseBitBtn->isEnabled());
    }
}

TEST_F(ExportArtikelDigi, AllePlusLoadsTheTillArticlesAfresh) {
    kassas({{1, "D", true}});
    // A pending change of an article that no longer goes to the tills disappears.
    vervang("ArtKassa.DB", {{{"Kode", 4242}, {"Omschrijving", "Oud"}, {"ArtikelgroepKassa", 1}, {"ExportKassa", true}}});
    // Takes article 3002 off the tills, so the fresh load must leave it out. The change is posted
    // and the table closed before the export reads the articles.
    auto art = tabel("art.DB");
    ASSERT_TRUE(art->findKey({3002}));
    art->edit();
    art->fieldByName("ExportKassa").setValue(false);
    art->post();
    art->close();

    auto f = venster();
    f->AllCheckBox->setChecked(true);
    // Takes the tick away in the window while the table still says True. If the marks were saved
    // before the question was answered, the check on "Update" after the No would show False.
    f->KassaCheckListBox->setChecked(0, false);
    {
        // No: nothing changes, not even the marks.
        pel::test::ScriptedDialogs dozen;
        dozen.expectQuestion(kAllePlus, false);
        f->ExportBitBtnClick();
    }
    EXPECT_EQ(kolom("ArtKassa.DB", "Kode"), QStringList{"4242"});
    EXPECT_EQ(kolom("Kassa.db", "Update"), QStringList{"True"});
    EXPECT_TRUE(journaal().isEmpty());
    EXPECT_TRUE(f->ExportBitBtn->isEnabled());

    f->KassaCheckListBox->setChecked(0, true);
    pel::report::ScopedCapturingOutput uitvoer;
    {
        pel::test::ScriptedDialogs dozen;
        dozen.expectQuestion(kAllePlus, true);
        // No keeps the freshly loaded rows in the table, where the test can compare them.
        dozen.expectQuestion(kLeegmaken, false);
        f->ExportBitBtnClick();
    }
    EXPECT_EQ(kolom("ArtKassa.DB", "Kode"),
              (QStringList{"1001", "1002", "1010", "1011", "2001", "2002", "3001"}));
    ASSERT_EQ(journaal().size(), 1);
    // Seven articles were loaded, so seven article lines must reach the driver.
    EXPECT_EQ(invoer(journaal()[0]).count("ART************WRI01"), 7);
}

// "Alle plu's" is all or nothing: an article whose change row cannot be written stops it with its
// Kode, wherever it falls among the rows written a group at a time (the first, inside a group, the
// first of a later group, the last), and the change table keeps what it held.
TEST_F(ExportArtikelDigi, AllePlusAllOrNothing) {
    // Works on a copy of the table's definition in which BarCode is required. An article without a
    // barcode can then not be posted as a change row, which lets the test choose the Kode at which
    // the load breaks.
    pel::db::TableDef def = *ZoekTabelDefinitie("ArtKassa.DB");
    for (auto& f : def.fields)
        if (f.name == "BarCode")
            f.required = true;
    pel::db::createTable(bedrijf() + "/ArtKassa.DB", def);
    // Makes 450 articles, of which one lacks its barcode. Kode starts at 1, so passing 0 gives a
    // list without a gap.
    const auto artikelen = [](int zonderBarcode) {
        QList<Velden> rijen;
        for (int kode = 1; kode <= 450; ++kode)
            rijen.append({{"Kode", kode},
                          {"Omschrijving", QString("Artikel %1").arg(kode)},
                          {"ArtikelgroepKassa", 1 + kode % 3},
                          {"ExportKassa", true},
                          {"BarCode", kode == zonderBarcode ? QVariant() : QVariant("87")}});
        return rijen;
    };
    for (int zonder : {1, 2, 150, 201, 450}) {
        SCOPED_TRACE(zonder);
        vervang("art.DB", artikelen(zonder));
        // The row that must survive needs a barcode of its own under the stricter definition.
        vervang("ArtKassa.DB", {{{"Kode", 4242}, {"BarCode", "1"}}});
        try {
            AllePlusLaden();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QString("Plu %1 kan niet in het plu-mutatiebestand worden gezet").arg(zonder));
        }
        // Finding just 4242 shows two things: the rows written before the failure were undone, and
        // the old content was not lost. With 450 as the culprit, 449 good rows came before it.
        EXPECT_EQ(kolom("ArtKassa.DB", "Kode"), QStringList{"4242"});
    }
    // The same load without a gap replaces the old row by all 450, which shows that the failures
    // above came from the missing barcode.
    vervang("art.DB", artikelen(0));
    AllePlusLaden();
    const QStringList kodes = kolom("ArtKassa.DB", "Kode");
    ASSERT_EQ(kodes.size(), 450);
    EXPECT_EQ(kodes.first(), "1");
    EXPECT_EQ(kodes.last(), "450");
}

// ActiePrijzenBepalen puts a change row in the table for every article that has a promotion row,
// also when the promotion does not apply that day; the row then carries the normal price. That is
// why all five codes appear on each day.
TEST_F(ExportArtikelDigi, PromotionPricesOnTheDaysOfAWeek) {
    // The week of Monday 7 December 2026. Article 1001: a Wednesday-only row. 1002: two rows that
    // both apply every day, the later one wins. 1010: a row without TotEnMet. 1011: a row without
    // Van. 2001: a promotion of next week.
    const QDate maandag(2026, 12, 7);
    // The seven letters in dagen fill Dag1 to Dag7, Monday first, so "NNJNNNN" is Wednesday alone.
    // KantelPrijs1 is one below the price and KantelAantal1 is 2, which makes it visible whether
    // the promotion's step prices came along.
    auto rij = [&](int kode, int nr, double prijs, QVariant van, QVariant tot, const QString& dagen) {
        Velden v{{"ArtikelKode", kode}, {"VolgNr", nr}, {"Prijs", prijs}, {"Van", van}, {"TotEnMet", tot},
                 {"KantelPrijs1", prijs - 1}, {"KantelAantal1", 2}};
        for (int d = 1; d <= 7; ++d)
            v.append({QString("Dag%1").arg(d), dagen.mid(d - 1, 1)});
        return v;
    };
    // An empty variant leaves the date field empty. The rows show the difference: without Van a
    // promotion runs up to its last day, without TotEnMet it does not apply at all and 1010 stays
    // at 17,95.
    const QVariant geen;
    vervang("artprsac.db", {rij(1001, 1, 9.99, maandag, maandag.addDays(6), "NNJNNNN"),
                            rij(1002, 1, 30.0, maandag, maandag.addDays(6), "JJJJJJJ"),
                            rij(1002, 2, 29.12345, maandag, maandag.addDays(6), "JJJJJJJ"),
                            rij(1010, 1, 15.0, maandag, geen, "JJJJJJJ"),
                            rij(1011, 1, 9.5, geen, maandag.addDays(2), "JJJJJJJ"),
                            rij(2001, 1, 25.0, maandag.addDays(7), maandag.addDays(13), "JJJJJJJ")});
    // Per day of the week the prices of 1001, 1002, 1010, 1011, 2001 in the change table.
    const QStringList normaal{"12,95", "32,5", "17,95", "10,49", "29,9"};
    // Day 0 is Monday. The table is cleared on each pass, so a price of the day before cannot be
    // taken for today's.
    for (int dag = 0; dag < 7; ++dag) {
        SCOPED_TRACE(dag + 1);
        vervang("ArtKassa.DB", {});
        ActiePrijzenBepalen(maandag.addDays(dag));
        QStringList verwacht = normaal;
        if (dag == 2)
            verwacht[0] = "9,99";
        // The later row, with VolgNr 2, wins from the 30.0 of the first, and its 29.12345 is
        // rounded to 29,1235.
        verwacht[1] = "29,1235"; // four decimals
        // 1011 ends on Monday plus two days, so it has its promotion price on days 0, 1 and 2 and
        // the normal 10,49 from Thursday on.
        if (dag <= 2)
            verwacht[3] = "9,5";
        EXPECT_EQ(kolom("ArtKassa.DB", "Kode"), (QStringList{"1001", "1002", "1010", "1011", "2001"}));
        EXPECT_EQ(kolom("ArtKassa.DB", "Verkoopprijs"), verwacht);
        EXPECT_EQ(kolom("ArtKassa.DB", "KantelAantal1")[0], dag == 2 ? "2" : "0");
    }
    // The reading of a Saturday or Sunday is for Monday, with Dag1.
    EXPECT_EQ(VolgendeHandelsdag(QDate(2026, 12, 12)), QDate(2026, 12, 14));
    EXPECT_EQ(VolgendeHandelsdag(QDate(2026, 12, 13)), QDate(2026, 12, 14));
    EXPECT_EQ(VolgendeHandelsdag(QDate(2026, 12, 9)), QDate(2026, 12, 10));
    // This promotion applies on Mondays alone and runs to 20 December. Saturday the 12th leads to
    // Monday the 14th, which is inside the period, so the price is 8; looked up for the Saturday
    // itself it would not apply.
    vervang("artprsac.db", {rij(1001, 1, 8.0, maandag, maandag.addDays(13), "JNNNNNN")});
    vervang("ArtKassa.DB", {});
    ActiePrijzenBepalen(VolgendeHandelsdag(QDate(2026, 12, 12)));
    EXPECT_EQ(kolom("ArtKassa.DB", "Verkoopprijs"), QStringList{"8"});
}

// The windows the end-of-day follow-up makes: only the latest hidden one is kept, never one the
// user has open.
TEST_F(ExportArtikelDigi, FollowUpWindowsDoNotPileUp) {
    // A QPointer turns null when its window is deleted, so it can tell a removed window from one
    // that is still there. The second call removes the first window because that one was never
    // shown.
    QPointer<TExportArtikelDigiForm> eerste = MaakExportArtikelDigiForm();
    QPointer<TExportArtikelDigiForm> tweede = MaakExportArtikelDigiForm();
    EXPECT_TRUE(eerste.isNull());
    ASSERT_FALSE(tweede.isNull());
    EXPECT_EQ(ExportArtikelDigiForm, tweede);
    tweede->show();
    QPointer<TExportArtikelDigiForm> derde = MaakExportArtikelDigiForm();
    EXPECT_FALSE(tweede.isNull()) << "a window the user has open stays";
    // The global pointer follows the newest window even though the shown one still exists, so the
    // test has to delete both.
    EXPECT_EQ(ExportArtikelDigiForm, derde);
    delete tweede.data();
    delete derde.data();
}

TEST_F(ExportArtikelDigi, ATimedExportOnAWindowNeverShown) {
    AutomatischOphalen = true;
    HandmatigeActie = false;
    kassas({{1, "D", true}});
    mutaties();
    auto f = venster();
    pel::report::ScopedCapturingOutput uitvoer;
    {
        pel::test::ScriptedDialogs dozen; // no question, no box
        f->ExportBitBtnClick();
    }
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(uitvoer->previews.empty());
    EXPECT_EQ(journaal().size(), 1);
    EXPECT_TRUE(kolom("ArtKassa.DB", "Kode").isEmpty());
    EXPECT_TRUE(log(*f).contains(kLeeg));
}

// A second program saves articles while the export's driver runs: those changes were not sent, so
// the emptying afterwards leaves them for the next export.
TEST_F(ExportArtikelDigi, ChangesSavedDuringTheExportStay) {
    AutomatischOphalen = true;
    HandmatigeActie = false;
    kassas({{1, "D", true}});
    mutaties();
    // The delay keeps the driver busy for 1.5 seconds, so the timer at 300 ms falls inside the
    // run, after the file for the till was made.
    scenario("[default]\ndelay=1500\n");
    auto f = venster();
    // Stays -1 if the timer never fired and becomes -2 if the second program did not finish in
    // time; otherwise it is that program's exit code.
    int helper = -1;
    // Fires while the export waits for its driver and handles events. The lambda blocks until the
    // second program is done, so the emptying cannot begin before the changes are saved, however
    // slow that program is.
    QTimer::singleShot(300, [&] {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        // The company folder and the shared net folder lead the second program to the same table.
        // The first of the two also switches the helper test on.
        env.insert("PELMORA_TEST_WIJZIG_MAP", bedrijf());
        env.insert("PELMORA_TEST_WIJZIG_NETDIR", paden.basis);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        // Starts this same test executable again, limited to the helper test below.
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ExportArtikelDigiHelper.*"});
        helper = p.waitForFinished(20000) ? p.exitCode() : -2;
    });
    {
        pel::test::ScriptedDialogs dozen;
        f->ExportBitBtnClick();
    }
    EXPECT_EQ(helper, 0);
    EXPECT_TRUE(log(*f).contains(kLeeg));
    // 1001 and 3001 went out as they are and go; 2002 changed and 5005 came meanwhile.
    EXPECT_EQ(kolom("ArtKassa.DB", "Kode"), (QStringList{"2002", "5005"}));
    // Rows come in order of Kode, so the first price is that of 2002 and must be the one saved
    // during the export, not the 2,49 that was sent.
    EXPECT_EQ(kolom("ArtKassa.DB", "Verkoopprijs")[0], "2,99");
}

// The second program of the test above: changes one pending row and adds one.
TEST(ExportArtikelDigiHelper, WijzigMutaties) {
    const QString map = qEnvironmentVariable("PELMORA_TEST_WIJZIG_MAP");
    // In a normal run of the whole suite the variable is missing and the test skips itself, so it
    // never touches a table by accident.
    if (map.isEmpty())
        GTEST_SKIP() << "only as the second program";
    // A session with its own name and user acts as another workstation. The net folder is set
    // before opening, and the table gets its session, folder and name before it is opened.
    pel::db::Session sessie("Ander");
    sessie.setNetFileDir(qEnvironmentVariable("PELMORA_TEST_WIJZIG_NETDIR"));
    sessie.setUserName("PIET");
    sessie.open();
    pel::db::Table t;
    t.setSession(&sessie);
    t.setDatabaseName(map);
    t.setTableName("ArtKassa.DB");
    t.open();
    // A failure here makes this process end with a nonzero exit code, which the first program sees
    // in its helper variable.
    ASSERT_TRUE(t.findKey({2002}));
    t.edit();
    t.fieldByName("Verkoopprijs").setValue(2.99);
    t.post();
    t.append();
    t.fieldByName("Kode").setValue(5005);
    t.fieldByName("Omschrijving").setValue("Nieuw tijdens export");
    t.fieldByName("ArtikelgroepKassa").setValue(1);
    t.fieldByName("ExportKassa").setValue(true);
    t.post();
}

TEST_F(ExportArtikelDigi, BadInput) {
    // A font that is no whole number stops the opening, naming the key.
    kassaIni("[LETTERTYPE]\nPLUEXTRAOMSCHRIJVING=drie\n");
    // FAIL leaves the test by a return, not by an exception, so the catch below cannot swallow it.
    try {
        venster();
        FAIL() << "opened";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString(e.what()).contains("PLUEXTRAOMSCHRIJVING")) << e.what();
    }
    kassaIni("");

    // An empty change table: an empty file for every ticked till, no run, Result 1.
    kassas({{1, "D", true}, {4, "D", true}});
    // With nothing pending there is nothing to send, yet the tills count as handled and the
    // question about emptying is still asked.
    vervang("ArtKassa.DB", {});
    {
        auto f = venster();
        pel::test::ScriptedDialogs dozen;
        dozen.expectQuestion(kLeegmaken, true);
        f->ExportBitBtnClick();
    }
    EXPECT_TRUE(journaal().isEmpty());
    EXPECT_EQ(QFileInfo(paden.basis + "/Kassa/DigiU.dat").size(), 0);
    EXPECT_EQ(kolom("Kassa.db", "Result"), (QStringList{"1", "1"}));

    // A PLU file that cannot be written is that till's failed communication; the change table stays.
    kassaIni("[DIGI]\nNIEUWEDRIVER=JA\nDRIVERPAD=C:\\nergens\n");
    mutaties();
    {
        // The driver folder in the settings does not exist. Both tills are tried: the failure of
        // the first does not stop the second, hence two boxes and two log entries. The closing
        // count is of ticked tills, not of successful ones.
        auto f = venster();
        pel::report::ScopedCapturingOutput uitvoer;
        pel::test::ScriptedDialogs dozen;
        dozen.expectError("Communicatie met de kassa niet gelukt; procedure wordt afgebroken");
        dozen.expectError("Communicatie met de kassa niet gelukt; procedure wordt afgebroken");
        f->ExportBitBtnClick();
        const QStringList l = log(*f);
        EXPECT_EQ(l.filter("Send.dat' kan niet worden geschreven").size(), 2);
        EXPECT_EQ(l.count("COMMUNICATIE AFGEBROKEN!!"), 2);
        EXPECT_TRUE(l.contains("Export naar 2 Kassa(s)"));
    }
    EXPECT_EQ(kolom("ArtKassa.DB", "Kode").size(), 3);

    // No change table: the one box, and nothing else happens.
    kassaIni("");
    // The export checks for the table before anything else. The tick removed below must not reach
    // the till table, and the log must still hold just its two opening lines.
    QFile::remove(bedrijf() + "/ArtKassa.DB");
    {
        auto f = venster();
        pel::test::ScriptedDialogs dozen;
        dozen.expectError("Kan ArtKassa.DB niet vinden!");
        f->KassaCheckListBox->setChecked(0, false);
        f->ExportBitBtnClick();
        EXPECT_EQ(log(*f), (QStringList{"Selecteer iedere kassa die bijgewerkt moet worden ",
                                        "en druk dan op de 'Export' knop."}));
        EXPECT_TRUE(f->ExportBitBtn->isEnabled());
    }
    EXPECT_EQ(kolom("Kassa.db", "Update"), (QStringList{"True", "True"}));
}

} // namespace

// One export by hand to a till of every make: each make's driver gets the file its writer made for
// that till, the TEC driver both of its files; CAS runs nothing; the Macchi till writes a PLUTEC of
// its own department, and with no Macchi address configured its run fails alone, so the change
// table stays.
TEST_F(ExportArtikelDigi, AnExportReachesATillOfEveryMake) {
    const QStringList drivers{"C:\\MX100\\rt_comms", "C:\\MX100\\rt_trans",
                              "C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe", "C:\\BIZERBA\\SEND.BAT",
                              "C:\\Weda\\RMS", "C:\\Maxima\\WMPLW.exe", "C:\\Mettler\\TransLR.exe"};
    // Turns a Windows path into its place in the sandbox: the first three characters go and the
    // backslashes turn round, so "C:\Weda\RMS" becomes "Weda/RMS" under the folder for drive C.
    auto host = [&](const QString& windowsPad) { return sandbox.driveC() + "/" + windowsPad.mid(3).replace('\\', '/'); };
    for (const QString& d : drivers)
        koppel(host(d));
    for (const char* map : {"C:\\TEC", "C:\\Program Files\\Mettler Toledo\\LogFiles"})
        QDir().mkpath(host(map));
    QList<Velden> rijen;
    // Raised before use, so the eight tills get the numbers 11 to 18. All are of department 3
    // except the last, which has 7 so that its file can be told from that of the other till with
    // the same record format.
    int nr = 10;
    for (const char* merk : {"B", "T", "N", "Z", "W", "M", "C", "I"})
        rijen.append({{"KassaNummer", ++nr}, {"KassaLocatie", QString("Toonbank %1").arg(merk)}, {"Type", merk},
                      {"Afdeling", QString(merk) == "I" ? 7 : 3}, {"SchaalNr", 1}, {"MachineNr", 1},
                      {"Update", true}, {"Result", 0}});
    vervang("Kassa.db", rijen);
    mutaties();
    auto f = venster();
    pel::report::ScopedCapturingOutput uitvoer;
    {
        pel::test::ScriptedDialogs dozen;
        // One error box and no question: a single failed till is enough to skip the emptying.
        dozen.expectError("Communicatie met de kassa niet gelukt; procedure wordt afgebroken");
        f->ExportBitBtnClick();
    }
    EXPECT_EQ(uitvoer->previews.size(), 8u) << "a preview per till";
    EXPECT_EQ(kolom("Kassa.db", "Result"), QStringList(8, "1"));
    EXPECT_FALSE(kolom("ArtKassa.DB", "Kode").isEmpty()) << "a failed till keeps the changes";

    // What each driver received, against its make's writer on the same change records.
    const auto artKassa = tabel("ArtKassa.DB");
    // The failed till left the change records in place, so the expected files can be made from the
    // very rows the export used. The 3 is the department the other tills were given.
    artKassa->open();
    const PluKassa kassa{3};
    // Joins lines the way the drivers expect them: Latin-1, each closed by a carriage return and
    // line feed, the last one too.
    auto bestand = [&](const QStringList& regels) {
        QByteArray b;
        for (const QString& r : regels)
            b += r.toLatin1() + "\r\n";
        return b;
    };
    QStringList mx100, tecPlu, tecIng, maxima, bizerba, weda, mettler, macchi;
    // Goes once through the changes meant for the tills and builds the expected lines of each make
    // side by side. Some writers give one line per article and others several; both are simply
    // appended.
    LoopPluMutaties(*artKassa, [&](const PluArtikel& a) {
        mx100 << Mx100Record(Mx100PluVelden(a, kassa, std::nullopt), true);
        tecIng << TecIngredientRegels(a, kassa);
        tecPlu << TecPluRegel(a, kassa);
        maxima << MaximaPluRegel(a, kassa, std::nullopt);
        bizerba << BizerbaPluRegel(a, kassa);
        weda << WedaPluRecords(a, std::nullopt);
        mettler << MettlerPluRecords(a, kassa, std::nullopt);
        macchi << TecPluRegel(a, PluKassa{7});
    });
    const auto groepen = tabel("ArtGpnK.db");
    groepen->open();
    // The Weda file opens with the article groups, so their records go in front of the articles.
    weda = WedaGroepRecords(*groepen) + weda;
    // Collects the received files by driver, in the order of the runs. A driver that was given no
    // input file does not show up here.
    QMap<QString, QList<QByteArray>> ontvangen;
    for (const QJsonObject& run : journaal())
        for (const QJsonValue& in : run["inputs"].toArray())
            ontvangen[run["profile"].toString()] << pel::test::readAll(journaalMap() + "/" + in["copy"].toString());
    QMap<QString, QList<QByteArray>> verwacht{
        {"rt_comms", {bestand({"DigiU.dat", "csv no 1"}), bestand(mx100)}}, {"dcombe32cmd", {bestand(tecPlu), bestand(tecIng)}},
        {"wmplw", {bestand(maxima)}},   {"bizerba-send", {bestand(bizerba)}},
        {"rms", {bestand(weda)}},       {"translr", {bestand(mettler)}},
    };
    // Comparing the names first catches a driver that ran unexpectedly or not at all; the loop
    // after it looks just at the expected ones.
    EXPECT_EQ(ontvangen.keys(), verwacht.keys());
    for (auto it = verwacht.cbegin(); it != verwacht.cend(); ++it)
        EXPECT_EQ(ontvangen.value(it.key()), it.value()) << it.key().toStdString();
    // Read from the disk because no driver journalled a copy: this till's run failed after its
    // file had been written.
    EXPECT_EQ(pel::test::readAll(host("C:\\TEC\\PLUTEC")), bestand(macchi))
        << "the Macchi till's own file, department 07";
}
