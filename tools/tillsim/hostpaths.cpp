#include "hostpaths.h"

#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"

#include <QDir>
#include <QRegularExpression>

namespace tillsim {

namespace {
bool isWindowsAbsolute(const QString& path) {
    static const QRegularExpression drive("^[A-Za-z]:([\\\\/]|$)");
    return drive.match(path).hasMatch();
}
} // namespace

HostPaths HostPaths::fromEnvironment() {
    HostPaths paths;
    paths.titleRegistry_ = pel::sys::PlatformSettings::current().titleRegistry;
    return paths;
}

QString HostPaths::toHost(const QString& path, const QString& baseDir) const {
    if (isWindowsAbsolute(path) || QDir::isAbsolutePath(path))
        return pel::sys::PathMapper::instance().toHost(path);
    return pel::sys::PathMapper::instance().toHost(baseDir + "/" + path);
}

} // namespace tillsim
