// The drivers under wine, with the Windows driver double (tools/driverdubbel) as a TEC driver on an
// installation made by the installation tool, on an X11 display of its own (Xvfb, openbox):
//   Prefix_Opzetten: the installation tool on a new folder, its wine prefix made; a figure
//   Wine_TegenDriverAanroep: in turns, in the same run, (a) `wine` started on the double with the
//     same arguments in the same folder and the prefix's environment, waited for with QProcess,
//     and (b) the whole driver run of a TEC PLU export (clean-up, start through the program start,
//     result-file wait, title wait, result test), the fixed delays scaled to nothing. The order
//     changes every round, so that neither side always follows the other; the figures are the
//     medians, and the ratio is the median of the rounds' ratios (target: at most 1.1x), so that
//     one slow start on a loaded machine does not decide it.
//   Export_TienKassas: in turns, the driver runs of a PLU export to ten TEC tills (twenty starts)
//     after the wine server was stopped (cold) and with it running (warm); medians and their ratio.
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/programmainstellingen.h"
#include "export/driveraanroep.h"
#include "export/exportartikeldigi.h"
#include "export/pluaanroepen.h"
#include "installatie/installatie.h"
#include "platform/db/config.h"
#include "platform/db/table.h"
#include "platform/report/reportoutput.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/form.h"
#include "support/beeldscherm.h"
#include "support/datamodule.h"

#include "stilledialogen.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QTemporaryDir werk;
InstallatiePaden paden;
QString prefix; // the installation's wine prefix
std::unique_ptr<pel::test::Beeldscherm> scherm;
std::unique_ptr<pel::db::EngineConfig> config;
std::unique_ptr<THoofdDataModule> module;

const QString kTec = QStringLiteral("C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe");

QString host(const QString& pad) { return pel::sys::hostPath(pad); }

void schrijf(const QString& pad, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(pad).absolutePath());
    QFile f(pad);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// The installation tool on a new folder; the milliseconds it took (the prefix made).
qint64 maakInstallatie(const QString& map) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    tool.start(QCoreApplication::applicationDirPath() + "/../tools/installatie/pelmora-installatie", {map});
    tool.waitForFinished(600000);
    return tool.exitCode() == 0 ? t.elapsed() : -1;
}

bool prepare() {
    static bool klaar = false, gelukt = false;
    if (klaar)
        return gelukt;
    klaar = true;
    scherm = std::make_unique<pel::test::Beeldscherm>(QStringLiteral("openbox"));
    if (!scherm->fout().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(scherm->fout()));
        return false;
    }
    qputenv("HOME", (werk.path() + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (werk.path() + "/config").toLocal8Bit());
    paden = PadenVanInstallatie(werk.path() + "/inst");
    if (maakInstallatie(paden.basis) < 0)
        return false;
    qputenv("PELMORA_PROGRAM_DIR", paden.programma.toLocal8Bit());
    qputenv("PELMORA_ENGINE_CONFIG", paden.engineConfig.toLocal8Bit());
    qputenv("PELMORA_PLATFORM_INI", paden.platformIni.toLocal8Bit());
    pel::sys::PlatformSettings::setCurrent(pel::sys::PlatformSettings::load(paden.platformIni));
    pel::sys::PathMapper::instance().reload();
    pel::db::EngineConfig::instance() = pel::db::EngineConfig(paden.engineConfig);
    for (const QString& regel : QString::fromUtf8([] {
             QFile f(paden.platformIni);
             f.open(QIODevice::ReadOnly);
             return f.readAll();
         }()).split('\n')) {
        const QString waarde = regel.section('=', 1).trimmed();
        if (!waarde.isEmpty() && QFileInfo::exists(waarde + "/system.reg"))
            prefix = waarde;
    }
    if (prefix.isEmpty()) {
        std::fprintf(stderr, "platform.ini names no wine prefix\n");
        return false;
    }
    // The double as the TEC driver, answering at once; the exchange file it is given.
    const QString exe = host(kTec);
    QDir().mkpath(QFileInfo(exe).absolutePath());
    QFile::copy(QCoreApplication::applicationDirPath() + "/../tools/driverdubbel/driverdubbel.exe", exe);
    schrijf(host("C:\\dubbel\\ret"), QByteArray(64, ' ') + "0000\r\n");
    schrijf(QFileInfo(exe).absolutePath() + "/DCombe32cmd.dubbel",
            "[dubbel]\r\ntitel=DCombe32cmd\r\nduur=0\r\n[schrijf]\r\nDcombe32.ret=C:\\dubbel\\ret\r\n");
    schrijf(host("C:\\TEC\\PLUTEC"), "1\r\n");
    schrijf(host("C:\\TEC\\INGTEC"), "1\r\n");

    // A company with ten TEC tills and two changes for them.
    const QString map = paden.data + "/7";
    QDir().mkpath(map);
    MaakBedrijfsTabellen(map);
    pel::test::openDataModule(paden, config, module);
    HoofdDataModule = module.get();
    HuidigBedrijfDirectory = map;
    HuidigBedrijfNummer = 7;
    HoofdDataModule->ZetBedrijfsDirectory(map);
    pel::db::Table kassas;
    kassas.setDatabaseName(map);
    kassas.setTableName("Kassa.db");
    kassas.open();
    for (int k = 1; k <= 10; ++k) {
        kassas.append();
        kassas.fieldByName("KassaNummer").setValue(k);
        kassas.fieldByName("KassaLocatie").setValue(QString("Toonbank %1").arg(k));
        kassas.fieldByName("Type").setValue("T");
        kassas.fieldByName("MachineNr").setValue(k);
        kassas.fieldByName("SchaalNr").setValue(1);
        kassas.fieldByName("Afdeling").setValue(1);
        kassas.fieldByName("Update").setValue(true);
        kassas.post();
    }
    pel::ui::setDelayScale(0.0);
    // The timed export: no question before the change table is emptied.
    AutomatischOphalen = true;
    HandmatigeActie = false;
    gelukt = true;
    return true;
}

void stopWineServer() {
    QProcess k;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", prefix);
    k.setProcessEnvironment(env);
    k.start("wineserver", {"-k"});
    k.waitForFinished(20000);
    QProcess w;
    w.setProcessEnvironment(env);
    w.start("wineserver", {"-w"});
    w.waitForFinished(20000);
}

void Prefix_Opzetten(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir map;
        if (maakInstallatie(map.path() + "/inst") < 0)
            state.SkipWithError("the installation tool failed");
    }
}

// The median of the samples.
double mediaan(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds that f took; -1 when it failed.
template <typename F>
double ms(F&& f) {
    QElapsedTimer t;
    t.start();
    return f() ? double(t.nsecsElapsed()) / 1e6 : -1;
}

std::vector<std::string> uitslagen; // printed after the runs

// One side of a comparison: what is timed, after what is not (may be empty).
struct Kant {
    const char* naam;
    std::function<void()> voor;
    std::function<bool()> run;
    double tijd() const {
        if (voor)
            voor();
        return ms(run);
    }
};

// Runs a and b in turns, state's iterations rounds (a first in the even rounds); the medians as
// counters and a line of the result: b's time as a ratio to a's.
void inBeurten(benchmark::State& state, const Kant& a, const Kant& b, const char* wat, double doel) {
    std::vector<double> ta, tb, verhouding;
    int ronde = 0;
    for (auto _ : state) {
        double x = 0, y = 0;
        if (ronde++ % 2 == 0) {
            x = a.tijd();
            y = b.tijd();
        } else {
            y = b.tijd();
            x = a.tijd();
        }
        if (x < 0 || y < 0)
            return state.SkipWithError("a run failed");
        ta.push_back(x);
        tb.push_back(y);
        verhouding.push_back(y / x);
    }
    state.counters[std::string(a.naam) + "_ms"] = mediaan(ta);
    state.counters[std::string(b.naam) + "_ms"] = mediaan(tb);
    state.counters["verhouding"] = mediaan(verhouding);
    char regel[512];
    std::snprintf(regel, sizeof regel,
                  "  %s: %s %.0f ms, %s %.0f ms (medians of %zu rounds, %.0f..%.0f and %.0f..%.0f ms); "
                  "ratio %.2fx (median of the rounds' ratios; ratio of the medians %.2fx)%s",
                  wat, a.naam, mediaan(ta), b.naam, mediaan(tb), ta.size(), *std::min_element(ta.begin(), ta.end()),
                  *std::max_element(ta.begin(), ta.end()), *std::min_element(tb.begin(), tb.end()),
                  *std::max_element(tb.begin(), tb.end()), mediaan(verhouding), mediaan(tb) / mediaan(ta),
                  doel > 0 ? (mediaan(verhouding) <= doel ? "  (target <= 1.1x) ok" : "  (target <= 1.1x) OVER") : "");
    uitslagen.push_back(regel);
}

void Wine_TegenDriverAanroep(benchmark::State& state) {
    if (!prepare())
        return state.SkipWithError("no installation under wine");
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", prefix);
    env.insert("WINEDEBUG", "-all");
    const auto direct = [&] {
        QFile::remove(host("C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QFileInfo(host(kTec)).absolutePath());
        p.start("wine", {kTec, "1", "98", "C:\\TEC\\PLUTEC", "01"});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    QWidget venster;
    DriverCommunicatie dc(&venster);
    const DriverAanroep tec = TecAanroep(1, 98, "C:\\TEC\\PLUTEC", "01");
    const auto aanroep = [&] {
        dc.LogMemo->clear();
        return dc.Voer(tec);
    };
    // Not counted: the first start after the prefix was made, and the program start's helper.
    direct();
    aanroep();
    inBeurten(state, {"wine", {}, direct}, {"DriverAanroep", {}, aanroep}, "One TEC driver run", 1.1);
}

void Export_TienKassas(benchmark::State& state) {
    if (!prepare())
        return state.SkipWithError("no installation under wine");
    QWidget venster;
    DriverCommunicatie dc(&venster);
    // The PLU export's runs of ten TEC tills, each the PLU and the ingredient run.
    const auto export10 = [&] {
        for (int k = 1; k <= 10; ++k)
            for (const DriverAanroep& a : PluDriverAanroepen("T", {k, 1, 1}, {}, paden.basis))
                if (!dc.Voer(a))
                    return false;
        return true;
    };
    // Warm: the server of the run before (and the program start's helper) still running.
    inBeurten(state, {"warm", {}, export10}, {"koud", stopWineServer, export10}, "A PLU export to ten tills", 0);
}

BENCHMARK(Prefix_Opzetten)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Wine_TegenDriverAanroep)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(Export_TienKassas)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A run that fails prints its error box's text and counts as failed, instead of waiting for
    // somebody to close the box.
    StilleDialogen stil(false);
    pel::ui::setDialogService(&stil);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nIn turns, in the same run:\n");
    for (const std::string& regel : uitslagen)
        std::printf("%s\n", regel.c_str());
    std::fflush(stdout);
    HoofdDataModule = nullptr;
    module.reset();
    scherm.reset();
    benchmark::Shutdown();
    return 0;
}
