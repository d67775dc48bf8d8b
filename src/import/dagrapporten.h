#pragma once
// The two reports a reading by hand ends with: the day report "Overzicht dagomzet van de kassa(s)"
// (the reading day's PLU rows with the day's totals) after an interim or end-of-day reading, and
// the store-total report "Winkeltotaal" after a store-total reading. Each is made by the window
// whose run shows it, with that window as owner, and reads that run's reading date and store
// totals (not those of another import window made meanwhile); it is previewed, printed only from
// the preview, and freed afterwards.
#include "import/kassabestand.h"
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QObject>

namespace pel::db {
class Session;
}

class TOmzetvanKassasQuickReport : public QObject {
public:
    // The tables are those of `database` (an alias or folder) in `sessie`; leesDatum and
    // winkelTotalen are the run's, read when the report prints.
    TOmzetvanKassasQuickReport(QObject* eigenaar, pel::db::Session* sessie, const QString& database,
                               const QDate& leesDatum, const TWinkelTotalen& winkelTotalen);

    void QuickRepBeforePrint();
    void RegelQRBandBeforePrint();
    void SummaryQRBandBeforePrint();

    pel::db::Table KasDgOmzTable; // KasDgOmz.db; the closing step filters it on the reading date
    pel::db::Table ArtTable;      // art.DB on "Kode", the detail of KasDgOmzTable on "ArtNr"
    pel::report::Report QuickRep{QStringLiteral("Overzicht dagomzet van de kassa(s)")};

private:
    pel::report::DataSetRowSource rijen_{KasDgOmzTable};
    const QDate leesDatum_;
    const TWinkelTotalen& totalen_;
    // The running sums of the rows.
    double omzet_ = 0;
    double gewicht_ = 0;
    double stuks_ = 0;
    double transacties_ = 0;
};

class TWinkelOmzetQuickReport : public QObject {
public:
    TWinkelOmzetQuickReport(QObject* eigenaar, const QDate& leesDatum, const TWinkelTotalen& winkelTotalen);

    void QuickRepBeforePrint();

    pel::report::Report QuickRep{QStringLiteral("Winkeltotaal")};

private:
    const QDate leesDatum_;
    const TWinkelTotalen& totalen_;
};
