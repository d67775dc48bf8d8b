#include "platform/db/openregistry.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace pel::db::openregistry {

namespace {
QMutex mutex;
QHash<QString, Counter>& counters() {
    static QHash<QString, Counter> c;
    return c;
}
QHash<QString, int>& opens() {
    static QHash<QString, int> o;
    return o;
}
} // namespace

QString key(const QString& path) {
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

Counter counter(const QString& path) {
    QMutexLocker lock(&mutex);
    Counter& c = counters()[key(path)];
    if (!c)
        c = std::make_shared<std::atomic<quint64>>(0);
    return c;
}

void bump(const QString& path) {
    counter(path)->fetch_add(1);
}

void opened(const QString& path) {
    QMutexLocker lock(&mutex);
    ++opens()[key(path)];
}

void closed(const QString& path) {
    QMutexLocker lock(&mutex);
    const QString k = key(path);
    if (--opens()[k] <= 0)
        opens().remove(k);
}

int openCount(const QString& path) {
    QMutexLocker lock(&mutex);
    return opens().value(key(path));
}

} // namespace pel::db::openregistry
