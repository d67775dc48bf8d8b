#pragma once
// Paths typed in the 8.3 form of Windows ("C:\PROGRA~1\..."): the path mapper knows long names
// only (and wine's own short names are hashed, "C:\PROG~FBU"), so such a path is not found; the
// messages of a path that was not found say why.
#include <QString>

namespace pel::sys {

// "; het pad staat in de korte (8.3) vorm, ..." where a component of a Windows path has the form
// of a Windows 8.3 name ("PROGRA~1"); empty otherwise.
QString shortFormHint(const QString& path);

} // namespace pel::sys
