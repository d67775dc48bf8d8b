/*
 * Answers which printers and paper bins exist, either from the print system or from a fixed list
 * read from an ini file. One catalogue is current for the whole program: printerCatalogue()
 * creates it when first asked, and setPrinterCatalogue() swaps it and hands the old one to the
 * caller. An empty slot means that no choice has been made yet, which is why putting back a null
 * catalogue is valid.
 */
#include "platform/report/printercatalogue.h"

#include "platform/report/report.h"
#include "platform/system/inifile.h"
#include "platform/system/platformsettings.h"

#include <QFileInfo>
#include <QPrinterInfo>

namespace pel::report {

QStringList SystemPrinterCatalogue::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinterCatalogue::defaultPrinterName() const {
    return QPrinterInfo::defaultPrinterName();
}

std::vector<PaperBin> SystemPrinterCatalogue::paperBins(const QString& printerName) const {
    // The full qualification reaches the free function; the bare name would find this method and
    // call it without end.
    return pel::report::paperBins(printerName);
}

FixedPrinterCatalogue::FixedPrinterCatalogue(std::vector<Printer> printers, QString defaultPrinter)
    : printers_(std::move(printers)), default_(std::move(defaultPrinter)) {}

std::unique_ptr<FixedPrinterCatalogue> FixedPrinterCatalogue::load(const QString& iniPath) {
    if (!QFileInfo(iniPath).isFile())
        throw ReportError(QStringLiteral("Het printeroverzicht '%1' is niet gevonden.").arg(iniPath));
    const sys::IniFile ini(iniPath, sys::IniFile::Encoding::Utf8);
    const QString head = QStringLiteral("Printers");
    std::vector<Printer> printers;
    for (const QString& section : ini.readSections()) {
        // The head section holds the default printer and is no printer itself; its name is matched
        // without regard to case, so [printers] is skipped too.
        if (section.compare(head, Qt::CaseInsensitive) == 0)
            continue;
        Printer p{section, {}};
        for (const QString& kv : ini.readSectionValues(section)) {
            // The split is at the first equals sign, so the shown name may contain more of them:
            // "Tray1=Lade 1" gives keyword "Tray1" and text "Lade 1".
            const qsizetype eq = kv.indexOf(u'=');
            p.bins.push_back({kv.left(eq).trimmed(), kv.mid(eq + 1).trimmed()});
        }
        // A section without keys is still added, as a printer with no bins.
        printers.push_back(std::move(p));
    }
    return std::make_unique<FixedPrinterCatalogue>(std::move(printers),
                                                   ini.readString(head, QStringLiteral("Default")).trimmed());
}

QStringList FixedPrinterCatalogue::printerNames() const {
    QStringList names;
    for (const Printer& p : printers_)
        names << p.name;
    return names;
}

std::vector<PaperBin> FixedPrinterCatalogue::paperBins(const QString& printerName) const {
    // An empty name stands for the default printer. Names are compared exactly, including case,
    // and no match gives an empty list.
    const QString name = printerName.isEmpty() ? default_ : printerName;
    for (const Printer& p : printers_)
        if (p.name == name)
            return p.bins;
    return {};
}

namespace {

std::unique_ptr<PrinterCatalogue> firstUse() {
    const QString file = sys::PlatformSettings::current().printerCatalogue;
    if (file.isEmpty())
        return std::make_unique<SystemPrinterCatalogue>();
    // Only a ReportError, such as the one for a missing file, leads to the system's printers;
    // other exceptions pass through to whoever asked for the catalogue.
    try {
        return FixedPrinterCatalogue::load(file);
    } catch (const ReportError& e) {
        // The system's printers are still usable; the installation's mistake goes to the log.
        qWarning().noquote() << e.message();
        return std::make_unique<SystemPrinterCatalogue>();
    }
}

std::unique_ptr<PrinterCatalogue>& slot() {
    // As a static inside the function, the pointer exists from the first call on, even when that
    // call comes during program start-up.
    static std::unique_ptr<PrinterCatalogue> current;
    return current;
}

} // namespace

const PrinterCatalogue& printerCatalogue() {
    // The choice is made once and kept until a catalogue is installed. The returned reference is
    // to the object in the slot, so it must not be held across setPrinterCatalogue().
    if (!slot())
        slot() = firstUse();
    return *slot();
}

std::unique_ptr<PrinterCatalogue> setPrinterCatalogue(std::unique_ptr<PrinterCatalogue> catalogue) {
    // The result is null when nothing was installed or used before; passing that null back later
    // makes the next printerCatalogue() choose afresh.
    std::unique_ptr<PrinterCatalogue> previous = std::move(slot());
    slot() = std::move(catalogue);
    return previous;
}

ScopedPrinterCatalogue::ScopedPrinterCatalogue(std::unique_ptr<PrinterCatalogue> catalogue)
    : previous_(setPrinterCatalogue(std::move(catalogue))) {}

ScopedPrinterCatalogue::~ScopedPrinterCatalogue() {
    // Nested scopes must end in reverse order, as local variables do, or an older catalogue is put
    // back over a newer one.
    setPrinterCatalogue(std::move(previous_));
}

} // namespace pel::report
