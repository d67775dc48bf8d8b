/*
 * Turns the printer and bin stored per form kind into the settings a report prints with.
 * RapportPrinterInstellen asks PrinterVoorFormulier for the printer, then PapierBakSlot for the
 * slot of that same printer, because a bin number has meaning only within one printer's list.
 * Whatever cannot be found falls back to the default printer or leaves the bin alone, so printing
 * goes on.
 */
#include "core/printerkeuze.h"

#include "platform/report/printercatalogue.h"
#include "platform/report/report.h"
#include "platform/system/registry.h"
#include "platform/widgets/dialogs.h"

QString InstellingenSleutel() {
    return QStringLiteral("Software\\melkorisant\\ruvo5");
}

QString PrinterSleutel() {
    return InstellingenSleutel() + QStringLiteral("\\Printer");
}

const QList<TPrinterSoort>& PrinterSoorten() {
    static const QList<TPrinterSoort> soorten{
        {QStringLiteral("FactuurPrinter"), QStringLiteral("Facturen")},
        {QStringLiteral("AfleverbonPrinter"), QStringLiteral("Afleverbon")},
        {QStringLiteral("BestelbonPrinter"), QStringLiteral("Bestelbon")},
        {QStringLiteral("EtikettenPrinter"), QStringLiteral("Etiketten")},
        {QStringLiteral("DiversenPrinter"), QStringLiteral("Diversen")},
    };
    return soorten;
}

int PrinterVoorFormulier(const QString& stam) {
    const pel::sys::RegistryStore register_(PrinterSleutel());
    QString naam = register_.readString(stam);
    if (naam.isEmpty())
        naam = StandaardPrinter;
    // Printer names are compared as the print system does: without regard to case.
    const QStringList namen = pel::report::printerCatalogue().printerNames();
    int index = -1;
    // The first match ends the loop through the test on index.
    for (int i = 0; i < namen.size() && index < 0; ++i)
        if (namen[i].compare(naam, Qt::CaseInsensitive) == 0)
            index = i;
    // The default printer also gives -1, but without a message.
    if (index < 0 && naam != StandaardPrinter)
        pel::ui::dialogs().information(QStringLiteral(
            "Bij het initialiseren van een afdrukfunctie is de bijbehorende printer niet gevonden. "
            "De standaardprinter van Windows wordt gebruikt."));
    return index;
}

QString PapierBakSlot(const QString& printer, int bak) {
    if (bak <= 0)
        return {};
    const auto lijst = pel::report::printerCatalogue().paperBins(printer);
    // The number counts from 1: with three slots, bin 2 gives lijst[1] and bin 4 gives an empty
    // text. Zero and negative numbers must be gone by now, as the cast would make a negative one
    // huge.
    return std::size_t(bak) <= lijst.size() ? lijst[std::size_t(bak) - 1].keyword : QString();
}

void RapportPrinterInstellen(pel::report::Report& rapport) {
    const QString stam = QStringLiteral("DiversenPrinter");
    const int index = PrinterVoorFormulier(stam);
    const QStringList namen = pel::report::printerCatalogue().printerNames();
    // The list is fetched anew after the index was found, so the index is checked against this
    // list. An empty name selects the default printer.
    rapport.printOptions.printerName = index >= 0 && index < namen.size() ? namen[index] : QString();
    const int bak = pel::sys::RegistryStore(PrinterSleutel()).readInteger(stam + QStringLiteral("Bak"), 0);
    if (bak == 0)
        return;
    // A number the printer does not list leaves the bin as it is.
    const QString slot = PapierBakSlot(rapport.printOptions.printerName, bak);
    if (!slot.isEmpty())
        rapport.printOptions.paperBin = slot;
}
