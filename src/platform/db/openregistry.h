#pragma once
// What this process knows about its open tables, by canonical file path: how many cursors have a
// table open, and a counter that every write through any cursor raises, so that the other cursors
// of the process drop rows they cached.
#include <QString>
#include <atomic>
#include <memory>

namespace pel::db::openregistry {

using Counter = std::shared_ptr<std::atomic<quint64>>;

QString key(const QString& path); // canonical path when the file exists
Counter counter(const QString& path);
void bump(const QString& path);
void opened(const QString& path);
void closed(const QString& path);
int openCount(const QString& path);

} // namespace pel::db::openregistry
