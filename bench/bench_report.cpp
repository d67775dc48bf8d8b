// Laying out a detail band of three data texts and a running sum over many rows. The baseline is
// the same walk over the rows formatting the same values without any layout; the report prints
// the time per 1,000 rows, the ratio to the baseline and the ratio of 100,000 to 10,000 rows
// (10 when the layout is linear).
//
// The same for a line of ten labels that the band's before-print hook fills with formatted values,
// as the turnover reports print their lines, against the same formatting without layout; and the
// heap that a page set of such lines holds.
#include "platform/report/report.h"
#include "platform/text/format.h"
#include "residentmemory.h"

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

// The ten texts of a turnover line for row i.
struct LabelLine {
    QString texts[10];
};

void fillLine(LabelLine& line, const VectorRowSource& rows) {
    using pel::text::formatFloat;
    static const QString geld = QStringLiteral("###,###,##0.00"), kilo = QStringLiteral("##,###,##0.000"),
                         stuks = QStringLiteral("###,###,##0"), perc = QStringLiteral("0.0");
    const int kode = rows.value("Kode").toInt();
    const double omzet = rows.value("Omzet").toDouble();
    const double gewicht = omzet / 7.0, stuk = double(kode % 13);
    line.texts[0] = QString::number(kode);
    line.texts[1] = rows.value("Omschrijving").toString();
    line.texts[2] = stuk != 0 ? formatFloat(geld, omzet / stuk) : QStringLiteral("0,00");
    line.texts[3] = formatFloat(kilo, gewicht);
    line.texts[4] = formatFloat(stuks, stuk);
    line.texts[5] = formatFloat(geld, omzet);
    line.texts[6] = formatFloat(geld, omzet * 0.3);
    line.texts[7] = formatFloat(geld, gewicht / 12345.0 * 100.0);
    line.texts[8] = formatFloat(geld, omzet / 54321.0 * 100.0);
    line.texts[9] = formatFloat(perc, 30.0);
}

void BM_LabelBaseline(benchmark::State& state) {
    VectorRowSource rows = makeRows(int(state.range(0)));
    for (auto _ : state) {
        qsizetype chars = 0;
        LabelLine line;
        for (rows.first(); !rows.eof(); rows.next()) {
            fillLine(line, rows);
            for (const QString& t : line.texts)
                chars += t.size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A report of ten labels a line, filled by the detail band's hook.
struct LabelReport {
    explicit LabelReport(VectorRowSource& rows) {
        report.detail().height = 4.5;
        const double x[] = {0, 15, 61, 79, 99, 115, 138, 159, 170, 181};
        const double w[] = {13, 45, 17, 19, 15, 22, 20, 10, 10, 9};
        for (int i = 0; i < 10; ++i) {
            Element& e = report.detail().addLabel(QStringLiteral("Kolom%1").arg(i), {x[i], 0, w[i], 4.5}, {});
            if (i != 1)
                e.alignRight();
            labels.push_back(&e);
        }
        report.detail().beforePrint = [this, &rows](Band&) {
            fillLine(line, rows);
            for (int i = 0; i < 10; ++i)
                labels[std::size_t(i)]->text = line.texts[i];
            return true;
        };
        report.pageFooter().addSystemData("Blad", {0, 0, 40, 5}, SystemField::PageNumber, "Blad ");
        report.setRowSource(&rows);
    }
    Report report{"Bench"};
    std::vector<Element*> labels;
    LabelLine line;
};

void BM_LabelLayout(benchmark::State& state) {
    VectorRowSource rows = makeRows(int(state.range(0)));
    LabelReport labels(rows);
    int pages = 0;
    for (auto _ : state) {
        PageSet set = labels.report.layout();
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

// 10,000 and 100,000 rows, five repetitions each.
void rowCounts(benchmark::internal::Benchmark* b) {
    b->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics("min", fastest)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Baseline)->Apply(rowCounts);
BENCHMARK(BM_Layout)->Apply(rowCounts);

BENCHMARK(BM_LabelBaseline)->Apply(rowCounts);
BENCHMARK(BM_LabelLayout)->Apply(rowCounts);

// The heap a page set of 100,000 lines of ten labels holds while it is kept.
void printLabelHeap() {
    VectorRowSource rows = makeRows(100000);
    LabelReport labels(rows);
    malloc_trim(0);
    const long before = heapKb().inUse;
    PageSet set = labels.report.layout();
    std::size_t items = 0;
    for (const Page& p : set.pages)
        items += p.items.size();
    const long held = heapKb().inUse - before;
    std::printf("labels: a page set of %zu items holds %ld kB of heap (%.0f bytes an item, %zu of them the item)\n",
                items, held, items ? held * 1024.0 / double(items) : 0.0, sizeof(Item));
}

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
    const double lbase100 = get("BM_LabelBaseline/100000"), llay100 = get("BM_LabelLayout/100000");
    if (llay100 > 0 && lbase100 > 0) {
        std::printf("labels: layout %.3f ms per 1,000 rows, formatting alone %.3f; layout / baseline = %.2f\n",
                    llay100 / 100.0, lbase100 / 100.0, llay100 / lbase100);
        printLabelHeap();
    }
    benchmark::Shutdown();
    return 0;
}
