// Laying out a detail band of three data texts and a running sum over many rows. The baseline is
// the same walk over the rows formatting the same values without any layout; the report prints
// the time per 1,000 rows, the ratio to the baseline and the ratio of 100,000 to 10,000 rows
// (10 when the layout is linear).
#include "platform/report/report.h"
#include "platform/text/format.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace pel::report;

namespace {

VectorRowSource makeRows(int n) {
    std::vector<QVariantList> rows;
    rows.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        rows.push_back({i + 1, QStringLiteral("Artikel %1").arg(i + 1), (i % 997) * 1.25});
    return VectorRowSource({"Kode", "Omschrijving", "Omzet"}, std::move(rows));
}

void BM_Baseline(benchmark::State& state) {
    VectorRowSource rows = makeRows(int(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        qsizetype chars = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            chars += formatValue(rows.value("Kode"), {}).size();
            chars += formatValue(rows.value("Omschrijving"), {}).size();
            const QVariant omzet = rows.value("Omzet");
            chars += formatValue(omzet, "###,###,##0.00").size();
            sum += omzet.toDouble();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Layout(benchmark::State& state) {
    VectorRowSource rows = makeRows(int(state.range(0)));
    Report report("Bench");
    report.detail().height = 5;
    report.detail().addDataText("Kode", {0, 0, 20, 5}, "Kode");
    report.detail().addDataText("Omschrijving", {22, 0, 80, 5}, "Omschrijving");
    report.detail().addDataText("Omzet", {105, 0, 40, 5}, "Omzet", "###,###,##0.00").alignRight();
    report.addSum("Omzet", "Omzet");
    report.detail().addSumText("Lopend", {150, 0, 40, 5}, "Omzet", "###,###,##0.00").alignRight();
    report.pageFooter().addSystemData("Blad", {0, 0, 40, 5}, SystemField::PageOfPages, "Blad ");
    report.setRowSource(&rows);
    int pages = 0;
    for (auto _ : state) {
        PageSet set = report.layout();
        pages = set.pageCount();
        benchmark::DoNotOptimize(set);
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The machine may be busy with other work: the fastest of five repetitions is the figure.
double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_Baseline)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Layout)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

// Keeps each run's time (ms) next to the usual console output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                ms[r.run_name.str()] = r.GetAdjustedRealTime(); // in the benchmark's unit, ms
    }
    std::map<std::string, double> ms;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts of the page items need the GUI side
    pel::text::installDutchLocale();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto get = [&](const char* name) {
        // Names carry the options after the argument ("BM_Layout/100000/repeats:5").
        for (const auto& [run, ms] : reporter.ms)
            if (run == name || run.rfind(std::string(name) + "/", 0) == 0)
                return ms;
        return 0.0;
    };
    const double base10 = get("BM_Baseline/10000"), base100 = get("BM_Baseline/100000");
    const double lay10 = get("BM_Layout/10000"), lay100 = get("BM_Layout/100000");
    if (lay100 > 0 && base100 > 0 && lay10 > 0) {
        std::printf("\nlayout: %.3f ms per 1,000 rows (100,000 rows: %.1f ms)\n", lay100 / 100.0, lay100);
        std::printf("baseline (format only): %.3f ms per 1,000 rows; layout / baseline = %.2f\n",
                    base100 / 100.0, lay100 / base100);
        std::printf("linearity: 100,000 / 10,000 rows = %.2f (baseline %.2f; 10 is linear)\n", lay100 / lay10,
                    base10 > 0 ? base100 / base10 : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
