// The receipts browser over a year of receipt headers, 20,000 a day ($PELMORA_BENCH_BONNEN_DAGEN
// days, 365 by default), against a raw SQLite count of the same rows in the same run:
//   - opening: the window made, activated (the filter from 1 January on) and its header grid with
//     its first rows and its row count; the baseline counts the rows from that date on;
//   - one filter change: "Alleen korting" (every seventh receipt) clicked in an open window until
//     the grid knows its rows again; the baseline counts those rows.
// Target: at most 3x either baseline. The grid reads its rows lazily, so both are dominated by the
// count of the filtered rows.
#include "bedrijfsmap.h"
#include "import/raadplegenkassabonnen.h"
#include "platform/text/format.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dbgrid.h"
#include "ratioreporter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kPerDag = 20000;
constexpr int kJaar = 2025;

std::unique_ptr<TBenchBedrijf> bedrijf; // goes before the application does (see main)

int dagen() {
    bool ok = false;
    const int d = qEnvironmentVariableIntValue("PELMORA_BENCH_BONNEN_DAGEN", &ok);
    return ok && d > 0 ? qMin(d, 365) : 365;
}

void module() {
    if (bedrijf)
        return;
    bedrijf = std::make_unique<TBenchBedrijf>();
    bedrijf->Vul("KasBnHfd.db", [](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        const QDate begin(kJaar, 1, 1);
        for (int dag = 0; dag < dagen(); ++dag) {
            const QDate d = begin.addDays(dag);
            for (int i = 0; i < kPerDag; ++i)
                s.insertRow(TBenchBedrijf::Rij(def, {{"Datum", d},
                                                     {"Tijd", QTime(7, 0).addSecs(i * 2)},
                                                     {"SchaalNr", qint64(i % 8 + 1)},
                                                     {"Bonnr", qint64(i)},
                                                     {"Bediende", qint64(i % 20 + 1)},
                                                     {"KlantNr", qint64(i % 11 ? 0 : 100 + i % 50)},
                                                     {"TotaalBedrag", (i % 5000) / 100.0 + 1},
                                                     {"NietKontant", i % 3 ? 0.0 : 12.5},
                                                     {"Korting", i % 7 ? 0.0 : 1.25},
                                                     {"StatusVlaggen", i % 97 ? QString() : QStringLiteral("C")},
                                                     {"Status", QStringLiteral("Verwerkt")}}));
        }
    });
    bedrijf->OpenModule();
}

qint64 telRauw(const char* waar) {
    sqlite3* db = bedrijf->OpenRauw("KasBnHfd.db");
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM data WHERE Datum >= ?1") + waar;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, "2025-01-01", -1, SQLITE_STATIC);
    qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// Until the header grid knows how many rows the selection has.
qint64 wachtOpRijen(TRaaplegenKassaBonnenForm& v) {
    auto* m = v.BonHoofdDBGrid->gridModel();
    while (!m->rowCountKnown())
        QCoreApplication::processEvents();
    return m->rowCount();
}

void Raw_BonnenOpenen(benchmark::State& state) {
    module();
    for (auto _ : state)
        if (telRauw("") != qint64(dagen()) * kPerDag)
            state.SkipWithError("the raw count found other rows");
}

void Engine_BonnenOpenen(benchmark::State& state) {
    module();
    for (auto _ : state) {
        TRaaplegenKassaBonnenForm v;
        v.DatumEdit->setDate(QDate(kJaar, 1, 1));
        v.FormActivate();
        if (wachtOpRijen(v) <= 0)
            state.SkipWithError("the grid shows no rows");
    }
}

void Raw_BonnenKorting(benchmark::State& state) {
    module();
    for (auto _ : state)
        benchmark::DoNotOptimize(telRauw(" AND Korting > 0"));
}

void Engine_BonnenKorting(benchmark::State& state) {
    module();
    TRaaplegenKassaBonnenForm v;
    v.DatumEdit->setDate(QDate(kJaar, 1, 1));
    v.FormActivate();
    wachtOpRijen(v);
    for (auto _ : state) {
        state.PauseTiming();
        v.AlleRadioButton->click();
        v.AlleBonnenRadioButton->click();
        wachtOpRijen(v);
        state.ResumeTiming();
        v.KortingRadioButton->click();
        if (wachtOpRijen(v) <= 0)
            state.SkipWithError("the grid shows no rows");
    }
}

BENCHMARK(Raw_BonnenOpenen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_BonnenOpenen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Raw_BonnenKorting)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_BonnenKorting)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pel::text::installDutchLocale();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio receipts browser / raw filtered count (same run):",
                         {
                             {"opening, a year from 1 January", "Raw_BonnenOpenen", "Engine_BonnenOpenen", 3.0},
                             {"\"Alleen korting\" clicked", "Raw_BonnenKorting", "Engine_BonnenKorting", 3.0},
                         });
    benchmark::Shutdown();
    bedrijf.reset();
    return 0;
}
