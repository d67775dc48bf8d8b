// "Overzicht/opschonen plu-mutaties" on a copy of the demo installation: the report of the rows
// that go to the tills, on screen and on the printer of the "Diversen" forms, and the clean-up,
// which a run of another process that holds the tills refuses.
#include "import/overzichtplumutaties.h"

#include "core/communicatieslot.h"
#include "core/printerkeuze.h"
#include "demobedrijf.h"
#include "platform/db/session.h"
#include "platform/report/printercatalogue.h"
#include "platform/report/reportoutput.h"
#include "platform/system/inifile.h"
#include "platform/system/registry.h"

#include <QRegularExpression>
#include "support/cupsserver.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QGroupBox>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QPushButton>
#include <gtest/gtest.h>

using pel::test::ScriptedDialogs;

namespace {

struct Mutatie {
    int kode;
    const char* omschrijving;
    double prijs;
    bool exportKassa;
    bool nieuw;
    QDate datum;
    QTime tijd;
};

// The lines of a page, the printing's time and date (the first line's end) checked and left off.
QStringList zonderMoment(QStringList regels) {
    static const QRegularExpression moment(" \\d\\d:\\d\\d(:\\d\\d)? \\d\\d-\\d\\d-\\d\\d\\d\\d$");
    if (!regels.isEmpty()) {
        EXPECT_TRUE(moment.match(regels[0]).hasMatch()) << regels[0].toStdString();
        regels[0].remove(moment);
    }
    return regels;
}

class PluMutaties : public pel::test::DemoBedrijfTest {
protected:
    void SetUp() override {
        DemoBedrijfTest::SetUp();
        pel::sys::IniFile(sandbox.kassaIni()).writeString("BEDRIJF", "BEDRIJFSNAAM", " Slagerij Test ");
    }
    void mutaties(const QList<Mutatie>& rijen) {
        pel::db::Table t;
        open(t);
        while (!t.isEmpty())
            t.deleteRecord();
        for (const Mutatie& m : rijen) {
            t.append();
            t.fieldByName("Kode").setAsInteger(m.kode);
            t.fieldByName("Omschrijving").setAsString(m.omschrijving);
            t.fieldByName("Verkoopprijs").setAsFloat(m.prijs);
            t.fieldByName("ExportKassa").setAsBoolean(m.exportKassa);
            t.fieldByName("Nieuw").setAsBoolean(m.nieuw);
            t.fieldByName("Datum").setValue(m.datum);
            t.fieldByName("Tijd").setValue(m.tijd);
            t.post();
        }
    }
    qint64 aantal() {
        pel::db::Table t;
        open(t);
        return t.recordCount();
    }
    void open(pel::db::Table& t) const {
        t.setDatabaseName(HuidigBedrijfDirectory);
        t.setTableName("ArtKassa.DB");
        t.open();
    }
    // The window as the main window opens it; it frees itself when it closes.
    TOverzichtPluMutatiesForm* venster() { return new TOverzichtPluMutatiesForm; }
    // "&Opschonen Plu-mutaties" answered with Yes; then the message that it was done, or the run
    // guard's notice.
    static void opschonen(TOverzichtPluMutatiesForm& v, bool gedaan) {
        ScriptedDialogs dozen;
        dozen.expectQuestion(TOverzichtPluMutatiesForm::kOpschonenVraag, true, pel::ui::BoxIcon::Information);
        if (gedaan)
            dozen.expectMessage(TOverzichtPluMutatiesForm::kOpgeschoond);
        else
            dozen.expectInformation(CommunicatieSlot::kBezetMelding);
        v.OpschonenBitBtnClick();
    }

    const QList<Mutatie> kDrie{
        {2002, "Runderlappen", 14.5, true, true, {2025, 12, 13}, {9, 41, 5}},
        {1001, "Karbonade", 8.0, false, false, {2025, 12, 12}, {17, 0, 0}},
        {3003, "Gehakt h.o.h.", 0.99, true, false, {2025, 12, 14}, {7, 5, 59}},
    };
};

const QStringList kVerwacht{"Slagerij Test",
                            "Overzicht plu-mutaties",
                            "Kode Omschrijving Verkoopprijs gewijzigd op Nieuw Export",
                            "2002 Runderlappen 14,50 13-12-2025 09:41:05 [X] [X]",
                            "3003 Gehakt h.o.h. 0,99 14-12-2025 07:05:59 [ ] [X]",
                            "Pagina 1"};

} // namespace

// Beeld&scherm: the rows that go to the tills in Kode order, the price with a decimal comma, the
// moment of the change in Dutch form, ticked or empty boxes; the company of "Kassa.ini"; the four
// buttons disabled while the report is up. "&Printer" prints the same page on the printer chosen
// for "DiversenPrinter". An empty table gives the header and footer only.
TEST_F(PluMutaties, RapportOpSchermEnPrinter) {
    mutaties(kDrie);
    auto* v = venster();
    EXPECT_EQ(v->windowTitle(), "Overzicht/opschonen plu-mutaties");
    EXPECT_EQ(v->OptiesGroupBox->title(), "Opties");
    EXPECT_EQ(v->OpschonenGroupBox->title(), "Opschonen plu-mutaties");
    EXPECT_TRUE(v->BeeldschermBitBtn->isDefault());
    EXPECT_EQ(HuidigBedrijfNaam, "Slagerij Test");
    {
        pel::report::ScopedCapturingOutput uitvoer;
        v->BeeldschermBitBtnClick();
        ASSERT_EQ(uitvoer->previews.size(), 1u);
        const auto& pagina = uitvoer->previews[0].pages;
        EXPECT_EQ(uitvoer->previews[0].caption, "Overzicht plu-mutaties");
        EXPECT_EQ(pagina.setup.orientation, QPageLayout::Portrait);
        ASSERT_EQ(pagina.pageCount(), 1);
        EXPECT_EQ(zonderMoment(pagina.pages[0].textLines()), kVerwacht) << pagina.textLines().join('\n').toStdString();
        for (QPushButton* b : {v->BeeldschermBitBtn, v->PrinterBitBtn, v->AfsluitenBitBtn, v->OpschonenBitBtn})
            EXPECT_TRUE(b->isEnabled()) << "enabled again after the report";
    }
    {
        pel::report::ScopedPrinterCatalogue catalogus{std::make_unique<pel::report::FixedPrinterCatalogue>(
            std::vector<pel::report::FixedPrinterCatalogue::Printer>{{"Kantoor", {}}, {"Diversen", {}}}, "Kantoor")};
        pel::sys::RegistryStore(PrinterSleutel()).writeString("DiversenPrinter", "Diversen");
        pel::report::ScopedCapturingOutput uitvoer;
        v->PrinterBitBtnClick();
        EXPECT_TRUE(uitvoer->previews.empty());
        ASSERT_EQ(uitvoer->prints.size(), 1u);
        EXPECT_EQ(uitvoer->printOptions[0].printerName, "Diversen");
        EXPECT_EQ(zonderMoment(uitvoer->prints[0].pages[0].textLines()), kVerwacht);
    }
    mutaties({});
    {
        pel::report::ScopedCapturingOutput uitvoer;
        v->BeeldschermBitBtnClick();
        ASSERT_EQ(uitvoer->previews.size(), 1u);
        EXPECT_EQ(zonderMoment(uitvoer->previews[0].pages.textLines()),
                  QStringList({"Slagerij Test", "Overzicht plu-mutaties",
                               "Kode Omschrijving Verkoopprijs gewijzigd op Nieuw Export", "Pagina 1"}));
    }
    v->AfsluitenBitBtnClick();
}

// "&Printer" through a real CUPS scheduler: the job reaches the printer chosen for "DiversenPrinter",
// not the default printer, as a PDF with the lines of the report.
TEST_F(PluMutaties, PrinterDruktAfViaCups) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    pel::test::CupsServer cups;
    ASSERT_TRUE(cups.running());
    ASSERT_TRUE(cups.addPrinter("Kantoor", true));
    ASSERT_TRUE(cups.addPrinter("Diversen"));
    pel::report::ScopedPrinterCatalogue systeem{std::make_unique<pel::report::SystemPrinterCatalogue>()};
    auto vorige = pel::report::setReportOutput(nullptr); // the real printing
    const auto herstel = qScopeGuard([&] { pel::report::setReportOutput(std::move(vorige)); });
    pel::sys::RegistryStore(PrinterSleutel()).writeString("DiversenPrinter", "Diversen");
    mutaties(kDrie);
    auto* v = venster();
    v->PrinterBitBtnClick();
    const QStringList opdrachten = cups.waitForJobs("Diversen", 1);
    ASSERT_EQ(opdrachten.size(), 1);
    EXPECT_TRUE(cups.jobs("Kantoor").isEmpty());
    QProcess tekst;
    tekst.start("pdftotext", {"-layout", opdrachten[0], "-"});
    ASSERT_TRUE(tekst.waitForFinished(60000));
    QStringList regels;
    for (QString r : QString::fromUtf8(tekst.readAllStandardOutput()).split('\n'))
        if (!(r = r.simplified()).isEmpty())
            regels << r;
    // The check boxes are drawn, not written.
    QStringList verwacht = kVerwacht;
    verwacht.replaceInStrings(QRegularExpression(" \\[[X ]\\]"), "");
    EXPECT_EQ(zonderMoment(regels), verwacht);
    v->AfsluitenBitBtnClick();
}

// The buttons are off while the report is shown.
TEST_F(PluMutaties, KnoppenUitTijdensHetRapport) {
    mutaties(kDrie);
    auto* v = venster();
    struct Kijker : pel::report::ReportOutput {
        TOverzichtPluMutatiesForm* v;
        QList<bool> aan;
        void preview(pel::report::PreviewRequest) override {
            for (QPushButton* b : {v->BeeldschermBitBtn, v->PrinterBitBtn, v->AfsluitenBitBtn, v->OpschonenBitBtn})
                aan << b->isEnabled();
        }
        void print(const pel::report::PageSet&, const pel::report::PrintOptions&) override { preview({}); }
    };
    auto eigen = std::make_unique<Kijker>();
    Kijker* kijker = eigen.get();
    kijker->v = v;
    auto vorige = pel::report::setReportOutput(std::move(eigen));
    v->BeeldschermBitBtnClick();
    v->PrinterBitBtnClick();
    pel::report::setReportOutput(std::move(vorige));
    EXPECT_EQ(kijker->aan, QList<bool>(8, false));
    v->AfsluitenBitBtnClick();
}

// Opschonen: Yes empties the table, the rows for the tills and the others, and says so; No leaves
// it and says nothing.
TEST_F(PluMutaties, OpschonenNaJaEnNietNaNee) {
    mutaties(kDrie);
    auto* v = venster();
    {
        ScriptedDialogs dozen;
        dozen.expectQuestion(TOverzichtPluMutatiesForm::kOpschonenVraag, false, pel::ui::BoxIcon::Information);
        v->OpschonenBitBtnClick();
    }
    EXPECT_EQ(aantal(), 3);
    {
        ScriptedDialogs dozen;
        dozen.expectQuestion("Wilt u de plu-mutaties opschonen?", true, pel::ui::BoxIcon::Information);
        dozen.expectMessage("Plu-mutaties zijn opgeschoond");
        v->OpschonenBitBtnClick();
    }
    EXPECT_EQ(aantal(), 0);
    // Also while another cursor has the table open (the article maintenance of a workstation).
    mutaties(kDrie);
    pel::db::Table open;
    this->open(open);
    opschonen(*v, true);
    EXPECT_EQ(aantal(), 0);
    v->AfsluitenBitBtnClick();
}

// The second process: holds the tills of the company folder as user JAN, as a PLU export that is
// sending does, until told to let go.
TEST(PluMutatiesHulp, HoudtDeKassasVast) {
    if (!pel::test::Houder::Kant::gevraagd())
        GTEST_SKIP() << "only run as the second process";
    pel::test::Houder::Kant houder;
    pel::db::Session sessie("Export");
    sessie.setNetFileDir(qEnvironmentVariable("PELMORA_TEST_HOUDER_NETDIR"));
    sessie.setUserName("JAN");
    sessie.open();
    CommunicatieSlot slot(sessie, qEnvironmentVariable("PELMORA_TEST_HOUDER_MAP"));
    ASSERT_TRUE(slot.Neem(false));
    ASSERT_TRUE(houder.meldVast());
    EXPECT_TRUE(houder.wachtOpLos());
}

// While another program's run holds the tills, the clean-up shows the guard's notice and leaves
// the table; afterwards it goes ahead.
TEST_F(PluMutaties, OpschonenNietTijdensEenExport) {
    mutaties(kDrie);
    pel::test::Houder houder(sandbox.path("houder"));
    ASSERT_TRUE(houder.start("PluMutatiesHulp.HoudtDeKassasVast", HuidigBedrijfDirectory, paden.basis));
    ASSERT_TRUE(houder.wachtTotVastOfGestopt());
    ASSERT_TRUE(houder.vast()) << "the holder did not take the tills";
    auto* v = venster();
    opschonen(*v, false);
    EXPECT_EQ(aantal(), 3);
    ASSERT_TRUE(houder.laatLos());
    ASSERT_TRUE(houder.wachtTotGestopt());
    opschonen(*v, true);
    EXPECT_EQ(aantal(), 0);
    v->AfsluitenBitBtnClick();
}
