// A driver run through the run layer against the same substitute driver started and waited for
// directly, measured in the same run:
//   QProcess: start tillsim (Weda profile, no delay) and wait until it has ended
//     vs. DriverAanroep: clean-up, start, result-file wait, title wait, result test and log line
//   (target: at most 1.5x, so the polling adds little to the driver's own time)
#include "export/driveraanroep.h"
#include "export/pluaanroepen.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QTemporaryDir& sandbox() {
    static QTemporaryDir dir;
    return dir;
}

QString driveC() {
    return sandbox().path() + "/C";
}

// tillsim as the Weda driver on a drive C of our own, titles in a registry folder.
void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString root = sandbox().path();
    QDir().mkpath(driveC() + "/Weda");
    QDir().mkpath(root + "/titels");
    QDir().mkpath(root + "/programma");
    const QString tillsim = QCoreApplication::applicationDirPath() + "/../tools/tillsim/tillsim";
    QFile::link(QFileInfo(tillsim).canonicalFilePath(), driveC() + "/Weda/RMS");
    QFile ini(root + "/platform.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write(QString("[Drives]\nC=%1\n[Windows]\nTitleBackend=registry\nTitleRegistry=%2\n")
                  .arg(driveC(), root + "/titels")
                  .toUtf8());
    ini.close();
    qputenv("PELMORA_PLATFORM_INI", (root + "/platform.ini").toLocal8Bit());
    qputenv("PELMORA_TITLE_REGISTRY", (root + "/titels").toLocal8Bit());
    qputenv("PELMORA_PROGRAM_DIR", (root + "/programma").toLocal8Bit());
    qunsetenv("TILLSIM_JOURNAL");
    qunsetenv("TILLSIM_SCENARIO");
    pel::sys::PlatformSettings::setCurrent(pel::sys::PlatformSettings::load(root + "/platform.ini"));
    pel::sys::PathMapper::instance().reload();
}

void Process_StartAndWait(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        QFile::remove(driveC() + "/Weda/error.txt");
        QProcess p;
        p.setProgram(driveC() + "/Weda/RMS");
        p.setWorkingDirectory(driveC() + "/Weda");
        p.start();
        if (!p.waitForFinished(20000))
            state.SkipWithError("tillsim did not end");
    }
}

void DriverAanroep_Weda(benchmark::State& state) {
    prepare();
    QWidget venster;
    DriverCommunicatie dc(&venster);
    const DriverAanroep weda = PluDriverAanroepen("W", {}, {}, {}).first();
    for (auto _ : state) {
        dc.LogMemo->clear();
        if (!dc.Voer(weda))
            state.SkipWithError("the run failed");
    }
}

BENCHMARK(Process_StartAndWait)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DriverAanroep_Weda)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        const auto base = times_.find("Process_StartAndWait");
        const auto run = times_.find("DriverAanroep_Weda");
        if (base == times_.end() || run == times_.end() || base->second <= 0)
            return;
        const double ratio = run->second / base->second;
        std::printf("\nRatio to starting and waiting for the same driver with QProcess:\n");
        std::printf("  %-28s %6.2fx  (target <= 1.5x) %s\n", "DriverAanroep_Weda", ratio, ratio <= 1.5 ? "ok" : "OVER");
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
