#include "platform/system/program.h"

#include "platform/system/desktop.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/shortform.h"
#include "platform/system/wine.h"
#include "platform/text/systemerrors.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <cstdio>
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

namespace {

// The runner's program: a path, or a name looked up on PATH; empty when it is not there.
QString findRunner(const QString& name) {
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

// A Windows path as wine takes it on a command line: the drive path where the file lies on a
// drive, else its host path on wine's Z: drive (the root of the host).
QString wineDosPath(const QString& hostPath, bool* onDrive) {
    const QString windows = PathMapper::instance().toWindows(hostPath);
    *onDrive = PathMapper::hasDriveLetter(windows);
    if (*onDrive)
        return windows;
    QString z = hostPath;
    return QStringLiteral("Z:") + z.replace(u'/', u'\\');
}

} // namespace

LaunchPlan planLaunch(const QString& file, const QString& params, const QString& workDir,
                      const LaunchOptions& options) {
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
            // As the Windows shell did, a name without extension finds its program file, which is
            // taken before a file of the name itself (a substitute beside the real program).
            if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
                for (const char* ext : {".exe", ".com", ".bat", ".cmd"}) {
                    const QString candidate = PathMapper::instance().toHost(file + QLatin1String(ext));
                    if (QFileInfo(candidate).isFile()) {
                        path = candidate;
                        break;
                    }
                }
        }
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists()) {
            plan.error = QStringLiteral("Programma '%1' is niet gevonden%2").arg(pel::text::shownPath(file), shortFormHint(file));
            return plan;
        }
        if (info.isDir()) {
            plan.document = info.absoluteFilePath();
            return plan;
        }
        if (!plan.workDir.isEmpty() && !QFileInfo(plan.workDir).isDir()) {
            plan.error = QStringLiteral("Werkmap '%1' van '%2' bestaat niet%3")
                             .arg(pel::text::shownPath(workDir), pel::text::shownPath(file), shortFormHint(workDir));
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
                    plan.error = QStringLiteral("Script '%1' noemt geen interpreter").arg(pel::text::shownPath(file));
                    return plan;
                }
                plan.program = interp.takeFirst();
                plan.arguments = interp << info.absoluteFilePath() << args;
            } else {
                plan.error = QStringLiteral("Programma '%1' mag niet worden uitgevoerd").arg(pel::text::shownPath(file));
            }
            return plan;
        }
        static const QStringList windowsKinds = {QStringLiteral("exe"), QStringLiteral("com"),
                                                 QStringLiteral("bat"), QStringLiteral("cmd")};
        if (windowsKinds.contains(suffix)) {
            const PlatformSettings& settings = PlatformSettings::current();
            QStringList runner = QProcess::splitCommand(settings.compatRunner);
            if (runner.isEmpty()) {
                plan.error = QStringLiteral("Geen programma ingesteld om '%1' uit te voeren").arg(pel::text::shownPath(file));
                return plan;
            }
            const QString runnerName = runner.takeFirst();
            plan.program = findRunner(runnerName);
            if (plan.program.isEmpty()) {
                plan.error = QStringLiteral("Het programma '%1' dat Windows-programma's uitvoert (CompatRunner in "
                                            "[Programs] van %2) is niet gevonden; '%3' kan niet worden gestart")
                                 .arg(runnerName, PlatformSettings::defaultPath(), file);
                return plan;
            }
            if (!runnerIsWine(plan.program)) {
                plan.arguments = runner << info.absoluteFilePath() << args;
                return plan;
            }
            if (!settings.winePrefix.isEmpty() && !QFileInfo(settings.winePrefix).isDir()) {
                plan.error = QStringLiteral("De wine-map '%1' (WinePrefix in [Programs] van %2) %3; '%4' kan niet "
                                            "worden gestart. Maak de installatie opnieuw met pelmora-installatie.")
                                 .arg(settings.winePrefix, PlatformSettings::defaultPath(),
                                      QFileInfo::exists(settings.winePrefix) ? QStringLiteral("is geen map")
                                                                              : QStringLiteral("bestaat niet"),
                                      file);
                return plan;
            }
            bool onDrive = false;
            QString dosPath = wineDosPath(info.absoluteFilePath(), &onDrive);
            if (options.shortProgramPath && onDrive)
                dosPath = wineShortPath(dosPath);
            if (suffix == u"bat" || suffix == u"cmd") {
                runner << QStringLiteral("cmd") << QStringLiteral("/c");
                // "cmd /c" takes a command line that begins with a quote apart: a path with blanks
                // goes in its short form, as it did on Windows, or else after "call".
                if (dosPath.contains(u' ')) {
                    const QString shortPath = onDrive ? wineShortPath(dosPath) : dosPath;
                    if (shortPath.contains(u' '))
                        runner << QStringLiteral("call");
                    else
                        dosPath = shortPath;
                }
            }
            else if (isConsoleProgram(info.absoluteFilePath()))
                runner << QStringLiteral("start") << QStringLiteral("/wait");
            plan.arguments = runner << dosPath << args;
            const QProcessEnvironment env = wineEnvironment(settings);
            for (const char* name : {"WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES"})
                if (env.contains(QLatin1String(name)))
                    plan.environment << QLatin1String(name) + u'=' + env.value(QLatin1String(name));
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

QProcessEnvironment launchEnvironment(const LaunchPlan& plan) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : plan.environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return env;
}

namespace {

// The programs that startProgram started, by process id, until their end has been asked for.
struct Started {
    QProcess* process = nullptr;
    ProcessEnd end;
    QByteArray mark; // the value of kStartMark in the started program's environment
    // Once the program and every program it started have ended, none of them starts again.
    bool allEnded = false;
    qint64 atWork = 0; // the last process found carrying the mark, looked at first next time
};

// Every program started here carries this variable, one value per start, down to the programs it
// starts itself (wine hands a Windows program's environment on as Windows does).
constexpr char kStartMark[] = "PELMORA_START";
QMutex startedMutex;
QHash<qint64, Started> started;

void applyPlan(QProcess& process, const LaunchPlan& plan) {
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    process.setWorkingDirectory(plan.workDir);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!plan.environment.isEmpty())
        process.setProcessEnvironment(launchEnvironment(plan));
}

// Brings the record of pid up to date; true when it is one of ours.
bool refresh(qint64 pid, ProcessEnd* end) {
    QMutexLocker lock(&startedMutex);
    const auto it = started.find(pid);
    if (it == started.end())
        return false;
    Started& s = it.value();
    if (s.process &&
        (s.process->state() == QProcess::NotRunning || s.process->waitForFinished(0))) {
        s.end.ended = true;
        s.end.crashed = s.process->exitStatus() != QProcess::NormalExit;
        s.end.exitCode = s.process->exitCode();
        s.process->deleteLater();
        s.process = nullptr;
    }
    if (end)
        *end = s.end;
    return true;
}

} // namespace

QString ProcessEnd::describe() const {
    if (crashed)
        return QStringLiteral("'%1' is afgebroken (vastgelopen of gestopt)").arg(program);
    return QStringLiteral("'%1' eindigde met afsluitcode %2").arg(program).arg(exitCode);
}

ProcessEnd processEnd(qint64 pid) {
    ProcessEnd end;
    refresh(pid, &end);
    return end;
}

bool startProgram(const QString& file, const QString& params, const QString& workDir, ShowMode,
                  qint64* pid, QString* error, const LaunchOptions& options) {
    if (pid)
        *pid = 0;
    const LaunchPlan plan = planLaunch(file, params, workDir, options);
    const auto fail = [&](const QString& reason) {
        qWarning().noquote() << QStringLiteral("Starten mislukt: %1").arg(reason);
        if (error)
            *error = reason;
        return false;
    };
    if (!plan.error.isEmpty())
        return fail(plan.error);
    if (!plan.document.isEmpty()) {
        if (openWithDesktop(plan.document))
            return true;
        return fail(QStringLiteral("'%1' kan niet worden geopend").arg(plan.document));
    }
    LaunchPlan marked = plan;
    if (!plan.environment.isEmpty())
        keepWineWarm(); // the wine server stays up between the starts of a run
    static std::atomic<quint64> starts{0};
    const QByteArray mark = QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                            QByteArray::number(++starts);
    marked.environment << QString::fromLatin1(QByteArray(kStartMark) + '=' + mark);
    // Not detached, so that its end and exit code can be told; a program still running when this
    // one ends is left running (its QProcess is never destroyed while it runs).
    auto* process = new QProcess;
    applyPlan(*process, marked);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(10000)) {
        const QString reason = pel::text::processErrorText(*process);
        delete process;
        return fail(QStringLiteral("'%1' kan niet worden gestart: %2").arg(pel::text::shownPath(plan.program), reason));
    }
    const qint64 id = process->processId();
    {
        QMutexLocker lock(&startedMutex);
        Started& s = started[id];
        if (s.process)
            s.process->deleteLater();
        s = Started{process, ProcessEnd{false, false, 0, plan.program}, mark};
    }
    if (pid)
        *pid = id;
    return true;
}

bool processRunning(qint64 pid) {
    if (pid <= 0)
        return false;
    ProcessEnd end;
    if (refresh(pid, &end) && !end.ended)
        return true;
    // Ended and reaped, or another process: the system knows (an id used again runs again).
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

namespace {

// Wine's own programs and its server: they stay when the program that started them has ended.
// Its command interpreter is not among them: it runs a batch file and ends with it.
bool wineOwnProgram(const QByteArray& commandLine) {
    const QByteArray first = commandLine.left(commandLine.indexOf('\0')).toLower();
    if (first.size() > 11 && first.at(1) == ':' && first.mid(2, 9) == "\\windows\\")
        return !first.endsWith("\\cmd.exe");
    return first.mid(first.lastIndexOf('/') + 1).startsWith("wineserver");
}

// The process of this user with that id, other than a zombie, whose environment holds `pair`
// (NAME=mark), and which is not one of wine's own.
bool markedProcess(const QString& id, const QByteArray& pair) {
    const QString dir = QStringLiteral("/proc/") + id;
    QFile environ(dir + QStringLiteral("/environ"));
    if (!environ.open(QIODevice::ReadOnly))
        return false; // another user's, or gone
    const QByteArray env = environ.readAll();
    const qsizetype at = env.indexOf(pair);
    if (at < 0 || (at > 0 && env.at(at - 1) != '\0') ||
        (at + pair.size() < env.size() && env.at(at + pair.size()) != '\0'))
        return false;
    QFile cmdline(dir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QByteArray command = cmdline.readAll();
    return !command.isEmpty() && !wineOwnProgram(command); // a zombie has no command line
}

// A process carrying the mark: the one found last time if it still does (one look while a
// handed-on program works), else the first of all processes; 0 when none does.
qint64 markedProcessRuns(const QByteArray& mark, qint64 lastFound) {
    const QByteArray pair = QByteArray(kStartMark) + '=' + mark;
    if (lastFound > 0 && markedProcess(QString::number(lastFound), pair))
        return lastFound;
    QDir proc(QStringLiteral("/proc"));
    for (const QString& name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 id = name.toLongLong(&number);
        if (number && markedProcess(name, pair))
            return id;
    }
    return 0;
}

} // namespace

bool programAtWork(qint64 pid) {
    if (processRunning(pid))
        return true;
    QByteArray mark;
    qint64 lastFound = 0;
    {
        QMutexLocker lock(&startedMutex);
        const auto it = started.constFind(pid);
        if (it == started.constEnd() || it->allEnded)
            return false;
        mark = it->mark;
        lastFound = it->atWork;
    }
    const qint64 found = markedProcessRuns(mark, lastFound);
    QMutexLocker lock(&startedMutex);
    const auto it = started.find(pid);
    if (it != started.end() && it->mark == mark) {
        it->atWork = found;
        it->allEnded = found == 0;
    }
    return found != 0;
}

namespace {

int runAndWait(const LaunchPlan& plan, const QString& what, int timeoutMs, QString* errorOutput) {
    if (errorOutput)
        errorOutput->clear();
    if (!plan.error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Starten mislukt: %1").arg(plan.error);
        return -1;
    }
    if (!plan.document.isEmpty())
        return openWithDesktop(plan.document) ? 0 : -1;
    QProcess process;
    applyPlan(process, plan);
    // The error output is kept for the caller when it asks for it, and shown on ours as before.
    process.setProcessChannelMode(errorOutput ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
    QByteArray errors;
    if (errorOutput)
        QObject::connect(&process, &QProcess::readyReadStandardError, &process, [&process, &errors] {
            const QByteArray part = process.readAllStandardError();
            std::fwrite(part.constData(), 1, size_t(part.size()), stderr);
            errors += part;
            if (errors.size() > 65536) // the end says what went wrong
                errors.remove(0, errors.size() - 65536);
        });
    const auto keep = qScopeGuard([&] {
        if (!errorOutput)
            return;
        const QByteArray rest = process.readAllStandardError();
        std::fwrite(rest.constData(), 1, size_t(rest.size()), stderr);
        *errorOutput = QString::fromLocal8Bit(errors + rest);
    });
    process.start();
    if (!process.waitForStarted(10000)) {
        qWarning().noquote()
            << QStringLiteral("Starten van '%1' mislukt: %2").arg(pel::text::shownPath(what), pel::text::processErrorText(process));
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
                 int timeoutMs, QString* errorOutput) {
    return runAndWait(planLaunch(file, params, workDir), file, timeoutMs, errorOutput);
}

int startAndWaitCommandLine(const QString& commandLine, ShowMode mode, int timeoutMs, const QString& workDir,
                            QString* errorOutput) {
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
    return startAndWait(parts.first(), rest.mid(programEnd), workDir, mode, timeoutMs, errorOutput);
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
