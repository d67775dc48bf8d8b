#pragma once
// Printing a page set: the pages are written to a temporary PDF that is handed to CUPS for the
// chosen printer (an empty name means the default printer), with the printer's input slot and the
// number of copies as job options. CUPS answers whether it took the job, so a printer that refuses
// it is an error (Qt's own print engine drops that answer, and it knows no paper sources on Linux).
#include "platform/report/pageset.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace pel::report {

struct PrintOptions {
    QString printerName; // empty: the default printer
    QString paperBin;    // the printer's input slot keyword ("Tray2"); empty: leave it
    int copies = 1;
};

using JobOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// The CUPS job options the choice stands for: "InputSlot" for a bin, "copies" above one.
JobOptions cupsJobOptions(const PrintOptions& options);

// Submits a PDF file to CUPS; returns the job id (0 on failure, errorText filled). Replaceable so
// that tests see the job instead of a printer.
using JobSubmitter = std::function<int(const QString& printer, const QString& pdfPath, const QString& title,
                                       const JobOptions& options, QString& errorText)>;
JobSubmitter setJobSubmitter(JobSubmitter submitter); // empty: libcups; returns the previous one

// Prints the pages; throws ReportError with a Dutch message when that fails.
void printPageSet(const PageSet& pages, const PrintOptions& options);

// The input slots a printer offers (keyword and the name shown), from its CUPS description; empty
// when the printer is unknown or says nothing about them.
struct PaperBin {
    QString keyword;
    QString name;
};
std::vector<PaperBin> paperBins(const QString& printerName);

} // namespace pel::report
