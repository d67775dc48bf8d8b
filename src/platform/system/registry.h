#pragma once
// The per-user store that takes the place of the registry key of the old programs (printer
// choices per form kind). One section per store, values as strings or integers.
//
// The file is $PELMORA_REGISTRY_INI when set, else QSettings' user ini for "pelmora"
// (~/.config/pelmora/registry.ini); setDefaultLocation() overrides both, for tests.
#include <QSettings>
#include <QString>

#include <memory>

namespace pel::sys {

class RegistryStore {
public:
    explicit RegistryStore(const QString& section = QStringLiteral("Printer"));
    ~RegistryStore();

    QString readString(const QString& key, const QString& def = QString()) const;
    void writeString(const QString& key, const QString& value);
    int readInteger(const QString& key, int def) const; // def when missing or not a number
    void writeInteger(const QString& key, int value);
    bool valueExists(const QString& key) const;
    void deleteValue(const QString& key);

    QString fileName() const;

    static void setDefaultLocation(const QString& iniPath); // empty: back to the default
    static QString defaultLocation();

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace pel::sys
