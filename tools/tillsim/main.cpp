// tillsim: stands in for a make's till or scale driver. Installed under the driver's name, it
// reads what the system wrote, journals the run, holds its window title while it "talks to the
// till", and leaves the result files the scenario asks for.
#include "digi.h"
#include "batch.h"
#include "driverlibrary.h"
#include "hostpaths.h"
#include "journal.h"
#include "listener.h"
#include "maxima.h"
#include "mettler.h"
#include "mx100.h"
#include "profiles.h"
#include "register.h"
#include "results.h"
#include "scenario.h"
#include "tec.h"
#include "weda.h"

#include "platform/system/inifile.h"
#include "platform/system/windowtitles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

using namespace tillsim;

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    stopSignal = signal;
}

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &action, nullptr);
}

// Sleeps in short slices so a stop signal ends the run promptly, with its clean-up done.
bool pauseFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (stopSignal == 0 && timer.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(qMin<qint64>(10, ms - timer.elapsed())));
    return stopSignal == 0;
}

struct Context {
    QStringList args;
    QString workDir;
    QString driverDir;
    HostPaths paths;
};

QString optionValue(const QStringList& args, const QString& option) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i].compare(option, Qt::CaseInsensitive) == 0)
            return i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i].startsWith(option, Qt::CaseInsensitive))
            return args[i].mid(option.size());
    }
    return {};
}

// A value of the installation's "Kassa.ini" (in $PELMORA_PROGRAM_DIR), empty when it is not there.
QString kassaIniValue(const QString& section, const QString& key) {
    const QString folder = qEnvironmentVariable("PELMORA_PROGRAM_DIR");
    if (folder.isEmpty())
        return {};
    return pel::sys::IniFile(folder + "/Kassa.ini").readString(section, key);
}

// Host path of a file a profile names, empty when the option or argument that names it is absent.
QString locate(const QString& where, const Context& c) {
    for (const QString& alternative : where.split('|')) {
        const QString kind = alternative.section(':', 0, 0);
        const QString rest = alternative.section(':', 1);
        QString path;
        if (kind == "work")
            path = c.paths.toHost(rest, c.workDir);
        else if (kind == "driver")
            path = c.paths.toHost(rest, c.driverDir);
        else if (kind == "opt") {
            const QString value = optionValue(c.args, rest);
            if (!value.isEmpty())
                path = c.paths.toHost(value, c.workDir);
        } else if (kind == "arg") {
            const int n = rest.toInt();
            if (n >= 1 && n <= c.args.size())
                path = c.paths.toHost(c.args[n - 1], c.workDir);
        } else if (kind == "kassaini") {
            // SECTION:KEY:NAME in the folder that the installation's Kassa.ini names.
            const QString folder = kassaIniValue(rest.section(':', 0, 0), rest.section(':', 1, 1));
            if (!folder.isEmpty())
                path = c.paths.toHost(folder + "\\" + rest.section(':', 2), c.workDir);
        } else if (kind == "ctl") {
            const QString control = locate(rest, c);
            QFile file(control);
            if (!control.isEmpty() && file.open(QIODevice::ReadOnly)) {
                const QString first = QString::fromLatin1(file.readLine()).trimmed();
                if (!first.isEmpty() && !first.contains(' '))
                    path = c.paths.toHost(first, QFileInfo(control).absolutePath());
            }
        } else {
            path = c.paths.toHost(alternative, c.workDir);
        }
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString programFile(const QString& argv0) {
    if (argv0.contains('/'))
        return QFileInfo(argv0).absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(argv0);
    return found.isEmpty() ? argv0 : found;
}

QString outcomeName(Outcome o) {
    switch (o) {
    case Outcome::Ok:
        return "ok";
    case Outcome::Fail:
        return "fail";
    case Outcome::Short:
        return "short";
    case Outcome::Missing:
        return "missing";
    case Outcome::Unreadable:
        return "unreadable";
    case Outcome::NeverWrites:
        return "never-writes";
    case Outcome::Stale:
        return "stale";
    }
    return {};
}

// The code of the first request in a newer DIGI request file: the four characters before the
// first unit separator of its first line (after the machine number); empty when there is none.
QString firstRequestCode(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = file.readLine();
    const qsizetype us = first.indexOf('\x1f');
    return us >= 6 ? QString::fromLatin1(first.mid(us - 4, 4)) : QString();
}

// What a job on the command line asks, for the scenario's "@" sections: DCombe32cmd's function
// code, the Maxima programs' department, the name of TransLR's command file; empty for the others.
QString jobRequest(const Profile& profile, const QStringList& args) {
    if (profile.key == "dcombe32cmd" || (profile.make == 'N' && args.value(0) == "S"))
        return args.value(1);
    if (profile.make == 'M')
        return mettlerRequest(optionValue(args, "-i"));
    return {};
}

using AnswerFiles = QList<QPair<QString, QByteArray>>;

// TransLR's answer to its command file, into the file named by "-o".
AnswerFiles mettlerAnswers(const RunSettings& settings, const Context& c) {
    const QString output = optionValue(c.args, "-o");
    QFile command(locate("opt:-i", c));
    if (output.isEmpty() || !command.open(QIODevice::ReadOnly))
        return {};
    TillRegister reg = TillRegister::load(settings.salesFile);
    const std::optional<QByteArray> answer =
        mettlerAnswer(command.fileName(), command.readAll(), reg, settings.outcome == Outcome::Ok);
    if (!answer || settings.leaveOut.contains(output.section('\\', -1), Qt::CaseInsensitive))
        return {};
    return {{output, *answer}};
}

// The older DIGI driver's answer to an invoice request, into the file named by "-o": the
// register's invoice receipts, or (for "DEL", when the run goes well) an empty file after they
// were cleared from the till.
AnswerFiles digiInvoiceAnswers(const RunSettings& settings, const Context& c) {
    const QString output = optionValue(c.args, "-o");
    QFile request(locate("opt:-i|work:digiu.dat", c));
    if (output.isEmpty() || !request.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QString> operation = digiInvoiceRequest(request.readAll());
    if (!operation)
        return {};
    TillRegister reg = TillRegister::load(settings.salesFile);
    QByteArray answer;
    if (*operation == "DEL") {
        if (settings.outcome == Outcome::Ok)
            reg.emptyBuffer();
    } else {
        answer = digiInvoices(reg);
    }
    if (settings.leaveOut.contains(output.section('\\', -1), Qt::CaseInsensitive))
        return {};
    return {{output, answer}};
}

// The answer files of a reading batch (batch.h); the end-of-day batch clears the register when
// the run goes well.
AnswerFiles batchFiles(const Profile& profile, const RunSettings& settings) {
    TillRegister reg = TillRegister::load(settings.salesFile);
    const AnswerFiles files = batchAnswers(profile.make, readingBatch(profile), reg);
    if (settings.outcome == Outcome::Ok)
        batchClear(readingBatch(profile), reg);
    return files;
}

// The Weda program's answer to a read command in mut.txt; nothing for a PLU file.
AnswerFiles wedaFiles(const RunSettings& settings, const Context& c) {
    QFile mut(locate("work:mut.txt", c));
    if (!mut.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QChar> request = wedaReadRequest(mut.readAll());
    if (!request)
        return {};
    TillRegister reg = TillRegister::load(settings.salesFile);
    const AnswerFiles files{{"total.txt", wedaTotals(reg)}};
    if (settings.outcome == Outcome::Ok)
        wedaClear(*request, reg);
    return files;
}

// The answer files of a make that answers from the till's register, relative to the working folder.
AnswerFiles registerAnswers(const Profile& profile, const RunSettings& settings, const Context& c) {
    if (profile.make == 'M')
        return mettlerAnswers(settings, c);
    if (profile.key == "univ_driver_ind")
        return digiInvoiceAnswers(settings, c);
    if (profile.make == 'B') {
        TillRegister reg = TillRegister::load(settings.salesFile);
        const Mx100Options options{settings.leaveOut, settings.trailingEmptyLine};
        if (profile.key == "rt_trans") {
            if (options.leaveOut.contains("I_ascii.dat", Qt::CaseInsensitive))
                return {};
            return {{"I_ascii.dat", mx100Transactions(reg, options)}};
        }
        QFile control(locate("work:FileDef.ctl", c));
        if (!control.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = control.readAll();
        return isMx100ReadingControl(bytes) ? mx100Reports(bytes, reg, options) : AnswerFiles();
    }
    AnswerFiles files;
    if (!readingBatch(profile).isEmpty()) {
        files = batchFiles(profile, settings);
    } else if (profile.make == 'W') {
        files = wedaFiles(settings, c);
    } else if (profile.make == 'T' || profile.make == 'N') {
        TillRegister reg = TillRegister::load(settings.salesFile);
        files = profile.make == 'T' ? tecAnswers(c.args, reg) : maximaAnswers(profile.key, c.args, reg);
    }
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const auto& f) {
                                   return settings.leaveOut.contains(QFileInfo(QString(f.first).replace('\\', '/')).fileName(),
                                                                     Qt::CaseInsensitive);
                               }),
                files.end());
    if (settings.trailingEmptyLine)
        for (auto& f : files)
            f.second += "\r\n";
    return files;
}

// What a run leaves: the scenario's files, the register's answers (a file the scenario wrote
// stays) and the result files of the outcome.
void writeOutput(const Profile& profile, const RunSettings& settings, const Context& c, const QStringList& resultPaths) {
    QStringList written;
    for (const FileToWrite& f : settings.files) {
        const QString path = c.paths.toHost(f.name, c.workDir);
        writeFileAtomically(path, f.bytes);
        written << path;
    }
    const bool writesResult = settings.outcome != Outcome::Missing && settings.outcome != Outcome::Stale;
    for (const auto& [name, bytes] : writesResult ? registerAnswers(profile, settings, c) : AnswerFiles()) {
        const QString path = c.paths.toHost(name, c.workDir);
        if (written.contains(path))
            continue;
        writeFileAtomically(path, bytes);
        written << path;
    }
    for (qsizetype i = 0; writesResult && i < profile.results.size(); ++i) {
        if (resultPaths[i].isEmpty() || written.contains(resultPaths[i]))
            continue;
        if (profile.results[i].onlyWhereFolderExists && !QFileInfo(resultPaths[i]).absoluteDir().exists())
            continue;
        writeFileAtomically(resultPaths[i], resultContent(profile.results[i], settings.outcome),
                            settings.outcome == Outcome::Unreadable);
    }
}

// A window of a batch's communication program: tillsim itself, holding the title until the batch
// closes it. The batch decides when each window drops, so the order of the titles does not hang on
// how fast a loaded machine runs the window's own timer.
class BatchWindow {
public:
    BatchWindow(const QString& title, const QString& registry) {
        process_.start(QCoreApplication::applicationFilePath(),
                       {"--window", title, QString::number(kLongestWindowMs), registry});
        if (!process_.waitForStarted(10000))
            throw std::runtime_error("the batch window cannot be started");
        // Up before the batch goes on, so that the windows overlap as the real programs' do.
        const quint64 pid = quint64(process_.processId());
        QElapsedTimer waited;
        waited.start();
        while (!registry.isEmpty() && stopSignal == 0 && waited.elapsed() < 10000) {
            const QList<pel::sys::WindowInfo> windows = pel::sys::registryWindows(registry);
            if (std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.id == pid; }))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~BatchWindow() { close(); }
    BatchWindow(const BatchWindow&) = delete;
    BatchWindow& operator=(const BatchWindow&) = delete;
    // The window drops: its program ends and its title has gone when this returns.
    void close() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(10000);
        }
    }

private:
    // A window that its batch never closed (the batch was killed) still ends.
    static constexpr int kLongestWindowMs = 120000;
    QProcess process_;
};

// A reading batch: the windows of its programs one after the other, each up before the one
// before it drops, and the answer before the last drops.
int runBatch(const Profile& profile, const RunSettings& settings, const Context& c, pel::sys::TitleRegistration& own,
             const QString& registry) {
    const int stopped = 128;
    const int step = settings.windowMs;
    const QString idle = "tillsim";
    if (settings.delayMs > 0) {
        // A slow start: no window of the make's for a while.
        own.setTitle(idle);
        if (!pauseFor(settings.delayMs))
            return stopped + stopSignal;
        own.setTitle(settings.title.isEmpty() ? profile.title : settings.title);
    }
    if (step <= 0) {
        writeOutput(profile, settings, c, {});
        return settings.exitCode;
    }
    const auto [first, second] = batchTitles(profile.make);
    if (!pauseFor(step))
        return stopped + stopSignal;
    std::optional<BatchWindow> window(std::in_place, second, registry);
    if (!pauseFor(step / 2))
        return stopped + stopSignal;
    own.setTitle(idle);
    if (!isStoreTotalBatch(readingBatch(profile))) {
        if (!pauseFor(step))
            return stopped + stopSignal;
        own.setTitle(first);
        if (!pauseFor(step / 2))
            return stopped + stopSignal;
        window->close();
        if (!pauseFor(step))
            return stopped + stopSignal;
        window.emplace(second, registry);
        if (!pauseFor(step / 2))
            return stopped + stopSignal;
        own.setTitle(idle);
    }
    if (!pauseFor(step / 2))
        return stopped + stopSignal;
    writeOutput(profile, settings, c, {});
    if (!pauseFor(step / 2))
        return stopped + stopSignal;
    window->close();
    return settings.exitCode;
}

// "--window <title> <ms> <registry>": a window of a batch's program.
int runWindow(const QStringList& args) {
    const pel::sys::TitleRegistration title(args.value(0), args.value(2));
    return pauseFor(args.value(1).toInt()) ? 0 : 128 + stopSignal;
}

int run(const QStringList& argv) {
    // Not QCoreApplication::applicationFilePath(): that resolves the link, and the link's name
    // and folder are what choose the profile.
    const QFileInfo program(programFile(argv.value(0)));
    const std::optional<Profile> found = profileFor(program.fileName(), program.dir().dirName());
    if (!found) {
        std::fprintf(stderr, "tillsim: no driver profile for the name '%s'\n",
                     qPrintable(program.fileName()));
        return 2;
    }
    const Profile& profile = *found;

    Context c{argv.mid(1), QDir::currentPath(), program.absolutePath(), HostPaths::fromEnvironment()};
    const QString scenarioPath = qEnvironmentVariable("TILLSIM_SCENARIO");
    const Scenario scenario = scenarioPath.isEmpty() ? Scenario() : Scenario::load(scenarioPath);
    QString registry = qEnvironmentVariable("PELMORA_TITLE_REGISTRY");
    if (registry.isEmpty())
        registry = c.paths.titleRegistry();

    Journal journal(qEnvironmentVariable("TILLSIM_JOURNAL"), profile.key);
    RunSettings settings = scenario.settingsFor(profile.key, profile.make, journal.profileRun(), jobRequest(profile, c.args));
    const QString titleText = settings.title.isEmpty() ? profile.title : settings.title;
    // A batch that opens no window shows no title either.
    pel::sys::TitleRegistration title(titleText, readingBatch(profile).isEmpty() || settings.windowMs > 0 ? registry : QString());

    // The newer DIGI driver takes its data once the system has put the start file there.
    if (!profile.startFile.isEmpty()) {
        const QString start = locate(profile.startFile, c);
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(start) && stopSignal == 0 && waited.elapsed() < settings.holdMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Its requests are in place now: the first one's code may choose a section of its own.
        const QString request = firstRequestCode(locate(profile.inputs.value(0), c));
        if (!request.isEmpty())
            settings = scenario.settingsFor(profile.key, profile.make, journal.profileRun(), request);
    }

    QStringList resultPaths;
    for (qsizetype i = 0; i < profile.results.size(); ++i)
        resultPaths << locate(
            i == 0 && !settings.resultFile.isEmpty() ? settings.resultFile : profile.results[i].where, c);

    QJsonObject record;
    record.insert("time", QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    record.insert("pid", qint64(QCoreApplication::applicationPid()));
    record.insert("profile", profile.key);
    record.insert("make", QString(profile.make));
    record.insert("program", program.filePath());
    record.insert("arguments", QJsonArray::fromStringList(c.args));
    record.insert("workingFolder", c.workDir);
    record.insert("outcome", outcomeName(settings.outcome));
    record.insert("resultFile", resultPaths.value(0));
    record.insert("oldResultExisted", !resultPaths.isEmpty() && QFileInfo::exists(resultPaths.value(0)));
    QJsonArray oldResults;
    for (const QString& p : resultPaths)
        oldResults.append(QJsonObject{{"path", p}, {"existed", QFileInfo::exists(p)}});
    record.insert("results", oldResults);
    QJsonArray inputs;
    for (const QString& where : profile.inputs) {
        const QString path = locate(where, c);
        QJsonObject input{{"name", where}};
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            input.insert("path", path);
            input.insert("copy", journal.copyInput(path));
        } else {
            input.insert("path", QJsonValue::Null);
            input.insert("wanted", path);
        }
        inputs.append(input);
    }
    record.insert("inputs", inputs);
    if (profile.make == 'W') {
        QFile mut(locate("work:mut.txt", c));
        if (mut.open(QIODevice::ReadOnly))
            if (const std::optional<QChar> request = wedaReadRequest(mut.readAll()))
                record.insert("request", QString(*request));
    }
    journal.append(record);
    if (!readingBatch(profile).isEmpty())
        return runBatch(profile, settings, c, title, registry);

    const int stopped = 128;
    if (!pauseFor(settings.delayMs))
        return stopped + stopSignal;
    if (settings.outcome == Outcome::NeverWrites) {
        // Stays "busy" with its window up and its start file in place, but not forever.
        return pauseFor(settings.holdMs) ? settings.exitCode : stopped + stopSignal;
    }

    writeOutput(profile, settings, c, resultPaths);
    if (!profile.startFile.isEmpty())
        QFile::remove(locate(profile.startFile, c));

    if (!pauseFor(settings.lingerMs))
        return stopped + stopSignal;
    return settings.exitCode;
}

} // namespace

int main(int argc, char** argv) {
    installStopHandlers();
    QCoreApplication app(argc, argv);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    try {
        if (args.value(1) == "--window")
            return runWindow(args.mid(2));
        if (args.value(1) == "--macchi-listener")
            return runMacchiListener(args.mid(2), [] { return stopSignal != 0; });
        if (QFileInfo(programFile(args.value(0))).completeBaseName().compare("drvhost", Qt::CaseInsensitive) == 0)
            return runDriverLibraryHost(args);
        return run(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tillsim: %s\n", e.what());
        return 2;
    }
}
