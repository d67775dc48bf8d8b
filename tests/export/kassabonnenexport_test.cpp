// The receipts CSV export on a company of its own in a copy of the demo installation: the file
// byte for byte in the date, range and week modes, the week through the period block's rule, the
// name from the clock's day and the folder of "Ruvo.ini", the refusals that leave no file, and an
// export broken off part-way that leaves the earlier file as it was.
#include "export/kassabonnenexport.h"

#include "core/alignedit.h"
#include "core/bedrijven.h"
#include "core/programmainstellingen.h"
#include "platform/system/inifile.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/dateedit.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/proefbedrijf.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using pel::test::ScriptedDialogs;

namespace {

struct Regel {
    const char* datum;
    const char* tijd;
    int schaal, bon, regel, plu;
    double omzet, gewicht, stuks;
    const char* status;
};

class KassabonnenExport : public pel::test::ProefBedrijfTest {
protected:
    void SetUp() override {
        ProefBedrijfTest::SetUp();
        AutomatischOphalen = false;
        HandmatigeActie = true;
        ruvo("C:\\Bonnen\\");
        QDir().mkpath(sandbox.driveC() + "/Bonnen");
        voegToe("ArtGpnK.db",
                {{{"Kode", 2}, {"Omschrijving", "Vlees"}}, {{"Kode", 3}, {"Omschrijving", "Kaas;\r\njong"}}});
        voegToe("art.DB", {{{"Kode", 1001}, {"Omschrijving", "Ham; gerookt"}, {"ArtikelgroepKassa", 2}},
                           {{"Kode", 1002}, {"Omschrijving", "Brood"}},
                           {{"Kode", 1003}, {"Omschrijving", "Gouda"}, {"ArtikelgroepKassa", 3}},
                           {{"Kode", 1004}, {"Omschrijving", "Pakket"}, {"ArtikelgroepKassa", 8}}});
        // Two dates of week 11 of 2024, and the first day of week 12.
        regels({{"15-03-2024", "10:05:07", 2, 12, 1, 1002, 12.5, 0.25, 0, "C"},
                {"14-03-2024", "09:30:00", 1, 11, 2, 9999, 1.25, 0, 1, ""},
                {"14-03-2024", "09:30:00", 1, 11, 1, 1001, 3.5, 1.2, 2, "V"},
                {"18-03-2024", "08:00:00", 1, 13, 1, 1003, 0.99, 0, 1, ""},
                {"18-03-2024", "08:00:00", 1, 13, 2, 1004, -2, 0, -1, "R"}});
    }
    void TearDown() override {
        venster_.reset();
        AutomatischOphalen = false;
        HandmatigeActie = false;
        ProefBedrijfTest::TearDown();
    }

    void ruvo(const QString& pad) {
        pel::sys::IniFile(sandbox.ruvoIni()).writeString("SORVAK", "PADKASSABONNEN", pad);
    }
    void regels(std::initializer_list<Regel> lijst) {
        tabel("KasBnRgl.db", [&](pel::db::Table& t) {
            for (const Regel& r : lijst) {
                t.append();
                t.fieldByName("Datum").setValue(pel::text::strToDate(r.datum));
                t.fieldByName("Tijd").setValue(pel::text::strToTime(r.tijd));
                t.fieldByName("SchaalNr").setValue(r.schaal);
                t.fieldByName("BonNr").setValue(r.bon);
                t.fieldByName("RegelNr").setValue(r.regel);
                t.fieldByName("PluNr").setValue(r.plu);
                t.fieldByName("Omzet").setValue(r.omzet);
                t.fieldByName("Gewicht").setValue(r.gewicht);
                t.fieldByName("Stuks").setValue(r.stuks);
                t.fieldByName("StatusVlaggen").setValue(QString::fromLatin1(r.status));
                t.post();
            }
        });
    }

    TExporterenImporterenKassabonnenForm& venster() {
        if (!venster_)
            venster_ = pel::ui::makeForm<TExporterenImporterenKassabonnenForm>();
        return *venster_;
    }
    void toon() {
        venster().Show();
        QApplication::setActiveWindow(&venster());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&venster()));
    }
    void week(int jaar, int wk) {
        auto* p = venster().Periode;
        p->WeekRadioButton->setChecked(true);
        p->JaarEdit->setText(QString::number(jaar));
        p->WeeknrEdit->setText(QString::number(wk));
    }
    void datum(const char* d) {
        venster().Periode->DatumRadioButton->setChecked(true);
        venster().Periode->DatumEdit->setEditText(QString::fromLatin1(d));
    }
    void van(const char* v, const char* t) {
        auto* p = venster().Periode;
        p->DatumSelectieRadioButton->setChecked(true);
        p->VanDatumEdit->setEditText(QString::fromLatin1(v));
        p->TotEnMetDatumEdit->setEditText(QString::fromLatin1(t));
    }
    // The export by hand, with its closing message.
    void
    exporteer(const QString& melding = "C:\\Bonnen\\\\Kassabonnen20240320.csv  bestand is aangemaakt !") {
        ScriptedDialogs dozen;
        dozen.expectMessage(melding);
        venster().ExporterenBitBtnClick();
        dozen.verify();
    }
    QString bestand() const { return sandbox.driveC() + "/Bonnen/Kassabonnen20240320.csv"; }
    QStringList inMap() const { return QDir(sandbox.driveC() + "/Bonnen").entryList(QDir::Files); }
    static QByteArray crlf(const QList<QByteArray>& r) {
        QByteArray b;
        for (const QByteArray& l : r)
            b += l + "\r\n";
        return b;
    }

    pel::test::FakeClock klok{QDateTime(QDate(2024, 3, 20), QTime(22, 15))};
    std::unique_ptr<TExporterenImporterenKassabonnenForm> venster_;
};

const QByteArray kKop = "Datum;Tijd;Schaal;Bonnr;Plunr;Omschrijving;Omzet;Gewicht;Stuks;Status;Kassagroep;";
const QByteArray kHam = "14-03-2024;09:30:00;1;11;1001;Ham gerookt;3,50;1,200;2;V;Vlees;";
const QByteArray kZonder = "14-03-2024;09:30:00;1;11;9999;;1,25;0,000;1;;;";
const QByteArray kBrood = "15-03-2024;10:05:07;2;12;1002;Brood;12,50;0,250;0;C;;";
const QByteArray kGouda = "18-03-2024;08:00:00;1;13;1003;Gouda;0,99;0,000;1;;Kaasjong;";
const QByteArray kPakket = "18-03-2024;08:00:00;1;13;1004;Pakket;-2,00;0,000;-1;R;;";

} // namespace

// Each mode writes the lines of its days in key order: a PLU without an article and an article
// whose till group is missing or blank leave their columns empty, a ';' or line break in a text is
// removed, and both ends of a range count.
TEST_F(KassabonnenExport, TheFileByteForByteInEveryMode) {
    struct Geval {
        const char* naam;
        std::function<void()> kies;
        QList<QByteArray> regels;
    } gevallen[] = {
        {"datum", [&] { datum("14-03-2024"); }, {kKop, kHam, kZonder}},
        {"range", [&] { van("14-03-2024", "15-03-2024"); }, {kKop, kHam, kZonder, kBrood}},
        {"range to the last day", [&] { van("15-03-2024", "18-03-2024"); }, {kKop, kBrood, kGouda, kPakket}},
        {"week 11", [&] { week(2024, 11); }, {kKop, kHam, kZonder, kBrood}},
        {"week 12", [&] { week(2024, 12); }, {kKop, kGouda, kPakket}},
        {"no lines", [&] { datum("16-03-2024"); }, {kKop}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        g.kies();
        exporteer();
        EXPECT_EQ(pel::test::readAll(bestand()), crlf(g.regels));
        EXPECT_EQ(inMap(), QStringList{"Kassabonnen20240320.csv"}) << "replaced, no temporary file left";
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The export writes the days of the kind chosen with the mouse (a radio button clicked, its field
// typed in, "Exporteren" clicked), with the week fields on another week.
TEST_F(KassabonnenExport, TheKindChosenWithTheMouseIsTheOneExported) {
    toon();
    auto* p = venster().Periode;
    struct Geval {
        const char* naam;
        std::function<void()> kies;
        QList<QByteArray> regels;
    } gevallen[] = {
        {"Jaar",
         [&] {
             QTest::mouseClick(p->WeekRadioButton, Qt::LeftButton);
             QTest::keyClicks(p->WeeknrEdit, "11");
         },
         {kKop, kHam, kZonder, kBrood}},
        {"Datum",
         [&] {
             QTest::mouseClick(p->DatumRadioButton, Qt::LeftButton);
             QCoreApplication::processEvents();
             QTest::keyClicks(p->DatumEdit, "15032024");
         },
         {kKop, kBrood}},
        {"Van",
         [&] {
             QTest::mouseClick(p->DatumSelectieRadioButton, Qt::LeftButton);
             QCoreApplication::processEvents();
             QTest::keyClicks(p->VanDatumEdit, "15032024");
             QTest::mouseClick(p->TotEnMetDatumEdit, Qt::LeftButton);
             QCoreApplication::processEvents();
             QTest::keyClicks(p->TotEnMetDatumEdit, "18032024");
         },
         {kKop, kBrood, kGouda, kPakket}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        p->JaarEdit->setText("2024");
        p->WeeknrEdit->setText("12");
        g.kies();
        ScriptedDialogs dozen;
        dozen.expectMessage("C:\\Bonnen\\\\Kassabonnen20240320.csv  bestand is aangemaakt !");
        QTest::mouseClick(venster().ExporterenBitBtn, Qt::LeftButton);
        dozen.verify();
        EXPECT_EQ(pel::test::readAll(bestand()), crlf(g.regels));
    }
}

// A week holds the days of its week year, as every period screen counts them.
TEST_F(KassabonnenExport, TheWeekCountsTheDaysOfItsWeekYear) {
    regels({{"30-12-2019", "12:00:00", 1, 1, 1, 1002, 1, 0, 1, ""},
            {"01-01-2021", "12:00:00", 1, 2, 1, 1002, 2, 0, 1, ""},
            {"02-01-2010", "12:00:00", 1, 3, 1, 1002, 3, 0, 1, ""},
            {"03-01-2010", "12:00:00", 1, 4, 1, 1002, 4, 0, 1, ""},
            {"28-12-2009", "12:00:00", 1, 5, 1, 1002, 5, 0, 1, ""}});
    struct Geval {
        int jaar, week;
        QStringList datums;
    } gevallen[] = {
        {2020, 1, {"30-12-2019"}},
        {2019, 1, {}},
        {2020, 53, {"01-01-2021"}},
        {2021, 53, {}},
        {2009, 53, {"28-12-2009", "02-01-2010", "03-01-2010"}},
        {2010, 53, {}},
        {2010, 1, {}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(::testing::Message() << g.jaar << " week " << g.week);
        week(g.jaar, g.week);
        exporteer();
        QStringList datums;
        for (const QString& r : pel::text::readTextLines(bestand()).mid(1))
            datums << r.section(';', 0, 0);
        EXPECT_EQ(datums, g.datums);
    }
}

// The name carries the clock's day, whatever the period; the folder is read at each export, with
// or without a closing backslash.
TEST_F(KassabonnenExport, TheNameFromTheClockAndTheFolderOfEachExport) {
    datum("15-03-2024");
    ruvo("C:\\Bonnen");
    exporteer("C:\\Bonnen\\Kassabonnen20240320.csv  bestand is aangemaakt !");
    EXPECT_EQ(pel::test::readAll(bestand()), crlf({kKop, kBrood}));

    klok.set(QDateTime(QDate(2024, 4, 2), QTime(0, 5)));
    QDir().mkpath(sandbox.driveC() + "/Elders");
    ruvo("C:\\Elders\\");
    exporteer("C:\\Elders\\\\Kassabonnen20240402.csv  bestand is aangemaakt !");
    EXPECT_EQ(pel::test::readAll(sandbox.driveC() + "/Elders/Kassabonnen20240402.csv"), crlf({kKop, kBrood}));
    EXPECT_EQ(inMap(), QStringList{"Kassabonnen20240320.csv"});
}

// Every refusal comes before the file: its message (or the global error of a pasted text or a
// missing folder), no file, the pointer normal again.
TEST_F(KassabonnenExport, RefusalsLeaveNoFile) {
    struct Geval {
        const char* naam;
        std::function<void()> kies;
        QString melding;
        const char* focus;
    } gevallen[] = {
        {"empty year",
         [&] {
             week(2024, 11);
             venster().Periode->JaarEdit->setText("");
         },
         "Jaar invullen a.u.b. !", "JaarEdit"},
        {"empty week",
         [&] {
             week(2024, 11);
             venster().Periode->WeeknrEdit->setText("");
         },
         "Weeknummer invullen a.u.b. !", "WeeknrEdit"},
        {"week 54", [&] { week(2024, 54); }, "Week niet juist ingevuld !", "WeeknrEdit"},
        {"week 0", [&] { week(2024, 0); }, "Week niet juist ingevuld !", "WeeknrEdit"},
        {"blank date", [&] { datum("  -  -    "); }, "Datum niet juist", "DatumEdit"},
        {"from date that does not read", [&] { van("31-02-2024", "15-03-2024"); }, "Datum niet juist",
         "VanDatumEdit"},
        {"to date that does not read", [&] { van("14-03-2024", "15-13-2024"); }, "Datum niet juist",
         "TotEnMetDatumEdit"},
    };
    toon();
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        g.kies();
        ScriptedDialogs dozen;
        if (QString(g.naam).contains("date"))
            dozen.expectError(g.melding);
        else
            dozen.expectMessage(g.melding);
        venster().ExporterenBitBtnClick();
        dozen.verify();
        EXPECT_TRUE(inMap().isEmpty());
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), g.focus);
        // Readable dates again, so that leaving an edit later finds nothing to report.
        for (auto* e : {venster().Periode->DatumEdit, venster().Periode->VanDatumEdit,
                        venster().Periode->TotEnMetDatumEdit})
            e->setDate(QDate(2024, 3, 14));
    }

    // A year pasted as text: the conversion error, in Dutch, before anything is written.
    week(2024, 11);
    {
        ScriptedDialogs dozen;
        dozen.expectError("'20x4' is geen geldig geheel getal"); // shown as the edit changes
        venster().Periode->JaarEdit->setText("20x4");
    }
    try {
        venster().ExporterenBitBtnClick();
        ADD_FAILURE() << "no error";
    } catch (const pel::text::ConversionError& e) {
        EXPECT_EQ(e.message(), "'20x4' is geen geldig geheel getal");
    }
    EXPECT_TRUE(inMap().isEmpty());

    // A folder that does not exist: the error of the file, no file, the pointer normal.
    week(2024, 11);
    ruvo("C:\\Ontbreekt\\");
    EXPECT_THROW(venster().ExporterenBitBtnClick(), pel::text::TextFileError);
    EXPECT_FALSE(QFileInfo::exists(sandbox.driveC() + "/Ontbreekt"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An export that ends in an error after its tenth line leaves the earlier file of that name as it
// was and no temporary file; the pointer is normal again. The next export replaces the file.
TEST_F(KassabonnenExport, AnExportBrokenOffLeavesTheEarlierFile) {
    datum("14-03-2024");
    exporteer();
    const QByteArray eerder = pel::test::readAll(bestand());
    for (int bon = 20; bon < 32; ++bon)
        regels({{"14-03-2024", "11:00:00", 1, bon, 1, 1001, 1, 0, 1, ""}});
    int geschreven = 0;
    venster().NaRegel = [&](int n) {
        geschreven = n;
        if (n == 10)
            throw std::runtime_error("schijf vol");
    };
    EXPECT_THROW(venster().ExporterenBitBtnClick(), std::runtime_error);
    EXPECT_EQ(geschreven, 10);
    EXPECT_EQ(pel::test::readAll(bestand()), eerder);
    EXPECT_EQ(inMap(), QStringList{"Kassabonnen20240320.csv"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    venster().NaRegel = nullptr;
    exporteer();
    EXPECT_EQ(pel::text::readTextLines(bestand()).size(), 1 + 2 + 12);
}

// A timed run shows no message and moves no focus on " Datum"; by hand " Datum" takes the focus.
TEST_F(KassabonnenExport, ATimedRunShowsNothing) {
    toon();
    venster().Periode->DatumRadioButton->setChecked(true);
    venster().Periode->DatumEdit->setDate(QDate(2024, 3, 15));
    venster().ExporterenBitBtn->setFocus();
    AutomatischOphalen = true;
    HandmatigeActie = false;
    {
        ScriptedDialogs dozen; // none
        venster().Periode->DatumRadioButtonClick();
        venster().ExporterenBitBtnClick();
    }
    EXPECT_EQ(QApplication::focusWidget(), venster().ExporterenBitBtn);
    EXPECT_EQ(pel::test::readAll(bestand()), crlf({kKop, kBrood}));
    HandmatigeActie = true;
    venster().Periode->DatumRadioButtonClick();
    EXPECT_EQ(QApplication::focusWidget(), venster().Periode->DatumEdit);
}
