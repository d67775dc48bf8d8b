// Report layout: bands into pages, group breaks with sums, page breaks, hooks, and the text
// rendering that report tests compare.
#include "platform/report/report.h"
#include "platform/report/reportoutput.h"
#include "platform/text/format.h"
#include "samplereport.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace pel::report;
using namespace sample;

namespace {

QStringList lines(const PageSet& pages) {
    return pages.textLines();
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { pel::text::installDutchLocale(); }
};

TEST_F(LayoutTest, SampleReportBreaksPagesRepeatsHeadersAndSumsPerGroup) {
    VectorRowSource rows = fruit();
    SampleReport report;
    report.setRowSource(&rows);
    const PageSet pages = report.layout();

    const QStringList expected = kSampleLines;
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
    report.beforePrint = [&](Report& r) {
        ownTotal = 0;
        ++starts;
        r.element("kop").text = "Omzet per groep " + QString::number(starts); // any band, any case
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
    EXPECT_EQ(text.first(), "Omzet per groep 1 Blad 1 van 2");
    EXPECT_TRUE(text.contains("1 Appels 1234,50"));
    EXPECT_TRUE(text.contains("3 0,25"));
    EXPECT_TRUE(text.contains("5 Melk 1,00"));
    EXPECT_FALSE(text.contains("2 Peren 10,00"));
    EXPECT_FALSE(text.contains("Overzicht omzet"));
    EXPECT_TRUE(text.contains("Totaal A 1.234,75"));         // 1234,50 + 0,25
    EXPECT_TRUE(text.contains("Totaal regels: 6 1.242,00")); // PLUs 1 3 5 7 9 11
    EXPECT_TRUE(text.contains("Eigen 1242,00"));

    // Printing again from the preview runs the report again: the same totals, not doubled.
    ScopedCapturingOutput output;
    output->printFromPreview = true;
    report.preview();
    ASSERT_EQ(output->previews.size(), 1u);
    ASSERT_EQ(output->prints.size(), 1u);
    // (The page header counts the runs.)
    const auto body = [](QStringList l) {
        l.removeIf([](const QString& line) { return line.startsWith("Omzet per groep"); });
        return l;
    };
    EXPECT_EQ(body(lines(output->previews[0].pages)), body(text));
    EXPECT_EQ(body(lines(output->prints[0])), body(text));
    EXPECT_EQ(lines(output->prints[0]).first(), "Omzet per groep 3 Blad 1 van 2");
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

// The items of an element share its name, font and picture while the hooks leave them alone;
// what a hook changes holds for the items printed from then on, the earlier ones keep theirs.
TEST_F(LayoutTest, ItemsKeepTheNameFontAndPictureTheirElementHadWhenItPrinted) {
    QImage rood(4, 4, QImage::Format_RGB32), blauw(4, 4, QImage::Format_RGB32);
    rood.fill(Qt::red);
    blauw.fill(Qt::blue);
    VectorRowSource rows({"Nr"}, {});
    for (int i = 1; i <= 12; ++i)
        rows.append({i});
    Report report("Kijk");
    report.page = smallPage();
    report.font = QFont("Arial", 9);
    report.pageHeader().height = 10;
    Element& logo = report.pageHeader().addPicture("Logo", {0, 0, 10, 10}, rood);
    report.pageHeader().beforePrint = [&](Band&) {
        logo.picture = report.context().pageNumber() == 2 ? blauw : rood;
        return true;
    };
    report.detail().height = 20; // five lines a page: pages 1 to 3
    Element& nr = report.detail().addDataText("Nr", {0, 0, 10, 20}, "Nr");
    report.detail().addLabel("Vast", {20, 0, 20, 20}, "vast");
    report.detail().beforePrint = [&](Band&) {
        const int n = report.context().value("Nr").toInt();
        if (n % 3 == 0)
            nr.setFont(QFont("Times New Roman", 12, QFont::Bold));
        else
            nr.font.reset();
        nr.name = n > 8 ? "Laatste" : "Nr";
        return true;
    };
    report.setRowSource(&rows);
    const PageSet pages = report.layout();
    ASSERT_EQ(pages.pageCount(), 3);

    std::vector<const Item*> nummers, vaste;
    for (const Page& p : pages.pages)
        for (const Item& item : p.items) {
            if (item.name() == "Nr" || item.name() == "Laatste")
                nummers.push_back(&item);
            if (item.name() == "Vast")
                vaste.push_back(&item);
        }
    ASSERT_EQ(nummers.size(), 12u);
    for (std::size_t i = 0; i < nummers.size(); ++i) {
        const int n = int(i) + 1;
        EXPECT_EQ(nummers[i]->text, QString::number(n));
        EXPECT_EQ(nummers[i]->name(), n > 8 ? "Laatste" : "Nr") << n;
        EXPECT_EQ(nummers[i]->font().family(), n % 3 == 0 ? "Times New Roman" : "Arial") << n;
        EXPECT_EQ(nummers[i]->font().bold(), n % 3 == 0) << n;
        EXPECT_EQ(nummers[i]->font().pointSize(), n % 3 == 0 ? 12 : 9) << n;
    }
    ASSERT_EQ(vaste.size(), 12u);
    for (const Item* item : vaste)
        EXPECT_EQ(item->font(), report.font);
    EXPECT_EQ(pages.pages[0].itemsNamed("Laatste").size(), 0u);
    EXPECT_EQ(pages.pages.back().itemsNamed("Laatste").size(), pages.pages.back().itemsNamed("Vast").size());

    for (int p = 0; p < pages.pageCount(); ++p) {
        const auto logos = pages.pages[std::size_t(p)].itemsNamed("Logo");
        ASSERT_EQ(logos.size(), 1u);
        EXPECT_EQ(logos[0]->kind, ItemKind::Picture);
        EXPECT_EQ(logos[0]->picture().pixelColor(1, 1), p == 1 ? QColor(Qt::blue) : QColor(Qt::red)) << p + 1;
    }
    EXPECT_TRUE(vaste[0]->picture().isNull());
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
    EXPECT_THROW(report.element("Geen"), ReportError);
    EXPECT_EQ(&report.element("s"), &report.summary().element("S"));
    EXPECT_THROW(report.addSum("X", "Bedrag", "GeenGroep"), ReportError);
    report.summary().addSumText("Onbekend", {0, 6, 20, 5}, "GeenTotaal");
    try {
        report.layout();
        FAIL() << "an unknown sum must be reported";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), "Het rapport kent geen totaal 'GeenTotaal'.");
    }
}

// A group footer's after-print hook runs once per printed footer, after its before-print hook, so
// a report's own group totals are zeroed there; a suppressed band runs no after-print hook. A group
// header is printed where its group begins only, not again on the page its group continues on.
TEST_F(LayoutTest, AfterPrintFollowsEachPrintedBandAndGroupHeadersAreNotRepeated) {
    VectorRowSource rows = fruit();
    SampleReport report;
    report.setRowSource(&rows);
    report.detail().height = 12; // group B runs over onto page 2
    double groep = 0;
    QStringList volgorde;
    report.beforePrint = [&](Report&) { groep = 0; };
    report.detail().beforePrint = [&](Band&) {
        groep += report.context().value("Omzet").toDouble();
        return true;
    };
    Band& voet = report.group("Groep").footer();
    voet.addExpression("Eigen", {25, 0, 30, 8}, [&](const Context&) { return pel::text::formatFloat("0.00", groep); });
    voet.beforePrint = [&](Band&) {
        volgorde << "voor " + pel::text::formatFloat("0.00", groep);
        return true;
    };
    voet.afterPrint = [&](Band&) {
        volgorde << "na";
        groep = 0;
    };
    int detailNa = 0;
    report.detail().afterPrint = [&](Band&) { ++detailNa; };
    report.summary().beforePrint = [](Band&) { return false; };
    report.summary().afterPrint = [&](Band&) { volgorde << "summary"; };

    const PageSet pages = report.layout();
    EXPECT_EQ(volgorde, QStringList({"voor 1244,75", "na", "voor 17,50", "na", "voor 16,50", "na"}));
    EXPECT_EQ(detailNa, 12);
    const QStringList text = lines(pages);
    EXPECT_TRUE(text.contains("Totaal B 17,50 17,50"));
    EXPECT_TRUE(text.contains("Totaal C 16,50 16,50")) << "the next group counts from 0";
    // Group B runs over onto page 2: its header stands once, on the page where it begins.
    int koppen = 0;
    for (const QString& l : text)
        koppen += l == "Groep B";
    EXPECT_EQ(koppen, 1);
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_FALSE(pages.pages[1].textLines().contains("Groep B"));
    EXPECT_TRUE(pages.pages[1].textLines().contains("7 Yoghurt 3,00"));
    EXPECT_TRUE(pages.pages[1].textLines().contains("Groep C"));
}

TEST_F(LayoutTest, FootersSeeTheLastRowOfTheirGroup) {
    VectorRowSource rows({"Groep", "Kode", "Notitie"},
                         {{"A", 1, "een"}, {"A", 2, "twee"}, {"B", 3, "drie"}, {"C", 4, "vier"}});
    Report report;
    report.page.orientation = QPageLayout::Landscape;
    Group& g = report.addGroup("Groep", "Groep");
    report.detail().addDataText("Kode", {0, 0, 10, 5}, "Kode");
    // "Notitie" is named by no element: the report keeps it for the footer's expression.
    report.keepFieldsForFooters({"Notitie"});
    g.footer().addExpression("Laatste", {0, 0, 80, 5}, [](const Context& c) {
        return "laatste " + c.value("Kode").toString() + " " + c.value("Notitie").toString() + " van " +
               c.value("Groep").toString();
    });
    report.pageFooter().addLabel("Voet", {0, 0, 20, 5}, "voet");
    report.setRowSource(&rows);
    const PageSet pages = report.layout();
    EXPECT_EQ(lines(pages), QStringList({"1", "2", "laatste 2 twee van A", "3", "laatste 3 drie van B", "4",
                                         "laatste 4 vier van C", "voet"}));
    EXPECT_DOUBLE_EQ(pages.pages[0].itemsNamed("Voet")[0]->rect.bottom(), 200.0); // A4 landscape: 210 - 10

    // Print and preview carry the report's printer choice.
    ScopedCapturingOutput output;
    report.printOptions = {"Kantoor", "Tray3", 1};
    report.print();
    report.preview(false);
    ASSERT_EQ(output->printOptions.size(), 1u);
    EXPECT_EQ(output->printOptions[0].paperBin, "Tray3");
    ASSERT_EQ(output->previews.size(), 1u);
    EXPECT_EQ(output->previews[0].printOptions.printerName, "Kantoor");
    EXPECT_FALSE(output->previews[0].modal);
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
        EXPECT_EQ(formatValue(c.value, c.mask), c.expected)
            << c.value.toString().toStdString() << " " << c.mask.toStdString();
}

} // namespace
