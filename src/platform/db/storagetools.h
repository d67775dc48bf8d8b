#pragma once
// What the storage layer gives the engine beyond one open table (storage.h): the read-only queries
// over a folder's tables and a consistent copy of a table file. A back end provides these for its
// own files; storage.cpp chooses it by the files' kind.
#include "platform/db/storage.h"

#include <functional>

namespace pel::db {

// A read-only query's answer: its fields (a column taken straight from a table keeps that field's
// definition; a computed one takes the type of its first value) and its rows, numbered 1, 2, ...
struct QueryResult {
    TableDef def;
    QList<StoredRow> rows;
};

// Runs a read-only statement over the tables of a folder; the text names tables by their file
// names without extension. param gives the value of a named parameter (":Van" asks for "Van");
// values are bound, never pasted into the text. Throws EngineError for a statement that writes,
// an unknown or damaged table, or an error of the statement.
QueryResult runQuery(const QString& folder, const QString& sql,
                     const std::function<QVariant(const QString& name)>& param);

// Copies the table file `source` to the new file `copy` (that then replaces `target`): tables of a
// back end that others may write meanwhile are copied as a consistent snapshot, other files byte
// for byte. Throws EngineError naming source and target; no copy is left behind then.
void copyTableFile(const QString& source, const QString& copy, const QString& target);

// The back end's integrity check of a table file: empty when sound, else one line per fault.
// Throws EngineError when the file cannot be opened as a table.
QStringList checkTableFile(const QString& path);

// Builds every index of the table file anew from its rows (nothing for a back end without
// indexes of its own).
void rebuildTableIndexes(const QString& path);

} // namespace pel::db
