#pragma once
// The description of a table as the browser lists it: its name, the index in force, the named
// indexes and every field with size, required flag and type name.
#include "platform/db/fielddef.h"

#include <QString>
#include <QStringList>

namespace pel::db {
class Table;
}

// The old engine's name of a field type; types it did not know yet (LargeInt) have none.
QString VeldTypeNaam(pel::db::FieldType type);

// The memo's first line: "Namen en indices van de database in : " + the folder.
QString BeschrijvingKop(const QString& map);

// The lines of one open table: an empty line, the file name, an empty line, the index in force,
// one line per named index and one per field.
QStringList TabelBeschrijving(const pel::db::Table& tabel, const QString& bestandsnaam);
