#pragma once
// The reports of the turnover overviews, each made by its pass for the window it reads: the header
// they share (company, date of printing, page, title and period line), the PLU report and the total
// report with the shop-totals block.
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"
#include "reports/omzetten.h"

#include <QHash>


// The three titles of a report: " Jaar" (the design title), " Datum" and " Van".
struct TOmzetTitels {
    QString Week;
    QString Datum;
    QString Periode;
};

// Puts the header in a band from its top: "BedrijfLabel", "DatumData" ("Datum : " and the date),
// "BladnrData" ("Bladnr. " and the page), "TitelLabel" and the period line "PeriodeLabel"; returns
// the height it takes (mm).
double MaakOmzetKop(pel::report::Band& band, const QString& titel);
// Fills the header at the report's start from the window: the company, the title and the period
// line of the ticked kind ("Week :" and the week; "Datum :" and the date; "Vanaf :" and the dates).
void ZetOmzetKop(pel::report::Report& rapport, const TOmzettenForm& venster, const TOmzetTitels& titels);

// "Omzet per plu per week": a line per PLU of TempKO.db in ArtNr order with its article, the gross
// profit and the shares; the summary with the totals, the shop totals and the VAT totals.
class TOmzetKassaPluQuickReport {
public:
    explicit TOmzetKassaPluQuickReport(TOmzettenForm& venster);
    ~TOmzetKassaPluQuickReport();

    void OpenTabellen();
    void SluitTabellen();
    void QuickRepBeforePrint();
    bool RegelQRBandBeforePrint(pel::report::Band& band);
    bool SummaryQRBandBeforePrint(pel::report::Band& band);

    pel::report::Report QuickRep{QStringLiteral("Omzet per plu per week")};
    pel::db::Table TempTable;
    pel::db::Table ArtTable;
    double SomOmzet = 0, SomGewicht = 0, SomStuks = 0, SomBrutoWinst = 0, SomNetto = 0;

private:
    TOmzettenForm& venster_;
    pel::report::DataSetRowSource rijen_;
    QHash<int, TPassArtikel> artikelen_; // the lines' articles by Kode
};

// "Omzet totaal per week": one page, filled at its start from the window's OverzichtTotalen.
class TOmzetTotaalQuickReport {
public:
    explicit TOmzetTotaalQuickReport(TOmzettenForm& venster);
    ~TOmzetTotaalQuickReport();
    void QuickRepBeforePrint();

    pel::report::Report QuickRep{QStringLiteral("Omzet totaal per week")};

private:
    TOmzettenForm& venster_;
};

// Puts the shop-totals block (the boxes "Totalen", "Gemiddeld per klant" and "BTW Totalen") in a
// band from the given height on; returns the height it takes. VulWinkelTotaalBlok fills its values.
double MaakWinkelTotaalBlok(pel::report::Band& band, double boven);
void VulWinkelTotaalBlok(pel::report::Report& rapport, const TOmzettenForm& venster);

// The report of the pass in progress.
extern TOmzetKassaPluQuickReport* OmzetKassaPluQuickReport;
extern TOmzetTotaalQuickReport* OmzetTotaalQuickReport;
