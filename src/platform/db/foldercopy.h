#pragma once
// A copy of a folder as it was at one moment, for a backup taken while other programs (on this
// machine or another) write its tables.
#include <QString>

namespace pel::db {

// Copies the folder `source` with its sub-folders into `target` (made; it must not exist yet),
// every table file as it was at one and the same moment: first every table file (SQLite and
// dBase) is held, without waiting for any, so that no program commits to one of them meanwhile
// (a grouped transaction is in the copy whole or not at all, a commit that a crash interrupted is
// rolled back first); where one is being committed to just then, all are given up and taken again
// in a moment, for at most `waitMs`. While all are held the tables are copied (SQLite's through
// its backup) and the other files byte for byte; then they are given up. Writers meanwhile wait as
// for any other user of the table. SQLite's journals and the engine's files of running processes
// (liveness files, lock registry, transaction anchors) are not copied; a file that goes away
// before it is held is left out. Throws EngineError with a Dutch message naming the file when the
// copy cannot be made; nothing of the target stays then.
void copyFolderAtOneMoment(const QString& source, const QString& target, int waitMs = 30000);

} // namespace pel::db
