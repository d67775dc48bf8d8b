#include "platform/system/registry.h"

#include <QDir>
#include <QMutex>

namespace pel::sys {

namespace {
QMutex locationMutex;
QString overrideLocation;
} // namespace

void RegistryStore::setDefaultLocation(const QString& iniPath) {
    QMutexLocker lock(&locationMutex);
    overrideLocation = iniPath;
}

QString RegistryStore::defaultLocation() {
    {
        QMutexLocker lock(&locationMutex);
        if (!overrideLocation.isEmpty())
            return overrideLocation;
    }
    const QString env = qEnvironmentVariable("PELMORA_REGISTRY_INI");
    if (!env.isEmpty())
        return env;
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmora"),
                     QStringLiteral("registry"))
        .fileName();
}

RegistryStore::RegistryStore(const QString& section)
    : settings_(std::make_unique<QSettings>(defaultLocation(), QSettings::IniFormat)) {
    settings_->beginGroup(section);
}

RegistryStore::~RegistryStore() = default;

QString RegistryStore::readString(const QString& key, const QString& def) const {
    return settings_->value(key, def).toString();
}

void RegistryStore::writeString(const QString& key, const QString& value) {
    settings_->setValue(key, value);
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        qWarning().noquote()
            << QStringLiteral("Instelling '%1' kan niet worden bewaard in %2").arg(key, fileName());
}

int RegistryStore::readInteger(const QString& key, int def) const {
    bool ok = false;
    const int v = settings_->value(key).toString().trimmed().toInt(&ok);
    return ok ? v : def;
}

void RegistryStore::writeInteger(const QString& key, int value) {
    writeString(key, QString::number(value));
}

bool RegistryStore::valueExists(const QString& key) const {
    return settings_->contains(key);
}

void RegistryStore::deleteValue(const QString& key) {
    settings_->remove(key);
    settings_->sync();
}

QString RegistryStore::fileName() const {
    return settings_->fileName();
}

} // namespace pel::sys
