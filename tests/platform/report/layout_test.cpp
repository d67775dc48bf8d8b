// Report layout: bands into pages, group breaks with sums, page breaks, hooks, and the text
// rendering that report tests compare.
#include "platform/report/report.h"
#include "platform/report/reportoutput.h"
#include "platform/text/format.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace pel::report;

namespace {

const QDateTime kPrinted(QDate(2024, 3, 15), QTime(10, 30));

QStringList lines(const PageSet& pages) { return pages.textLines(); }

// A small page so that a handful of rows fills it: A6 with 10 mm margins leaves 128 mm.
PageSetup smallPage() {
    PageSetup setup;
    setup.size = QPageSize::A6;
    return setup;
}

VectorRowSource fruit() {
    return VectorRowSource({"Groep", "Kode", "Omschrijving", "Omzet"},
                           {{"A", 1, "Appels", 1234.5},
                            {"A", 2, "Peren", 10.0},
                            {"A", 3, "Druiven", 0.25},
                            {"B", 4, "Kaas", 7.5},
                            {"B", 5, "Melk", 1.0},
                            {"B", 6, "Boter", 2.0},
                            {"B", 7, "Yoghurt", 3.0},
                            {"B", 8, "Kwark", 4.0},
                            {"C", 9, "Brood", 2.5},
                            {"C", 10, "Beschuit", 1.25},
                            {"C", 11, "Koek", 0.75},
                            {"C", 12, "Taart", 12.0}});
}

// The sample report: page header, title, column header, a group with its sum, detail, summary
// and page footer.
class SampleReport : public Report {
public:
    SampleReport() : Report("Overzicht omzet") {
        page = smallPage();
        setPrintDateTime(kPrinted);
        Band& ph = pageHeader();
        ph.height = 10;
        ph.addLabel("Kop", {0, 0, 50, 5}, "Omzet per groep");
        ph.addSystemData("Blad", {50, 0, 35, 5}, SystemField::PageOfPages, "Blad ").alignRight();
        ph.addSystemData("Datum", {0, 5, 40, 5}, SystemField::Date, "Datum : ");
        titleBand().height = 6;
        titleBand().addSystemData("Titel", {0, 0, 85, 6}, SystemField::ReportTitle);
        Band& ch = columnHeader();
        ch.height = 6;
        ch.addLabel("KodeKop", {0, 0, 10, 6}, "Kode");
        ch.addLabel("OmschrijvingKop", {12, 0, 40, 6}, "Omschrijving");
        ch.addLabel("OmzetKop", {55, 0, 30, 6}, "Omzet").alignRight();

        Group& g = addGroup("Groep", "Groep");
        g.header().height = 8;
        g.header().addExpression("GroepNaam", {0, 0, 40, 8},
                                 [](const Context& c) { return "Groep " + c.value("Groep").toString(); });
        g.footer().height = 8;
        g.footer().addLabel("TotaalLabel", {0, 0, 10, 8}, "Totaal");
        g.footer().addDataText("GroepTotaal", {12, 0, 10, 8}, "Groep");
        g.footer().addSumText("GroepOmzet", {55, 0, 30, 8}, "GroepOmzet", "###,###,##0.00").alignRight();
        addSum("GroepOmzet", "Omzet", "Groep");
        addSum("Omzet", "Omzet");

        detail().height = 8;
        detail().addDataText("Kode", {0, 0, 10, 8}, "Kode");
        detail().addDataText("Omschrijving", {12, 0, 40, 8}, "Omschrijving");
        detail().addDataText("Omzet", {55, 0, 30, 8}, "Omzet", "###,###,##0.00").alignRight();

        summary().height = 16;
        summary().addShape("Streep", {0, 0, 85, 2}, ShapeKind::HorizontalLine);
        summary().addLabel("Totaal", {0, 4, 20, 6}, "Totaal");
        summary().addSystemData("Regels", {22, 4, 30, 6}, SystemField::DetailNumber, "regels: ");
        summary().addSumText("Omzet", {55, 4, 30, 6}, "Omzet", "###,###,##0.00").alignRight();

        pageFooter().height = 6;
        pageFooter().addSystemData("Bladnr", {0, 0, 40, 6}, SystemField::PageNumber, "Bladnr. ");
    }
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { pel::text::installDutchLocale(); }
};

TEST_F(LayoutTest, SampleReportBreaksPagesRepeatsHeadersAndSumsPerGroup) {
    VectorRowSource rows = fruit();
    SampleReport report;
    report.setRowSource(&rows);
    const PageSet pages = report.layout();

    // Page 1 has 100 mm for flowing bands of 8 mm: groups A and B exactly (12 bands); C and the
    // summary go to page 2 under the repeated page and column headers, without the title.
    const QStringList expected = {
        "Omzet per groep Blad 1 van 2",
        "Datum : 15-03-2024",
        "Overzicht omzet",
        "Kode Omschrijving Omzet",
        "Groep A",
        "1 Appels 1.234,50",
        "2 Peren 10,00",
        "3 Druiven 0,25",
        "Totaal A 1.244,75",
        "Groep B",
        "4 Kaas 7,50",
        "5 Melk 1,00",
        "6 Boter 2,00",
        "7 Yoghurt 3,00",
        "8 Kwark 4,00",
        "Totaal B 17,50",
        "Bladnr. 1",
        "\f",
        "Omzet per groep Blad 2 van 2",
        "Datum : 15-03-2024",
        "Kode Omschrijving Omzet",
        "Groep C",
        "9 Brood 2,50",
        "10 Beschuit 1,25",
        "11 Koek 0,75",
        "12 Taart 12,00",
        "Totaal C 16,50",
        "Totaal regels: 12 1.278,75",
        "Bladnr. 2",
    };
    EXPECT_EQ(lines(pages), expected);
    ASSERT_EQ(pages.pageCount(), 2);

    // The page footer sits at the bottom of every page, not under the last band.
    for (const Page& p : pages.pages) {
        const auto footer = p.itemsNamed("Bladnr");
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_DOUBLE_EQ(footer[0]->rect.bottom(), 138.0);
    }
    // Running the report again starts from fresh sums.
    EXPECT_EQ(lines(report.layout()), expected);
}

TEST_F(LayoutTest, GroupHeaderOnNewPageAndSummaryThatDoesNotFitMoves) {
    VectorRowSource rows = fruit();
    SampleReport report;
    report.setRowSource(&rows);
    report.group("Groep").header().forceNewPage = true;
    report.summary().height = 90; // page 3 holds group C (48 mm) and has 58 mm left

    const PageSet pages = report.layout();
    ASSERT_EQ(pages.pageCount(), 4);
    const QStringList all = lines(pages);
    // Each group opens its own page (the first one on page 1 without an empty page before it).
    EXPECT_EQ(pages.pages[0].textLines().at(4), "Groep A");
    EXPECT_EQ(pages.pages[1].textLines().at(3), "Groep B");
    EXPECT_EQ(pages.pages[2].textLines().at(3), "Groep C");
    EXPECT_EQ(pages.pages[3].textLines(),
              QStringList({"Omzet per groep Blad 4 van 4", "Datum : 15-03-2024", "Kode Omschrijving Omzet",
                           "Totaal regels: 12 1.278,75", "Bladnr. 4"}));
}

TEST_F(LayoutTest, HooksChangeElementsAndSuppressBandsAndRunsStartAfresh) {
    VectorRowSource rows = fruit();
    SampleReport report;
    report.setRowSource(&rows);
    // The report's own total, kept the way report classes do: zeroed at report start.
    double ownTotal = 0;
    int starts = 0;
    report.beforePrint = [&](Report&) {
        ownTotal = 0;
        ++starts;
    };
    report.detail().beforePrint = [&](Band& band) {
        const Context& c = report.context();
        if (c.value("Kode").toInt() % 2 == 0)
            return false; // even PLUs do not print and add nothing
        ownTotal += c.value("Omzet").toDouble();
        band.element("Omschrijving").enabled = c.value("Kode").toInt() != 3;
        band.element("Omzet").mask = c.value("Omzet").toDouble() > 100 ? "0.00" : "###,###,##0.00";
        return true;
    };
    report.summary().addExpression("Eigen", {0, 10, 85, 6}, [&](const Context&) {
        return "Eigen " + pel::text::formatFloat("0.00", ownTotal);
    });
    report.titleBand().enabled = false;

    const PageSet first = report.layout();
    const QStringList text = lines(first);
    EXPECT_TRUE(text.contains("1 Appels 1234,50"));
    EXPECT_TRUE(text.contains("3 0,25"));
    EXPECT_TRUE(text.contains("5 Melk 1,00"));
    EXPECT_FALSE(text.contains("2 Peren 10,00"));
    EXPECT_FALSE(text.contains("Overzicht omzet"));
    EXPECT_TRUE(text.contains("Totaal A 1.234,75"));      // 1234,50 + 0,25
    EXPECT_TRUE(text.contains("Totaal regels: 6 1.242,00")); // PLUs 1 3 5 7 9 11
    EXPECT_TRUE(text.contains("Eigen 1242,00"));

    // Printing again from the preview runs the report again: the same totals, not doubled.
    ScopedCapturingOutput output;
    output->printFromPreview = true;
    report.preview();
    ASSERT_EQ(output->previews.size(), 1u);
    ASSERT_EQ(output->prints.size(), 1u);
    EXPECT_EQ(lines(output->previews[0].pages), text);
    EXPECT_EQ(lines(output->prints[0]), text);
    EXPECT_EQ(starts, 3);
}

TEST_F(LayoutTest, CallbackRowsColumnsChildBandsAndCheckBoxes) {
    // Six rows made by a callback loop, in two columns of three on a page.
    CallbackRowSource rows([](int n, QVariantHash& row) {
        if (n >= 6)
            return false;
        row.insert("Nr", n + 1);
        row.insert("Actief", n % 2 == 0 ? QVariant(true) : QVariant(false));
        row.insert("Tekst", QStringLiteral("True")); // a text, not a Boolean: never ticks
        return true;
    });
    Report report;
    report.page = smallPage();
    report.columns = 2;
    report.columnSpacing = 5;
    report.pageFooter().height = 128 - 24 - 5;
    report.detail().height = 8;
    report.detail().addDataText("Nr", {0, 0, 10, 8}, "Nr");
    report.detail().addCheckBox("Actief", {12, 2, 4, 4}, "Actief");
    report.detail().addCheckBox("Tekst", {20, 2, 4, 4}, "Tekst");
    report.setRowSource(&rows);

    PageSet pages = report.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_EQ(pages.pages[0].textLines(),
              QStringList({"1 [X] [ ] 4 [ ] [ ]", "2 [ ] [ ] 5 [X] [ ]", "3 [X] [ ] 6 [ ] [ ]"}));
    const auto nr = pages.pages[0].itemsNamed("Nr");
    ASSERT_EQ(nr.size(), 6u);
    EXPECT_DOUBLE_EQ(nr[3]->rect.left(), 10 + 40 + 5); // column 2 of (85 - 5) / 2 mm

    // A child band follows its parent each time, with the parent's row; without room it moves to
    // the next column on its own.
    Band& child = report.detail().addChild("Regel2", 8);
    child.addExpression("Dubbel", {0, 0, 20, 8},
                        [](const Context& c) { return "x" + QString::number(2 * c.value("Nr").toInt()); });
    pages = report.layout();
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(pages.pages[0].textLines(), QStringList({"1 [X] [ ] x4", "x2 3 [X] [ ]", "2 [ ] [ ] x6"}));
    EXPECT_EQ(pages.pages[1].textLines(), QStringList({"4 [ ] [ ] x10", "x8 6 [ ] [ ]", "5 [X] [ ] x12"}));
}

TEST_F(LayoutTest, NoRowsOversizedBandAndUnknownNames) {
    Report report("Leeg");
    report.page = smallPage();
    report.titleBand().addSystemData("T", {0, 0, 80, 5}, SystemField::ReportTitle, "Rapport ");
    report.detail().addLabel("L", {0, 0, 10, 5}, "regel");
    report.summary().addSumText("S", {0, 0, 20, 5}, "Bedrag", "0.00");
    report.addSum("Bedrag", "Bedrag");
    // Without rows: the title and a zero summary, no detail.
    EXPECT_EQ(lines(report.layout()), QStringList({"Rapport Leeg", "0,00"}));

    // A band taller than a page is placed once instead of breaking pages for ever.
    VectorRowSource rows({"Bedrag"}, {{1.0}, {2.0}});
    report.setRowSource(&rows);
    report.detail().height = 500;
    const PageSet pages = report.layout();
    EXPECT_EQ(pages.pageCount(), 3);

    EXPECT_THROW(report.detail().element("Geen"), ReportError);
    EXPECT_THROW(report.addSum("X", "Bedrag", "GeenGroep"), ReportError);
    report.summary().addSumText("Onbekend", {0, 6, 20, 5}, "GeenTotaal");
    try {
        report.layout();
        FAIL() << "an unknown sum must be reported";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), "Het rapport kent geen totaal 'GeenTotaal'.");
    }
}

TEST_F(LayoutTest, ValuesPrintInTheDutchFormats) {
    struct Case {
        QVariant value;
        QString mask;
        QString expected;
    };
    const Case cases[] = {
        {QVariant(), "0.00", ""},
        {1234.5, "###,###,##0.00", "1.234,50"},
        {-2.5, "0.00", "-2,50"},
        {12.5, "", "12,5"},
        {qint64(42), "", "42"},
        {qint64(7), "0000", "0007"},
        {QDate(2024, 3, 5), "", "05-03-2024"},
        {QDate(2024, 3, 5), "yyyymmdd", "20240305"},
        {QTime(9, 5, 7), "hh:mm", "09:05"},
        {true, "", "True"},
        {QString("abc"), "0.00", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.mask), c.expected) << c.value.toString().toStdString() << " "
                                                             << c.mask.toStdString();
}

} // namespace
