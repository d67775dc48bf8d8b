// The PLU pass of the turnover overviews with its report, over one year of day rows (365 days of
// 5,500 PLUs: about 2 million rows in KasDgOmz.db), against a raw grouped scan of the same file in
// the same run (SELECT ArtNr, SUM(Omzet), SUM(Gewicht), SUM(Stuks), SUM(OmzetKlanten) ... WHERE
// Datum BETWEEN ... GROUP BY ArtNr through the SQLite C API, stepped to its last row):
//   " Van" over the whole year                                              (target: at most 2x)
//   one week                                                                (target: at most 2x)
// The pass reads the rows of the period, sums them, writes TempKO.db, reads the shop totals and
// lays out the report of 5,500 lines (the preview is a stand-in that keeps nothing). After the runs
// it prints each ratio and the resident memory before and after.
#include "core/alignedit.h"
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/tabeldefinities.h"
#include "platform/db/config.h"
#include "platform/db/storage.h"
#include "platform/db/tabletools.h"
#include "platform/report/reportoutput.h"
#include "platform/widgets/dateedit.h"
#include "ratioreporter.h"
#include "reports/omzetten.h"
#include "residentmemory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kPlus = 5500;
constexpr int kJaar = 2023;

QTemporaryDir& werkMap() {
    static QTemporaryDir map;
    return map;
}

// A company folder with every company table, 5,500 articles and a day row of every PLU on every day.
void maakBedrijf() {
    const QString map = werkMap().path();
    for (const pel::db::TableDef& def : TabelDefinities(TabelPlaats::Bedrijf))
        pel::db::createTableStorage(pel::db::resolveTablePath(map, def.name), def);
    const auto vul = [&map](const char* tabel, const std::function<void(pel::db::TableStorage&, const pel::db::TableDef&)>& rijen) {
        const pel::db::TableDef def = *ZoekTabelDefinitie(QString::fromLatin1(tabel));
        auto opslag = pel::db::openTableStorage(pel::db::resolveTablePath(map, def.name), false);
        opslag->beginTransaction();
        rijen(*opslag, def);
        opslag->commit();
    };
    const auto rij = [](const pel::db::TableDef& def, std::initializer_list<std::pair<const char*, QVariant>> waarden) {
        pel::db::RowValues r(def.fields.size());
        for (const auto& [veld, waarde] : waarden)
            r[def.fieldIndex(QString::fromLatin1(veld))] = waarde;
        return r;
    };
    const char* btw[] = {"L", "H", "N", ""};
    vul("art.DB", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (int i = 1; i <= kPlus; ++i)
            s.insertRow(rij(def, {{"Kode", qint64(i)},
                                  {"Omschrijving", QStringLiteral("Artikel %1").arg(i)},
                                  {"Eenheid", i % 3 ? QStringLiteral("stuks") : QStringLiteral("gewicht")},
                                  {"Kostprijs", i % 7 ? QVariant((i % 300) / 100.0) : QVariant()},
                                  {"BTW", QString::fromLatin1(btw[i % 4])},
                                  {"ArtikelgroepKassa", qint64(i % 5)},
                                  {"Verkoopprijs", (i % 500) / 100.0 + 1}}));
    });
    vul("KasDgOmz.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (QDate d(kJaar, 1, 1); d.year() == kJaar; d = d.addDays(1))
            for (int i = 1; i <= kPlus; ++i)
                s.insertRow(rij(def, {{"Datum", d},
                                      {"ArtNr", qint64(i)},
                                      {"Omzet", ((i * 37 + d.dayOfYear()) % 5000) / 100.0},
                                      {"Gewicht", i % 3 ? 0.0 : ((i + d.day()) % 900) / 1000.0},
                                      {"Stuks", double((i + d.month()) % 9)},
                                      {"OmzetKlanten", double(i % 4 + 1)}}));
    });
    vul("KasDgDiv.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (QDate d(kJaar, 1, 1); d.year() == kJaar; d = d.addDays(1))
            s.insertRow(rij(def, {{"Datum", d}, {"Klanten", 300.0}, {"Transacties", 900.0}, {"ZegelBedrag", 12.5},
                                  {"ZegelAantal", 25.0}, {"KortingBedrag", 8.75}, {"KortingAantal", 7.0}}));
    });
}

std::unique_ptr<pel::db::EngineConfig> config;
std::unique_ptr<THoofdDataModule> dm; // goes before the application does (see main)

void module() {
    if (dm)
        return;
    maakBedrijf();
    config = std::make_unique<pel::db::EngineConfig>(werkMap().filePath(QStringLiteral("engine.cfg")));
    config->addAlias(QStringLiteral("RuvoDatabase"), {QStringLiteral("PATH=") + werkMap().path()});
    dm = std::make_unique<THoofdDataModule>();
    dm->RuvoSession.setConfig(config.get());
    dm->RuvoSession.setNetFileDir(werkMap().path());
    dm->RuvoSession.open();
    dm->RuvoDatabase.open();
    HoofdDataModule = dm.get();
    HuidigBedrijfDirectory = werkMap().path();
    HuidigBtwLaag = 9;
    HuidigBtwHoog = 21;
}

// A preview that lays out the report and keeps nothing of it.
class Weggooien : public pel::report::ReportOutput {
public:
    void preview(pel::report::PreviewRequest request) override { regels += request.pages.pageCount(); }
    void print(const pel::report::PageSet& pages, const pel::report::PrintOptions&) override {
        regels += pages.pageCount();
    }
    long regels = 0;
};

void Raw(benchmark::State& state, const char* van, const char* tot) {
    module();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(werkMap().filePath(QStringLiteral("KasDgOmz.db"))).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT ArtNr, SUM(Omzet), SUM(Gewicht), SUM(Stuks), SUM(OmzetKlanten) FROM data "
                           "WHERE Datum BETWEEN ?1 AND ?2 GROUP BY ArtNr",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, van, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, tot, -1, SQLITE_STATIC);
        double som = 0;
        int rijen = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            som += sqlite3_column_double(st, 1);
            ++rijen;
        }
        sqlite3_finalize(st);
        if (rijen != kPlus)
            state.SkipWithError("the raw scan found another number of PLUs");
        benchmark::DoNotOptimize(som);
    }
    sqlite3_close(db);
}

void Pass(benchmark::State& state, bool heelJaar) {
    module();
    auto uitvoer = std::make_unique<Weggooien>();
    Weggooien* w = uitvoer.get();
    auto vorige = pel::report::setReportOutput(std::move(uitvoer));
    for (auto _ : state) {
        auto venster = pel::ui::makeForm<TOmzettenForm>();
        auto* p = venster->Periode;
        if (heelJaar) {
            p->DatumSelectieRadioButton->setChecked(true);
            p->VanDatumEdit->setDate(QDate(kJaar, 1, 1));
            p->TotEnMetDatumEdit->setDate(QDate(kJaar, 12, 31));
        } else {
            p->WeekRadioButton->setChecked(true);
            p->JaarEdit->setText(QString::number(kJaar));
            p->WeeknrEdit->setText(QStringLiteral("20"));
        }
        venster->PluCheckBox->setChecked(true);
        venster->BeeldschermBitBtnClick();
    }
    if (w->regels == 0)
        state.SkipWithError("no report was made");
    pel::report::setReportOutput(std::move(vorige));
}

void Raw_Jaar(benchmark::State& s) {
    Raw(s, "2023-01-01", "2023-12-31");
}
void Raw_Week(benchmark::State& s) {
    Raw(s, "2023-05-15", "2023-05-21");
}
void Engine_Jaar(benchmark::State& s) {
    Pass(s, true);
}
void Engine_Week(benchmark::State& s) {
    Pass(s, false);
}

BENCHMARK(Raw_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Raw_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Engine_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    module();
    const long voor = residentKb();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio PLU pass with its report / raw grouped scan (same run):",
                         {
                             {"\" Van\" over the whole year", "Raw_Jaar", "Engine_Jaar", 2.0},
                             {"One week", "Raw_Week", "Engine_Week", 2.0},
                         });
    std::printf("  resident memory: %ld kB before the runs, %ld kB after\n", voor, residentKb());
    std::fflush(stdout);
    benchmark::Shutdown();
    HoofdDataModule = nullptr;
    dm.reset();
    config.reset();
    return 0;
}
