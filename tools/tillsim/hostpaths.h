#pragma once
// Turns the Windows paths a driver receives (C:\Mettler\plu.txt) into host paths through the
// system's own drive mapping ([Drives] C=/host/folder in the platform ini), so both sides agree on
// every path, and finds existing files without regard to case, as the drivers' own file system did.
#include <QString>

namespace tillsim {

class HostPaths {
public:
    // The platform settings named by PELMORA_PLATFORM_INI (else the user's pelmora/platform.ini).
    static HostPaths fromEnvironment();

    // A path with a drive letter goes through the mapping; any other path is taken relative to
    // baseDir. Existing components are matched without regard to case.
    QString toHost(const QString& path, const QString& baseDir) const;

    // Settings of the platform ini that tillsim also needs (empty when absent).
    QString titleRegistry() const { return titleRegistry_; }

private:
    QString titleRegistry_;
};

} // namespace tillsim
