// Output of a page set: PDF (checked with poppler's tools), printing with a paper bin through the
// CUPS job path, printing to a real CUPS scheduler, and the preview window's navigation, modal and
// non-modal.
#include "platform/report/painter.h"
#include "platform/report/pageview.h"
#include "platform/report/previewwindow.h"
#include "platform/report/printercatalogue.h"
#include "platform/report/printing.h"
#include "platform/report/report.h"
#include "platform/report/reportoutput.h"
#include "platform/text/format.h"
#include "support/cupsserver.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <cups/cups.h>
#include <QLabel>
#include <QScrollArea>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>
#include <ostream>

using namespace pel::report;

namespace {

// Three pages of numbered lines with a header and "page N of M".
PageSet threePages() {
    static VectorRowSource rows({"Nr", "Naam", "Bedrag"}, {});
    rows = VectorRowSource({"Nr", "Naam", "Bedrag"}, {});
    for (int i = 1; i <= 60; ++i)
        rows.append({i, QStringLiteral("Artikel %1").arg(i), i * 1.5});
    Report report("Testrapport");
    report.setPrintDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    report.page.size = QPageSize::A6;
    report.pageHeader().height = 8;
    report.pageHeader().addLabel("Kop", {0, 0, 50, 6}, "Artikelen");
    report.pageHeader().addSystemData("Blad", {50, 0, 35, 6}, SystemField::PageOfPages, "Blad ").alignRight();
    report.pageHeader().addShape("Streep", {0, 6, 85, 2}, ShapeKind::HorizontalLine);
    report.detail().height = 5;
    report.detail().addDataText("Nr", {0, 0, 10, 5}, "Nr");
    report.detail().addDataText("Naam", {12, 0, 40, 5}, "Naam");
    report.detail().addDataText("Bedrag", {55, 0, 30, 5}, "Bedrag", "###,###,##0.00").alignRight();
    report.summary().addShape("Kader", {0, 0, 85, 5}, ShapeKind::Rectangle);
    report.setRowSource(&rows);
    return report.layout();
}

QStringList words(const QString& text) {
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

bool havePoppler() {
    return !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        pel::text::installDutchLocale();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
    // The printers the tests print on; no print server is asked.
    ScopedPrinterCatalogue printers{std::make_unique<FixedPrinterCatalogue>(
        std::vector<FixedPrinterCatalogue::Printer>{
            {"Kantoor", {{"Tray1", "Lade 1"}, {"Tray2", "Lade 2"}, {"Manual", "Handinvoer"}}},
            {"Etiketten", {}}},
        "Kantoor")};
};

TEST_F(OutputTest, PdfHasTheSamePagesAndText) {
    const PageSet pages = threePages();
    ASSERT_EQ(pages.pageCount(), 3);
    const QString pdf = dir.filePath("rapport.pdf");
    writePdf(pages, pdf);
    if (!havePoppler())
        GTEST_SKIP() << "pdftoppm/pdftotext not installed";

    QProcess ppm;
    ppm.start("pdftoppm", {"-png", "-r", "30", pdf, dir.filePath("blad")});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    ASSERT_EQ(ppm.exitCode(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList({"blad*.png"}).size(), 3);

    // Page by page, the words in reading order are those of the text rendering.
    for (int p = 0; p < pages.pageCount(); ++p) {
        QProcess text;
        const QString n = QString::number(p + 1);
        text.start("pdftotext", {"-layout", "-f", n, "-l", n, pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(60000));
        EXPECT_EQ(words(QString::fromUtf8(text.readAllStandardOutput())),
                  words(pages.pages[std::size_t(p)].textLines().join("\n")))
            << "page " << p + 1;
    }
}

// Only picture items carry an image: a picture prints in its place on every page it is on, also
// after the report that made it is gone, and the texts and rules around it print as before.
TEST_F(OutputTest, PicturesPaintInTheirPlaceOnEveryPage) {
    QImage rood(8, 8, QImage::Format_RGB32);
    rood.fill(Qt::red);
    PageSet pages;
    {
        VectorRowSource rows({"Nr"}, {});
        for (int i = 1; i <= 40; ++i)
            rows.append({i});
        Report report("Logo");
        report.page.size = QPageSize::A6;
        report.pageHeader().height = 20;
        report.pageHeader().addPicture("Logo", {0, 0, 20, 20}, rood);
        report.pageHeader().addLabel("Kop", {25, 5, 40, 10}, "Artikelen");
        report.detail().height = 5;
        report.detail().addDataText("Nr", {0, 0, 10, 5}, "Nr");
        report.setRowSource(&rows);
        pages = report.layout();
    }
    ASSERT_GE(pages.pageCount(), 2);
    constexpr double dpi = 100, k = dpi / 25.4;
    const auto at = [&](const QImage& image, double xMm, double yMm) {
        return image.pixelColor(int(xMm * k), int(yMm * k));
    };
    // Some pixel of the header's text area is dark.
    const auto inked = [&](const QImage& image, const QRectF& mm) {
        for (int y = int(mm.top() * k); y < int(mm.bottom() * k); ++y)
            for (int x = int(mm.left() * k); x < int(mm.right() * k); ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    for (int p = 0; p < pages.pageCount(); ++p) {
        const QImage image = renderPage(pages, p, dpi);
        EXPECT_EQ(at(image, 20, 20), QColor(Qt::red)) << "page " << p + 1; // the middle of the logo
        EXPECT_EQ(at(image, 60, 50), QColor(Qt::white)) << "page " << p + 1;
        EXPECT_TRUE(inked(image, {35, 15, 40, 10})) << "page " << p + 1;
    }
}

TEST_F(OutputTest, PdfToAFolderThatDoesNotExistIsReported) {
    const QString path = dir.filePath("geen/map/rapport.pdf");
    try {
        writePdf(threePages(), path);
        FAIL() << "expected an error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Het bestand '%1' kan niet worden geschreven.").arg(path));
    }
}

TEST_F(OutputTest, PaperBinBecomesTheInputSlotOfTheCupsJob) {
    struct Case {
        PrintOptions options;
        JobOptions expected;
    };
    const Case cases[] = {
        {{"", "", 1}, {}},
        {{"Kantoor", " Tray2 ", 1}, {{"InputSlot", "Tray2"}}},
        {{"Kantoor", "Manual", 3}, {{"InputSlot", "Manual"}, {"copies", "3"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cupsJobOptions(c.options), c.expected) << c.options.paperBin.toStdString();

    // With a bin the pages go to CUPS as a PDF of the same pages.
    const PageSet pages = threePages();
    QString seenPrinter, seenTitle;
    JobOptions seenOptions;
    int pdfPages = -1;
    JobSubmitter previous = setJobSubmitter([&](const QString& printer, const QString& pdf,
                                                const QString& title, const JobOptions& options, QString&) {
        seenPrinter = printer;
        seenTitle = title;
        seenOptions = options;
        if (havePoppler()) {
            QProcess ppm;
            ppm.start("pdftoppm", {"-png", "-r", "10", pdf, dir.filePath("job")});
            ppm.waitForFinished(60000);
            pdfPages = int(QDir(dir.path()).entryList({"job*.png"}).size());
        }
        return 17;
    });
    printPageSet(pages, {"Kantoor", "Tray2", 1});
    EXPECT_EQ(seenPrinter, "Kantoor");
    EXPECT_EQ(seenTitle, "Testrapport");
    EXPECT_EQ(seenOptions, (JobOptions{{"InputSlot", "Tray2"}}));
    if (havePoppler()) {
        EXPECT_EQ(pdfPages, 3);
    }

    // A refused job is an error with the printer's name and CUPS' reason, not a silent success.
    setJobSubmitter([](const QString&, const QString&, const QString&, const JobOptions&, QString& error) {
        error = "client-error-not-found";
        return 0;
    });
    try {
        printPageSet(pages, {"Kantoor", "Tray2", 1});
        ADD_FAILURE() << "expected an error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), "Afdrukken op printer 'Kantoor' is niet gelukt: client-error-not-found");
    }
    setJobSubmitter(previous);
}

// The whole way to a print server: the system's catalogue lists the scheduler's printers and its
// default, a printer's bins come from its description, a print without a bin goes through Qt and
// one with a bin through libcups with the input slot, and each job arrives as the PDF of the pages.
TEST_F(OutputTest, PrintsReachARealCupsScheduler) {
    if (!havePoppler())
        GTEST_SKIP() << "pdftoppm/pdftotext not installed";
    pel::test::CupsServer cups;
    ASSERT_TRUE(cups.running());
    ASSERT_TRUE(cups.addPrinter("Kantoor", true));
    ASSERT_TRUE(cups.addPrinter("Etiketten"));
    ScopedPrinterCatalogue system{std::make_unique<SystemPrinterCatalogue>()};
    QStringList names = printerCatalogue().printerNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Etiketten", "Kantoor"}));
    EXPECT_EQ(printerCatalogue().defaultPrinterName(), "Kantoor");
    const std::vector<PaperBin> bins = printerCatalogue().paperBins("Etiketten");
    ASSERT_EQ(bins.size(), 2u);
    EXPECT_EQ(bins[0].keyword, "Tray1");
    EXPECT_EQ(bins[1].keyword, "Tray2");
    EXPECT_EQ(bins[1].name, "Lade 2");

    const PageSet pages = threePages();
    printPageSet(pages, {"Etiketten", "", 1});
    printPageSet(pages, {"Etiketten", "Tray2", 1});
    printPageSet(pages, {"", "", 1});
    const QStringList etiketten = cups.waitForJobs("Etiketten", 2);
    const QStringList kantoor = cups.waitForJobs("Kantoor", 1);
    ASSERT_EQ(etiketten.size(), 2);
    ASSERT_EQ(kantoor.size(), 1);
    EXPECT_FALSE(pel::test::CupsServer::jobOptions(etiketten[0]).contains("InputSlot=Tray2"));
    EXPECT_TRUE(pel::test::CupsServer::jobOptions(etiketten[1]).contains("InputSlot=Tray2"))
        << pel::test::CupsServer::jobOptions(etiketten[1]).toStdString();
    for (const QString& pdf : etiketten + kantoor) {
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(60000));
        EXPECT_EQ(words(QString::fromUtf8(text.readAllStandardOutput())), words(pages.textLines().join("\n")))
            << pdf.toStdString();
    }

    // A printer that no longer accepts jobs is an error either way, and nothing arrives.
    ASSERT_TRUE(cups.refuseJobs("Etiketten"));
    for (const char* bin : {"Tray2", ""}) {
        SCOPED_TRACE(bin);
        try {
            printPageSet(pages, {"Etiketten", bin, 1});
            ADD_FAILURE() << "expected an error";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().startsWith("Afdrukken op printer 'Etiketten' is niet gelukt: "))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(cups.jobs("Etiketten").size(), 2);

    // A printer that a fixed catalogue names but the print system does not know.
    ScopedPrinterCatalogue fixed{std::make_unique<FixedPrinterCatalogue>(
        std::vector<FixedPrinterCatalogue::Printer>{{"Elders", {}}}, "Elders")};
    try {
        printPageSet(pages, {"Elders", "", 1});
        ADD_FAILURE() << "expected an error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), "Afdrukken op printer 'Elders' is niet gelukt: het afdruksysteem kent deze printer niet");
    }
}

// With no scheduler answering, a print says so instead of blaming the printer.
TEST_F(OutputTest, APrintWithoutAPrintServerSaysSo) {
    const QByteArray socket = dir.filePath("geen-cups.sock").toLocal8Bit();
    const QByteArray previous = qgetenv("CUPS_SERVER");
    const bool had = qEnvironmentVariableIsSet("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(socket.constData());
    for (const char* bin : {"", "Tray2"})
        try {
            printPageSet(threePages(), {"Kantoor", bin, 1});
            ADD_FAILURE() << "expected an error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.message(), "Afdrukken op printer 'Kantoor' is niet gelukt: het afdruksysteem (CUPS) is niet bereikbaar")
                << bin;
        }
    if (had)
        qputenv("CUPS_SERVER", previous);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

TEST_F(OutputTest, AChoiceThePrintersDoNotHaveIsReportedAndNothingPrinted) {
    struct Case {
        PrintOptions options;
        const char* message;
    };
    const Case cases[] = {
        // One message for an unknown printer, whichever way the pages would go.
        {{"Bestaat Niet", "", 1}, "De printer 'Bestaat Niet' is niet gevonden."},
        {{"Bestaat Niet", "Tray2", 1}, "De printer 'Bestaat Niet' is niet gevonden."},
        // A bin the printer does not have is not left to the print system to ignore.
        {{"Kantoor", "Tray9", 1}, "De printer 'Kantoor' heeft geen papierinvoer 'Tray9'; er is niets afgedrukt."},
        {{"Etiketten", "Tray1", 1}, "De printer 'Etiketten' heeft geen papierinvoer 'Tray1'; er is niets afgedrukt."},
        {{"", "Tray9", 1}, "De standaardprinter heeft geen papierinvoer 'Tray9'; er is niets afgedrukt."},
    };
    int jobs = 0;
    JobSubmitter previous = setJobSubmitter(
        [&](const QString&, const QString&, const QString&, const JobOptions&, QString&) { return ++jobs; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            printPageSet(threePages(), c.options);
            ADD_FAILURE() << "expected an error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    printPageSet(threePages(), {"", "Tray1", 1}); // the default printer's own bin
    EXPECT_EQ(jobs, 1);

    // Without a default printer, printing on it says so with or without a bin.
    ScopedPrinterCatalogue none{std::make_unique<FixedPrinterCatalogue>(
        std::vector<FixedPrinterCatalogue::Printer>{{"Kantoor", {{"Tray1", "Lade 1"}}}})};
    for (const char* bin : {"", "Tray1"})
        try {
            printPageSet(threePages(), {"", bin, 1});
            ADD_FAILURE() << "expected an error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.message(), "Er is geen standaardprinter ingesteld.") << bin;
        }
    EXPECT_EQ(jobs, 1);
    setJobSubmitter(previous);
}

QToolButton* button(PreviewWindow& w, const char* name) {
    auto* b = w.findChild<QToolButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
}

TEST_F(OutputTest, PreviewNavigatesPagesAndPrintsThroughTheSeam) {
    PreviewWindow window;
    PreviewRequest request;
    request.pages = threePages();
    request.caption = "Rapportage";
    request.printOptions.paperBin = "Tray1";
    window.setRequest(std::move(request));
    window.show(); // non-modal: show() returns at once
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Rapportage");

    auto* status = window.findChild<QLabel*>("PageStatus");
    ASSERT_NE(status, nullptr);
    struct Step {
        const char* button;
        int page;
    };
    const Step steps[] = {{"NextPageButton", 2},     {"NextPageButton", 3},  {"NextPageButton", 3},
                          {"PreviousPageButton", 2}, {"FirstPageButton", 1}, {"PreviousPageButton", 1},
                          {"LastPageButton", 3}};
    EXPECT_EQ(status->text(), "Pagina 1 van 3");
    for (const Step& s : steps) {
        QTest::mouseClick(button(window, s.button), Qt::LeftButton);
        EXPECT_EQ(window.currentPage(), s.page) << s.button;
        EXPECT_EQ(status->text(), QStringLiteral("Pagina %1 van 3").arg(s.page));
    }
    EXPECT_EQ(button(window, "FirstPageButton")->toolTip(), "Eerste bladzijde");

    // Zoom: 100 % shows the page at screen size; page width fills the view's width.
    QTest::mouseClick(button(window, "Zoom100Button"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(window.zoomPercent(), 100.0);
    const QSize at100 = window.findChild<QLabel*>("PageView")->size();
    QTest::mouseClick(button(window, "PageWidthButton"), Qt::LeftButton);
    EXPECT_EQ(window.zoomMode(), PreviewWindow::Zoom::PageWidth);
    EXPECT_NE(window.findChild<QLabel*>("PageView")->size(), at100);

    ScopedCapturingOutput output;
    QTest::mouseClick(button(window, "PrintButton"), Qt::LeftButton);
    ASSERT_EQ(output->prints.size(), 1u);
    EXPECT_EQ(output->prints[0].pageCount(), 3);
    EXPECT_EQ(output->printOptions[0].paperBin, "Tray1");

    QTest::mouseClick(button(window, "CloseButton"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The whole page fills the room the window gives it, also when the window opens maximised: the page
// follows the view's size, not the size the view had before the layout grew it.
TEST_F(OutputTest, TheWholePageFitsTheMaximisedPreview) {
    PreviewWindow window;
    PreviewRequest request;
    request.pages = threePages();
    window.setRequest(std::move(request));
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QSize view = window.findChild<QScrollArea*>()->viewport()->size();
    const QSize page = window.findChild<QLabel*>("PageView")->size();
    EXPECT_TRUE(page.height() >= view.height() - 10 || page.width() >= view.width() - 10)
        << page.width() << "x" << page.height() << " in " << view.width() << "x" << view.height();
    EXPECT_LE(page.height(), view.height());
    EXPECT_LE(page.width(), view.width());
}

// A report whose preview goes to a window of the program's own hands over its producer instead of
// pages: the layout tells each page as it is finished and the share of the rows done, so a page
// view shows page 1 while the later pages are still being laid out; the returned page set has the
// page counts filled in.
TEST_F(OutputTest, PagesReachTheViewWhileTheReportIsLaidOut) {
    VectorRowSource rows({"Nr"}, {});
    for (int i = 1; i <= 200; ++i)
        rows.append({i});
    Report report("Lang");
    report.page.size = QPageSize::A6;
    report.pageHeader().height = 8;
    report.pageHeader().addSystemData("Blad", {0, 0, 40, 6}, SystemField::PageOfPages, "Blad ");
    report.detail().height = 5;
    report.detail().addDataText("Nr", {0, 0, 10, 5}, "Nr");
    report.setRowSource(&rows);

    struct Kijker : LayoutObserver {
        PageView view;
        std::vector<int> numbers, percents;
        std::vector<int> shownWhenFinished; // the page the view showed as each page came
        void pageFinished(const PageSetup& setup, const Page& page, int number) override {
            numbers.push_back(number);
            view.appendPage(setup, page);
            shownWhenFinished.push_back(view.currentPage());
        }
        void progress(int percent) override { percents.push_back(percent); }
    } kijker;
    std::optional<PreviewRequest> handed;
    report.previewHandler = [&](PreviewRequest request) { handed = std::move(request); };
    report.preview(false);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->pages.pageCount(), 0);
    ASSERT_TRUE(handed->produce);
    const PageSet pages = handed->produce(&kijker);

    ASSERT_GT(pages.pageCount(), 3);
    std::vector<int> expected(pages.pageCount());
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(kijker.numbers, expected);
    EXPECT_EQ(kijker.shownWhenFinished, std::vector<int>(pages.pageCount(), 1));
    EXPECT_EQ(kijker.view.pageCount(), pages.pageCount());
    EXPECT_EQ(kijker.view.pageSet().pages[1].textLines().at(1), pages.pages[1].textLines().at(1));
    // The arriving pages lack the count; the finished set has it.
    EXPECT_EQ(kijker.view.pageSet().pages[0].textLines().at(0), "Blad ");
    EXPECT_EQ(pages.pages[0].textLines().at(0), QStringLiteral("Blad 1 van %1").arg(pages.pageCount()));
    ASSERT_FALSE(kijker.percents.empty());
    EXPECT_TRUE(std::is_sorted(kijker.percents.begin(), kijker.percents.end()));
    EXPECT_EQ(std::adjacent_find(kijker.percents.begin(), kijker.percents.end()), kijker.percents.end());
    EXPECT_EQ(kijker.percents.size(), 100u); // 200 rows: every percent once
    EXPECT_EQ(kijker.percents.back(), 100);

    // Without an observer, and through the report output, nothing changes.
    EXPECT_EQ(report.layout().textLines(), pages.textLines());
    report.previewHandler = nullptr;
    ScopedCapturingOutput output;
    report.preview(false);
    ASSERT_EQ(output->previews.size(), 1u);
    EXPECT_EQ(output->previews[0].pages.textLines(), pages.textLines());

    // A source that does not know its count gives no steps, only the end.
    CallbackRowSource callback([](int n, QVariantHash& row) {
        row.insert("Nr", n);
        return n < 30;
    });
    report.setRowSource(&callback);
    kijker.percents.clear();
    report.layout(&kijker);
    EXPECT_EQ(kijker.percents, std::vector<int>{100});
}

TEST_F(OutputTest, ModalPreviewReturnsWhenClosed) {
    // The screen output shows the preview modally: preview() returns once the window closes.
    VectorRowSource rows({"Nr"}, {{1}, {2}});
    Report report("Modaal");
    report.detail().addDataText("Nr", {0, 0, 10, 5}, "Nr");
    report.setRowSource(&rows);
    // The modal show goes through the dialog seam; here it runs the window's own loop, which the
    // close button ends.
    int seenPages = 0;
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectModal("PreviewWindow", [&](QDialog& window) {
        seenPages = static_cast<PreviewWindow&>(window).pageCount();
        QTimer::singleShot(0, &window, [&window] { window.findChild<QToolButton*>("CloseButton")->click(); });
        return window.exec();
    });
    report.preview(true);
    EXPECT_EQ(seenPages, 1);
}

} // namespace
