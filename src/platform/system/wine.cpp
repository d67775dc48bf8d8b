#include "platform/system/wine.h"

#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>
#include <optional>

namespace pel::sys {

bool runnerIsWine(const QString& runnerProgram) {
    static const QRegularExpression name(QStringLiteral("^wine(64)?(-[A-Za-z0-9.]+)?$"));
    return name.match(QFileInfo(runnerProgram).fileName()).hasMatch();
}

QProcessEnvironment wineEnvironment(const PlatformSettings& settings) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!settings.winePrefix.isEmpty())
        env.insert(QStringLiteral("WINEPREFIX"), settings.winePrefix);
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    QString overrides = QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d");
    const QString own = env.value(QStringLiteral("WINEDLLOVERRIDES"));
    if (!own.isEmpty())
        overrides += u';' + own;
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), overrides);
    return env;
}

bool isConsoleProgram(const QString& hostPath) {
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dos = f.read(64);
    if (dos.size() < 64 || !dos.startsWith("MZ"))
        return false;
    const auto le = [](const QByteArray& b, int at, int n) {
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(b.at(at + i));
        return v;
    };
    const qint64 pe = le(dos, 0x3C, 4);
    if (!f.seek(pe))
        return false;
    const QByteArray head = f.read(4 + 20 + 70);
    if (head.size() < 94 || !head.startsWith(QByteArray("PE\0\0", 4)))
        return false;
    return le(head, 4 + 20 + 68, 2) == 3; // IMAGE_SUBSYSTEM_WINDOWS_CUI
}

namespace {

constexpr int kFirstAnswerMs = 30000; // a cold wine server on a loaded machine
constexpr int kAnswerMs = 5000;
const QByteArray kDone = QByteArrayLiteral("@@PELMORA-KLAAR@@");

// Wine's command interpreter, reading one command line at a time from its input.
class Helper {
public:
    ~Helper() { stop(); }

    void start() {
        if (process_ && process_->state() != QProcess::NotRunning)
            return;
        process_.reset();
        answered_ = false;
        const PlatformSettings& settings = PlatformSettings::current();
        QStringList runner = QProcess::splitCommand(settings.compatRunner);
        if (runner.isEmpty() || !runnerIsWine(runner.first()))
            return;
        const QString program = runner.takeFirst();
        if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable())
            return;
        process_ = std::make_unique<QProcess>();
        process_->setProgram(program);
        process_->setArguments(runner << QStringLiteral("cmd") << QStringLiteral("/q"));
        process_->setProcessEnvironment(wineEnvironment(settings));
        process_->setWorkingDirectory(QStringLiteral("/"));
        process_->setProcessChannelMode(QProcess::SeparateChannels);
        process_->setStandardErrorFile(QProcess::nullDevice());
        process_->start();
    }

    void stop() {
        if (!process_)
            return;
        process_->closeWriteChannel();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
        process_.reset();
    }

    // The lines the command printed, or nothing when the helper did not answer in time.
    std::optional<QStringList> ask(const QString& command) {
        start();
        if (!process_ || !process_->waitForStarted(10000)) {
            process_.reset();
            return std::nullopt;
        }
        process_->readAll();
        process_->write(command.toLatin1() + " & echo " + kDone + "\r\n");
        QByteArray out;
        QDeadlineTimer deadline(answered_ ? kAnswerMs : kFirstAnswerMs);
        while (!out.contains(kDone)) {
            if (deadline.hasExpired() || process_->state() == QProcess::NotRunning) {
                stop();
                return std::nullopt;
            }
            process_->waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(50))));
            out += process_->readAll();
        }
        answered_ = true;
        out.truncate(out.indexOf(kDone));
        return QString::fromLatin1(out).split(QStringLiteral("\r\n"));
    }

private:
    std::unique_ptr<QProcess> process_;
    bool answered_ = false;
};

QMutex helperMutex;
Helper& helper() {
    static Helper* h = [] {
        auto* made = new Helper; // lives until the end; closes the interpreter when the program quits
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
                QMutexLocker lock(&helperMutex);
                helper().stop();
            });
        return made;
    }();
    return *h;
}
QHash<QString, QString> shortNames; // upper-case long path -> short path

bool askable(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126 || QStringLiteral("\"%^&|<>?*").contains(c))
            return false;
    return true;
}

// The short name of entry `name` in folder `folder` (a Windows path ending in a backslash), from
// a listing of the folder's names that differ from it in the last letter only.
std::optional<QString> shortEntry(const QString& folder, const QString& name) {
    QString pattern = name;
    pattern.back() = u'?';
    const std::optional<QStringList> lines =
        helper().ask(QStringLiteral("dir /x /a \"%1%2\"").arg(folder, pattern));
    if (!lines)
        return std::nullopt;
    for (const QString& line : *lines) {
        if (!line.endsWith(u' ' + name, Qt::CaseInsensitive))
            continue;
        // "date time <DIR>|size SHORT~NAME long name"; the short column is blank for a name
        // that is a short one already.
        const QString before = line.left(line.size() - name.size()).trimmed();
        const QString last = before.section(u' ', -1, -1, QString::SectionSkipEmpty);
        return last.contains(u'~') ? last : name;
    }
    return std::nullopt;
}

} // namespace

QString wineShortPath(const QString& windowsPath) {
    if (!PathMapper::hasDriveLetter(windowsPath) || !askable(windowsPath))
        return windowsPath;
    QString path = windowsPath;
    path.replace(u'/', u'\\');
    const QString key = path.toUpper();
    QMutexLocker lock(&helperMutex);
    if (const auto found = shortNames.constFind(key); found != shortNames.constEnd())
        return found.value();
    const QStringList parts = path.mid(2).split(u'\\', Qt::SkipEmptyParts);
    QString longFolder = path.left(2) + u'\\';
    QString shortPath = longFolder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == u"." || part == u"..")
            return windowsPath;
        const std::optional<QString> entry = shortEntry(longFolder, part);
        if (!entry)
            return windowsPath; // not there, or no answer: not kept, it may come
        shortPath += *entry;
        longFolder += part;
        if (i + 1 < parts.size()) {
            shortPath += u'\\';
            longFolder += u'\\';
        }
    }
    if (path.endsWith(u'\\') && !shortPath.endsWith(u'\\'))
        shortPath += u'\\';
    shortNames.insert(key, shortPath);
    return shortPath;
}

bool layOutWinePrefix(const WinePrefixLayout& layout, QString* error) {
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QFileInfo prefix(layout.prefix);
    if (prefix.exists() && !prefix.isDir())
        return fail(QStringLiteral("De wine-map %1 is een bestand, geen map. Verwijder of hernoem het bestand, of "
                                   "kies een andere map.")
                        .arg(layout.prefix));
    if (!QDir().mkpath(layout.prefix + QStringLiteral("/dosdevices")))
        return fail(QStringLiteral("Kan de wine-map %1 niet aanmaken.").arg(layout.prefix));
    const QString driveC = QFileInfo(layout.driveC).canonicalFilePath();
    if (driveC.isEmpty())
        return fail(QStringLiteral("Station C van de installatie (%1) bestaat niet.").arg(layout.driveC));
    const QString link = layout.prefix + QStringLiteral("/drive_c");
    const QFileInfo existing(link);
    if (!existing.exists() && !existing.isSymLink()) {
        if (!QFile::link(driveC, link))
            return fail(QStringLiteral("Kan %1 niet koppelen aan station C van de installatie (%2).").arg(link, driveC));
    } else if (existing.canonicalFilePath() != driveC) {
        return fail(QStringLiteral("De map drive_c van de wine-map %1 is niet station C van de installatie: hij is "
                                   "%2 in plaats van %3. Verplaats die map of kies een andere wine-map.")
                        .arg(layout.prefix,
                             existing.canonicalFilePath().isEmpty() ? existing.symLinkTarget()
                                                                    : existing.canonicalFilePath(),
                             driveC));
    }
    // Wine makes its own c: and z: (the host's root) only in a dosdevices folder it makes itself.
    QMap<QChar, QString> devices = layout.otherDrives;
    devices.remove(u'C');
    const QString c = layout.prefix + QStringLiteral("/dosdevices/c:");
    if (!QFileInfo(c).isSymLink() && !QFile::link(QStringLiteral("../drive_c"), c))
        return fail(QStringLiteral("Kan station C: van de wine-map %1 niet koppelen.").arg(layout.prefix));
    if (!devices.contains(u'Z') && !QFileInfo(layout.prefix + QStringLiteral("/dosdevices/z:")).isSymLink())
        QFile::link(QStringLiteral("/"), layout.prefix + QStringLiteral("/dosdevices/z:"));
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        const QString device = layout.prefix + QStringLiteral("/dosdevices/") + it.key().toLower() + u':';
        const QString target = QDir::cleanPath(QDir(it.value()).absolutePath());
        const QFileInfo d(device);
        if (d.isSymLink() && d.symLinkTarget() == target)
            continue;
        if (d.exists() && !d.isSymLink())
            return fail(QStringLiteral("%1 is geen koppeling naar een map; station %2: kan niet worden ingesteld.")
                            .arg(device)
                            .arg(it.key()));
        QFile::remove(device);
        if (!QFile::link(target, device))
            return fail(QStringLiteral("Kan station %1: niet koppelen aan %2.").arg(it.key()).arg(target));
    }
    return true;
}

bool winePrefixInitialised(const QString& prefix) {
    return QFileInfo(prefix + QStringLiteral("/system.reg")).isFile();
}

bool initialiseWinePrefix(const QString& runner, const QString& prefix, QString* error, int timeoutMs) {
    if (winePrefixInitialised(prefix))
        return true;
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    QStringList command = QProcess::splitCommand(runner);
    if (command.isEmpty())
        return fail(QStringLiteral("Geen programma ingesteld om de wine-map %1 te maken.").arg(prefix));
    const QString program = command.takeFirst();
    PlatformSettings settings;
    settings.winePrefix = prefix;
    QProcess boot;
    boot.setProgram(program);
    boot.setArguments(command << QStringLiteral("wineboot") << QStringLiteral("--init"));
    boot.setProcessEnvironment(wineEnvironment(settings));
    boot.setStandardInputFile(QProcess::nullDevice());
    boot.setProcessChannelMode(QProcess::MergedChannels);
    boot.start();
    if (!boot.waitForStarted(30000))
        return fail(QStringLiteral("De wine-map %1 kan niet worden gemaakt: '%2' kan niet worden gestart (%3).")
                        .arg(prefix, program, boot.errorString()));
    if (!boot.waitForFinished(timeoutMs)) {
        boot.kill();
        boot.waitForFinished(5000);
        return fail(QStringLiteral("De wine-map %1 is niet binnen %2 seconden gemaakt ('%3 wineboot --init').")
                        .arg(prefix)
                        .arg(timeoutMs / 1000)
                        .arg(program));
    }
    // The server writes the prefix's registry when it ends, a few seconds after its last client.
    QString server = QFileInfo(QStandardPaths::findExecutable(program).isEmpty() ? program
                                                                                : QStandardPaths::findExecutable(program))
                         .absolutePath() +
                     QStringLiteral("/wineserver");
    if (!QFileInfo(server).isExecutable())
        server = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
    if (!server.isEmpty()) {
        QProcess wait;
        wait.setProcessEnvironment(wineEnvironment(settings));
        wait.start(server, {QStringLiteral("-w")});
        wait.waitForFinished(60000);
    }
    if (boot.exitStatus() != QProcess::NormalExit || boot.exitCode() != 0 || !winePrefixInitialised(prefix))
        return fail(QStringLiteral("De wine-map %1 kan niet worden gemaakt: '%2 wineboot --init' eindigde met "
                                   "afsluitcode %3. %4")
                        .arg(prefix, program)
                        .arg(boot.exitCode())
                        .arg(QString::fromLocal8Bit(boot.readAll()).trimmed().right(400)));
    return true;
}

void keepWineWarm() {
    QMutexLocker lock(&helperMutex);
    helper().start();
}

void stopWineHelper() {
    QMutexLocker lock(&helperMutex);
    helper().stop();
}

} // namespace pel::sys
