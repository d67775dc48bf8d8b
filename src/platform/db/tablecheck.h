#pragma once
// The engine's care of whole tables for the database tools: the properties the tools read of an
// open cursor, the integrity check of a table file and its repair (indexes rebuilt, space
// reclaimed). Paths are table files, resolved within their folder without regard to case.
#include <QString>
#include <QStringList>

namespace pel::db {

class Session;
class Table;

// What the tools read of an open cursor before they touch its table.
struct CursorProperties {
    // Referential-integrity checks that bind the table to others. Our tables carry none, so this
    // is 0 for every table the engine makes; the tools still ask, as such a table must be refused.
    int referentialChecks = 0;
};
CursorProperties cursorProperties(const Table& table); // the table must be open

// The back end's own check of the table file: empty when it is sound, else one line per fault
// found (a damaged index, a damaged page, a stored value that its field cannot hold: "record 5,
// veld 'Kode': de tekst 'abc' is geen geheel getal"). A file that cannot be opened as a table gives
// the engine's message as its one fault.
QStringList checkTable(const QString& path);

// Builds every index of the table anew from its rows and reclaims free space, on a copy that
// replaces the table only when it checks sound; otherwise the table is left as it was and an
// EngineError names it with the faults that remain (a value that its field cannot hold stays: it
// is mended in the table viewer). Refuses a table in use (TableBusy).
void repairTable(const QString& path, Session* session = nullptr);

} // namespace pel::db
