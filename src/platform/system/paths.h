#pragma once
// Windows-style paths of the old system ("C:\Mettler\plu.txt", BasisDirectory + "\kassa") on this
// host. A drive letter stands for a configured folder; backslashes become slashes; each existing
// component is found without regard to case ("C:\MX100" and "c:\mx100" are one folder), so new
// components keep the case they were given. "." and ".." are resolved by name and never leave
// the drive's folder.
//
// A path without a drive letter is a host path: it gets the same slash and case treatment, so a
// host base folder joined with "\Data" still finds "data". (A backslash in a host file name is
// therefore not supported.)
#include <QChar>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace pel::sys {

class PathError : public std::runtime_error {
public:
    explicit PathError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class PathMapper {
public:
    // The process's mapper; its drives come from PlatformSettings::current() on first use.
    static PathMapper& instance();

    PathMapper() = default;

    void setDrive(QChar letter, const QString& hostFolder);
    void clearDrives();
    void reload();                           // the drives of PlatformSettings::current() again
    QStringList drives() const;              // "C:", "D:", ...
    QString driveFolder(QChar letter) const; // empty when unmapped

    // Throws PathError for a drive letter without a folder.
    QString toHost(const QString& windowsOrHostPath) const;
    // "C:\..." for a host path inside a drive's folder (the longest match wins); other paths
    // come back unchanged.
    QString toWindows(const QString& hostPath) const;

    static bool hasDriveLetter(const QString& path);

private:
    mutable QMutex mutex_;
    QMap<QChar, QString> drives_;
    bool loaded_ = false;
    void ensureLoaded() const;
};

// Shorthand for PathMapper::instance().toHost(path).
QString hostPath(const QString& windowsOrHostPath);

// A path in the one form the user is shown: a path on a drive, or a host path inside a drive's
// folder, as "C:\Csv\plu.txt"; any other host path with slashes only ("/opt/shop/kassa/x", also
// when it was joined with backslashes). This is the form pel::text::shownPath() gives.
QString displayPath(const QString& path);

} // namespace pel::sys
