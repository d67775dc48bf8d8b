#pragma once
// The sample report of the report tests: page header with "page N of M" and the date, title,
// column header, a group on "Groep" with its sum, detail, summary and page footer, on an A6 page
// so that twelve rows fill two pages.
#include "platform/report/report.h"

namespace sample {

using namespace pel::report;

inline const QDateTime kPrinted(QDate(2024, 3, 15), QTime(10, 30));

// A small page so that a handful of rows fills it: A6 with 10 mm margins leaves 128 mm.
inline PageSetup smallPage() {
    PageSetup setup;
    setup.size = QPageSize::A6;
    return setup;
}

inline VectorRowSource fruit() {
    return VectorRowSource({"Groep", "Kode", "Omschrijving", "Omzet"}, {{"A", 1, "Appels", 1234.5},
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

// Page 1 has 100 mm for flowing bands of 8 mm: groups A and B (12 bands); C and the summary go to
// page 2 under the repeated page and column headers, without the title.
inline const QStringList kSampleLines = {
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

} // namespace sample
