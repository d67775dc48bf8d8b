#pragma once
// The turnover reports per till group, per subgroup within its main group and per payment method,
// each made by its pass for the window it reads, with the header the turnover reports share.
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"
#include "reports/omzetten.h"

#include <QHash>

// "Omzet per kassagroep per week": a line per till group of TempKOH.db in HfdGroep order with its
// description, weight, pieces, turnover and share; the summary with the totals, the shop totals
// and the VAT totals. The window's till-group choice does not apply.
class TOmzetKassaHoofdGroepQuickReport {
public:
    explicit TOmzetKassaHoofdGroepQuickReport(TOmzettenForm& venster);
    ~TOmzetKassaHoofdGroepQuickReport();

    void OpenTabellen();
    void SluitTabellen();
    void QuickRepBeforePrint();
    bool RegelQRBandBeforePrint(pel::report::Band& band);
    bool SummaryQRBandBeforePrint(pel::report::Band& band);

    pel::report::Report QuickRep{QStringLiteral("Omzet per kassagroep per week")};
    pel::db::Table TempTable;
    pel::db::Table ArtGpnKTable;
    double SomOmzet = 0, SomGewicht = 0, SomStuks = 0;

private:
    TOmzettenForm& venster_;
    pel::report::DataSetRowSource rijen_;
    QHash<QString, QString> groepen_; // the till groups' descriptions by Kode
};

// "Omzet per subgroep per week": the subgroups of TempKSub.db under the header of their main group
// (in the text order of the codes), each main group closed by its "Totaal", then the totals, the
// shop totals and the VAT totals.
class TOmzetKassaSubGroepQuickReport {
public:
    explicit TOmzetKassaSubGroepQuickReport(TOmzettenForm& venster);
    ~TOmzetKassaSubGroepQuickReport();

    void OpenTabellen();
    void SluitTabellen();
    void QuickRepBeforePrint();
    bool HoofdgroepQRBandBeforePrint(pel::report::Band& band);
    bool RegelQRBandBeforePrint(pel::report::Band& band);
    bool HoofdgroepFooterQRBandBeforePrint(pel::report::Band& band);
    void HoofdgroepFooterQRBandAfterPrint(pel::report::Band& band);
    bool SummaryQRBandBeforePrint(pel::report::Band& band);

    pel::report::Report QuickRep{QStringLiteral("Omzet per subgroep per week")};
    pel::db::Table TempTable;
    pel::db::Table ArtikelGroepenTable;
    pel::db::Table ProduktieGroepenTable;
    double GroepOmzet = 0, GroepGewicht = 0, GroepStuks = 0;
    double SomOmzet = 0, SomGewicht = 0, SomStuks = 0;

private:
    TOmzettenForm& venster_;
    pel::report::DataSetRowSource rijen_;
    QHash<QString, QString> subgroepen_, hoofdgroepen_; // descriptions by Kode
};

// "Omzet per afrekenwijze per week": a line per payment method of TempKAfr.db in number order with
// its name, count and amount, the "Totaal" line and under it the shop-totals block of the total
// report.
class TOmzetKassaAfrekenWijzeQuickReport {
public:
    explicit TOmzetKassaAfrekenWijzeQuickReport(TOmzettenForm& venster);
    ~TOmzetKassaAfrekenWijzeQuickReport();

    void OpenTabellen();
    void SluitTabellen();
    void QuickRepBeforePrint();
    bool RegelQRBandBeforePrint(pel::report::Band& band);
    bool SummaryQRBandBeforePrint(pel::report::Band& band);

    pel::report::Report QuickRep{QStringLiteral("Omzet per afrekenwijze per week")};
    pel::db::Table TempTable;
    pel::db::Table AfrekenWijzeTable;
    double SomBedrag = 0, SomAantal = 0;

private:
    TOmzettenForm& venster_;
    pel::report::DataSetRowSource rijen_;
    QHash<QString, QString> wijzen_; // the payment methods' descriptions by Nummer
};

// The report of the pass in progress.
extern TOmzetKassaHoofdGroepQuickReport* OmzetKassaHoofdGroepQuickReport;
extern TOmzetKassaSubGroepQuickReport* OmzetKassaSubGroepQuickReport;
extern TOmzetKassaAfrekenWijzeQuickReport* OmzetKassaAfrekenWijzeQuickReport;
