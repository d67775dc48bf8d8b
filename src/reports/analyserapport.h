#pragma once
// The report of the turnover analysis: the ranked PLUs of TempKOA.db in the order of its index, the
// first N of the chosen till group, with their average price, gross profit and shares of the
// turnover that the window reckoned as 100 %, and "Totaal" over the printed rows.
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"
#include "reports/omzetrapporten.h"
#include "reports/omzetten.h"

#include <QHash>

#include <optional>
#include <vector>

class TOmzetAnalyseForm;

class TOmzetAnalyseQuickReport {
public:
    explicit TOmzetAnalyseQuickReport(TOmzetAnalyseForm& venster);
    ~TOmzetAnalyseQuickReport();

    void OpenTabellen();
    void SluitTabellen();
    void QuickRepBeforePrint();
    bool RegelQRBandBeforePrint(pel::report::Band& band);
    bool SummaryQRBandBeforePrint(pel::report::Band& band);

    pel::report::Report QuickRep{QStringLiteral("Omzetanalyse per week")};
    pel::db::Table TempTable;
    pel::db::Table ArtTable;
    // Running values over the printed rows and the counter of the group's rows; zero at the start
    // of every print, also one from the preview.
    double SomOmzet = 0, SomGewicht = 0, SomStuks = 0, SomBrutoWinst = 0, CumPercentage = 0;
    int Teller = 0;

private:
    // The ranked rows up to the one that made the group's N rows full: no row after it prints.
    class TRangRijen : public pel::report::DataSetRowSource {
    public:
        TRangRijen(pel::db::DataSet& cursor, const TOmzetAnalyseQuickReport& rapport)
            : DataSetRowSource(cursor), rapport_(rapport) {}
        bool eof() const override;

    private:
        const TOmzetAnalyseQuickReport& rapport_;
    };

    TOmzetAnalyseForm& venster_; // its run's articles give the rows' descriptions
    TRangRijen rijen_;
    std::vector<pel::report::Element*> regelLabels_;
    std::optional<TWerkRegelVelden> velden_;
};

// The report of the run in progress.
extern TOmzetAnalyseQuickReport* OmzetAnalyseQuickReport;
