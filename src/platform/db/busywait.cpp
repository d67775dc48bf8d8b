#include "platform/db/busywait.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdint>
#include <sqlite3.h>
#include <unistd.h>

namespace pel::db {

namespace {
int onBusy(void* limit, int attempt) {
    static thread_local QElapsedTimer started;
    if (attempt == 0)
        started.start();
    if (started.elapsed() >= reinterpret_cast<intptr_t>(limit))
        return 0;
    ::usleep(200 + QRandomGenerator::global()->bounded(800));
    return 1;
}
} // namespace

void installBusyWait(sqlite3* db, int waitMs) {
    sqlite3_busy_handler(db, onBusy, reinterpret_cast<void*>(intptr_t(waitMs)));
}

} // namespace pel::db
