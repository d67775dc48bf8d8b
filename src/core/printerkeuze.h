#pragma once
// The printer and paper bin chosen per kind of printed form, kept for the current user in the
// registry store under the program's settings key, subkey "Printer": per kind the printer's name
// (stem), the bin number (stem + "Bak", 0: leave the bin) and the bin's name (stem + "BakNaam").
//
// Bin numbers stand for the printer's input slots: slot n of the printer's slot list (counted
// from 1) is bin n, so that a stored number keeps its meaning when slots are added to the end.
#include <QString>
#include <QStringList>

namespace pel::report {
class Report;
}

// The program's settings key for the current user, and the subkey of the printer choices.
QString InstellingenSleutel();
QString PrinterSleutel();

// What the printer value holds for the system's default printer.
inline const QString StandaardPrinter = QStringLiteral("Standaard printer");

// The form kinds, in the order the printer window shows them.
struct TPrinterSoort {
    QString Stam;  // the registry value's name ("FactuurPrinter")
    QString Label; // the caption in the window ("Facturen")
};
const QList<TPrinterSoort>& PrinterSoorten();

// The index of the printer configured for a form kind in the catalogue's printer list, or -1 for the
// default printer. A configured printer that is no longer listed is told in an information box,
// and gives -1.
int PrinterVoorFormulier(const QString& stam);

// The input slot keyword of bin number `bak` of a printer ("" is the default printer); empty for 0
// or a number the printer does not list.
QString PapierBakSlot(const QString& printer, int bak);

// Before a report prints: its printer from PrinterVoorFormulier("DiversenPrinter") and, when
// "DiversenPrinterBak" is not 0 and names a slot of that printer, its paper bin. Reports set it
// as their Report::printerSetup, so that it runs at every print.
void RapportPrinterInstellen(pel::report::Report& rapport);
