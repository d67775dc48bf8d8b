#pragma once
// What the storage layer gives the engine beyond one open table (storage.h): the read-only queries
// over a folder's tables and a consistent copy of a table file. A back end provides these for its
// own files; storage.cpp chooses it by the files' kind.
#include "platform/db/storage.h"

#include <functional>
#include <memory>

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

// A table file held for a copy at one moment (see foldercopy.h): while it is held no program
// commits a change to it. Released when destroyed.
class HeldTableFile {
public:
    virtual ~HeldTableFile() = default;
    // Copies the file as it is held into the new file `target`; throws EngineError.
    virtual void copyTo(const QString& target) = 0;
};

// Whether a file is a table file of a back end that other programs may write while it is copied.
bool isSharedTableFile(const QString& path);
// Holds such a file, waiting at most waitMs while another program is committing to it; nullptr
// when that one still is (a caller that holds other files meanwhile gives them up before it waits,
// so that no writer that waits for one of them is kept from the commit it is in).
std::unique_ptr<HeldTableFile> tryHoldTableFile(const QString& path, int waitMs = 0);

// The back end's integrity check of a table file: empty when sound, else one line per fault.
// Throws EngineError when the file cannot be opened as a table.
QStringList checkTableFile(const QString& path);

// Builds every index of the table file anew from its rows (nothing for a back end without
// indexes of its own).
void rebuildTableIndexes(const QString& path);

} // namespace pel::db
