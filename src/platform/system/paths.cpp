#include "platform/system/paths.h"

#include "platform/system/platformsettings.h"
#include "platform/system/shortform.h"
#include "platform/text/systemerrors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pel::sys {

PathMapper& PathMapper::instance() {
    static PathMapper mapper;
    return mapper;
}

void PathMapper::ensureLoaded() const {
    // Called with mutex_ held.
    if (loaded_)
        return;
    auto* self = const_cast<PathMapper*>(this);
    for (auto it = PlatformSettings::current().drives.cbegin();
         it != PlatformSettings::current().drives.cend(); ++it)
        if (!self->drives_.contains(it.key()))
            self->drives_.insert(it.key(), QDir::cleanPath(it.value()));
    self->loaded_ = true;
}

void PathMapper::setDrive(QChar letter, const QString& hostFolder) {
    QMutexLocker lock(&mutex_);
    ensureLoaded();
    drives_.insert(letter.toUpper(), QDir::cleanPath(hostFolder));
}

void PathMapper::clearDrives() {
    QMutexLocker lock(&mutex_);
    loaded_ = true;
    drives_.clear();
}

void PathMapper::reload() {
    QMutexLocker lock(&mutex_);
    drives_.clear();
    loaded_ = false;
    ensureLoaded();
}

QStringList PathMapper::drives() const {
    QMutexLocker lock(&mutex_);
    ensureLoaded();
    QStringList out;
    for (QChar c : drives_.keys())
        out << QString(c) + u':';
    return out;
}

QString PathMapper::driveFolder(QChar letter) const {
    QMutexLocker lock(&mutex_);
    ensureLoaded();
    return drives_.value(letter.toUpper());
}

bool PathMapper::hasDriveLetter(const QString& path) {
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).unicode() < 128 && path.at(0).isLetter();
}

namespace {

// The entry of dir that is name without regard to case; name itself when there is none.
QString resolveComponent(const QString& dir, const QString& name) {
    const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    if (QFileInfo::exists(d.filePath(name)))
        return name;
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return name;
}

// Joins components onto root, resolving case while the folders exist.
QString resolve(const QString& root, const QStringList& components, bool trailingSlash) {
    QString path = root;
    bool existing = root.isEmpty() || QFileInfo(root).isDir();
    for (const QString& c : components) {
        const QString name = existing ? resolveComponent(path, c) : c;
        if (path.isEmpty())
            path = name;
        else if (path.endsWith(u'/'))
            path += name;
        else
            path += u'/' + name;
        existing = existing && QFileInfo(path).isDir();
    }
    if (trailingSlash && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

// Splits a slash path below a root into its components with "." and ".." worked out; ".." at
// the top stays at the top.
QStringList components(const QString& rest, bool absolute) {
    QStringList out;
    for (const QString& c : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (c == u".")
            continue;
        if (c == u"..") {
            if (!out.isEmpty() && out.last() != u"..")
                out.removeLast();
            else if (!absolute)
                out << c;
            continue;
        }
        out << c;
    }
    return out;
}

} // namespace

QString PathMapper::toHost(const QString& windowsOrHostPath) const {
    QString p = windowsOrHostPath;
    p.replace(u'\\', u'/');
    // A drive path in quotes (as a path with blanks is typed on a command line), whole or in part:
    // quotes never belong to a path, and without its drive letter first it would be taken as a
    // host path in the current folder.
    if (p.contains(u'"')) {
        QString bare = p;
        if (hasDriveLetter(bare.remove(u'"')))
            throw PathError(QStringLiteral("Het pad '%1' bevat aanhalingstekens; die horen niet in een pad: laat ze "
                                           "weg (ook bij een pad met spaties).")
                                .arg(windowsOrHostPath));
    }
    const bool trailing = p.size() > 1 && p.endsWith(u'/');
    if (hasDriveLetter(p)) {
        const QChar letter = p.at(0).toUpper();
        QString folder;
        {
            QMutexLocker lock(&mutex_);
            ensureLoaded();
            folder = drives_.value(letter);
        }
        if (folder.isEmpty())
            throw PathError(
                QStringLiteral("Station %1: is niet ingesteld; het pad '%2' kan niet worden gebruikt.")
                    .arg(letter)
                    .arg(windowsOrHostPath));
        const QStringList parts = components(p.mid(2), true);
        return resolve(folder, parts, trailing);
    }
    if (p.isEmpty())
        return p;
    const bool absolute = p.startsWith(u'/');
    return resolve(absolute ? QStringLiteral("/") : QString(), components(p, absolute), trailing);
}

QString PathMapper::toWindows(const QString& hostPath) const {
    const QString clean = QDir::cleanPath(
        QFileInfo(hostPath).isRelative() ? QDir::current().absoluteFilePath(hostPath) : hostPath);
    QMutexLocker lock(&mutex_);
    ensureLoaded();
    QChar best;
    qsizetype bestLength = -1;
    for (auto it = drives_.cbegin(); it != drives_.cend(); ++it) {
        const QString& folder = it.value();
        const bool inside = clean == folder || folder == u"/" ||
                            (clean.startsWith(folder) && clean.at(folder.size()) == u'/');
        if (inside && folder.size() > bestLength) {
            best = it.key();
            bestLength = folder.size();
        }
    }
    if (bestLength < 0)
        return hostPath;
    QString rest = clean.mid(drives_.value(best) == u"/" ? 1 : bestLength);
    if (rest.startsWith(u'/'))
        rest.remove(0, 1);
    rest.replace(u'/', u'\\');
    return QString(best) + QStringLiteral(":\\") + rest;
}

QString shortFormHint(const QString& path) {
    static const QRegularExpression shortName(
        QStringLiteral(R"((^|[\\/])[^\\/~]{1,7}~[0-9A-Za-z]{1,6}(\.[^\\/]{0,3})?([\\/]|$))"));
    if (!shortName.match(path).hasMatch())
        return {};
    return QStringLiteral("; het pad staat in de korte (8.3) vorm, schrijf het voluit (bijvoorbeeld "
                          "C:\\Program Files in plaats van C:\\PROGRA~1)");
}

QString hostPath(const QString& windowsOrHostPath) {
    return PathMapper::instance().toHost(windowsOrHostPath);
}

QString displayPath(const QString& path) {
    QString p = path;
    if (PathMapper::hasDriveLetter(p)) {
        p.replace(u'/', u'\\');
        return p;
    }
    if (p.isEmpty())
        return p;
    p.replace(u'\\', u'/');
    return PathMapper::instance().toWindows(QDir::cleanPath(p));
}

namespace {
// Every layer's messages show paths in this form.
const bool pathFormInstalled = (pel::text::setPathForm(&displayPath), true);
} // namespace

} // namespace pel::sys
