#include "platform/db/foldercopy.h"

#include "platform/db/errors.h"
#include "platform/db/storagetools.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace pel::db {

namespace {

// Files that hold nothing of the data: SQLite's journals (a hot one is rolled back when its table
// is held) and the engine's files of the processes that use the folder now.
bool leftOut(const QString& name) {
    for (const char* end : {"-journal", "-wal", "-shm"})
        if (name.endsWith(QLatin1String(end), Qt::CaseInsensitive))
            return true;
    if (name.compare(u"PELMORA.LCK", Qt::CaseInsensitive) == 0)
        return true;
    return name.startsWith(u"PELMORA-", Qt::CaseInsensitive) &&
           (name.endsWith(u".LIV", Qt::CaseInsensitive) || name.contains(u".TRN", Qt::CaseInsensitive));
}

// One descriptor per held table: lets the process open as many as the folder has tables.
void allowOpenFiles(qsizetype tables) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t needed = rlim_t(tables) * 2 + 256;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

void copyFolderAtOneMoment(const QString& source, const QString& target, int waitMs) {
    const QDir from(source);
    if (!from.exists())
        throw EngineError(QStringLiteral("De map '%1' bestaat niet").arg(source));
    if (QFileInfo::exists(target))
        throw EngineError(QStringLiteral("De map '%1' bestaat al").arg(target));
    if (!QDir().mkpath(target))
        throw EngineError(QStringLiteral("De map '%1' kan niet worden gemaakt").arg(target));
    auto removeTarget = qScopeGuard([&] { QDir(target).removeRecursively(); });

    QStringList folders, tables, others; // relative paths
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = from.relativeFilePath(info.filePath());
        if (info.isDir() && !info.isSymLink())
            folders << relative;
        else if (info.isFile() && !leftOut(info.fileName()))
            (isSharedTableFile(info.filePath()) ? tables : others) << relative;
    }
    const QDir to(target);
    for (const QString& folder : folders)
        if (!to.mkpath(folder))
            throw EngineError(QStringLiteral("De map '%1' kan niet worden gemaakt").arg(to.filePath(folder)));
    allowOpenFiles(tables.size());

    QElapsedTimer waited;
    waited.start();
    qsizetype first = 0; // the table found busy last: waited for first, holding nothing else yet
    for (int attempt = 0;; ++attempt) {
        std::vector<std::pair<QString, std::unique_ptr<HeldTableFile>>> held;
        held.reserve(size_t(tables.size()));
        QString busy;
        for (qsizetype i = 0; i < tables.size(); ++i) {
            const qsizetype n = (first + i) % tables.size();
            const QString path = from.filePath(tables[n]);
            std::unique_ptr<HeldTableFile> hold;
            try {
                // The one found busy last is waited for while nothing else is held; the others a
                // moment each (a writer that ends its commit lets its files go one by one), not so
                // long that a writer that waits for one held here would keep its others long.
                hold = tryHoldTableFile(
                    path, i == 0 && attempt > 0 ? int(std::clamp<qint64>(waitMs - waited.elapsed(), 1, 1000)) : 30);
            } catch (const EngineError&) {
                if (!QFileInfo::exists(path))
                    continue; // removed since the folder was read: not part of the moment
                throw;
            }
            if (!hold) {
                busy = path;
                first = n;
                break;
            }
            held.emplace_back(tables[n], std::move(hold));
        }
        if (busy.isEmpty()) {
            for (auto& [table, hold] : held)
                hold->copyTo(to.filePath(table));
            for (const QString& file : std::as_const(others)) {
                const QString path = from.filePath(file);
                if (!QFile::copy(path, to.filePath(file)) && QFileInfo::exists(path))
                    throw EngineError(
                        QStringLiteral("Bestand '%1' kan niet worden gekopieerd naar '%2'").arg(path, to.filePath(file)));
            }
            removeTarget.dismiss();
            return;
        }
        held.clear(); // a writer that waits for one of them finishes its commit meanwhile
        if (waited.elapsed() >= waitMs)
            throw EngineError(QStringLiteral("Tabel '%1' blijft bezet door een andere gebruiker; de gegevens kunnen "
                                             "niet op één moment worden gekopieerd")
                                  .arg(busy));
        QThread::msleep(QRandomGenerator::global()->bounded(std::min(1 + attempt, 20)));
    }
}

} // namespace pel::db
