#pragma once
// The back ends' holds of a table file for a copy at one moment (see storagetools.h).
#include "platform/db/storagetools.h"

namespace pel::db {

// Whether the file starts as an SQLite database does.
bool isSqliteFile(const QString& path);
// SQLite (sqliteheld.cpp): a read transaction of a connection of its own,
// copied through SQLite's backup from that connection.
std::unique_ptr<HeldTableFile> tryHoldSqliteFile(const QString& path, int waitMs);
// dBase (dbffile.cpp): the header lock for reading, which every writer of a record takes to write,
// copied byte for byte.
std::unique_ptr<HeldTableFile> tryHoldDbfFile(const QString& path, int waitMs);

} // namespace pel::db
