#pragma once
// What the desktop does for us: opening documents and URLs, showing a text file, and the one
// machine-wide action, a restart, which production never carries out.
#include <QString>
#include <QUrl>

#include <memory>

namespace pel::sys {

// True on a 64-bit operating system (the old test asked whether Windows was 64-bit).
bool is64BitSystem();

// The seam in front of the desktop; tests install a recording one. The built-in one hands the
// document or URL to the desktop's opener (xdg-open) and answers false where nothing opens it:
// no desktop session, no opener, or an opener that ends with an error.
class DesktopService {
public:
    virtual ~DesktopService() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows a text file in the desktop's text viewer (where Notepad was used).
    virtual bool showTextFile(const QString& hostPath) = 0;
};

DesktopService& desktopService();
// Installs a service and returns the one it replaces (nullptr for the built-in one).
std::unique_ptr<DesktopService> setDesktopService(std::unique_ptr<DesktopService> service);

// A URL ("http://", "mailto:") as it is; any other text is a Windows or host path, mapped and
// handed to the desktop as one argument. A failure is logged and gives false.
bool openWithDesktop(const QString& pathOrUrl);
// Maps the path and shows the file; false (logged) when it cannot.
bool showTextFile(const QString& hostPath);

} // namespace pel::sys
