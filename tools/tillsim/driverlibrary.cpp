/*
 * Plays the host process of a driver library: it takes commands line by line from standard input
 * and answers each on standard output. The library file only has to exist; it is not loaded. For
 * each command the scenario gives the delay, the outcome and the number to answer, and the journal
 * gets a record. The loop ends with the input, or at an outcome that never answers.
 */
#include "driverlibrary.h"

#include "hostpaths.h"
#include "journal.h"
#include "scenario.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace tillsim {

namespace {

// The value of "KEY=" among the command's words, empty when absent.
QString value(const QStringList& words, const QString& key) {
    // The first matching word wins, and the key may be in either case: "f=C:\a.txt" gives
    // "C:\a.txt" for "F".
    for (const QString& w : words)
        if (w.startsWith(key + "=", Qt::CaseInsensitive))
            return w.mid(key.size() + 1);
    return {};
}

void answer(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fwrite("\n", 1, 1, stdout);
    // Output to a pipe is buffered, so without the flush the caller would keep waiting for its
    // answer.
    std::fflush(stdout);
}

} // namespace

int runDriverLibraryHost(const QStringList& argv) {
    const HostPaths paths = HostPaths::fromEnvironment();
    const QString library = paths.toHost(argv.value(1), QDir::currentPath());
    if (argv.value(1).isEmpty() || !QFileInfo(library).isFile()) {
        std::fprintf(stderr, "drvhost: library '%s' not found\n", qPrintable(argv.value(1)));
        return 1;
    }
    const QString scenarioPath = qEnvironmentVariable("TILLSIM_SCENARIO");
    const Scenario scenario = scenarioPath.isEmpty() ? Scenario() : Scenario::load(scenarioPath);
    // Goes out only once the library is found and the scenario is loaded, ahead of any command's
    // answer.
    answer("OK");
    std::string raw;
    while (std::getline(std::cin, raw)) {
        // Trimming also drops the carriage return that getline leaves on a line ending in CR LF.
        const QString command = QString::fromLatin1(raw.c_str()).trimmed();
        if (command.isEmpty())
            continue;
        const QStringList words = command.split(' ', Qt::SkipEmptyParts);
        const QString request = words.value(0).toLower();
        Journal journal(qEnvironmentVariable("TILLSIM_JOURNAL"), "drvhost");
        const RunSettings settings = scenario.settingsFor("drvhost", QChar(), journal.profileRun(), request);
        const QString file = value(words, "F");
        QJsonObject record{{"time", QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
                           {"pid", qint64(QCoreApplication::applicationPid())},
                           {"profile", "drvhost"},
                           {"library", library},
                           {"command", command},
                           {"arguments", QJsonArray::fromStringList(words)},
                           {"answer", settings.exitCode}};
        QJsonArray inputs;
        // Only these requests have their file copied as input; for "rx1" the file is written
        // further down. A file that does not exist is still listed, but without "copy".
        if (!file.isEmpty() && (request == "u" || request == "o")) {
            const QString host = paths.toHost(file, QDir::currentPath());
            QJsonObject input{{"name", file}};
            if (QFileInfo(host).isFile())
                input.insert("copy", journal.copyInput(host));
            inputs.append(input);
        }
        record.insert("inputs", inputs);
        // Recorded before the delay and the outcome, so a command that never gets an answer is in
        // the journal too.
        journal.append(record);

        std::this_thread::sleep_for(std::chrono::milliseconds(settings.delayMs));
        // Holds the process for the set time and then ends it without an answer; commands still
        // waiting are not read.
        if (settings.outcome == Outcome::NeverWrites) {
            std::this_thread::sleep_for(std::chrono::milliseconds(settings.holdMs));
            return 0;
        }
        if (request == "rx1" && !file.isEmpty() && settings.outcome != Outcome::Missing &&
            !settings.answerFile.isEmpty()) {
            QFile from(settings.answerFile);
            // QSaveFile puts the file in place only at commit, so a reader never finds it half
            // written. The number is answered after that, and also when the writing fails, which
            // is told only on standard error.
            QSaveFile to(paths.toHost(file, QDir::currentPath()));
            if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly) ||
                to.write(from.readAll()) < 0 || !to.commit())
                std::fprintf(stderr, "drvhost: %s not written\n", qPrintable(file));
        }
        answer(settings.outcome == Outcome::Unreadable ? QByteArray("geen getal")
                                                       : QByteArray::number(settings.exitCode));
    }
    return 0;
}

} // namespace tillsim
