// The sample report over an engine table: its text rendering, and the same page set as PDF pages
// turned into images and text by poppler's tools.
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/painter.h"
#include "platform/report/report.h"
#include "platform/text/format.h"
#include "samplereport.h"
#include "support/printers.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

using namespace pel::report;
using namespace sample;

namespace {

QStringList words(const QString& text) {
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

class SampleReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        pel::text::installDutchLocale();
        ASSERT_TRUE(dir.isValid());
    }

    // The report's page set over the rows of fruit(), written into an engine table first.
    PageSet layOut() {
        SampleReport report;
        VectorRowSource rows = fruit();
        using namespace pel::db;
        Session session("Rapport");
        session.setPrivateDir(dir.path());
        session.setNetFileDir(dir.path());
        session.open();
        Table table;
        table.setSession(&session);
        table.setDatabaseName(dir.path());
        table.setTableName("Omzet.db");
        TableDef& def = table.fieldDefsForCreate();
        def.fields = {{"Groep", FieldType::String, 4, false},
                      {"Kode", FieldType::Integer, 0, true},
                      {"Omschrijving", FieldType::String, 30, false},
                      { "Omzet",
                        FieldType::Float,
                        0,
                        false }};
        def.indexes = {IndexDef { "", {"Kode"}, true, true, false, false }};
        table.createTable();
        table.open();
        for (rows.first(); !rows.eof(); rows.next()) {
            table.append();
            for (const char* f : {"Groep", "Kode", "Omschrijving", "Omzet"})
                table.fieldByName(f).setValue(rows.value(f));
            table.post();
        }
        DataSetRowSource source(table);
        EXPECT_FALSE(source.value("GeenVeld").isValid()); // unknown fields print nothing
        report.setRowSource(&source);
        PageSet pages = report.layout();
        table.close();
        return pages;
    }

    QTemporaryDir dir;
};

TEST_F(SampleReportTest, TextPdfImagesAndPdfTextAgree) {
    const PageSet pages = layOut();
    ASSERT_EQ(pages.textLines(), kSampleLines);

    const QString pdf = dir.filePath("voorbeeld.pdf");
    writePdf(pages, pdf);
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty() ||
        QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftoppm/pdftotext not installed";
    QProcess ppm;
    ppm.start("pdftoppm", {"-png", "-r", "40", pdf, dir.filePath("blad")});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    EXPECT_EQ(QDir(dir.path()).entryList({"blad*.png"}).size(), pages.pageCount());

    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_EQ(words(QString::fromUtf8(text.readAllStandardOutput())), words(pages.textLines().join("\n")));
}

} // namespace
