// The grid against the engine, on one table of 1,000,000 rows, measured in the same run:
//   opening a grid (data source, lazy model) and reading its first screen of cells
//     vs. the engine opening the table and reading its first 50 rows    (target: at most 3x)
//   the same with the grid widget painted offscreen, and the painting alone (for information: Qt's
//   own drawing of a table view)
//   jumping to the last row of an open grid (reads no rows in between; rows read are counted)
//   jumping to the middle row (walks from the nearest page read: the cost of a far scroll-bar drag)
#include "platform/db/session.h"
#include "platform/db/storage.h"
#include "platform/db/table.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/gridmodel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace pel::db;

namespace {

constexpr int kRows = 1'000'000;
// Rows read per open in Grid_OpenFirstPage. The painted benchmarks don't use it; they size the
// widget to 30 font heights instead.
constexpr int kScreenRows = 30;

// The function-local static creates the directory on first use and removes it with its contents at
// program exit, so the table lasts for the whole run.
QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

QString tablePath() {
    return workDir().filePath(QStringLiteral("art.DB"));
}

// Each benchmark calls this before its timed loop. The library may enter a benchmark function
// several times while it settles on an iteration count, so the static flag keeps the million
// inserts to a single pass.
void makeTable() {
    static bool made = false;
    if (made)
        return;
    made = true;
    TableDef def;
    def.name = QStringLiteral("art.DB");
    def.fields = {{QStringLiteral("Kode"), FieldType::Integer, 0, true},
                  {QStringLiteral("Omschrijving"), FieldType::String, 30, false},
                  {QStringLiteral("Verkoopprijs"), FieldType::Currency, 0, false},
                  {QStringLiteral("Notitie"), FieldType::Memo, 240, false}};
    IndexDef key;
    key.fields = {QStringLiteral("Kode")};
    key.primary = key.unique = true;
    def.indexes = {key};
    createTableStorage(tablePath(), def);
    auto storage = openTableStorage(tablePath(), false);
    // One transaction spans all the inserts, so there is a single commit at the end rather than
    // one per row.
    storage->beginTransaction();
    // Keys run from 1 to 1,000,000 without gaps. Prices cycle from 0.00 to 99.99, so row 12345
    // gets 2345 / 100.0 = 23.45. Only keys divisible by 7 carry a memo text; the others hold a
    // null.
    for (int i = 1; i <= kRows; ++i)
        storage->insertRow({qint64(i), QStringLiteral("Artikel %1").arg(i), (i % 10000) / 100.0,
                            i % 7 ? QVariant() : QVariant(QStringLiteral("opmerking"))});
    storage->commit();
}

// Built on the first call and shared by every table opened here, so opening the session is paid
// for once. It is never deleted, so its destructor does not run during static teardown at exit.
Session& session() {
    static Session* s = [] {
        auto* session = new Session(QStringLiteral("Bench"));
        session->setNetFileDir(workDir().path());
        session->open();
        return session;
    }();
    return *s;
}

std::unique_ptr<Table> openTable() {
    auto t = std::make_unique<Table>();
    t->setSession(&session());
    t->setDatabaseName(workDir().path());
    t->setTableName(QStringLiteral("art.DB"));
    t->open();
    return t;
}

// The baseline for the ratios. Opening, reading and closing are all inside the timed loop, as in
// the two grid-opening benchmarks, so the figures cover the same life cycle.
void Engine_OpenFirst50(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        auto t = openTable();
        int n = 0;
        for (t->first(); !t->eof() && n < 50; t->next(), ++n)
            benchmark::DoNotOptimize(t->fieldByName(QStringLiteral("Omschrijving")).asString());
        t->close();
    }
}

void Grid_OpenFirstPage(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        auto t = openTable();
        pel::ui::DataSource source(t.get());
        pel::ui::GridModel model(&source);
        // Goes through index() and data() as a view would, asking for every column of each row,
        // with no widget or painting involved.
        for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
        t->close();
    }
}

void Grid_OpenFirstPagePainted(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        auto t = openTable();
        pel::ui::DataSource source(t.get());
        pel::ui::DBGrid grid;
        // The height follows the font, so the number of rows painted stays roughly the same
        // whatever font the platform supplies.
        grid.resize(800, 30 * grid.fontMetrics().height());
        grid.setDataSource(&source);
        benchmark::DoNotOptimize(grid.grab());
        t->close();
    }
}

void Grid_JumpToLastRow(benchmark::State& state) {
    makeTable();
    qint64 read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = openTable();
        auto source = std::make_unique<pel::ui::DataSource>(t.get());
        auto model = std::make_unique<pel::ui::GridModel>(source.get());
        // The jump target is computed from rowCount(), so the count has to arrive before the timer
        // resumes.
        QCoreApplication::processEvents(); // the row count
        state.ResumeTiming();
        benchmark::DoNotOptimize(model->data(model->index(model->rowCount() - 1, 1)));
        state.PauseTiming();
        // Overwritten on each pass, so the reported counter is the last iteration's figure, not a
        // sum.
        read = model->rowsRead();
        // Torn down from the outside in: the model uses the source and the source uses the table.
        model.reset();
        source.reset();
        t->close();
        state.ResumeTiming();
    }
    state.counters["rows_read"] = double(read);
}

// Dragging the scroll bar to the middle: reached from the nearest page read (here the first).
void Grid_JumpToMiddle(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        state.PauseTiming();
        auto t = openTable();
        auto source = std::make_unique<pel::ui::DataSource>(t.get());
        auto model = std::make_unique<pel::ui::GridModel>(source.get());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // With the full count of 1,000,000 the target is row index 500,000.
        benchmark::DoNotOptimize(model->data(model->index(model->rowCount() / 2, 1)));
        state.PauseTiming();
        model.reset();
        source.reset();
        t->close();
        state.ResumeTiming();
    }
}

void Grid_PaintOnly(benchmark::State& state) {
    makeTable();
    // Opened once outside the loop, so opening and closing stay out of the measurement and
    // repeated grabs reuse the same grid.
    auto t = openTable();
    pel::ui::DataSource source(t.get());
    pel::ui::DBGrid grid;
    grid.resize(800, 30 * grid.fontMetrics().height());
    grid.setDataSource(&source);
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.grab());
}

BENCHMARK(Engine_OpenFirst50)->Unit(benchmark::kMicrosecond);
BENCHMARK(Grid_OpenFirstPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(Grid_OpenFirstPagePainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(Grid_PaintOnly)->Unit(benchmark::kMicrosecond);
// The jump benchmarks fix their iteration counts because each pass reopens the table with the
// timer paused. Left to itself, the library would add passes until enough timed work had
// accumulated, however long the untimed setup took.
BENCHMARK(Grid_JumpToLastRow)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(Grid_JumpToMiddle)->Unit(benchmark::kMillisecond)->Iterations(2);

// Prints the usual console output while keeping one time per benchmark, from which printRatios()
// works once all runs are finished.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates such as mean or median and failed runs are skipped. With repetitions, the
        // last one reported wins. The adjusted time is per iteration and in the benchmark's own
        // unit, so the benchmarks being compared must be registered with the same unit; a mix of
        // micro- and milliseconds would put the ratio off by 1000.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        // The keys are the benchmark function names, so renaming a function means changing the
        // strings here too. If a filter left the baseline out, no ratios are printed.
        const auto base = times_.find("Engine_OpenFirst50");
        if (base == times_.end() || base->second <= 0)
            return;
        std::printf("\nRatios to the engine's open and first 50 rows:\n");
        // A limit of 0 marks a figure without a target. The first pair spells out its type so that
        // the list's element type can be deduced.
        for (const auto& [name, limit] : {std::pair<std::string, double>{"Grid_OpenFirstPage", 3.0},
                                          {"Grid_OpenFirstPagePainted", 0.0}}) {
            const auto it = times_.find(name);
            if (it == times_.end())
                continue;
            // For example, 500 against a base of 200 gives 2.50x and "ok", while 700 gives 3.50x
            // and "OVER". The verdict is only printed; the exit code stays 0.
            const double ratio = it->second / base->second;
            if (limit > 0)
                std::printf("  %-28s %6.2fx  (target <= %.0fx) %s\n", name.c_str(), ratio, limit,
                            ratio <= limit ? "ok" : "OVER");
            else
                std::printf("  %-28s %6.2fx  (painting included, for information)\n", name.c_str(), ratio);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin on construction. A value
    // already set in the environment is kept.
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
