// The drivers under wine, with the Windows driver double (tools/driverdubbel) as a TEC driver on an
// installation made by the installation tool, on an X11 display of its own (Xvfb, openbox):
//   Prefix_Opzetten: the installation tool on a new folder, its wine prefix made; a figure
//   Wine_Direct: `wine` started on the double with the same arguments in the same folder and the
//     prefix's environment, waited for with QProcess
//     vs. DriverAanroep_Tec: the whole driver run of a TEC PLU export (clean-up, start through the
//     program start, result-file wait, title wait, result test), the Part's fixed delays scaled
//     to nothing                                                           (target: at most 1.1x)
//   Export_TienKassas/warm and /koud: the driver runs of a PLU export to ten TEC tills (twenty
//     starts), with the wine server already running and after it was stopped; a figure.
#include "ratioreporter.h"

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

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>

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
    config = std::make_unique<pel::db::EngineConfig>(paden.engineConfig);
    module = std::make_unique<THoofdDataModule>();
    module->RuvoSession.setConfig(config.get());
    module->RuvoSession.setNetFileDir(paden.basis);
    module->RuvoSession.open();
    module->RuvoDatabase.open();
    module->RuvoBedrijfDatabase.open();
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

void Wine_Direct(benchmark::State& state) {
    if (!prepare())
        return state.SkipWithError("no installation under wine");
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", prefix);
    env.insert("WINEDEBUG", "-all");
    for (auto _ : state) {
        QFile::remove(host("C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QFileInfo(host(kTec)).absolutePath());
        p.start("wine", {kTec, "1", "98", "C:\\TEC\\PLUTEC", "01"});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            state.SkipWithError("wine did not run the double");
    }
}

void DriverAanroep_Tec(benchmark::State& state) {
    if (!prepare())
        return state.SkipWithError("no installation under wine");
    QWidget venster;
    DriverCommunicatie dc(&venster);
    const DriverAanroep tec = TecAanroep(1, 98, "C:\\TEC\\PLUTEC", "01");
    for (auto _ : state) {
        dc.LogMemo->clear();
        if (!dc.Voer(tec))
            state.SkipWithError("the run failed");
    }
}

void Export_TienKassas(benchmark::State& state) {
    if (!prepare())
        return state.SkipWithError("no installation under wine");
    const bool warm = state.range(0) == 1;
    state.SetLabel(warm ? "warm" : "koud");
    QWidget venster;
    DriverCommunicatie dc(&venster);
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm)
            stopWineServer();
        state.ResumeTiming();
        // The PLU export's runs of ten TEC tills, each the PLU and the ingredient run.
        for (int k = 1; k <= 10; ++k)
            for (const DriverAanroep& a : PluDriverAanroepen("T", {k, 1, 1}, {}, paden.basis))
                if (!dc.Voer(a))
                    state.SkipWithError("a run failed");
    }
}

BENCHMARK(Prefix_Opzetten)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Wine_Direct)->Unit(benchmark::kMillisecond)->Iterations(8)->Repetitions(3);
BENCHMARK(DriverAanroep_Tec)->Unit(benchmark::kMillisecond)->Iterations(8)->Repetitions(3);
BENCHMARK(Export_TienKassas)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio to starting and waiting for the same driver with wine directly:",
                         {{"DriverAanroep_Tec", "Wine_Direct", "DriverAanroep_Tec", 1.1}});
    reporter.printRatios("Ratio of a PLU export to ten tills with the wine server stopped to one with it running:",
                         {{"Export_TienKassas", "Export_TienKassas/1", "Export_TienKassas/0", 0}});
    std::fflush(stdout);
    HoofdDataModule = nullptr;
    module.reset();
    scherm.reset();
    benchmark::Shutdown();
    return 0;
}
