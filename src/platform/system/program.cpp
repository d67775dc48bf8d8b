#include "platform/system/program.h"

#include "platform/system/desktop.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace pel::sys {

namespace {

QStringList split(const QString& s, bool firstIsProgram) {
    QStringList out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    if (firstIsProgram) {
        // The program name: quotes only group, backslashes are plain.
        while (i < n && blank(s.at(i)))
            ++i;
        QString prog;
        bool quoted = false;
        for (; i < n; ++i) {
            const QChar c = s.at(i);
            if (c == u'"')
                quoted = !quoted;
            else if (blank(c) && !quoted)
                break;
            else
                prog += c;
        }
        out << prog;
    }
    while (true) {
        while (i < n && blank(s.at(i)))
            ++i;
        if (i >= n)
            break;
        QString arg;
        bool quoted = false;
        while (i < n) {
            const QChar c = s.at(i);
            if (c == u'\\') {
                qsizetype count = 0;
                while (i < n && s.at(i) == u'\\') {
                    ++count;
                    ++i;
                }
                if (i < n && s.at(i) == u'"') {
                    arg += QString(count / 2, u'\\');
                    if (count % 2 == 1) {
                        arg += u'"';
                        ++i;
                    }
                } else {
                    arg += QString(count, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                if (quoted && i + 1 < n && s.at(i + 1) == u'"') {
                    arg += u'"'; // "" inside quotes
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (blank(c) && !quoted)
                break;
            arg += c;
            ++i;
        }
        out << arg;
    }
    return out;
}

bool isUrl(const QString& s) {
    static const QStringList schemes = {QStringLiteral("http:"), QStringLiteral("https:"),
                                        QStringLiteral("mailto:"), QStringLiteral("ftp:"),
                                        QStringLiteral("file:")};
    for (const QString& scheme : schemes)
        if (s.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    return false;
}

QByteArray head(const QString& path, int size) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(size);
}

} // namespace

QStringList splitWindowsCommandLine(const QString& commandLine) {
    if (commandLine.trimmed().isEmpty())
        return {};
    return split(commandLine, true);
}

QStringList splitWindowsArguments(const QString& parameters) {
    return split(parameters, false);
}

LaunchPlan planLaunch(const QString& file, const QString& params, const QString& workDir) {
    LaunchPlan plan;
    try {
        if (!workDir.trimmed().isEmpty())
            plan.workDir = PathMapper::instance().toHost(workDir.trimmed());
        if (isUrl(file)) {
            plan.document = file;
            return plan;
        }
        QString path;
        const bool bare = !file.contains(u'/') && !file.contains(u'\\') && !PathMapper::hasDriveLetter(file);
        if (bare) {
            const QString local = plan.workDir.isEmpty() ? file : plan.workDir + u'/' + file;
            path = QFileInfo::exists(local) ? local : QStandardPaths::findExecutable(file);
        } else {
            path = PathMapper::instance().toHost(file);
            // As the Windows shell did, a name without extension also finds its program file.
            if (!QFileInfo::exists(path) && QFileInfo(path).suffix().isEmpty())
                for (const char* ext : {".exe", ".com", ".bat", ".cmd"}) {
                    const QString candidate = PathMapper::instance().toHost(file + QLatin1String(ext));
                    if (QFileInfo::exists(candidate)) {
                        path = candidate;
                        break;
                    }
                }
        }
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists()) {
            plan.error = QStringLiteral("Programma '%1' is niet gevonden").arg(file);
            return plan;
        }
        if (info.isDir()) {
            plan.document = info.absoluteFilePath();
            return plan;
        }
        if (!plan.workDir.isEmpty() && !QFileInfo(plan.workDir).isDir()) {
            plan.error = QStringLiteral("Werkmap '%1' van '%2' bestaat niet").arg(workDir, file);
            return plan;
        }
        const QStringList args = splitWindowsArguments(params);
        const QByteArray magic = head(path, 4);
        const QString suffix = info.suffix().toLower();
        if (magic.startsWith("#!") || magic == "\x7f"
                                               "ELF") {
            if (info.isExecutable()) {
                plan.program = info.absoluteFilePath();
                plan.arguments = args;
            } else if (magic.startsWith("#!")) {
                // Not marked executable: run it with the interpreter its first line names.
                const QString first =
                    QString::fromUtf8(head(path, 256)).section(u'\n', 0, 0).mid(2).trimmed();
                QStringList interp = QProcess::splitCommand(first);
                if (interp.isEmpty()) {
                    plan.error = QStringLiteral("Script '%1' noemt geen interpreter").arg(file);
                    return plan;
                }
                plan.program = interp.takeFirst();
                plan.arguments = interp << info.absoluteFilePath() << args;
            } else {
                plan.error = QStringLiteral("Programma '%1' mag niet worden uitgevoerd").arg(file);
            }
            return plan;
        }
        static const QStringList windowsKinds = {QStringLiteral("exe"), QStringLiteral("com"),
                                                 QStringLiteral("bat"), QStringLiteral("cmd")};
        if (windowsKinds.contains(suffix)) {
            QStringList runner = QProcess::splitCommand(PlatformSettings::current().compatRunner);
            if (runner.isEmpty()) {
                plan.error = QStringLiteral("Geen programma ingesteld om '%1' uit te voeren").arg(file);
                return plan;
            }
            plan.program = runner.takeFirst();
            plan.arguments = runner << info.absoluteFilePath() << args;
            return plan;
        }
        if (info.isExecutable()) {
            plan.program = info.absoluteFilePath();
            plan.arguments = args;
            return plan;
        }
        plan.document = info.absoluteFilePath();
    } catch (const PathError& e) {
        plan.error = e.message();
    }
    return plan;
}

bool startProgram(const QString& file, const QString& params, const QString& workDir, ShowMode,
                  qint64* pid) {
    if (pid)
        *pid = 0;
    const LaunchPlan plan = planLaunch(file, params, workDir);
    if (!plan.error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Starten mislukt: %1").arg(plan.error);
        return false;
    }
    if (!plan.document.isEmpty())
        return openWithDesktop(plan.document);
    QProcess process;
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    process.setWorkingDirectory(plan.workDir);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached(pid)) {
        qWarning().noquote()
            << QStringLiteral("Starten van '%1' mislukt: %2").arg(file, process.errorString());
        return false;
    }
    return true;
}

bool processRunning(qint64 pid) {
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

namespace {

int runAndWait(const LaunchPlan& plan, const QString& what, int timeoutMs) {
    if (!plan.error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Starten mislukt: %1").arg(plan.error);
        return -1;
    }
    if (!plan.document.isEmpty())
        return openWithDesktop(plan.document) ? 0 : -1;
    QProcess process;
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    process.setWorkingDirectory(plan.workDir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(10000)) {
        qWarning().noquote()
            << QStringLiteral("Starten van '%1' mislukt: %2").arg(what, process.errorString());
        return -1;
    }
    const bool ended = waitUntil(
        [&] { return process.state() == QProcess::NotRunning || process.waitForFinished(0); }, timeoutMs, 20);
    if (!ended) {
        qWarning().noquote() << QStringLiteral("'%1' is na %2 ms afgebroken").arg(what).arg(timeoutMs);
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace

int startAndWait(const QString& file, const QString& params, const QString& workDir, ShowMode,
                 int timeoutMs) {
    return runAndWait(planLaunch(file, params, workDir), file, timeoutMs);
}

int startAndWaitCommandLine(const QString& commandLine, ShowMode mode, int timeoutMs, const QString& workDir) {
    const QStringList parts = splitWindowsCommandLine(commandLine);
    if (parts.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Starten mislukt: lege opdrachtregel");
        return -1;
    }
    // Hand the parameters over in Windows form again so that they split the same way.
    QString rest = commandLine.trimmed();
    const qsizetype programEnd = [&] {
        bool quoted = false;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (rest.at(i) == u'"')
                quoted = !quoted;
            else if ((rest.at(i) == u' ' || rest.at(i) == u'\t') && !quoted)
                return i;
        }
        return rest.size();
    }();
    return startAndWait(parts.first(), rest.mid(programEnd), workDir, mode, timeoutMs);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs) {
    if (pollMs < 1)
        pollMs = 1;
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                          : QDeadlineTimer(timeoutMs));
    while (true) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        const qint64 left = deadline.isForever() ? pollMs : qMin<qint64>(pollMs, deadline.remainingTime());
        const int slice = int(qMax<qint64>(1, left));
        if (QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread()) {
            QEventLoop loop;
            QTimer::singleShot(slice, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            QThread::msleep(slice);
        }
    }
}

} // namespace pel::sys
