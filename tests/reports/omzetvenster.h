#pragma once
// The turnover overviews window on the test company of its own (support/proefbedrijf.h), with a
// small fixture of articles, till groups, day rows and shop rows, and a report output that keeps
// what the window previews and prints; shared by the tests of the window's passes and reports.
#include "reports/omzetten.h"

#include "core/bedrijven.h"
#include "core/alignedit.h"
#include "core/schermen.h"
#include "core/tabeldefinities.h"
#include "core/werktabelslot.h"
#include "platform/db/tabletools.h"
#include "platform/report/painter.h"
#include "platform/report/printercatalogue.h"
#include "platform/report/printing.h"
#include "platform/report/reportoutput.h"
#include "platform/system/inifile.h"
#include "platform/text/format.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/errorhook.h"
#include "reports/omzetrapporten.h"
#include "reports/rapportschermen.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/printers.h"
#include "support/proefbedrijf.h"
#include "support/scripteddialogs.h"
#include "support/werktabelhouder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using pel::report::PageSet;
using pel::test::ScriptedDialogs;

namespace omzetvenster {

using pel::test::StartHouder;
using pel::test::StopHouder;

// A report output that lets the test look at the window while a preview is open or a print runs.
class KijkendeUitvoer : public pel::report::ReportOutput {
public:
    void preview(pel::report::PreviewRequest request) override {
        if (bijVoorbeeld)
            bijVoorbeeld(request);
        if (printVanuitVoorbeeld && request.relayout)
            vanuitVoorbeeld.push_back(*request.relayout());
        previews.push_back(std::move(request));
    }
    void print(const PageSet& pages, const pel::report::PrintOptions& options) override {
        if (bijPrint)
            bijPrint();
        prints.push_back(pages);
        printers << options.printerName;
    }
    std::function<void(const pel::report::PreviewRequest&)> bijVoorbeeld;
    std::function<void()> bijPrint;
    bool printVanuitVoorbeeld = false;
    std::vector<pel::report::PreviewRequest> previews;
    std::vector<PageSet> vanuitVoorbeeld;
    std::vector<PageSet> prints;
    QStringList printers;
};

// A printer of the catalogue that writes what it is sent to a PDF of its own, named after the
// printer: the default printer of the catalogue when the report names none.
class PdfPrinter : public pel::report::ReportOutput {
public:
    explicit PdfPrinter(QString map) : map_(std::move(map)) {}
    void preview(pel::report::PreviewRequest) override { ADD_FAILURE() << "no preview when printing"; }
    void print(const PageSet& pages, const pel::report::PrintOptions& options) override {
        const QString printer =
            options.printerName.isEmpty() ? pel::report::printerCatalogue().defaultPrinterName() : options.printerName;
        const QString pdf = QStringLiteral("%1/%2-%3.pdf").arg(map_, printer).arg(bestanden.size() + 1);
        pel::report::writePdf(pages, pdf);
        bestanden << pdf;
        paginas.push_back(pages);
    }
    QStringList bestanden;
    std::vector<PageSet> paginas;

private:
    QString map_;
};

// The real printing (to whatever print server libcups is pointed at), keeping each page set printed.
class BewaardePrint : public pel::report::ReportOutput {
public:
    void preview(pel::report::PreviewRequest) override { ADD_FAILURE() << "no preview when printing"; }
    void print(const PageSet& pages, const pel::report::PrintOptions& options) override {
        paginas.push_back(pages);
        pel::report::printPageSet(pages, options);
    }
    std::vector<PageSet> paginas;
};

// The words of the PDF are those of the page set's text rendering, in reading order.
inline void pdfHeeftDeRegels(const QString& pdf, const PageSet& paginas) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    const auto woorden = [](const QString& tekst) { return tekst.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts); };
    QProcess tekst;
    tekst.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(tekst.waitForFinished(60000));
    EXPECT_EQ(woorden(QString::fromUtf8(tekst.readAllStandardOutput())), woorden(paginas.textLines().join("\n")))
        << pdf.toStdString();
}

struct Artikel {
    int kode;
    const char* omschrijving;
    const char* eenheid;
    std::optional<double> kostprijs;
    const char* btw;
    int groep;
    double prijs;
};

struct DagRij {
    const char* datum;
    int plu;
    double omzet, gewicht, stuks, klanten;
};

class OmzetVenster : public pel::test::ProefBedrijfTest {
protected:
    void SetUp() override {
        ProefBedrijfTest::SetUp();
        HuidigBtwLaag = 9;
        HuidigBtwHoog = 21;
        pel::sys::IniFile ini(sandbox.kassaIni());
        ini.writeString("BEDRIJF", "BEDRIJFSNAAM", "  Slagerij Proef  ");
        ini.writeString("OMZETTEN", "OMZETCSV", "JA");
        vulFixture();
        vorige = pel::report::setReportOutput(std::unique_ptr<pel::report::ReportOutput>(uitvoer = new KijkendeUitvoer));
    }
    void TearDown() override {
        venster_.reset();
        pel::report::setReportOutput(std::move(vorige));
        ProefBedrijfTest::TearDown();
    }

    // Changes fields of the article with this PLU.
    void wijzigArtikel(int kode, Velden velden) {
        tabel("art.DB", [&](pel::db::Table& t) {
            ASSERT_TRUE(t.locate("Kode", QVariant(kode)));
            t.edit();
            for (const auto& [veld, waarde] : velden)
                t.fieldByName(QString::fromLatin1(veld)).setValue(waarde);
            t.post();
        });
    }
    // A run to the printer with the window's ticked kinds, on a printer catalogue whose default
    // printer is a PDF printer of the test's own; what it printed, one PDF per report.
    struct Afdruk {
        QStringList bestanden;
        std::vector<PageSet> paginas;
    };
    Afdruk naarPdfPrinter(const QString& map) {
        pel::report::ScopedPrinterCatalogue printers{std::make_unique<pel::report::FixedPrinterCatalogue>(
            std::vector<pel::report::FixedPrinterCatalogue::Printer>{{"Kantoor", {}}, {"Pdf", {}}}, "Pdf")};
        auto* pdf = new PdfPrinter(map);
        auto vorigeUitvoer = pel::report::setReportOutput(std::unique_ptr<pel::report::ReportOutput>(pdf));
        venster().PrinterBitBtnClick();
        Afdruk afdruk{pdf->bestanden, pdf->paginas};
        pel::report::setReportOutput(std::move(vorigeUitvoer));
        return afdruk;
    }
    static QDate dag(const char* datum) { return pel::text::strToDate(QString::fromLatin1(datum)); }

    void vulFixture() {
        const Artikel artikelen[] = {
            {1001, "Gehakt", "gewicht", 5.0, "L", 1, 9.95},
            {1002, "Worst", "stuks", 1.2, "H", 2, 2.5},
            {1003, "Tas; groot", "stuks", std::nullopt, "H", 2, 0.25},
            {1004, "Kruiden", "stuks", 0.0, "", 1, 1.5},
            {1005, "Pakket", "doos", 2.0, "N", 1, 12},
        };
        tabel("art.DB", [&](pel::db::Table& t) {
            for (const Artikel& a : artikelen) {
                t.append();
                t.fieldByName("Kode").setValue(a.kode);
                t.fieldByName("Omschrijving").setValue(QString::fromLatin1(a.omschrijving));
                t.fieldByName("Eenheid").setValue(QString::fromLatin1(a.eenheid));
                if (a.kostprijs)
                    t.fieldByName("Kostprijs").setValue(*a.kostprijs);
                t.fieldByName("BTW").setValue(QString::fromLatin1(a.btw));
                t.fieldByName("ArtikelgroepKassa").setValue(a.groep);
                t.fieldByName("Verkoopprijs").setValue(a.prijs);
                t.post();
            }
        });
        tabel("ArtGpnK.db", [](pel::db::Table& t) {
            for (const auto& [kode, naam] : {std::pair{1, "Vlees"}, std::pair{2, "Diversen"}}) {
                t.append();
                t.fieldByName("Kode").setValue(kode);
                t.fieldByName("Omschrijving").setValue(QString::fromLatin1(naam));
                t.post();
            }
        });
        // Two days of week 11 of 2024 and one of week 12; PLU 9999 has no article.
        const DagRij dagen[] = {
            {"11-03-2024", 1001, 21.80, 2.0, 0, 3}, {"11-03-2024", 1002, 10.00, 0, 4, 2},
            {"11-03-2024", 1004, 0.06, 0, 1, 1},      {"11-03-2024", 9999, 10.00, 0, 0, 1},
            {"13-03-2024", 1001, 10.90, 1.0, 0, 2}, {"13-03-2024", 1003, 0.50, 0, 2, 1},
            {"13-03-2024", 1004, 0.06, 0, 1, 1},      {"13-03-2024", 1005, 24.00, 0, 2, 1},
            {"18-03-2024", 1002, 5.00, 0, 2, 1},      {"18-03-2024", 1001, 5.45, 0.5, 0, 1},
        };
        tabel("KasDgOmz.db", [&](pel::db::Table& t) {
            for (const DagRij& r : dagen) {
                t.append();
                t.fieldByName("Datum").setValue(pel::text::strToDate(QString::fromLatin1(r.datum)));
                t.fieldByName("ArtNr").setValue(r.plu);
                t.fieldByName("Omzet").setValue(r.omzet);
                t.fieldByName("Gewicht").setValue(r.gewicht);
                t.fieldByName("Stuks").setValue(r.stuks);
                t.fieldByName("OmzetKlanten").setValue(r.klanten);
                t.post();
            }
        });
        struct Winkel {
            const char* datum;
            double klanten, transacties, zegelBedrag, zegelAantal, kortingBedrag, kortingAantal;
        } winkel[] = {
            {"11-03-2024", 10, 25, 1.50, 3, 2.00, 1},
            {"13-03-2024", 6, 14, 0.50, 1, 1.25, 2},
            {"18-03-2024", 4, 8, 0, 0, 0.75, 1},
        };
        tabel("KasDgDiv.db", [&](pel::db::Table& t) {
            for (const Winkel& w : winkel) {
                t.append();
                t.fieldByName("Datum").setValue(pel::text::strToDate(QString::fromLatin1(w.datum)));
                t.fieldByName("Klanten").setValue(w.klanten);
                t.fieldByName("Transacties").setValue(w.transacties);
                t.fieldByName("ZegelBedrag").setValue(w.zegelBedrag);
                t.fieldByName("ZegelAantal").setValue(w.zegelAantal);
                t.fieldByName("KortingBedrag").setValue(w.kortingBedrag);
                t.fieldByName("KortingAantal").setValue(w.kortingAantal);
                t.post();
            }
        });
    }

    TOmzettenForm& venster() {
        if (!venster_)
            venster_ = pel::ui::makeForm<TOmzettenForm>();
        return *venster_;
    }
    // The chosen week, date or range.
    void week(int jaar, int wk) {
        auto* p = venster().Periode;
        p->WeekRadioButton->setChecked(true);
        p->JaarEdit->setText(QString::number(jaar));
        p->WeeknrEdit->setText(QString::number(wk));
    }
    void van(const char* van, const char* tot) {
        auto* p = venster().Periode;
        p->DatumSelectieRadioButton->setChecked(true);
        p->VanDatumEdit->setEditText(QString::fromLatin1(van));
        p->TotEnMetDatumEdit->setEditText(QString::fromLatin1(tot));
    }
    QStringList werkTabel(const char* naam) {
        QStringList r;
        tabel(QString::fromLatin1(naam), [&r](pel::db::Table& t) {
            for (t.first(); !t.eof(); t.next()) {
                QStringList v;
                for (pel::db::Field* f : t.fields())
                    v << f->asString();
                r << v.join(' ');
            }
        });
        return r;
    }
    // The text of one item that an element printed on the first page.
    static QString item(const PageSet& p, const QString& naam) {
        const auto items = p.pages.at(0).itemsNamed(naam);
        return items.empty() ? QStringLiteral("<geen>") : items.front()->text;
    }
    static QStringList kolom(const PageSet& p, const QString& naam) {
        QStringList r;
        for (const auto& pagina : p.pages)
            for (const auto* i : pagina.itemsNamed(naam))
                r << i->text;
        return r;
    }
    // The lines of the report without the date of printing.
    static QStringList regels(const PageSet& p) {
        QStringList r = p.textLines();
        for (QString& l : r)
            l.remove(QRegularExpression("Datum : \\d\\d-\\d\\d-\\d\\d\\d\\d"));
        return r;
    }

    pel::test::FakeClock klok{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    KijkendeUitvoer* uitvoer = nullptr;
    std::unique_ptr<pel::report::ReportOutput> vorige;
    std::unique_ptr<TOmzettenForm> venster_;
};

} // namespace omzetvenster
