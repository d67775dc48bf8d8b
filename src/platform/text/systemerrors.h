#pragma once
// The one place where the reasons that the operating system and Qt's file and process classes give
// in English become Dutch, and where a path is put in the form the user knows, for the log lines
// and boxes of every layer.
#include <QString>

#include <functional>

class QFileDevice;
class QProcess;

namespace pel::text {

// The Dutch reason of an error number (errno): "het bestand of de map bestaat niet".
QString errnoText(int error);
// Why the last operation on a file failed, in Dutch: the system's reason where the file's own
// text came from it, else the kind of operation that failed ("het bestand kan niet worden geopend").
QString fileErrorText(const QFileDevice& file);
// Why a process did not start or did not end well, in Dutch.
QString processErrorText(const QProcess& process);

// A path as the user is shown it. The form is installed by the layer that knows the drives (the
// drive form "C:\Csv\plu.txt" of a host path inside a drive's folder); without one, the path as
// given.
QString shownPath(const QString& path);
void setPathForm(std::function<QString(const QString&)> form);

} // namespace pel::text
