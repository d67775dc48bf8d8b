// The turnover import window on a copy of the demo installation: its settings and till list, the
// date of the last import before and after a reading, the end-of-day question, the run over the
// marked tills with a make entry of the test's own (against tillsim where the driver matters), the
// closing steps, the log file, and the run guard against a second run and a close.
#include "import/importerenomzetgegevenskassa.h"

#include "core/bedrijven.h"
#include "core/colorbtn.h"
#include "core/communicatieslot.h"
#include "core/opstart.h"
#include "core/programmainstellingen.h"
#include "export/exportartikeldigi.h"
#include "export/pluaanroepen.h"
#include "export/uitwisseling.h"
#include "import/kassamerklezingen.h"
#include "platform/report/reportoutput.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/windowtitles.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/statusbar.h"
#include "support/demoinstallatie.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using pel::test::ScriptedDialogs;

namespace {

// Also serves as proof that a reading got past its first checks: tests with no marked till expect
// this box when the run was allowed to start.
const QString kGeenKassa = "\nGeen kassa geselecteerd !";
// Shown alone when the user says no; with an unusable date of the last import it is followed by a
// line naming the value.
const QString kAfgebroken = "Importeren afgebroken; er is niets ingelezen!";
const QString kVraag = "DAGAFSLUITING\nKan maar 1x per dag worden opgestart!\n"
                       "en na het ophalen wordt de omzet in de kassa(s) NULGESTELD!!!!;\n\nDoorgaan?";

// One row for Kassa.db. The last two fields have defaults, so {1, "D", true} is enough for a
// marked till without a machine number or a text of its own.
struct Kassa {
    int nummer;
    const char* type;
    bool omzet;
    // With -1 the field is not written at all, which differs from writing 0; both are read as
    // machine 1.
    int machineNr = -1; // -1: none
    // A JA or NEE here replaces the make's REALTIMEBUFFER setting when the till is read; an empty
    // text leaves the setting as it stands.
    const char* toetsenbord = "";
};

// What a make entry of the test saw of each till it read.
struct Gezien {
    // Taken from KassaTable during the steps, so it also shows that the table stands on the till
    // being read.
    int kassa;
    int machine;
    QString realtime; // the make's REALTIMEBUFFER as the run left it
    QString label;
};

// Fixture for the turnover window. A test fills Kassa.db with kassas, hangs its own reading steps
// or file readers on the makes, presses one of the three buttons of venster() and then looks at
// the log, Result, the date file and the previews. Steps, readers and several settings are global
// to the process, so SetUp and TearDown put them back.
class ImportVenster : public pel::test::DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        // Delays of the program run at a hundredth of their length. The delays in a tillsim
        // scenario are separate and stay real milliseconds in the files' timing.
        pel::ui::setDelayScale(0.01);
        // The program reads the current company from globals, so directory, data module and number
        // are all set to company 1 before a window is made.
        HuidigBedrijfDirectory = paden.data + "/1";
        HoofdDataModule->ZetBedrijfsDirectory(HuidigBedrijfDirectory);
        HuidigBedrijfNummer = 1;
        AutomatischOphalen = false;
        HandmatigeActie = false;
        // Starts without any steps, so only the makes a test fills in are read; the rest log that
        // they have none.
        geenStappenEnLezers();
        pel::sys::IniFile(sandbox.kassaIni()).writeString("COMMUNICATIE", "MAXWACHTTIJD", "20");
    }
    // The steps and readers often capture variables of the test body by reference, and those are
    // gone by now. They are removed first, then the window, and the base goes last.
    void TearDown() override {
        geenStappenEnLezers();
        venster_.reset();
        pel::ui::setDelayScale(1.0);
        HuidigBedrijfNummer = 0;
        HuidigBedrijfDirectory.clear();
        DemoInstallatieTest::TearDown();
    }
    // Walks over the process-wide entries of the makes and the file readers and empties their
    // functions. The entries themselves stay, as LezingVan and KassaLezerVoor hand them out again.
    static void geenStappenEnLezers() {
        for (KassaMerkLezing& l : KassaMerkLezingen())
            l.Stappen = {};
        for (KassaLezerKeuze* k : AlleKassaLezers())
            k->Lezer = {};
    }

    // Replaces the whole till table of company 1 and may be called again within one test. It can
    // be called while a window exists, as the test that reads twice with the same window does.
    void kassas(const QList<Kassa>& lijst) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("Kassa.db");
        t.open();
        while (!t.isEmpty())
            t.deleteRecord();
        for (const Kassa& k : lijst) {
            t.append();
            t.fieldByName("KassaNummer").setAsInteger(k.nummer);
            t.fieldByName("KassaLocatie").setAsString(QString("Plek %1").arg(k.nummer));
            t.fieldByName("Type").setAsString(k.type);
            t.fieldByName("Omzet").setAsBoolean(k.omzet);
            // A machine number of 0 is written, a negative one leaves the field without a value.
            if (k.machineNr >= 0)
                t.fieldByName("MachineNr").setAsInteger(k.machineNr);
            t.fieldByName("Toetsenbord").setAsString(k.toetsenbord);
            // Starts at 0, so a 1 found afterwards was put there by the run.
            t.fieldByName("Result").setAsInteger(0);
            t.post();
        }
    }
    // The Result values in the order of the table, one per till, without their numbers.
    QList<int> resultaten() {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("Kassa.db");
        t.open();
        QList<int> r;
        for (t.first(); !t.eof(); t.next())
            r << t.fieldByName("Result").asInteger();
        return r;
    }
    // Makes the window when first asked for. Its settings are read at that moment, so changes to
    // Kassa.ini must be written before it.
    TImporterenOmzetgegevenskassaForm& venster() {
        if (!venster_)
            venster_ = std::make_unique<TImporterenOmzetgegevenskassaForm>();
        return *venster_;
    }
    // A new window, as every opening and every timed reading makes one.
    void opnieuw() { venster_.reset(); }
    // Not the Kassa.ini with the settings, which is sandbox.kassaIni(): this one in the Data
    // folder holds the date of the last import.
    QString datumIni() const { return paden.data + "/Kassa.ini"; }
    // The default "<geen>" tells a missing file or key apart from a date that is present but
    // empty.
    QString laatsteImport() const { return pel::sys::IniFile(datumIni()).readString("KEY", "Datum", "<geen>"); }
    QStringList log() { return venster().LogMemo->toPlainText().split('\n'); }
    // The log lines without their time.
    QStringList stappen() {
        // Nine characters are cut off when a line begins with a time, so "10:05:33 Einde
        // importeren" becomes "Einde importeren". Other lines are kept whole.
        QStringList r;
        for (const QString& l : log())
            r << (l.size() > 9 && l[2] == ':' && l[5] == ':' && l[8] == ' ' ? l.mid(9) : l);
        return r;
    }
    QString logBestand() const { return sandbox.programDir() + "/pelmora.log"; }

    // A make entry that notes what it saw and sets the outcome the test gives it per till.
    void noteer(const KassaMerk& merk, QList<Gezien>& gezien, QString KassaInstellingen::*realtime,
                QHash<int, bool> uitkomst = {}) {
        // The list is captured by reference and must live as long as the run; the outcomes are
        // copied. The setting is passed as a pointer to member, so the same steps can read the
        // REALTIMEBUFFER of whichever make the test asks for.
        LezingVan(&merk)->Stappen = [&gezien, realtime, uitkomst](TImporterenOmzetgegevenskassaForm& f) {
            const int nr = f.KassaTable.fieldByName("KassaNummer").asInteger();
            gezien << Gezien{nr, f.MachineNummer, f.Instellingen.*realtime, f.RealTimeLabel->text()};
            // A till that is not in the outcomes counts as read successfully. With {{1, false}}
            // till 1 fails and till 2 succeeds.
            f.CommunicatieGelukt = uitkomst.value(nr, true);
        };
    }

    // The reports the closing steps preview.
    pel::report::ScopedCapturingOutput rapporten;

private:
    std::unique_ptr<TImporterenOmzetgegevenskassaForm> venster_;
};

TEST_F(ImportVenster, SettingsCaptionAndTillList) {
    kassas({{1, "D", true}, {2, "B", false}});
    auto& f = venster();
    const KassaInstellingen standaard;
    EXPECT_EQ(f.Instellingen.DigiDriverPad, "c:\\program files\\dec\\digidrv");
    EXPECT_EQ(f.Instellingen.DigiControleSm70, "JA");
    EXPECT_EQ(f.Instellingen.DigiBediendeSm70, "JA");
    EXPECT_EQ(f.Instellingen.MettlerDriverPad, "C:\\Program Files\\Mettler Toledo\\LogFiles");
    EXPECT_EQ(f.Instellingen.MaximaAantalPlus, "2000");
    EXPECT_EQ(f.Instellingen.MaximaAantalBed, "59");
    // Checked in one loop through pointers, because these settings share the same value NEE.
    for (const QString* w : {&f.Instellingen.DigiNieuweDriver, &f.Instellingen.DigiRealTimeBuffer,
                             &f.Instellingen.DigiSm70, &f.Instellingen.DigiNulstelBevestiging,
                             &f.Instellingen.DigiKelmaris, &f.Instellingen.BerkelRealTimeBuffer,
                             &f.Instellingen.TecRealTimeBuffer, &f.Instellingen.MaximaRealTimeBuffer,
                             &f.Instellingen.BizerbaStop, &f.Instellingen.WedaTorvale})
        EXPECT_EQ(*w, "NEE");
    EXPECT_EQ(f.Instellingen.Punten, 0);
    EXPECT_EQ(f.windowTitle(), "Importeren omzetgegevens van de kassa(s)");
    // Stops the test when the list is shorter, as the lines below ask for items 0 and 1.
    ASSERT_EQ(f.KassaCheckListBox->count(), 2);
    EXPECT_EQ(f.KassaCheckListBox->itemText(0), "  Kassa 1 Plek 1");
    EXPECT_TRUE(f.KassaCheckListBox->checked(0));
    EXPECT_FALSE(f.KassaCheckListBox->checked(1));
    // A new window proposes today; tests that need to recognise the chosen date set another one.
    EXPECT_EQ(f.DateTimePicker1->date(), pel::ui::today());
    EXPECT_TRUE(f.CommunicatieGelukt);
    EXPECT_FALSE(f.ActiefColorBtn->isVisible());
    EXPECT_EQ(f.LogMemo->toPlainText(),
              "Vink de kassas aan die opgehaald moeten worden \nen druk dan op de 'Import' knop.");

    // The settings compare exactly: only "JA" is a yes; PUNTEN is trimmed.
    struct Geval {
        const char* sm70;
        const char* titel;
    } gevallen[] = {{"JA", "Importeren omzetgegevens van de kassa(s)      SM70"},
                    {"ja", "Importeren omzetgegevens van de kassa(s)"}};
    for (const auto& g : gevallen) {
        // Both values are written before the window of this pass is made, because a window keeps
        // the settings it read at the start.
        pel::sys::IniFile(sandbox.kassaIni()).writeString("DIGI", "SM70", g.sm70);
        pel::sys::IniFile(sandbox.kassaIni()).writeString("DEFAULTS", "PUNTEN", " 17 ");
        // A window beside the fixture's own one, destroyed at the end of each pass.
        TImporterenOmzetgegevenskassaForm tweede;
        EXPECT_EQ(tweede.windowTitle(), g.titel);
        EXPECT_EQ(tweede.Instellingen.Punten, 17);
    }
    // Not a whole number: the constructor must throw instead of going on with a default.
    pel::sys::IniFile(sandbox.kassaIni()).writeString("DEFAULTS", "PUNTEN", "1,5");
    try {
        TImporterenOmzetgegevenskassaForm fout;
        FAIL() << "made a window with a PUNTEN that is no whole number";
    } catch (const std::runtime_error& e) {
        // The message has to name the value, the section and the key, so that the user can find
        // the line in the file.
        EXPECT_NE(QString(e.what()).indexOf("'1,5' voor [DEFAULTS] PUNTEN"), -1) << e.what();
    }
}

// Runs each content of the date file with each of the three buttons, fifteen readings in the same
// window. A date that cannot be read stops the reading before anything else is asked.
TEST_F(ImportVenster, TheDateOfTheLastImportBeforeAndAfterEachReading) {
    kassas({{1, "X", false}});
    // Not today, so the date written after a reading can only come from the date field of the
    // window.
    const QDate gisteren = pel::ui::today().addDays(-1);
    struct Geval {
        const char* naam;
        // nullopt leaves the file away, while an empty string writes the key without a value; both
        // let the reading go on.
        std::optional<QString> waarde; // nullopt: no file
        bool gaatDoor;
    } gevallen[] = {{"geen bestand", std::nullopt, true},
                    {"leeg", QString(""), true},
                    {"een datum", QString("01-12-2025"), true},
                    {"31 februari", QString("31-02-2025"), false},
                    {"een woord", QString("gisteren"), false}};
    for (const auto& g : gevallen)
        for (int modus = 0; modus < 3; ++modus) {
            SCOPED_TRACE(std::string(g.naam) + " modus " + std::to_string(modus));
            // A reading that goes through writes its own date here, so the file is made again for
            // each button.
            QFile::remove(datumIni());
            if (g.waarde)
                pel::sys::IniFile(datumIni()).writeString("KEY", "Datum", *g.waarde);
            auto& f = venster();
            f.DateTimePicker1->setDate(gisteren);
            ScriptedDialogs dozen;
            if (g.gaatDoor) {
                // Only the end-of-day button asks its question, and only with a usable date: with
                // a wrong one the warning is the single box announced, also for that button.
                if (modus == 1)
                    dozen.expectQuestion(kVraag, true, pel::ui::BoxIcon::Warning);
                // The single till is not marked, so the reading ends with this box without
                // touching a driver.
                dozen.expectInformation(kGeenKassa);
            } else {
                dozen.expectWarning(kAfgebroken + "\n[KEY] Datum in " + paden.basis + "/Data/Kassa.ini is geen datum: '" +
                                    *g.waarde + "'");
            }
            const THandmatigeActie hand;
            if (modus == 0)
                f.TussenRapportBitBtnClick();
            else if (modus == 1)
                f.DagAfsluitingBitBtnClick();
            else
                f.WinkelTotaalBitBtnClick();
            dozen.verify();
            EXPECT_EQ(f.ImportGestart, g.gaatDoor);
            // After a reading that went through the chosen date is in the file. After a refusal
            // the old text is still there, unreadable as it was.
            EXPECT_EQ(laatsteImport(), g.gaatDoor ? pel::text::dateToStr(gisteren) : *g.waarde);
            const QString modusRegel = QStringList{"TUSSENRAPPORT ", "DAGAFSLUITING ", "WINKELTOTAAL "}[modus] +
                                       pel::text::dateToStr(gisteren);
            // value() gives an empty string when the log is too short, so a missing line fails the
            // comparison instead of stopping the program. That the heading is found at the same
            // place after each of the fifteen readings shows that the log box starts again each
            // time.
            EXPECT_EQ(log().value(3), modusRegel);
            EXPECT_EQ(log().value(0), QString(41, '*'));
            if (!g.gaatDoor) {
                EXPECT_TRUE(stappen().last().startsWith("[KEY] Datum in ")) << stappen().last().toStdString();
            }
            // The closing state is the same for both outcomes: the status line says the run ended
            // and the window can be closed.
            EXPECT_EQ(f.StatusBar->panelText(0), "Einde");
            EXPECT_TRUE(f.CloseBitBtn->isEnabled());
        }
}

// The question comes for an end-of-day reading that is started by hand: either timed reading is
// off, or it is on and the action is marked as one by hand. Other readings start without asking.
TEST_F(ImportVenster, TheEndOfDayQuestion) {
    kassas({{1, "X", false}});
    struct Geval {
        // The order matters for reading the rows: {true, true, false, ...} is an end-of-day
        // reading in timed mode that was not started by hand, and it is not asked about.
        bool dag, automatisch, handmatig, antwoord;
        bool vraag, gaatDoor;
    } gevallen[] = {
        {true, false, false, true, true, true},   {true, false, false, false, true, false},
        {true, true, false, true, false, true},   {true, true, true, true, true, true},
        {true, true, true, false, true, false},   {false, false, true, true, false, true},
        {false, true, false, true, false, true},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(::testing::Message() << g.dag << g.automatisch << g.handmatig << g.antwoord);
        AutomatischOphalen = g.automatisch;
        HandmatigeActie = g.handmatig;
        // A new window for each case, made after the two globals have their values.
        opnieuw();
        auto& f = venster();
        ScriptedDialogs dozen;
        if (g.vraag)
            dozen.expectQuestion(kVraag, g.antwoord, pel::ui::BoxIcon::Warning);
        if (g.gaatDoor)
            dozen.expectInformation(kGeenKassa);
        else
            dozen.expectWarning(kAfgebroken);
        // The two buttons differ here only in whether the end-of-day rule applies.
        g.dag ? f.DagAfsluitingBitBtnClick() : f.TussenRapportBitBtnClick();
        dozen.verify();
        EXPECT_EQ(f.ImportGestart, g.gaatDoor);
        if (!g.gaatDoor) {
            // The refusal is the last line of the log, so nothing was done after it.
            EXPECT_EQ(stappen().last(), "Afgebroken door gebruiker!");
        }
    }
    HandmatigeActie = false;
    AutomatischOphalen = false;
}

// What follows an end-of-day reading: the promotion pass and the PLU export (shown to the user
// after a reading by hand, run without a window after a timed one), the receipts file of a timed run,
// and the window closed after a timed run.
TEST_F(ImportVenster, TheEndOfDayFollowUpByRunAndSettings) {
    // The till is not marked, so no driver is involved: the reading ends with the box about it,
    // and what follows can be tested by itself.
    kassas({{1, "X", false}});
    // The first row of inputs is who started the reading, the answer to the question and whether
    // promotion prices are sent along; bonnen is the setting for the receipts exchange. The last
    // four fields say what must follow.
    struct Geval {
        bool automatisch, doorgaan, actieprijzen;
        const char* bonnen;
        // In the rows the promotion pass and the export go together; the export then takes one of
        // two forms, shown after a reading by hand or run without a window after a timed one.
        bool pas, venster, zonderVenster, bonnenBestand;
    } gevallen[] = {
        // by hand: the pass and the window shown, no receipts
        {false, true, true, "JA", true, true, false, false},
        // by hand, the question answered No: nothing follows
        {false, false, true, "JA", false, false, false, false},
        // by hand, promotion prices off
        {false, true, false, "JA", false, false, false, false},
        // timed: the export without a window, and the receipts
        {true, true, true, "JA", true, false, true, true},
        // timed without promotion prices: the receipts only
        {true, true, false, "JA", false, false, false, true},
        // timed without the receipts exchange
        {true, true, true, "NEE", true, false, true, false},
    };
    // The receipts of the reading's date in [SORVAK] PADKASSABONNEN, "C:\" by default.
    const QString bonnen =
        sandbox.driveC() + "/Kassabonnen" + pel::text::formatDate("yyyymmdd", pel::ui::today()) + ".csv";
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(::testing::Message() << g.automatisch << g.doorgaan << g.actieprijzen << g.bonnen);
        AutomatischOphalen = g.automatisch;
        HandmatigeActie = false;
        ActiePrijzenMeesturen = g.actieprijzen;
        BonnenUitwisseling = g.bonnen;
        // Log and receipts file are removed before each case, so finding a text or a file
        // afterwards means that this case wrote it.
        QFile::remove(logBestand());
        QFile::remove(bonnen);
        opnieuw();
        auto& f = venster();
        // The window has to be visible at the start, or its being closed after a timed reading
        // could not be seen.
        f.Show();
        ScriptedDialogs dozen;
        // A timed reading gets no question, so for those rows doorgaan is true without being
        // asked.
        if (!g.automatisch)
            dozen.expectQuestion(kVraag, g.doorgaan, pel::ui::BoxIcon::Warning);
        if (g.doorgaan)
            dozen.expectInformation(kGeenKassa);
        else
            dozen.expectWarning(kAfgebroken);
        // The shown export window is closed with Cancel, so it exports nothing. At that moment the
        // reading must already have given up the communication guard, because an export started
        // from the window would need it.
        if (g.venster)
            dozen.expectModal("ExportArtikelDigiForm", [](QDialog& d) {
                EXPECT_EQ(d.windowTitle(), "PLU-mutaties exporteren naar de kassa");
                EXPECT_FALSE(CommunicatieSlot::Loopt()) << "the window takes the guard for its own export";
                return int(pel::ui::mrCancel);
            });
        // The same text a second time, now from the export, which finds no marked till either. A
        // timed row with promotion prices thus expects two of these boxes.
        if (g.zonderVenster)
            dozen.expectInformation("\nGeen kassa geselecteerd !");
        f.DagAfsluitingBitBtnClick();
        dozen.verify();
        EXPECT_EQ(f.StatusBar->panelText(0) == "Einde reclameprijzen doorsturen", g.pas);
        const QString bestand = QString::fromUtf8(pel::test::readAll(logBestand()));
        // The export without a window is recognised by its heading in the shared log file.
        EXPECT_EQ(bestand.contains("PLU-MUTATIES EXPORTEREN"), g.zonderVenster);
        EXPECT_EQ(QFileInfo::exists(bonnen), g.bonnenBestand);
        if (g.bonnenBestand) {
            EXPECT_EQ(pel::text::readTextLines(bonnen).size(), 1) << "the header: no receipts of the day";
        }
        if (g.zonderVenster) {
            // Checked before it is used: the timed export works through this global form, which
            // must exist but stay hidden.
            ASSERT_TRUE(ExportArtikelDigiForm);
            EXPECT_FALSE(ExportArtikelDigiForm->isVisible());
        }
        // After a timed reading the window closes itself; after one by hand it stays, also when
        // the question was answered with No.
        EXPECT_EQ(f.isVisible(), !g.automatisch);
        EXPECT_FALSE(CommunicatieSlot::Loopt());
    }
    // The form made for the timed export is still there after the last case and is removed here,
    // so that the next test does not meet it.
    delete ExportArtikelDigiForm;
    AutomatischOphalen = false;
    // SetUp does not set this one or the next, so the test itself has to put them back.
    ActiePrijzenMeesturen = false;
    BonnenUitwisseling = "NEE";
}

TEST_F(ImportVenster, TheRunWalksTheMarkedTillsWithTheirSteps) {
    // Seven tills, each with a reason: 2 is not marked, 3 has a small letter as type and machine
    // 0, 4 has no text of its own, 5 has a type without steps, 6 has its text in small letters and
    // 7 sets the DIGI buffer back to NEE.
    kassas({{1, "W", true}, {2, "W", false}, {3, "d", true, 0, "JA"}, {4, "D", true, 7, ""},
            {5, "X", true}, {6, "T", true, 3, "nee"}, {7, "D", true, 2, "NEE"}});
    QList<Gezien> weda, digi, tec;
    // The setting named for Weda is not looked at below; noteer simply needs one.
    noteer(kassamerk::Weda(), weda, &KassaInstellingen::WedaTorvale);
    noteer(kassamerk::DigiOud(), digi, &KassaInstellingen::DigiRealTimeBuffer);
    noteer(kassamerk::Tec(), tec, &KassaInstellingen::TecRealTimeBuffer);
    // The make's setting is JA, so the NEE that till 6 sees can only be its own text.
    pel::sys::IniFile(sandbox.kassaIni()).writeString("TEC", "REALTIMEBUFFER", "JA");
    auto& f = venster();
    {
        // No box is announced: a till without steps is reported in the log and does not interrupt
        // the run.
        ScriptedDialogs dozen;
        f.TussenRapportBitBtnClick();
    }
    ASSERT_EQ(weda.size(), 1);
    EXPECT_EQ(weda[0].kassa, 1);
    // Till 1 has no machine number in the table and is read as machine 1, just like the 0 of till
    // 3.
    EXPECT_EQ(weda[0].machine, 1);
    EXPECT_EQ(weda[0].label, " ");
    ASSERT_EQ(digi.size(), 3);
    EXPECT_EQ(digi[0].kassa, 3);
    EXPECT_EQ(digi[0].machine, 1) << "MachineNr 0 is machine 1";
    EXPECT_EQ(digi[0].realtime, "JA");
    // The label shows R for the till whose own text says JA. Till 4 runs with the same JA, taken
    // over from till 3, and has a blank label.
    EXPECT_EQ(digi[0].label, "R");
    EXPECT_EQ(digi[1].kassa, 4);
    EXPECT_EQ(digi[1].machine, 7);
    EXPECT_EQ(digi[1].realtime, "JA") << "the override of till 3 holds for the next till of the make";
    EXPECT_EQ(digi[1].label, " ");
    // Till 7 replaces the taken-over JA by its own NEE, and that is the value the window is left
    // with.
    EXPECT_EQ(digi[2].realtime, "NEE");
    ASSERT_EQ(tec.size(), 1);
    EXPECT_EQ(tec[0].machine, 3);
    EXPECT_EQ(tec[0].realtime, "NEE") << "the till's own text is trimmed and upper-cased";
    // The only 0 is for till 2, which was not marked. Till 5 gets its 1 although it has no reading
    // steps.
    EXPECT_EQ(resultaten(), QList<int>({1, 0, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(stappen().contains("Kassa 5: geen leesstappen voor merk 'X'"));
    // Six of the seven tills are marked, and till 5 is counted with them.
    EXPECT_TRUE(stappen().contains("Geimporteerd van 6 Kassa(s)"));

    // The window keeps the settings between two readings: a till with an empty Toetsenbord reads
    // them as the last reading left them.
    kassas({{4, "D", true, 7, ""}});
    digi.clear();
    {
        ScriptedDialogs dozen;
        f.TussenRapportBitBtnClick();
    }
    ASSERT_EQ(digi.size(), 1);
    // NEE was left by till 7 in the reading before. Kassa.ini is not read again in between, and
    // till 4 brings no text of its own.
    EXPECT_EQ(digi[0].realtime, "NEE");
}

// The rows show that the report follows the last till alone: {false, true} gives a report, {true,
// false} does not. A timed reading gives none even when both tills succeed, and a shop total gives
// none when the last till failed.
TEST_F(ImportVenster, TheClosingStepsByTheLastTillAndTheKindOfRun) {
    struct Geval {
        bool eerste, laatste; // outcome of the first and the last till
        bool automatisch;
        bool winkeltotaal;
        bool rapport;
    } gevallen[] = {
        {true, true, false, false, true},   {false, true, false, false, true}, {true, false, false, false, false},
        {true, true, true, false, false},   {true, true, false, true, true},   {false, false, false, true, false},
    };
    kassas({{1, "W", true}, {2, "W", true}});
    QList<Gezien> weda;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(::testing::Message() << g.eerste << g.laatste << g.automatisch << g.winkeltotaal);
        // The outcomes belong to till 1 and till 2 and differ per case, so the steps are hung on
        // the make again each time.
        noteer(kassamerk::Weda(), weda, &KassaInstellingen::WedaTorvale, {{1, g.eerste}, {2, g.laatste}});
        AutomatischOphalen = g.automatisch;
        rapporten->previews.clear();
        pel::db::Table div;
        div.setDatabaseName(paden.data + "/1");
        div.setTableName("KasDgDiv.db");
        div.open();
        // The row of today is needed for the report but must exist only once; later cases find it
        // already there.
        if (div.isEmpty()) {
            div.append();
            div.fieldByName("Datum").setAsDate(pel::ui::today());
            div.fieldByName("Klanten").setAsFloat(12);
            div.fieldByName("KortingBedrag").setAsFloat(2.5);
            div.post();
        }
        // Closed before the run, so the test does not keep the table open while the window works
        // with it.
        div.close();
        opnieuw();
        auto& f = venster();
        f.WinkelTotalen.Omzet = 99;
        ScriptedDialogs dozen;
        g.winkeltotaal ? f.WinkelTotaalBitBtnClick() : f.TussenRapportBitBtnClick();
        // Ends the test when the number is wrong, because the checks below take the first preview.
        ASSERT_EQ(rapporten->previews.size(), g.rapport ? 1u : 0u);
        if (g.rapport) {
            const QStringList tekst = rapporten->previews[0].pages.textLines();
            EXPECT_EQ(tekst.value(0), g.winkeltotaal ? "Winkeltotaal" : "Overzicht dagomzet van de kassa(s)");
            if (!g.winkeltotaal) {
                EXPECT_TRUE(tekst.contains("Datum: " + pel::text::dateToStr(pel::ui::today()))) << tekst.join('\n').toStdString();
                // The 12 customers come from the row in KasDgDiv and not from the steps, which
                // fill in no totals. The discount of 2.5 prints as 2,50.
                EXPECT_TRUE(tekst.contains("Klanten : 12 Zegels A: 0 Korting A: 0")) << tekst.join('\n').toStdString();
                EXPECT_TRUE(tekst.contains("Transacties  : 0 B: 0,00 B: 2,50")) << tekst.join('\n').toStdString();
                EXPECT_EQ(f.WinkelTotalen.Klanten, 12) << "the six are reloaded into the window";
            }
        }
        // The count of tills is logged only when the last till succeeded, while the line that ends
        // the run comes in either case.
        EXPECT_EQ(stappen().contains("Geimporteerd van 2 Kassa(s)"), g.laatste);
        EXPECT_TRUE(stappen().contains("Einde importeren"));
    }
    AutomatischOphalen = false;
}

// A window opened by hand, then a timed reading in a window of its own (which the global now
// names), then a reading by hand in the first window: its report shows its own date and totals.
TEST_F(ImportVenster, TheDayReportOfAReadingByHandIsThatOfItsOwnWindow) {
    // Both windows read the same single till. They can be told apart because they work with
    // different dates: the fixture's window has yesterday, the timed one keeps today.
    kassas({{1, "W", true}});
    // The turnover depends on the date of the window that is reading: 50 for today, 7 for another
    // day. A report showing 50 would have taken its totals from the timed window.
    LezingVan(&kassamerk::Weda())->Stappen = [](TImporterenOmzetgegevenskassaForm& f) {
        f.WinkelTotalen.Omzet = f.DateTimePicker1->date() == pel::ui::today() ? 50 : 7;
    };
    const QDate gisteren = pel::ui::today().addDays(-1);
    pel::db::Table div;
    div.setDatabaseName(paden.data + "/1");
    div.setTableName("KasDgDiv.db");
    div.open();
    // Yesterday has 3 customers and today 9, so the number on the day report also tells whose date
    // was used.
    for (auto [datum, klanten] : {std::pair{gisteren, 3}, std::pair{pel::ui::today(), 9}}) {
        div.append();
        div.fieldByName("Datum").setAsDate(datum);
        div.fieldByName("Klanten").setAsFloat(klanten);
        div.post();
    }
    div.close();
    auto& mijn = venster();
    mijn.DateTimePicker1->setDate(gisteren);
    for (bool winkeltotaal : {false, true}) {
        SCOPED_TRACE(winkeltotaal);
        AutomatischOphalen = true;
        // This call makes the window and names it in the global. It has no parent, so the test
        // removes it at the end of the pass.
        auto* getimed = MaakImporterenOmzetgegevenskassaForm(nullptr);
        ASSERT_EQ(ImporterenOmzetgegevenskassaForm, getimed);
        {
            ScriptedDialogs dozen;
            winkeltotaal ? getimed->WinkelTotaalBitBtnClick() : getimed->TussenRapportBitBtnClick();
        }
        EXPECT_TRUE(rapporten->previews.empty()) << "no preview after a timed reading";
        // The timed mode is still on here. Marking the action as one by hand is what makes the
        // preview appear all the same.
        HandmatigeActie = true;
        {
            ScriptedDialogs dozen;
            winkeltotaal ? mijn.WinkelTotaalBitBtnClick() : mijn.TussenRapportBitBtnClick();
        }
        HandmatigeActie = false;
        AutomatischOphalen = false;
        ASSERT_EQ(rapporten->previews.size(), 1u);
        const QStringList tekst = rapporten->previews[0].pages.textLines();
        const QString datum = pel::text::dateToStr(gisteren);
        if (winkeltotaal) {
            EXPECT_TRUE(tekst.value(1).startsWith("Datum : " + datum)) << tekst.join('\n').toStdString();
            // 7,00 is the amount for yesterday, the date of the first window.
            EXPECT_TRUE(tekst.contains("Omzet 7,00")) << tekst.join('\n').toStdString();
        } else {
            EXPECT_TRUE(tekst.contains("Datum: " + datum)) << tekst.join('\n').toStdString();
            // indexOf with a regular expression has to match the whole line, hence the ".*" at the
            // end. When no line matches, value(-1) gives an empty string and the check fails
            // without reading outside the list.
            EXPECT_TRUE(tekst.value(tekst.indexOf(QRegularExpression("^Klanten :.*"))).startsWith("Klanten : 3 "))
                << tekst.join('\n').toStdString();
        }
        // Emptied for the second pass, which again expects no preview after its timed reading and
        // exactly one after the reading by hand.
        rapporten->previews.clear();
        delete getimed;
    }
}

// The first reading meets a line that is no number, the second a corrected file, both in the same
// window. Then the log file must hold two complete blocks.
TEST_F(ImportVenster, TwoRunsAppendTwoBlocksAndARunEndedByAnErrorItsBlockWithTheError) {
    kassas({{1, "W", true}});
    // No driver is started: the steps only process the answer file, which the test has put in
    // place itself.
    LezingVan(&kassamerk::Weda())->Stappen = [](TImporterenOmzetgegevenskassaForm& f) {
        f.VerwerkKassaBestand(f.ResultaatBestand);
    };
    pel::test::TillsimDrivers drivers(sandbox);
    // The third line is what makes the reading fail; the two good lines before it are not booked
    // either, as the message says.
    drivers.schrijf("C:\\Weda\\total.txt", "1\r\n2\r\nslecht\r\n");
    // A reader for one number per line. LeesGeheel refuses text that is no whole number, and each
    // number becomes an article with turnover 1.
    KassaLezerVoor(u"Weda") = [](KassaVerwerking& v, KassaBestandLezer& l) {
        QString r;
        while (l.VolgendeRegel(r))
            VervangTotaalRij(v.KasDgOmzTable, v.LeesDatum, "ArtNr", LeesGeheel(r), {{"Omzet", 1}}, NulToets::Geen);
    };
    auto& f = venster();
    // Without the old file, a date found afterwards could only have been written by this reading.
    QFile::remove(datumIni());
    {
        ScriptedDialogs dozen;
        dozen.expectError(QString("Het bestand C:\\Weda\\total.txt kan niet worden ingelezen: regel 3: 'slecht' is "
                                  "geen geldig geheel getal\nEr is niets van dit bestand geboekt."));
        f.TussenRapportBitBtnClick();
    }
    EXPECT_EQ(laatsteImport(), "<geen>") << "a run ended by an error writes no date";
    EXPECT_EQ(resultaten(), QList<int>({0})) << "the till in hand is not marked";
    // The same file without the bad line, so the second reading can complete.
    drivers.schrijf("C:\\Weda\\total.txt", "1\r\n2\r\n");
    {
        ScriptedDialogs dozen;
        f.TussenRapportBitBtnClick();
    }
    const QStringList regels = pel::text::readTextLines(logBestand());
    const QString sterren(41, '*');
    // A block has two lines of stars around its heading, so two blocks make four.
    EXPECT_EQ(regels.count(sterren), 4);
    ASSERT_GE(regels.size(), 10);
    EXPECT_EQ(regels.first(), sterren);
    EXPECT_EQ(regels.last(), "");
    // The first block has its two lines of stars within the first three lines, so a search from
    // index 3 finds the start of the second block.
    const int tweede = regels.indexOf(sterren, 3); // past the first block's header
    EXPECT_EQ(regels.value(tweede - 1), "") << "each block ends with an empty line";
    // The error is the last text of the first block, just before the empty line that closes it.
    EXPECT_TRUE(regels.value(tweede - 2).contains("Importeren afgebroken door een fout: Het bestand C:\\Weda\\total.txt"))
        << regels.value(tweede - 2).toStdString();
    // The last element is the closing empty line, so the count of tills stands one before it. It
    // is compared from the end because the line begins with a time.
    EXPECT_TRUE(regels.value(regels.size() - 2).endsWith("Geimporteerd van 1 Kassa(s)"));
}

// The primitives through a make entry of the test's own: the Weda driver, whose file comes late,
// and a time-out that fails one till while the next is still read.
TEST_F(ImportVenster, AMakeEntryAgainstTillsim) {
    pel::test::TillsimDrivers drivers(sandbox);
    // The program and working folder come from the same call list the export uses, so the
    // simulator is installed exactly where the steps below will start it.
    for (const DriverAanroep& a : PluDriverAanroepen("W", {}, {}, paden.basis)) {
        drivers.installeer(a.programma);
        QDir().mkpath(drivers.host(a.werkmap));
    }
    // Only the first start of rms fails to write its answer and hangs for 1200 ms; later starts
    // answer after 300 ms. The double backslashes leave \r and \n as text in the scenario, to be
    // turned into line ends there.
    drivers.scenario("[default]\ndelay=300\n[rms#1]\noutcome=never-writes\nhold=1200\n"
                     "[default.files]\nC:\\Weda\\total.txt = 5\\r\\n6\\r\\n\n");
    kassas({{1, "W", true}, {2, "W", true}});
    QStringList verwerkt;
    LezingVan(&kassamerk::Weda())->Stappen = [&](TImporterenOmzetgegevenskassaForm& f) {
        // Removes the answer of the till before, so a file found after the driver has run belongs
        // to this till.
        QFile::remove(drivers.host("C:\\Weda\\total.txt"));
        UitwisselBestand mut("C:\\Weda\\mut.txt");
        mut.Regel("00");
        // The request file is closed before the driver is started, so that it is complete on disk
        // by then.
        mut.Sluit();
        // Both conditions are needed before processing: the driver call must have succeeded and
        // the answer must be there. For the timed-out first till the call gives false and nothing
        // is processed.
        if (f.VoerDriverUit(PluDriverAanroepen("W", {}, {}, f.BasisDirectory).first()) &&
            QFileInfo::exists(drivers.host("C:\\Weda\\total.txt"))) {
            verwerkt << f.KassaTable.fieldByName("KassaNummer").asString();
            f.VerwerkKassaBestand(f.ResultaatBestand);
        }
    };
    KassaLezerVoor(u"Weda") = [](KassaVerwerking& v, KassaBestandLezer& l) {
        QString r;
        while (l.VolgendeRegel(r))
            VervangTotaalRij(v.KasDgOmzTable, v.LeesDatum, "ArtNr", LeesGeheel(r), {{"Omzet", 1}}, NulToets::Geen);
    };
    auto& f = venster();
    // Replaces the 20 that SetUp wrote, so the wait for the first till runs out before its driver
    // ends.
    f.Communicatie->MaxWachttijd = 1;
    ScriptedDialogs dozen;
    dozen.expectError(kCommunicatieMislukt);
    f.TussenRapportBitBtnClick();
    dozen.verify();
    EXPECT_EQ(verwerkt, QStringList({"2"})) << "the first till timed out, the second was read";
    EXPECT_TRUE(stappen().contains(kCommunicatieAfgebroken));
    // The till that timed out is marked as dealt with as well, so the failure shows in the log and
    // the error box, not in Result.
    EXPECT_EQ(resultaten(), QList<int>({1, 1}));
    pel::db::Table omz;
    omz.setDatabaseName(paden.data + "/1");
    omz.setTableName("KasDgOmz.db");
    omz.open();
    // One row for each of the articles 5 and 6, both from the second till.
    EXPECT_EQ(omz.recordCount(), 2);
}

// The newer DIGI driver: the wait ends when the driver has removed its start file, and its answer
// (from the scenario's files of the run) goes to the processor with the till's machine number.
TEST_F(ImportVenster, TheNewerDigiDriverRemovesItsStartFile) {
    pel::test::TillsimDrivers drivers(sandbox);
    // Tells the window to use the newer driver. The settings object below needs the same value
    // separately, as the test builds its driver call from that.
    pel::sys::IniFile(sandbox.kassaIni()).writeString("DIGI", "NIEUWEDRIVER", "JA");
    DriverInstellingen inst;
    inst.NieuweDriver = "JA";
    const DriverAanroep digi = PluDriverAanroepen("D", {}, inst, paden.basis).first();
    drivers.installeer(digi.programma);
    QDir().mkpath(drivers.host(inst.DigiDriverPad + "\\in"));
    QDir().mkpath(drivers.host(inst.DigiDriverPad + "\\out"));
    // The answer line begins with 003 for the machine and 0404, followed by the field AB with
    // value 5. The till below has machine number 3 to match.
    drivers.scenario("[default]\ndelay=400\n[default.files]\nout\\receive.dat = 0030404\\x1fAB5\\x1f\\r\\n\n");
    kassas({{1, "D", true, 3}});
    QStringList gelezen;
    // DigiVelden takes a line apart only when it fits the machine number and 0404; the value of AB
    // is then noted as text.
    KassaLezerVoor(u"DigiNieuw") = [&](KassaVerwerking& v, KassaBestandLezer& l) {
        QString r;
        QHash<QString, QString> velden;
        while (l.VolgendeRegel(r))
            if (DigiVelden(r, v.MachineNummer, "0404", velden))
                gelezen << DigiWaarde(velden, "AB");
    };
    bool startWeg = false;
    LezingVan(&kassamerk::DigiNieuw())->Stappen = [&](TImporterenOmzetgegevenskassaForm& f) {
        drivers.schrijf(inst.DigiDriverPad + "\\in\\send.dat", "0030304\x1f\r\n");
        // Written after the request and left empty: its presence is the signal, and its removal by
        // the driver is what ends the wait.
        drivers.schrijf(inst.DigiDriverPad + "\\in\\start.dat", "");
        if (f.VoerDriverUit(digi)) {
            // Looked at directly after the call returns, so the file must already be gone at that
            // moment and not some time later.
            startWeg = !QFileInfo::exists(drivers.host(inst.DigiDriverPad + "\\in\\start.dat"));
            f.VerwerkKassaBestand(inst.DigiDriverPad + "\\out\\receive.dat");
        }
    };
    auto& f = venster();
    ScriptedDialogs dozen;
    f.TussenRapportBitBtnClick();
    EXPECT_TRUE(startWeg);
    // The 5 has come all the way from the scenario through the answer file and the reader, which
    // also shows that the machine number was passed on.
    EXPECT_EQ(gelezen, QStringList({"5"}));
    EXPECT_TRUE(f.CommunicatieGelukt);
}

// While a reading waits for its driver, a second reading and an export run are refused, and
// neither the window nor another one closes.
TEST_F(ImportVenster, TheRunGuardRefusesASecondRunAndTheClose) {
    // One reading is kept busy for 1500 ms. After 400 ms a timer tries everything that must be
    // refused meanwhile, and afterwards the window must close as usual.
    pel::test::TillsimDrivers drivers(sandbox);
    for (const DriverAanroep& a : PluDriverAanroepen("W", {}, {}, paden.basis)) {
        drivers.installeer(a.programma);
        QDir().mkpath(drivers.host(a.werkmap));
    }
    drivers.scenario("[default]\ndelay=1500\n");
    kassas({{1, "W", true}});
    LezingVan(&kassamerk::Weda())->Stappen = [&](TImporterenOmzetgegevenskassaForm& f) {
        UitwisselBestand mut("C:\\Weda\\mut.txt");
        mut.Regel("00");
        mut.Sluit();
        f.VoerDriverUit(PluDriverAanroepen("W", {}, {}, f.BasisDirectory).first());
    };
    auto& f = venster();
    // Made before the run, so it exists as an open second window while the first one is reading.
    TImporterenOmzetgegevenskassaForm tweede;
    bool geprobeerd = false;
    ScriptedDialogs dozen;
    // Each box is announced just before the action that raises it, so the order of the refusals is
    // checked too. The timer fires because the waiting window keeps handling events.
    QTimer::singleShot(400, [&] {
        geprobeerd = true;
        dozen.expectInformation(CommunicatieSlot::kBezetMelding);
        tweede.DagAfsluitingBitBtnClick(); // a second reading by hand
        TExportArtikelDigiForm plu; // an export run by hand
        dozen.expectInformation(CommunicatieSlot::kBezetMelding);
        plu.ExportBitBtnClick();
        dozen.expectInformation(CommunicatieSlot::kNietSluitenMelding);
        EXPECT_FALSE(f.Close());
        dozen.expectInformation(CommunicatieSlot::kNietSluitenMelding);
        // This window has no run of its own and is refused all the same, because the guard is held
        // by the other one.
        EXPECT_FALSE(tweede.Close());
    });
    f.TussenRapportBitBtnClick();
    // Makes sure the timer did fire; without it the refusals above would not have been tested at
    // all.
    EXPECT_TRUE(geprobeerd);
    // The refused reading did not get as far as starting.
    EXPECT_FALSE(tweede.ImportGestart);
    EXPECT_EQ(drivers.journaal().size(), 1) << "one driver start only";
    // The guard is free again once the run is over, which is what lets the window close below.
    EXPECT_FALSE(CommunicatieSlot::Loopt());
    EXPECT_TRUE(f.Close()) << "closes after the run";
}

} // namespace
