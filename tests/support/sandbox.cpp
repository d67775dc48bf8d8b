/*
 * Gives a test its own folder and points the process at it through environment variables, the
 * registry location and reloaded settings. The constructor creates the folders and platform.ini,
 * sets the variables through setEnv, which remembers the old values, and reloads last. The
 * destructor undoes this in the same order, variables before reload, and the folder goes
 * afterwards with dir_. All of this is shared by the whole process, so sandboxes must nest: the
 * last one made ends first.
 */
#include "support/sandbox.h"

#include "platform/db/config.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace pel::test {
namespace {
// Changing the environment doesn't alter settings already loaded, so both ends of a sandbox's life
// call this, after the variables are in place.
void reloadSettings() {
    pel::sys::PlatformSettings::setCurrent(
        pel::sys::PlatformSettings::load(pel::sys::PlatformSettings::defaultPath()));
    pel::sys::PathMapper::instance().reload();
    pel::db::EngineConfig::instance() = pel::db::EngineConfig(pel::db::EngineConfig::defaultPath());
}
} // namespace

Sandbox::Sandbox() {
    if (!dir_.isValid())
        throw std::runtime_error("Sandbox: geen tijdelijke map");
    // The folders and the file come before the first setEnv: when one of them fails, the
    // destructor won't run, and no variable has been changed yet.
    for (const char* d : {"C", "programma", "data", "titels", "config"})
        makeDir(QString::fromLatin1(d));
    writeFile(QStringLiteral("platform.ini"), QStringLiteral("[Drives]\r\nC=%1\r\n[Windows]\r\n"
                                                             "TitleBackend=registry\r\nTitleRegistry=%2\r\n")
                                                  .arg(driveC(), titleRegistry())
                                                  .toUtf8());
    setEnv("PELMORA_PROGRAM_DIR", programDir());
    setEnv("PELMORA_ENGINE_CONFIG", engineConfig());
    setEnv("PELMORA_PLATFORM_INI", platformIni());
    setEnv("PELMORA_TITLE_REGISTRY", titleRegistry());
    setEnv("PELMORA_REGISTRY_INI", registryIni());
    setEnv("XDG_CONFIG_HOME", path(QStringLiteral("config")));
    pel::sys::RegistryStore::setDefaultLocation(registryIni());
    reloadSettings();
}

Sandbox::~Sandbox() {
    // Backwards, so that a name set twice ends at its oldest value: unset, then "a", then "b" goes
    // back to "a" and then to unset.
    for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
    // Back to the location the restored environment gives (an outer sandbox's, or the user's).
    pel::sys::RegistryStore::setDefaultLocation(QString());
    reloadSettings();
}

void Sandbox::setEnv(const char* name, const QString& value) {
    // Stays empty for a variable that wasn't set, which qgetenv alone can't tell from one set to
    // an empty text. The destructor then unsets it.
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name))
        old = qgetenv(name);
    savedEnv_.append({QByteArray(name), old});
    qputenv(name, value.toLocal8Bit());
}

QString Sandbox::path(const QString& relative) const {
    return root() + QLatin1Char('/') + relative;
}

QString Sandbox::makeDir(const QString& relative) const {
    const QString p = path(relative);
    // A folder that exists already counts as success.
    if (!QDir().mkpath(p))
        throw std::runtime_error("Sandbox: map niet aangemaakt: " + p.toStdString());
    return p;
}

QString Sandbox::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString p = path(relative);
    // The result isn't checked here, because a missing folder makes the open below fail and throw.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("Sandbox: bestand niet geschreven: " + p.toStdString());
    return p;
}

// A file that can't be opened gives the same empty result as an empty file.
QByteArray Sandbox::readFile(const QString& relative) const {
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace pel::test
