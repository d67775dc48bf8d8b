#include "hostpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

#ifdef TILLSIM_WITH_SYSTEM
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#endif

namespace tillsim {

HostPaths HostPaths::fromEnvironment() {
    HostPaths paths;
#ifdef TILLSIM_WITH_SYSTEM
    // The system's own mapping, so both sides agree on every path.
    paths.titleRegistry_ = pel::sys::PlatformSettings::current().titleRegistry;
#else
    QString ini = qEnvironmentVariable("PELMORA_PLATFORM_INI");
    if (ini.isEmpty())
        ini =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/pelmora/platform.ini";
    if (!QFileInfo::exists(ini))
        return paths;
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup("Drives");
    for (const QString& key : settings.childKeys()) {
        const QString letter = key.trimmed();
        if (letter.size() == 1 && letter[0].isLetter())
            paths.setDrive(letter[0], settings.value(key).toString());
    }
    settings.endGroup();
    paths.titleRegistry_ = settings.value("Windows/TitleRegistry").toString();
#endif
    return paths;
}

void HostPaths::setDrive(QChar letter, const QString& hostFolder) {
    drives_.insert(letter.toUpper(), QDir::cleanPath(hostFolder));
}

bool HostPaths::isWindowsAbsolute(const QString& path) {
    static const QRegularExpression drive("^[A-Za-z]:([\\\\/]|$)");
    return drive.match(path).hasMatch();
}

QString HostPaths::toHost(const QString& path, const QString& baseDir) const {
#ifdef TILLSIM_WITH_SYSTEM
    if (isWindowsAbsolute(path) || QDir::isAbsolutePath(path))
        return pel::sys::PathMapper::instance().toHost(path);
    return pel::sys::PathMapper::instance().toHost(baseDir + "/" + path);
#else
    QString p = path;
    p.replace('\\', '/');
    QString absolute;
    if (isWindowsAbsolute(path)) {
        const QChar letter = path[0].toUpper();
        const auto it = drives_.constFind(letter);
        if (it == drives_.constEnd())
            throw std::runtime_error(
                QString("drive %1: is not mapped (platform ini [Drives] %1=/host/folder)")
                    .arg(letter)
                    .toStdString());
        absolute = *it + "/" + p.mid(2);
    } else if (QDir::isAbsolutePath(p)) {
        absolute = p;
    } else {
        absolute = baseDir + "/" + p;
    }
    return resolveWithoutCase(QDir::cleanPath(absolute));
#endif
}

QString resolveWithoutCase(const QString& absoluteHostPath) {
    const QStringList parts = absoluteHostPath.split('/', Qt::SkipEmptyParts);
    QString current = "/";
    int i = 0;
    for (; i < parts.size(); ++i) {
        const QString exact = QDir(current).filePath(parts[i]);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(parts[i], Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            break;
        current = QDir(current).filePath(found);
    }
    for (; i < parts.size(); ++i)
        current = QDir(current).filePath(parts[i]);
    return current;
}

} // namespace tillsim
