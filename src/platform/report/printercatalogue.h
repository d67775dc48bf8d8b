#pragma once
// The printers a user can choose from: their names, the default printer and the input slots (paper
// bins) of each. The system's catalogue asks Qt and CUPS; a fixed catalogue lists printers of its
// own, so that tests and a demo installation need no print server. An installation chooses one
// with [Printers] Catalogue of its platform settings (a file as FixedPrinterCatalogue::load reads).
#include "platform/report/printing.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace pel::report {

class PrinterCatalogue {
public:
    virtual ~PrinterCatalogue() = default;
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0; // empty when there is none
    // The slots in the printer's own order ("" is the default printer); empty when the printer is
    // unknown or its slots cannot be read.
    virtual std::vector<PaperBin> paperBins(const QString& printerName) const = 0;
};

// Qt's printer list and libcups' input slots.
class SystemPrinterCatalogue : public PrinterCatalogue {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    std::vector<PaperBin> paperBins(const QString& printerName) const override;
};

class FixedPrinterCatalogue : public PrinterCatalogue {
public:
    struct Printer {
        QString name;
        std::vector<PaperBin> bins;
    };
    explicit FixedPrinterCatalogue(std::vector<Printer> printers, QString defaultPrinter = {});

    // An ini file (UTF-8):
    //   [Printers]  Default=Kantoor
    //   [Kantoor]   Tray1=Lade 1
    //               Tray2=Lade 2
    //   [Etiketten]
    // Every section but [Printers] is a printer; its keys are the slots' keywords and their
    // values the names shown, in the file's order. Throws ReportError when the file is missing.
    static std::unique_ptr<FixedPrinterCatalogue> load(const QString& iniPath);

    QStringList printerNames() const override;
    QString defaultPrinterName() const override { return default_; }
    std::vector<PaperBin> paperBins(const QString& printerName) const override;

private:
    std::vector<Printer> printers_;
    QString default_;
};

// The current catalogue: on first use the file of the platform settings' [Printers] Catalogue, or
// the system's when none is set.
const PrinterCatalogue& printerCatalogue();
// Installs a catalogue and returns the previous one; nullptr goes back to the first-use choice.
std::unique_ptr<PrinterCatalogue> setPrinterCatalogue(std::unique_ptr<PrinterCatalogue> catalogue);

// Installs a catalogue for its lifetime and puts the previous one back afterwards.
class ScopedPrinterCatalogue {
public:
    explicit ScopedPrinterCatalogue(std::unique_ptr<PrinterCatalogue> catalogue);
    ~ScopedPrinterCatalogue();
    ScopedPrinterCatalogue(const ScopedPrinterCatalogue&) = delete;
    ScopedPrinterCatalogue& operator=(const ScopedPrinterCatalogue&) = delete;

private:
    std::unique_ptr<PrinterCatalogue> previous_;
};

} // namespace pel::report
