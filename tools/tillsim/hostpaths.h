#pragma once
// Turns the Windows paths a driver receives (C:\Mettler\plu.txt) into host paths, through the same
// drive mapping as the system ([Drives] C=/host/folder in the platform ini), and finds existing
// files without regard to case, as the drivers' own file system did.
#include <QHash>
#include <QString>

namespace tillsim {

class HostPaths {
public:
    // Drives from the platform ini named by PELMORA_PLATFORM_INI (else the user's
    // pelmora/platform.ini); a missing file gives no drives.
    static HostPaths fromEnvironment();

    void setDrive(QChar letter, const QString& hostFolder);

    // A path with a drive letter goes through the mapping (an unmapped drive throws
    // std::runtime_error); any other path is taken relative to baseDir. Backslashes become
    // slashes and existing components are matched without regard to case.
    QString toHost(const QString& path, const QString& baseDir) const;

    static bool isWindowsAbsolute(const QString& path);

    // Settings of the platform ini that tillsim also needs (empty when absent).
    QString titleRegistry() const { return titleRegistry_; }

private:
    QHash<QChar, QString> drives_;
    QString titleRegistry_;
};

// Each existing component of an absolute host path is replaced by the directory entry that
// matches it without regard to case; the first component that does not exist and all after it
// keep their spelling.
QString resolveWithoutCase(const QString& absoluteHostPath);

} // namespace tillsim
