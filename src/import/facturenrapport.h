#pragma once
// The invoice report "Overzicht facturen uit de kassa(s)" that the invoice run ends with: every
// order of KasOrdHf.db in table order with its customer's name, and under each its lines with the
// article's description; an order without lines prints an empty line row. A4 portrait, printed
// also when there are no orders, previewed maximised; it prints on the printer chosen for
// "DiversenPrinter".
#include "platform/db/table.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

#include <QObject>

namespace pel::db {
class Session;
}

// The rows of the report: one per order line, and one for an order without lines (its line
// fields empty). The order's fields, DebiteurNaam of its customer and Omschrijving of the line's
// article by field name.
class FactuurRijen : public pel::report::RowSource {
public:
    FactuurRijen(pel::db::Table& orders, pel::db::Table& regels, pel::db::Table& debiteuren, pel::db::Table& artikelen)
        : orders_(orders), regels_(regels), debiteuren_(debiteuren), artikelen_(artikelen) {}
    void first() override;
    void next() override;
    bool eof() const override { return orders_.eof(); }
    QVariant value(const QString& field) const override;

private:
    void regelsVanOrder();
    pel::db::Table& orders_;
    pel::db::Table& regels_;
    pel::db::Table& debiteuren_;
    pel::db::Table& artikelen_;
    bool opRegel_ = false; // the row stands on a line of the order
};

class TFacturenKassasQuickReport : public QObject {
public:
    // The tables are those of `database` (an alias or folder) in `sessie`.
    TFacturenKassasQuickReport(QObject* eigenaar, pel::db::Session* sessie, const QString& database);

    void QuickRepBeforePrint();
    // Opens, and closes again, the four tables.
    void Open();
    void Sluit();

    pel::db::Table KasOrdHfTable;   // KasOrdHf.db, table order
    pel::db::Table KasOrdRgTable;   // KasOrdRg.db on OrderNummer, the detail of the order
    pel::db::Table DebiteurenTable; // Debavl.db on DebiteurNummer, the detail of the order through Klant
    pel::db::Table ArtTable;        // Art.DB on Kode, the detail of the line through ArtikelKode
    pel::report::Report QuickRep{QStringLiteral("Overzicht facturen uit de kassa(s)")};

private:
    FactuurRijen rijen_{KasOrdHfTable, KasOrdRgTable, DebiteurenTable, ArtTable};
};
