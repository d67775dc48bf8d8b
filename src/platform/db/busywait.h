#pragma once
// How a connection waits for a file that another connection (of any process) holds locked.
// SQLite's own waiting sleeps ever longer (up to 100 ms at a time): against a process that posts
// row after row, each commit holding the file for an fsync, a reader then almost never hits the
// short gaps between the commits and gives up. Short, jittered sleeps find those gaps.
struct sqlite3;

namespace pel::db {

constexpr int kBusyWaitMs = 20000; // then the operation fails with "bezet"
void installBusyWait(sqlite3* db, int waitMs = kBusyWaitMs);

} // namespace pel::db
