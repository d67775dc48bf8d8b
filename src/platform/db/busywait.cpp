#include "platform/db/busywait.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <sqlite3.h>
#include <unistd.h>

namespace pel::db {

namespace {
int onBusy(void*, int attempt) {
    static thread_local QElapsedTimer started;
    if (attempt == 0)
        started.start();
    if (started.elapsed() >= kBusyWaitMs)
        return 0;
    ::usleep(200 + QRandomGenerator::global()->bounded(800));
    return 1;
}
} // namespace

void installBusyWait(sqlite3* db) {
    sqlite3_busy_handler(db, onBusy, nullptr);
}

} // namespace pel::db
