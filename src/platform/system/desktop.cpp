#include "platform/system/desktop.h"

#include "platform/system/paths.h"
#include "platform/system/program.h"
#include "platform/text/systemerrors.h"

#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

namespace pel::sys {

namespace {

// The desktop's opener, xdg-open. It cannot open anything without a desktop session or where it is
// missing, and says so by its exit code where it finds nothing to open with; one that still runs
// after a few seconds is showing what it was given.
bool runOpener(const QString& argument) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({argument});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(5000)) {
        qWarning().noquote() << QStringLiteral("%1 kan niet worden gestart: %2")
                                    .arg(opener, pel::text::processErrorText(*process));
        delete process;
        return false;
    }
    if (!waitUntil([&] { return process->state() == QProcess::NotRunning; }, 3000, 20)) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

class DesktopOpener : public DesktopService {
public:
    bool openUrl(const QUrl& url) override {
        return runOpener(url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded));
    }
    bool showTextFile(const QString& hostPath) override { return runOpener(hostPath); }
};

QMutex serviceMutex;
std::unique_ptr<DesktopService> installedDesktop;

bool looksLikeUrl(const QString& s) {
    const QUrl url(s);
    return url.isValid() && url.scheme().size() > 1 && !PathMapper::hasDriveLetter(s);
}

} // namespace

bool is64BitSystem() {
    return QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
}

DesktopService& desktopService() {
    static DesktopOpener builtIn;
    QMutexLocker lock(&serviceMutex);
    return installedDesktop ? *installedDesktop : static_cast<DesktopService&>(builtIn);
}

std::unique_ptr<DesktopService> setDesktopService(std::unique_ptr<DesktopService> service) {
    QMutexLocker lock(&serviceMutex);
    std::swap(installedDesktop, service);
    return service;
}

bool openWithDesktop(const QString& pathOrUrl) {
    QUrl url;
    if (looksLikeUrl(pathOrUrl)) {
        url = QUrl(pathOrUrl);
    } else {
        try {
            url = QUrl::fromLocalFile(QFileInfo(PathMapper::instance().toHost(pathOrUrl)).absoluteFilePath());
        } catch (const PathError& e) {
            qWarning().noquote() << e.message();
            return false;
        }
    }
    if (!desktopService().openUrl(url)) {
        qWarning().noquote() << QStringLiteral("'%1' kan niet worden geopend").arg(pathOrUrl);
        return false;
    }
    return true;
}

bool showTextFile(const QString& path) {
    QString host;
    try {
        host = QFileInfo(PathMapper::instance().toHost(path)).absoluteFilePath();
    } catch (const PathError& e) {
        qWarning().noquote() << e.message();
        return false;
    }
    if (!desktopService().showTextFile(host)) {
        qWarning().noquote() << QStringLiteral("'%1' kan niet worden getoond").arg(path);
        return false;
    }
    return true;
}

} // namespace pel::sys
