#include "platform/system/platformsettings.h"

#include "platform/system/inifile.h"

#include <QDir>
#include <QMutex>

#include <optional>

namespace pel::sys {

namespace {
QMutex mutex;
std::optional<PlatformSettings> currentSettings;
} // namespace

QString PlatformSettings::defaultPath() {
    const QString explicitPath = qEnvironmentVariable("PELMORA_PLATFORM_INI");
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/pelmora/platform.ini");
}

PlatformSettings PlatformSettings::load(const QString& iniPath) {
    PlatformSettings s;
    const IniFile ini(iniPath, IniFile::Encoding::Utf8);
    for (const QString& kv : ini.readSectionValues(QStringLiteral("Drives"))) {
        const qsizetype eq = kv.indexOf(u'=');
        const QString letter = kv.left(eq).trimmed();
        const QString folder = kv.mid(eq + 1).trimmed();
        if (letter.size() == 1 && letter.at(0).isLetter() && !folder.isEmpty())
            s.drives.insert(letter.at(0).toUpper(), folder);
        else
            qWarning().noquote() << QStringLiteral("Onbruikbare stationsregel '%1' in %2").arg(kv, iniPath);
    }
    const QString runner =
        ini.readString(QStringLiteral("Programs"), QStringLiteral("CompatRunner")).trimmed();
    if (!runner.isEmpty())
        s.compatRunner = runner;
    s.winePrefix = ini.readString(QStringLiteral("Programs"), QStringLiteral("WinePrefix")).trimmed();

    s.driverLibraryHost =
        ini.readString(QStringLiteral("Programs"), QStringLiteral("DriverLibraryHost")).trimmed();
    s.printerCatalogue = ini.readString(QStringLiteral("Printers"), QStringLiteral("Catalogue")).trimmed();
    s.titleRegistry = ini.readString(QStringLiteral("Windows"), QStringLiteral("TitleRegistry")).trimmed();
    const QString envRegistry = qEnvironmentVariable("PELMORA_TITLE_REGISTRY");
    if (!envRegistry.isEmpty())
        s.titleRegistry = envRegistry;
    const QString backend =
        ini.readString(QStringLiteral("Windows"), QStringLiteral("TitleBackend")).trimmed().toLower();
    if (backend == u"registry")
        s.titleBackend = TitleBackend::Registry;
    else if (backend == u"x11")
        s.titleBackend = TitleBackend::X11;
    else
        s.titleBackend = s.titleRegistry.isEmpty() ? TitleBackend::X11 : TitleBackend::Registry;
    return s;
}

const PlatformSettings& PlatformSettings::current() {
    QMutexLocker lock(&mutex);
    if (!currentSettings)
        currentSettings = load(defaultPath());
    return *currentSettings;
}

void PlatformSettings::setCurrent(const PlatformSettings& settings) {
    QMutexLocker lock(&mutex);
    currentSettings = settings;
}

} // namespace pel::sys
