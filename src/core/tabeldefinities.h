#pragma once
// Every table that Pelmora creates or ships, defined once as data. The installation makes the template
// company, the company list and the sibling program's table from these definitions, and tools that
// check or rebuild a table compare against them.
#include "platform/db/fielddef.h"

#include <QList>
#include <QString>

#include <optional>

// Where a table lives in an installation.
enum class TabelPlaats {
    Bedrijf,   // each company's data folder, and the template company "Data\Default" (alias RuvoDatabase)
    Bedrijven, // the company list's folder "Data" (alias RuvoBedrijven)
    ZovReken,  // the sibling program's folder (alias ZovReken)
    Werk       // a run's work table: made fresh in the company folder by the run, never installed
};

struct TabelDefinitie {
    TabelPlaats plaats;
    pel::db::TableDef tabel;
};

// All definitions, in a fixed order.
const QList<TabelDefinitie>& AlleTabelDefinities();

// The tables of one place, in the same order.
QList<pel::db::TableDef> TabelDefinities(TabelPlaats plaats);

// The definition of one table by its file name, without regard to case ("art.db" finds "art.DB").
std::optional<pel::db::TableDef> ZoekTabelDefinitie(const QString& tabelNaam);
