// The article searches against raw SQLite on the same art.DB of 100,000 articles, in the same run:
//   "Zoeken plu op tekst" with two words, from Start zoeken to the first page in the grid
//     vs. the raw sqlite3_step run of the same statement with the same bound patterns to its last
//     row                                                                   (target: at most 2.5x)
//   "Zoeken plu" narrowed by "KA", to the first page in the grid
//     vs. a raw SELECT Kode, Omschrijving ... LIKE 'ka%' ORDER BY Omschrijving LIMIT 50
//                                                                          (target: at most 3x)
// After the runs it prints each ratio and how much the resident memory grew while the windows
// searched again and again.
#include "core/hoofddatamodule.h"
#include "core/tabeldefinities.h"
#include "masterdata/zoekvensters.h"
#include "platform/db/config.h"
#include "platform/db/storage.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/gridmodel.h"
#include "platform/widgets/maskedit.h"
#include "ratioreporter.h"
#include "residentmemory.h"

#include <QAbstractButton> // the forms' headers lean on the precompiled header for it
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kArtikelen = 100'000;
constexpr int kPagina = 30; // rows of a grid page

QTemporaryDir& werkMap() {
    static QTemporaryDir map;
    return map;
}

QString artPad() {
    return werkMap().filePath(QStringLiteral("art.DB"));
}

const char* const kWoorden[] = {"KIP",  "FILET", "RUND",    "GEHAKT", "KAAS", "JONG",
                                "OUD",  "HAAS",  "WORST",   "SPEK",   "KARBONADE", "LAPJE"};

QString omschrijving(int i) {
    const int n = int(std::size(kWoorden));
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(kWoorden[i % n]), QLatin1String(kWoorden[(i / n) % n]),
                                          QString::number(i));
}

// The data module on a company folder with art.DB of 100,000 articles, made once.
std::unique_ptr<pel::db::EngineConfig> config;
std::unique_ptr<THoofdDataModule> dm; // goes before the application does (see main)

THoofdDataModule& module() {
    if (dm)
        return *dm;
    const pel::db::TableDef def = *ZoekTabelDefinitie(QStringLiteral("art.DB"));
    pel::db::createTableStorage(artPad(), def);
    auto opslag = pel::db::openTableStorage(artPad(), false);
    const int kode = def.fieldIndex(QStringLiteral("Kode"));
    const int oms = def.fieldIndex(QStringLiteral("Omschrijving"));
    const int prijs = def.fieldIndex(QStringLiteral("Verkoopprijs"));
    opslag->beginTransaction();
    for (int i = 1; i <= kArtikelen; ++i) {
        pel::db::RowValues rij(def.fields.size());
        rij[kode] = qint64(i);
        rij[oms] = omschrijving(i);
        rij[prijs] = (i % 5000) / 100.0;
        opslag->insertRow(rij);
    }
    opslag->commit();
    opslag.reset();

    config = std::make_unique<pel::db::EngineConfig>(werkMap().filePath(QStringLiteral("engine.cfg")));
    config->addAlias(QStringLiteral("RuvoDatabase"), {QStringLiteral("PATH=") + werkMap().path()});
    dm = std::make_unique<THoofdDataModule>();
    dm->RuvoSession.setConfig(config.get());
    dm->RuvoSession.setNetFileDir(werkMap().path());
    dm->RuvoSession.open();
    dm->RuvoDatabase.open();
    dm->ArtikelTabel.open();
    HoofdDataModule = dm.get();
    return *dm;
}

sqlite3* openRaw() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(artPad()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

// What the first page of a grid shows: its cells' texts.
void leesEerstePagina(pel::ui::DBGrid& grid) {
    auto* model = grid.gridModel();
    const int rijen = std::min(kPagina, model->rowCount());
    for (int r = 0; r < rijen; ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            benchmark::DoNotOptimize(model->cellText(r, c));
}

// Prepares the statement, binds the texts as ?1, ?2, ... and steps it to its last row, each iteration.
void rawTotLaatsteRij(benchmark::State& state, const char* sql, std::initializer_list<const char*> waarden) {
    module();
    sqlite3* db = openRaw();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        int i = 0;
        for (const char* w : waarden)
            sqlite3_bind_text(st, ++i, w, -1, SQLITE_STATIC);
        int rijen = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rijen;
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rijen);
    }
    sqlite3_close(db);
}

void Raw_TekstZoeken(benchmark::State& state) {
    rawTotLaatsteRij(state,
                     "SELECT Kode, Omschrijving, Verkoopprijs FROM data WHERE lower(Omschrijving) LIKE ?1 "
                     "AND lower(Omschrijving) LIKE ?2 AND lower(Omschrijving) LIKE ?3 AND "
                     "lower(Omschrijving) LIKE ?4 AND lower(Omschrijving) LIKE ?5 ORDER BY Kode, Omschrijving",
                     {"%kip%", "%filet%", "%%", "%%", "%%"});
}

void Engine_TekstZoeken(benchmark::State& state) {
    module();
    auto zoek = pel::ui::makeForm<TZoekenArtikelOpTekstForm>();
    zoek->ZoekEdit->setText(QStringLiteral("kip filet"));
    for (auto _ : state) {
        zoek->StartZoekenBitBtnClick();
        leesEerstePagina(*zoek->ZoekDBGrid);
    }
    state.counters["rijen"] = double(zoek->ZoekQuery.recordCount());
}

void Raw_PluVernauwen(benchmark::State& state) {
    rawTotLaatsteRij(state,
                     "SELECT Kode, Omschrijving FROM data WHERE Omschrijving LIKE 'ka%' ORDER BY Omschrijving "
                     "LIMIT 50",
                     {});
}

void Engine_PluVernauwen(benchmark::State& state) {
    module();
    auto zoek = pel::ui::makeForm<TZoekenArtikelForm>();
    for (auto _ : state) {
        state.PauseTiming();
        zoek->ZoekEdit->setText(QString());
        state.ResumeTiming();
        zoek->ZoekEdit->setText(QStringLiteral("KA"));
        leesEerstePagina(*zoek->LijstDBGrid);
    }
}

BENCHMARK(Raw_TekstZoeken)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Engine_TekstZoeken)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Raw_PluVernauwen)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Engine_PluVernauwen)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    module();
    const long voor = residentKb();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio window / raw SQLite (same run):",
                         {
                             {"Zoeken plu op tekst, two words", "Raw_TekstZoeken", "Engine_TekstZoeken", 2.5},
                             {"Zoeken plu narrowed by KA", "Raw_PluVernauwen", "Engine_PluVernauwen", 3.0},
                         });
    std::printf("  resident memory: %ld kB before the runs, %ld kB after\n", voor, residentKb());
    std::fflush(stdout);
    benchmark::Shutdown();
    HoofdDataModule = nullptr;
    dm.reset();
    config.reset();
    return 0;
}
