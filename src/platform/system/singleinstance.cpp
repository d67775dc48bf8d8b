#include "platform/system/singleinstance.h"

#include "platform/system/socketerrors.h"
#include "platform/text/systemerrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pel::sys {

namespace {

// Why a folder or socket of the check cannot be trusted; empty when it can: it must be what it
// says (no link), belong to this user and be writable by no one else.
QString untrusted(const QString& path, bool folder) {
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("'%1' bestaat niet").arg(path);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("'%1' is een verwijzing").arg(path);
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISSOCK(st.st_mode))
        return QStringLiteral("'%1' is geen %2").arg(path, folder ? QStringLiteral("map") : QStringLiteral("socket"));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("'%1' is van gebruiker %2, niet van %3").arg(path).arg(st.st_uid).arg(::geteuid());
    if (folder && (st.st_mode & (S_IWGRP | S_IWOTH)))
        return QStringLiteral("anderen kunnen in '%1' schrijven (rechten %2)").arg(path).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

// The folder of the socket and the lock: the session's runtime folder, else a folder of this
// user's own in the temporary folder, made with mode 0700. Empty, with the reasons in *why, when
// neither can be trusted.
QString runtimeFolder(QString* why) {
    QStringList reasons;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString reason = untrusted(runtime, true);
        if (reason.isEmpty())
            return runtime;
        reasons << reason;
    }
    const QString own = QDir::tempPath() + QStringLiteral("/pelmora-%1").arg(::geteuid());
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        reasons << QStringLiteral("'%1' kan niet worden aangemaakt: %2").arg(own, pel::text::errnoText(errno));
    else if (const QString reason = untrusted(own, true); !reason.isEmpty())
        reasons << reason;
    else
        return own;
    *why = reasons.join(QStringLiteral("; "));
    return {};
}

// Holds an exclusive flock for its lifetime.
class FileLock {
public:
    explicit FileLock(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
    const QString dir = runtimeFolder(&untrusted_);
    if (!dir.isEmpty()) {
        socketName_ = dir + QStringLiteral("/pelmora-") + hash + QStringLiteral(".sock");
        lockPath_ = dir + QStringLiteral("/pelmora-") + hash + QStringLiteral(".lock");
    }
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
    decided_ = 1;
    if (socketName_.isEmpty()) {
        // Another user's folder could answer for a copy of ours that does not run: this start goes
        // on without the check.
        qWarning().noquote() << QStringLiteral("Geen controle op een tweede start: ") + untrusted_;
        return true;
    }
    FileLock lock(lockPath_);
    if (!lock.held())
        qWarning().noquote()
            << QStringLiteral("Vergrendelbestand '%1' kan niet worden geopend").arg(lockPath_);

    if (struct stat st{}; ::lstat(QFile::encodeName(socketName_).constData(), &st) == 0) {
        if (const QString reason = untrusted(socketName_, false); !reason.isEmpty()) {
            qWarning().noquote() << QStringLiteral("De socket van de eerste start wordt niet vertrouwd: ") + reason;
        } else {
            QLocalSocket probe;
            probe.connectToServer(socketName_);
            if (probe.waitForConnected(1000)) {
                probe.write("activate\n");
                probe.waitForBytesWritten(1000);
                probe.disconnectFromServer();
                decided_ = 0;
                return false;
            }
        }
    }
    QLocalServer::removeServer(socketName_); // left behind by a copy that crashed, or not ours
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketName_))
        qWarning().noquote() << QStringLiteral("Kan niet luisteren op '%1': %2")
                                    .arg(socketName_, socketErrorText(server_.serverError()));
    return true;
}

} // namespace pel::sys
