#pragma once
// Operations on whole tables: create, delete, exists, copy, empty, pack, restructure, definitions,
// and the batch move that appends rows over a field-name map. Paths are table files
// ("/data/1/Kassa.db"); a name resolves within its folder without regard to case.
//
// Tools that change or remove a table refuse one that is open (by this or another process that
// shares the session's lock registry): TableBusy.
#include "platform/db/fielddef.h"

#include <QString>
#include <QStringList>

namespace pel::db {

class Session;
class DataSet;
class Table;

// The existing file for `name` in `folder`, found without regard to case; when none exists, the
// path as it would be created (with ".db" added when the name has no extension).
QString resolveTablePath(const QString& folder, const QString& name);

// The file beside a table with its name and the extension ("PX", "cpg"), found without regard to
// case; empty when there is none.
QString companionFile(const QString& table, const QString& ext);

bool tableExists(const QString& path);
TableDef readTableDef(const QString& path); // throws EngineError for a missing or foreign file
void createTable(const QString& path, const TableDef& def);        // replaces an existing table
void deleteTable(const QString& path, Session* session = nullptr); // TableMissing when missing
void copyTable(const QString& source, const QString& target, Session* session = nullptr); // overwrites
void emptyTable(const QString& path, Session* session = nullptr);
void packTable(const QString& path, Session* session = nullptr); // reclaims space; rows and order kept
// Gives a table a new structure, keeping its rows: fields of the same name (without regard to case)
// take their values over, converted to the new type where they fit; new fields start null.
void restructureTable(const QString& path, const TableDef& newDef, Session* session = nullptr);
// Makes a real Paradox table (which the engine only reads) a table of the system's own in its
// place, with its definition and every row; its index and memo files go. Returns false, changing
// nothing, for a file that is no real Paradox table.
bool takeOverParadoxTable(const QString& path, Session* session = nullptr);

// Appends every row of `source` (from its first record, in its order and selection) to
// `destination` (open). `mappings` are "DestField=SourceField" lines; empty maps fields of the
// same name. Returns the number of rows moved; the first error stops the move and is raised.
int batchMoveAppend(DataSet& source, Table& destination, const QStringList& mappings = {});

} // namespace pel::db
