#include "platform/system/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pel::sys {

namespace {

QString runtimeFolder() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isWritable())
        dir = QDir::tempPath() + QStringLiteral("/pelmora-%1").arg(::getuid());
    QDir().mkpath(dir);
    return dir;
}

// Holds an exclusive flock for its lifetime.
class FileLock {
public:
    explicit FileLock(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QString dir = runtimeFolder();
    socketName_ = dir + QStringLiteral("/pelmora-") + hash + QStringLiteral(".sock");
    lockPath_ = dir + QStringLiteral("/pelmora-") + hash + QStringLiteral(".lock");
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            emit activationRequested();
        }
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
}

bool SingleInstance::isPrimary() {
    if (decided_ >= 0)
        return decided_ == 1;
    FileLock lock(lockPath_);
    if (!lock.held())
        qWarning().noquote()
            << QStringLiteral("Vergrendelbestand '%1' kan niet worden geopend").arg(lockPath_);

    QLocalSocket probe;
    probe.connectToServer(socketName_);
    if (probe.waitForConnected(1000)) {
        probe.write("activate\n");
        probe.waitForBytesWritten(1000);
        probe.disconnectFromServer();
        decided_ = 0;
        return false;
    }
    QLocalServer::removeServer(socketName_); // left behind by a copy that crashed
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketName_))
        qWarning().noquote()
            << QStringLiteral("Kan niet luisteren op '%1': %2").arg(socketName_, server_.errorString());
    decided_ = 1;
    return true;
}

} // namespace pel::sys
