#include "platform/system/desktop.h"

#include "platform/system/paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QSysInfo>

namespace pel::sys {

namespace {

class QtDesktopService : public DesktopService {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool showTextFile(const QString& hostPath) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(hostPath));
    }
};

class LoggingRestartService : public RestartService {
public:
    void restartMachine() override {
        qWarning().noquote() << QStringLiteral(
            "Herstart van de computer gevraagd; die wordt niet uitgevoerd.");
    }
};

QMutex serviceMutex;
std::unique_ptr<DesktopService> installedDesktop;
std::unique_ptr<RestartService> installedRestart;

bool looksLikeUrl(const QString& s) {
    const QUrl url(s);
    return url.isValid() && url.scheme().size() > 1 && !PathMapper::hasDriveLetter(s);
}

} // namespace

bool is64BitSystem() {
    return QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
}

DesktopService& desktopService() {
    static QtDesktopService builtIn;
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

RestartService& restartService() {
    static LoggingRestartService builtIn;
    QMutexLocker lock(&serviceMutex);
    return installedRestart ? *installedRestart : static_cast<RestartService&>(builtIn);
}

std::unique_ptr<RestartService> setRestartService(std::unique_ptr<RestartService> service) {
    QMutexLocker lock(&serviceMutex);
    std::swap(installedRestart, service);
    return service;
}

void restartMachine() {
    restartService().restartMachine();
}

} // namespace pel::sys
