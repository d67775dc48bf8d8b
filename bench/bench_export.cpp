// A driver run through the run layer against the same substitute driver started and waited for
// directly, measured in the same run:
//   QProcess: start tillsim (Weda profile, no delay) and wait until it has ended
//     vs. DriverAanroep: clean-up, start, result-file wait, title wait, result test and log line
//   (target: at most 1.5x, so the polling adds little to the driver's own time)
// The PLU export over 20,000 articles against raw SQLite and plain writes (see below), and the
// resident memory before and after the runs.
#include "core/hoofddatamodule.h"
#include "core/programmainstellingen.h"
#include "core/tabeldefinities.h"
#include "export/digiplu.h"
#include "export/driveraanroep.h"
#include "export/exportartikeldigi.h"
#include "export/plubestanden.h"
#include "export/plumutatiesladen.h"
#include "platform/db/config.h"
#include "platform/db/storage.h"
#include "platform/db/table.h"
#include "export/pluaanroepen.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/widgets/dialogs.h"
#include "ratioreporter.h"
#include "residentmemory.h"

#include <QAbstractButton> // the forms' headers lean on the precompiled header for it
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

QByteArray readAllOf(const QString& pad) {
    QFile f(pad);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// --- The PLU export over 20,000 articles ----------------------------------------------------------
// "Alle plu's" (the change table emptied and refilled from art.DB) and the PLU files of ten DIGI
// tills, five for the older and five for the newer driver, written from the filtered change table:
//   Export_AllePlusEnBestanden: AllePlusLaden, then per till SchrijfDigiOudPlu / SchrijfDigiNieuwPlu
//     vs. Raw_AllePlusEnBestanden: a sqlite3_step scan of the same articles, prepared inserts of
//     the same change rows in one transaction, and ten buffered writes of the same bytes
//                                                                          (target: at most 3x)
//   Export_Automatisch: the same through the window's timed export, with the driver runs of
//     tillsim answered at once (each half of the tills after its own AllePlusLaden, since the
//     driver kind is one setting); a figure, the driver starts dominate it.

// PELMORA_BENCH_PLU_ARTIKELEN sets a smaller number for an instruction count under callgrind.
int pluArtikelen() {
    static const int n = qEnvironmentVariableIntValue("PELMORA_BENCH_PLU_ARTIKELEN") > 0
                             ? qEnvironmentVariableIntValue("PELMORA_BENCH_PLU_ARTIKELEN")
                             : 20'000;
    return n;
}

QString pluMap() {
    return sandbox().path() + "/plu";
}
QString pluBedrijf() {
    return pluMap() + "/Data/1";
}

std::unique_ptr<pel::db::EngineConfig> pluConfig;
std::unique_ptr<THoofdDataModule> pluModule; // goes before the application does (see main)

void openMutaties(pel::db::Table& mutaties);
void schrijfTienBestanden(pel::db::Table& mutaties);

// The company with 20,000 articles for the tills and five DIGI tills, made once; tillsim as both
// DIGI drivers.
void preparePlu() {
    if (pluModule)
        return;
    prepare();
    QDir().mkpath(pluBedrijf());
    QDir().mkpath(pluMap() + "/Data/Default");
    for (const pel::db::TableDef& def : TabelDefinities(TabelPlaats::Bedrijf))
        pel::db::createTableStorage(pluBedrijf() + "/" + def.name, def);
    const pel::db::TableDef art = *ZoekTabelDefinitie(QStringLiteral("art.DB"));
    auto opslag = pel::db::openTableStorage(pluBedrijf() + "/art.DB", false);
    opslag->beginTransaction();
    for (int i = 1; i <= pluArtikelen(); ++i) {
        pel::db::RowValues rij(art.fields.size());
        const auto zet = [&](const char* veld, const QVariant& w) { rij[art.fieldIndex(QString::fromLatin1(veld))] = w; };
        zet("Kode", qint64(i));
        zet("Omschrijving", QStringLiteral("Artikel %1").arg(i));
        zet("Eenheid", i % 3 ? QStringLiteral("gewicht") : QStringLiteral("stuks"));
        zet("Verkoopprijs", (i % 5000) / 100.0);
        zet("BTW", QStringLiteral("L"));
        zet("Etiket", QStringLiteral("Ingredienten %1\r\nBewaren onder 7 graden").arg(i));
        zet("ArtikelgroepKassa", qint64(1 + i % 9));
        zet("ExportKassa", true);
        opslag->insertRow(rij);
    }
    opslag->commit();
    opslag.reset();

    pluConfig = std::make_unique<pel::db::EngineConfig>(pluMap() + "/engine.cfg");
    pluConfig->addAlias(QStringLiteral("RuvoDatabase"), {QStringLiteral("PATH=") + pluMap() + "/Data/Default"});
    pluModule = std::make_unique<THoofdDataModule>();
    pluModule->RuvoSession.setConfig(pluConfig.get());
    pluModule->RuvoSession.setNetFileDir(pluMap());
    pluModule->RuvoSession.open();
    pluModule->ZetBedrijfsDirectory(pluBedrijf());
    HoofdDataModule = pluModule.get();

    pel::db::Table kassa;
    kassa.setDatabaseName(pluBedrijf());
    kassa.setTableName(QStringLiteral("Kassa.db"));
    kassa.open();
    for (int k = 1; k <= 5; ++k) {
        kassa.append();
        kassa.fieldByName(QStringLiteral("KassaNummer")).setValue(k);
        kassa.fieldByName(QStringLiteral("Type")).setValue(QStringLiteral("D"));
        kassa.fieldByName(QStringLiteral("Afdeling")).setValue(1);
        kassa.fieldByName(QStringLiteral("MachineNr")).setValue(k);
        kassa.fieldByName(QStringLiteral("Update")).setValue(true);
        kassa.post();
    }
    kassa.close();

    const QString tillsim =
        QFileInfo(QCoreApplication::applicationDirPath() + "/../tools/tillsim/tillsim").canonicalFilePath();
    QDir().mkpath(pluMap() + "/Kassa");
    QFile::link(tillsim, pluMap() + "/Kassa/UNIV_DRIVER_IND");
    const QString digidrv = driveC() + "/program files/dec/digidrv";
    QDir().mkpath(digidrv + "/in");
    QDir().mkpath(digidrv + "/out");
    QFile::link(tillsim, digidrv + "/digidrv");
    AutomatischOphalen = true;
    HandmatigeActie = false;
    // The files once, so the raw run writes the same bytes.
    AllePlusLaden();
    pel::db::Table mutaties;
    openMutaties(mutaties);
    schrijfTienBestanden(mutaties);
}

// The till groups and the filtered change table, as the export reads them: one export's DIGI
// files, so a till whose file is the same as the one before gets it without a new walk.
void schrijfTienBestanden(pel::db::Table& mutaties) {
    const DigiPluInstellingen inst;
    DigiPluBestanden bestanden;
    for (int k = 1; k <= 5; ++k)
        bestanden.SchrijfOud(pluMap() + "/Kassa/DigiU.dat", mutaties, DigiKassa{1, k}, {}, inst);
    for (int k = 1; k <= 5; ++k)
        bestanden.SchrijfNieuw(driveC() + "/program files/dec/digidrv", mutaties, DigiKassa{1, k}, inst);
}

void openMutaties(pel::db::Table& mutaties) {
    mutaties.setSession(&HoofdDataModule->RuvoSession);
    mutaties.setDatabaseName(QStringLiteral("RuvoDatabase"));
    mutaties.setTableName(QStringLiteral("ArtKassa.DB"));
    mutaties.setFilter(QStringLiteral("ExportKassa = True"));
    mutaties.setFiltered(true);
    mutaties.open();
}

void Export_AllePlusEnBestanden(benchmark::State& state) {
    preparePlu();
    for (auto _ : state) {
        AllePlusLaden();
        pel::db::Table mutaties;
        openMutaties(mutaties);
        schrijfTienBestanden(mutaties);
    }
}

// The two halves on their own, to see where the time goes.
void Export_AllePlus(benchmark::State& state) {
    preparePlu();
    for (auto _ : state)
        AllePlusLaden();
}

void Export_TienBestanden(benchmark::State& state) {
    preparePlu();
    pel::db::Table mutaties;
    openMutaties(mutaties);
    for (auto _ : state)
        schrijfTienBestanden(mutaties);
}

void Raw_AllePlusEnBestanden(benchmark::State& state) {
    preparePlu();
    const QByteArray digiU = readAllOf(pluMap() + "/Kassa/DigiU.dat");
    const QByteArray send = readAllOf(driveC() + "/program files/dec/digidrv/in/Send.dat");
    sqlite3* art = nullptr;
    sqlite3_open_v2(QFile::encodeName(pluBedrijf() + "/art.DB").constData(), &art, SQLITE_OPEN_READONLY, nullptr);
    sqlite3* doel = nullptr;
    const QString kopie = pluMap() + "/ArtKassaRaw.DB";
    QFile::remove(kopie);
    QFile::copy(pluBedrijf() + "/ArtKassa.DB", kopie);
    sqlite3_open_v2(QFile::encodeName(kopie).constData(), &doel, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(doel, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* kolommen = nullptr;
    sqlite3_prepare_v2(art, "SELECT * FROM data", -1, &kolommen, nullptr);
    const int n = sqlite3_column_count(kolommen);
    QStringList namen;
    // Quoted: two of the names hold a '%'.
    for (int i = 0; i < n; ++i)
        namen << '"' + QString::fromUtf8(sqlite3_column_name(kolommen, i)) + '"';
    sqlite3_finalize(kolommen);
    const QByteArray insert = QStringLiteral("INSERT INTO data(%1) VALUES(%2)")
                                  .arg(namen.join(','), QStringList(n, QStringLiteral("?")).join(','))
                                  .toUtf8();
    for (auto _ : state) {
        sqlite3_exec(doel, "BEGIN IMMEDIATE; DELETE FROM data", nullptr, nullptr, nullptr);
        sqlite3_stmt* scan = nullptr;
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(art, "SELECT * FROM data", -1, &scan, nullptr);
        // A baseline that fails quietly measures less than it says: every step is checked.
        bool goed = sqlite3_prepare_v2(doel, insert.constData(), -1, &ins, nullptr) == SQLITE_OK && scan;
        int rijen = 0;
        while (goed && sqlite3_step(scan) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i)
                sqlite3_bind_value(ins, i + 1, sqlite3_column_value(scan, i));
            goed = sqlite3_step(ins) == SQLITE_DONE;
            sqlite3_reset(ins);
            ++rijen;
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(scan);
        goed = goed && sqlite3_exec(doel, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!goed || rijen != pluArtikelen()) {
            state.SkipWithError(sqlite3_errmsg(doel));
            sqlite3_exec(doel, "ROLLBACK", nullptr, nullptr, nullptr);
            break;
        }
        for (int k = 0; k < 10; ++k) {
            QFile f(sandbox().path() + "/raw.dat");
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(k < 5 ? digiU : send);
            f.close();
        }
    }
    sqlite3_close(doel);
    sqlite3_close(art);
}

void Export_Automatisch(benchmark::State& state) {
    preparePlu();
    auto oud = pel::ui::makeForm<TExportArtikelDigiForm>();
    auto nieuw = pel::ui::makeForm<TExportArtikelDigiForm>();
    nieuw->Instellingen.NieuweDriver = QStringLiteral("JA");
    for (auto _ : state) {
        for (TExportArtikelDigiForm* f : {oud.get(), nieuw.get()}) {
            AllePlusLaden();
            f->UpdateKassas();
            if (!f->ExportGelukt)
                state.SkipWithError("a driver run failed");
        }
        state.PauseTiming();
        QFile::remove(oud->Communicatie->Logfile); // the log file would grow with every run
        state.ResumeTiming();
    }
}


// Each make's PLU file over the 20,000 change records, against a raw scan of the same table with
// the preset look-up by key and one buffered write of the same number of bytes.
const char* const kMerkNamen[] = {"DigiOud", "Mx100", "Tec", "Maxima", "Bizerba", "Weda", "Mettler"};

QString merkMap() {
    return sandbox().path() + "/merken";
}

// Writes make m's file(s) and returns how many bytes they hold.
qint64 schrijfMerk(int m, pel::db::Table& mutaties, pel::db::Table& aanvArt, pel::db::Table& groepen) {
    const QString d = merkMap();
    const PluKassa kassa{1};
    QStringList bestanden;
    switch (m) {
    case 0:
        SchrijfDigiOudPlu(d + "/DigiU.dat", mutaties, DigiKassa{1, 1}, LeesDigiHoofdgroepen(groepen), DigiPluInstellingen());
        bestanden = {d + "/DigiU.dat"};
        break;
    case 1:
        SchrijfMx100Plu(d + "/", mutaties, &aanvArt, kassa);
        bestanden = {d + "/DigiU.dat", d + "/FileDef.ctl"};
        break;
    case 2:
        SchrijfTecPlu(d + "/PLUTEC", d + "/INGTEC", mutaties, kassa);
        bestanden = {d + "/PLUTEC", d + "/INGTEC"};
        break;
    case 3:
        SchrijfMaximaPlu(d + "/plu.txt", mutaties, &aanvArt, kassa);
        bestanden = {d + "/plu.txt"};
        break;
    case 4:
        SchrijfBizerbaPlu(d + "/PLU.TXT", mutaties, kassa);
        bestanden = {d + "/PLU.TXT"};
        break;
    case 5:
        SchrijfWedaPlu(d + "/mut.txt", mutaties, &aanvArt, groepen);
        bestanden = {d + "/mut.txt"};
        break;
    default:
        SchrijfMettlerPlu(d + "/plu.txt", mutaties, &aanvArt, kassa);
        bestanden = {d + "/plu.txt"};
        break;
    }
    qint64 bytes = 0;
    for (const QString& b : bestanden)
        bytes += QFileInfo(b).size();
    return bytes;
}

void openBedrijfsTabel(pel::db::Table& t, const QString& naam) {
    t.setSession(&HoofdDataModule->RuvoSession);
    t.setDatabaseName(QStringLiteral("RuvoDatabase"));
    t.setTableName(naam);
    t.open();
}

std::map<int, qint64> merkBytes;

void Export_PluBestand(benchmark::State& state) {
    preparePlu();
    QDir().mkpath(merkMap());
    const int m = int(state.range(0));
    state.SetLabel(kMerkNamen[m]);
    pel::db::Table mutaties, aanvArt, groepen;
    openMutaties(mutaties);
    openBedrijfsTabel(aanvArt, QStringLiteral("AanvArt.DB"));
    openBedrijfsTabel(groepen, QStringLiteral("ArtGpnK.db"));
    for (auto _ : state)
        merkBytes[m] = schrijfMerk(m, mutaties, aanvArt, groepen);
}

void Raw_PluBestand(benchmark::State& state) {
    preparePlu();
    const int m = int(state.range(0));
    state.SetLabel(kMerkNamen[m]);
    if (!merkBytes.count(m)) {
        pel::db::Table mutaties, aanvArt, groepen;
        openMutaties(mutaties);
        openBedrijfsTabel(aanvArt, QStringLiteral("AanvArt.DB"));
        openBedrijfsTabel(groepen, QStringLiteral("ArtGpnK.db"));
        QDir().mkpath(merkMap());
        merkBytes[m] = schrijfMerk(m, mutaties, aanvArt, groepen);
    }
    const QByteArray inhoud(merkBytes[m], 'x');
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(pluBedrijf() + "/ArtKassa.DB").constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, ("ATTACH '" + QFile::encodeName(pluBedrijf() + "/AanvArt.DB") + "' AS aanv").constData(), nullptr,
                 nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* scan = nullptr;
        sqlite3_stmt* preset = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM main.data", -1, &scan, nullptr);
        sqlite3_prepare_v2(db, "SELECT Preset FROM aanv.data WHERE Kode = ?", -1, &preset, nullptr);
        const int n = sqlite3_column_count(scan);
        qint64 som = 0;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i)
                som += sqlite3_column_bytes(scan, i);
            sqlite3_bind_text(preset, 1, reinterpret_cast<const char*>(sqlite3_column_text(scan, 0)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_step(preset);
            sqlite3_reset(preset);
        }
        benchmark::DoNotOptimize(som);
        sqlite3_finalize(preset);
        sqlite3_finalize(scan);
        QFile f(merkMap() + "/raw.dat");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(inhoud);
        f.close();
    }
    sqlite3_close(db);
}

BENCHMARK(Raw_PluBestand)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Export_PluBestand)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(Raw_AllePlusEnBestanden)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(Export_AllePlusEnBestanden)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(Export_AllePlus)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Export_TienBestanden)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Export_Automatisch)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(Process_StartAndWait)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DriverAanroep_Weda)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void printRatios(const RatioReporter& reporter) {
    reporter.printRatios("Ratio to starting and waiting for the same driver with QProcess:",
                         {{"DriverAanroep_Weda", "Process_StartAndWait", "DriverAanroep_Weda", 1.5}});
    reporter.printRatios("Ratio of \"Alle plu's\" and ten DIGI PLU files to raw SQLite and plain writes:",
                         {{"Export_AllePlusEnBestanden", "Raw_AllePlusEnBestanden", "Export_AllePlusEnBestanden", 3.0}});
    std::vector<RatioPair> merken;
    for (int m = 0; m < 7; ++m) {
        const std::string n = "/" + std::to_string(m);
        merken.push_back({kMerkNamen[m], "Raw_PluBestand" + n, "Export_PluBestand" + n, 3.0});
    }
    reporter.printRatios("Ratio of each make's PLU file of 20,000 change records to a raw scan and one write:", merken);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    const long voor = residentKb();
    const HeapKb heapVoor = heapKb();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    std::printf("  resident memory: %ld kB before the runs, %ld kB after\n", voor, residentKb());
    const HeapKb heap = heapKb();
    std::printf(
        "  heap in use: %ld kB before the runs, %ld kB after (and %ld kB of free room the allocator keeps)\n",
        heapVoor.inUse, heap.inUse, heap.free);
    std::fflush(stdout);
    benchmark::Shutdown();
    HoofdDataModule = nullptr;
    pluModule.reset();
    pluConfig.reset();
    return 0;
}
