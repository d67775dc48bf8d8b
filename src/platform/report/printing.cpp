/*
 * Prints a page set by writing it to a temporary PDF and giving that file to a job submitter,
 * which is CUPS unless setJobSubmitter has installed another. printPageSet first checks the
 * printer and bin against the current catalogue, then writes the file, then submits it; a failure
 * at any of these steps surfaces as a ReportError. paperBins stands apart from this path: it reads
 * a queue's input slots from its PPD.
 */
#include "platform/report/printing.h"

#include "platform/report/painter.h"
#include "platform/report/printercatalogue.h"
#include "platform/report/report.h"

#include <QTemporaryDir>

#include <cups/cups.h>
#include <cups/ppd.h>

namespace pel::report {

namespace {

// Returns the CUPS job number, or 0 on failure with the reason in errorText. It does not throw;
// printPageSet turns the 0 into a ReportError.
int cupsSubmit(const QString& printer, const QString& pdfPath, const QString& title,
               const JobOptions& options, QString& errorText) {
    // The bytes are kept in a variable because the call below receives a pointer into them. An
    // empty name is passed as null, by which libcups looks up the default destination.
    const QByteArray wanted = printer.toUtf8();
    cups_dest_t* found =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, wanted.isEmpty() ? nullptr : wanted.constData(), nullptr);
    if (!found) {
        // libcups says "not found" also when no scheduler answers: ask the scheduler itself.
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
        // The connection only tests whether a scheduler answers within 5000 ms. It is closed at
        // once, and afterwards the pointer is merely compared with null.
        if (http)
            httpClose(http);
        if (!http)
            errorText = QStringLiteral("het afdruksysteem (CUPS) is niet bereikbaar");
        else if (wanted.isEmpty())
            errorText = QStringLiteral("Er is geen standaardprinter ingesteld.");
        else
            errorText = QStringLiteral("het afdruksysteem kent deze printer niet");
        return 0;
    }
    // The name is copied because freeing the destination on the next line frees its strings too.
    // With an empty printer name this is where the real name of the default queue comes from.
    const QByteArray dest = found->name;
    cupsFreeDests(1, found);
    cups_option_t* opts = nullptr;
    int count = 0;
    // cupsAddOption may move the array and returns the new count, so both count and opts have to
    // be carried from one call to the next.
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.constData(), value.constData(), count, &opts);
    // The temporary byte arrays last until the end of this statement, long enough for the call.
    // The path is encoded as the file system expects, the title as UTF-8.
    const int job = cupsPrintFile(dest.constData(), QFile::encodeName(pdfPath).constData(),
                                  title.toUtf8().constData(), count, opts);
    cupsFreeOptions(count, opts);
    if (job == 0)
        errorText = QString::fromUtf8(cupsLastErrorString());
    return job;
}

JobSubmitter& submitter() {
    // The submitter is shared by the whole program and starts as cupsSubmit.
    static JobSubmitter current = cupsSubmit;
    return current;
}

QString printerLabel(const QString& name) {
    // The label is worded to fit inside a sentence, as in "Afdrukken op de standaardprinter is
    // niet gelukt".
    return name.isEmpty() ? QStringLiteral("de standaardprinter") : QStringLiteral("printer '%1'").arg(name);
}

ReportError printerNotFound(const QString& name) {
    return ReportError(QStringLiteral("De printer '%1' is niet gevonden.").arg(name));
}

ReportError noDefaultPrinter() {
    return ReportError(QStringLiteral("Er is geen standaardprinter ingesteld."));
}

// The printer and bin must be ones the printer catalogue offers, whichever way the pages go: an
// unknown printer gets one message, and a bin the printer does not have is refused rather than
// left to the print system, which would print from another bin without a word.
void checkChoice(const PrintOptions& options) {
    const PrinterCatalogue& catalogue = printerCatalogue();
    if (!options.printerName.isEmpty() && !catalogue.printerNames().contains(options.printerName))
        throw printerNotFound(options.printerName);
    // An empty name means the default printer, so there has to be one.
    if (options.printerName.isEmpty() && catalogue.defaultPrinterName().isEmpty())
        throw noDefaultPrinter();
    // A bin of only spaces counts as no choice. cupsJobOptions trims in the same way, so the bin
    // checked here is the one that is sent.
    const QString bin = options.paperBin.trimmed();
    if (bin.isEmpty())
        return;
    // The match is on the slot's keyword, not on the text shown to the user, and it is exact. With
    // "Tray2=Lade 2" in the catalogue, "Tray2" passes and "Lade 2" is refused.
    for (const PaperBin& b : catalogue.paperBins(options.printerName))
        if (b.keyword == bin)
            return;
    const QString printer = options.printerName.isEmpty() ? QStringLiteral("De standaardprinter")
                                                          : QStringLiteral("De printer '%1'").arg(options.printerName);
    throw ReportError(QStringLiteral("%1 heeft geen papierinvoer '%2'; er is niets afgedrukt.").arg(printer, bin));
}

} // namespace

// Only what departs from the queue's own settings is sent: bin " Tray2 " with 3 copies gives
// InputSlot=Tray2 and copies=3, while a blank bin with 1 copy gives an empty list.
JobOptions cupsJobOptions(const PrintOptions& options) {
    JobOptions out;
    const QString bin = options.paperBin.trimmed();
    if (!bin.isEmpty())
        out.emplace_back("InputSlot", bin.toUtf8());
    if (options.copies > 1)
        out.emplace_back("copies", QByteArray::number(options.copies));
    return out;
}

JobSubmitter setJobSubmitter(JobSubmitter replacement) {
    JobSubmitter previous = submitter();
    // An empty function restores cupsSubmit, so the submitter can be called without checking it
    // first.
    submitter() = replacement ? std::move(replacement) : JobSubmitter(cupsSubmit);
    return previous;
}

void printPageSet(const PageSet& pages, const PrintOptions& options) {
    // Checking comes first, so a refused choice costs no PDF and leaves nothing in the print
    // queue.
    checkChoice(options);
    // The folder and the PDF in it are removed when this function ends, also when it ends by an
    // exception.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ReportError(QStringLiteral("Er kan geen tijdelijke map voor de afdruk worden gemaakt."));
    const QString pdf = dir.filePath(QStringLiteral("afdruk.pdf"));
    writePdf(pages, pdf);
    // The submitter fills this in when it returns 0, and the text ends up after the colon of the
    // message.
    QString error;
    // CUPS copies the file into its spool before cupsPrintFile returns, so the folder may go.
    if (submitter()(options.printerName, pdf, pages.title, cupsJobOptions(options), error) == 0)
        throw ReportError(QStringLiteral("Afdrukken op %1 is niet gelukt: %2")
                              .arg(printerLabel(options.printerName), error));
}

std::vector<PaperBin> paperBins(const QString& printerName) {
    std::vector<PaperBin> bins;
    // The input slots are a PPD option; CUPS still describes every queue with a PPD.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QByteArray name = printerName.toUtf8();
    // Without a name the default queue is used; when there is none either, or it has no PPD, the
    // list comes back empty.
    const char* queue = name.isEmpty() ? cupsGetDefault() : name.constData();
    const char* file = queue ? cupsGetPPD(queue) : nullptr;
    if (!file)
        return bins;
    // cupsGetPPD returns a pointer into a buffer of its own that a later call overwrites, so the
    // path is copied before it is used to open and remove the file.
    const QByteArray path(file);
    if (ppd_file_t* ppd = ppdOpenFile(path.constData())) {
        if (ppd_option_t* slot = ppdFindOption(ppd, "InputSlot"))
            for (int i = 0; i < slot->num_choices; ++i)
                bins.push_back(
                    {QString::fromUtf8(slot->choices[i].choice), QString::fromUtf8(slot->choices[i].text)});
        // The choices belong to the open PPD and go with it; the loop has already copied them into
        // strings of its own.
        ppdClose(ppd);
    }
#pragma GCC diagnostic pop
    QFile::remove(QString::fromLocal8Bit(path)); // cupsGetPPD leaves a temporary copy
    return bins;
}

} // namespace pel::report
