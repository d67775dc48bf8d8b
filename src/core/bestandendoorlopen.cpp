/*
 * Walks a folder tree recursively and hands each matching file to a callback, which ends the walk
 * by returning false. The entry point maps the folder to a host path and splits the mask once. The
 * recursion then carries two paths side by side: the host path for reading the disk and the
 * caller's spelling for the callback. A folder that cannot be mapped or does not exist counts as
 * an empty tree, so the result is then true.
 */
#include "core/bestandendoorlopen.h"

#include "platform/system/paths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

QStringList maskers(const QString& masker) {
    QStringList uit;
    for (QString m : (masker.trimmed().isEmpty() ? QStringLiteral("*.*") : masker).split(u';', Qt::SkipEmptyParts)) {
        m = m.trimmed();
        // "*.*" takes every file, also one without an extension, as it always did.
        uit << (m == QLatin1String("*.*") ? QStringLiteral("*") : m);
    }
    return uit;
}

bool doorloop(const QString& host, const QString& map, const QStringList& filters,
              const TBestandGevonden& gevonden, const QVariant& waarde) {
    QDir dir(host);
    dir.setNameFilters(filters);
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // The list is complete before the first callback runs, so a callback may delete its file
    // without upsetting the loop.
    for (const QFileInfo& fi : dir.entryInfoList()) {
        int attributen = faArchive;
        if (!fi.isWritable())
            attributen |= faReadOnly;
        if (fi.isHidden())
            attributen |= faHidden;
        if (!gevonden(waarde, map, fi.fileName(), attributen))
            return false;
    }
    // A second QDir without name filters, since a mask such as "*.db" would also hide sub-folders
    // whose names do not match it.
    QDir mappen(host);
    mappen.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    mappen.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : mappen.entryInfoList())
        if (!doorloop(fi.absoluteFilePath(), map + fi.fileName() + u'\\', filters, gevonden, waarde))
            return false;
    return true;
}

} // namespace

bool BestandenDoorlopen(const QString& map, const QString& masker, const TBestandGevonden& gevonden,
                        const QVariant& waarde) {
    QString begin = map.isEmpty() ? QDir::currentPath() : map;
    if (!begin.endsWith(u'\\') && !begin.endsWith(u'/'))
        begin += u'\\';
    QString host;
    try {
        host = pel::sys::PathMapper::instance().toHost(begin);
    } catch (const pel::sys::PathError& e) {
        qWarning().noquote() << e.message();
        return true; // a folder on a drive we do not know holds no files
    }
    if (!QFileInfo(host).isDir())
        return true;
    return doorloop(host, begin, maskers(masker), gevonden, waarde);
}
