#pragma once
// The anchor files of grouped transactions (see SqliteTransactionGroup): each group's connection
// has an anchor "PELMORA-<token>-<n>.TRN" of its own as main database, and SQLite puts the
// super-journal of a commit over several files beside it ("<anchor>-mj..."). A group whose process
// died leaves them behind; the next group in the folder removes them once their tables are whole.
#include <QString>

namespace pel::db {

// The anchors of this process's running groups, which the clean-up passes by.
void anchorInUse(const QString& anchor);
void anchorDone(const QString& anchor);

// Removes the anchors of the folder whose groups are over (their process no longer uses the
// folder, or an anchor of this process that its group left): first each table named by one of
// their super-journals whose journal still names that super-journal is locked exclusively, so
// that SQLite rolls its half-written commit back (a journal that SQLite does not take as hot, its
// header never synced and so no page of the commit written, goes under that lock); then each
// super-journal that no table's journal names any more (SQLite's rule for a stale super-journal),
// then each anchor without a super-journal. A table that cannot be settled now (in use for two
// seconds) is logged and leaves its files for a later group.
void removeLeftAnchors(const QString& folder);

} // namespace pel::db
