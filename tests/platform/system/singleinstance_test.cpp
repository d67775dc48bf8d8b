#include "platform/system/program.h"
#include "platform/system/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pel::sys;

namespace {
constexpr int kPrimaryActivated = 10;
constexpr int kPrimaryNotActivated = 11;
constexpr int kSecond = 20;
} // namespace

// Run as a child process by the test below: one start of the program.
TEST(SingleInstanceChild, OneStart) {
    const QString key = qEnvironmentVariable("PELMORA_SINGLE_INSTANCE_CHILD");
    if (key.isEmpty())
        GTEST_SKIP() << "only as a child process";
    SingleInstance instance(key);
    if (!instance.isPrimary())
        std::exit(kSecond);
    bool activated = false;
    QObject::connect(&instance, &SingleInstance::activationRequested, [&] { activated = true; });
    std::exit(waitUntil([&] { return activated; }, 15000) ? kPrimaryActivated : kPrimaryNotActivated);
}

TEST(SingleInstanceTest, SecondStartInTheSameSessionActivatesTheFirst) {
    const QString key = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance first(key);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(first.isPrimary());
    EXPECT_TRUE(first.isPrimary()); // decided once
    {
        SingleInstance second(key);
        EXPECT_FALSE(second.isPrimary());
    }
    EXPECT_TRUE(waitUntil([&] { return activations == 1; }, 5000));

    SingleInstance other("test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_TRUE(other.isPrimary());
}

TEST(SingleInstanceTest, TwoSimultaneousStartsGiveOnePrimary) {
    const QString key = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PELMORA_SINGLE_INSTANCE_CHILD", key);
    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceChild.OneStart"});
    }
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    std::array<int, 2> codes = {a.exitCode(), b.exitCode()};
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes[0], kPrimaryActivated);
    EXPECT_EQ(codes[1], kSecond);
}

namespace {

constexpr uid_t kOther = 65534; // nobody

QStringList& warnings() {
    static QStringList w;
    return w;
}

// Notes the warnings of the code under test while it lives.
class WarningLog {
public:
    WarningLog() : previous_(qInstallMessageHandler(&note)) { warnings().clear(); }
    ~WarningLog() { qInstallMessageHandler(previous_); }
    QString all() const { return warnings().join('\n'); }

private:
    static void note(QtMsgType, const QMessageLogContext&, const QString& text) { warnings() << text; }
    QtMessageHandler previous_;
};

// A process of another user that listens on a socket with mode 0777 (made where that user could
// not make it, by root before it gives up its rights) and reports what a connection sent it.
class ForeignListener {
public:
    explicit ForeignListener(const QString& path) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(report_) != 0)
            return;
        const QByteArray p = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strncpy(a.sun_path, p.constData(), sizeof a.sun_path - 1);
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
                ::chown(p.constData(), kOther, kOther) != 0 || ::chmod(p.constData(), 0777) != 0 ||
                ::setgid(kOther) != 0 || ::setuid(kOther) != 0 || ::listen(fd, 4) != 0)
                ::_exit(3);
            (void)!::write(ready[1], "r", 1);
            pollfd w{fd, POLLIN, 0};
            if (::poll(&w, 1, 20000) == 1) {
                const int c = ::accept(fd, nullptr, nullptr);
                char b[64];
                const ssize_t n = c < 0 ? 0 : ::read(c, b, sizeof b);
                (void)!::write(report_[1], "got:", 4);
                if (n > 0)
                    (void)!::write(report_[1], b, size_t(n));
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(report_[1]);
        char r = 0;
        ok_ = pid_ > 0 && ::read(ready[0], &r, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignListener() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(report_[0]);
    }
    bool listening() const { return ok_; }
    // What a connection sent within a short while; empty when none came.
    QByteArray heard() const {
        pollfd r{report_[0], POLLIN, 0};
        if (::poll(&r, 1, 500) != 1)
            return {};
        char b[128];
        const ssize_t n = ::read(report_[0], b, sizeof b);
        return n > 0 ? QByteArray(b, int(n)) : QByteArray();
    }

private:
    pid_t pid_ = -1;
    int report_[2] = {-1, -1};
    bool ok_ = false;
};

class Environment {
public:
    Environment(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

} // namespace

// Without a runtime folder the check's folder is "pelmora-<uid>" in the temporary folder. Another
// user who made it, or who put a socket in it, or a folder others can write or that is a link,
// is not trusted: the start goes on as the first, the other user's listener hears nothing, and the
// log says why. A runtime folder of another user falls back to a folder of our own, which then
// serves a second start.
TEST(SingleInstanceTest, AnotherUsersFolderOrSocketIsNotTrusted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as a second user needs root";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    Environment tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
    Environment runtime("XDG_RUNTIME_DIR", QByteArray());
    const QString own = tmp.path() + QStringLiteral("/pelmora-%1").arg(::geteuid());
    const QByteArray ownName = QFile::encodeName(own);

    struct Case {
        const char* what;
        std::function<void()> make; // the folder as the other user left it
        bool listener;              // another user's process listens on the check's socket
        const char* why;            // in the log
    } cases[] = {
        {"another user's folder", [&] { ::mkdir(ownName.constData(), 0777); ::chmod(ownName.constData(), 0777); ::chown(ownName.constData(), kOther, kOther); },
         true, "is van gebruiker 65534"},
        {"a folder others can write", [&] { ::mkdir(ownName.constData(), 0777); ::chmod(ownName.constData(), 01777); }, true,
         "anderen kunnen in"},
        {"a link to a folder", [&] {
             QDir().mkpath(tmp.path() + "/elders");
             ::chmod(QFile::encodeName(tmp.path() + "/elders").constData(), 0700);
             ::symlink(QFile::encodeName(tmp.path() + "/elders").constData(), ownName.constData());
         }, false, "is een verwijzing"},
        {"our folder with another user's socket", [&] { ::mkdir(ownName.constData(), 0700); }, true,
         "socket van de eerste start wordt niet vertrouwd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
        ::unlink(ownName.constData());
        QDir(own).removeRecursively();
        c.make();
        std::unique_ptr<ForeignListener> other;
        if (c.listener) {
            other = std::make_unique<ForeignListener>(own + "/pelmora-" + hash + ".sock");
            ASSERT_TRUE(other->listening());
        }
        WarningLog log;
        SingleInstance start(key);
        EXPECT_TRUE(start.isPrimary());
        EXPECT_TRUE(log.all().contains(c.why)) << log.all().toStdString();
        if (other) {
            EXPECT_EQ(other->heard(), QByteArray());
        }
    }
    ::unlink(ownName.constData());
    QDir(own).removeRecursively();

    // A runtime folder of another user: our own folder is made, with mode 0700, and serves.
    const QString foreign = tmp.path() + "/run-other";
    QDir().mkpath(foreign);
    ::chown(QFile::encodeName(foreign).constData(), kOther, kOther);
    Environment otherRuntime("XDG_RUNTIME_DIR", QFile::encodeName(foreign));
    const QString key = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    WarningLog log;
    SingleInstance first(key);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(first.isPrimary());
    struct stat st{};
    ASSERT_EQ(::lstat(ownName.constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(QDir(foreign).isEmpty());
    {
        SingleInstance second(key);
        EXPECT_FALSE(second.isPrimary());
    }
    EXPECT_TRUE(waitUntil([&] { return activations == 1; }, 5000));
}
