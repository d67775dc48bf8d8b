#pragma once
// The turnover reports per clerk and per hour of the day, each made by its pass for the window it
// reads, with the header the turnover reports share; neither has a VAT block.
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"
#include "reports/omzetten.h"

#include <QHash>

// "Omzet per bediende per week": a line per clerk number of TempKBed.db in BedNr order with the
// clerk's name, weight, pieces, turnover, share, customers and spending per customer; the "Totaal"
// line, the boxes of the shop's customers, transactions and spending, the stamps and discounts.
class TOmzetKassaBediendeQuickReport {
public:
    explicit TOmzetKassaBediendeQuickReport(TOmzettenForm& venster);
    ~TOmzetKassaBediendeQuickReport();

    void OpenTabellen();
    void SluitTabellen();
    void QuickRepBeforePrint();
    bool RegelQRBandBeforePrint(pel::report::Band& band);
    bool SummaryQRBandBeforePrint(pel::report::Band& band);

    pel::report::Report QuickRep{QStringLiteral("Omzet per bediende per week")};
    pel::db::Table TempTable;
    pel::db::Table BediendeTable;
    double SomOmzet = 0, SomGewicht = 0, SomStuks = 0, SomKlanten = 0;

private:
    TOmzettenForm& venster_;
    pel::report::DataSetRowSource rijen_;
    QHash<QString, QString> namen_; // the clerks' names by Nummer
};

// "Omzet per uur per week": without a data set; its summary holds the sixteen hours from 6:00 to
// 22:00 of the window's hour tables, the "Totaal" line over all 24 hours, the boxes, the stamps and
// discounts.
class TOmzetKassaUurQuickReport {
public:
    explicit TOmzetKassaUurQuickReport(TOmzettenForm& venster);
    ~TOmzetKassaUurQuickReport();

    void QuickRepBeforePrint();
    bool SummaryQRBandBeforePrint(pel::report::Band& band);

    // The hours with a row of their own, and the text of hour h (the hour before h o'clock).
    static constexpr int kEersteUur = 7, kLaatsteUur = 22;
    static QString UurTekst(int uur);

    pel::report::Report QuickRep{QStringLiteral("Omzet per uur per week")};
    double SomOmzet = 0, SomGewicht = 0, SomStuks = 0, SomKlanten = 0;

private:
    TOmzettenForm& venster_;
};

// The report of the pass in progress.
extern TOmzetKassaBediendeQuickReport* OmzetKassaBediendeQuickReport;
extern TOmzetKassaUurQuickReport* OmzetKassaUurQuickReport;
