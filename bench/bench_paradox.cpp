// The engine on a real Paradox table of 1,000,000 rows against pxlib reading the same file, in the
// same run. The table is written here through pxlib (keyed on Kode, the rows in key order, as the
// Paradox engine keeps them) with an Alpha, a Long, a Currency, a Number and a Date field:
//   opening the table and showing its first page in the grid (the engine's cursor opened, the
//   grid's model reading its first screen of cells)
//     vs. pxlib opening the file and reading its first screen of rows        (target: at most 1.5x)
//   scanning every row through a cursor (First, Next to the end, each field read)
//     vs. pxlib reading the header, the data blocks read whole in their chain's order, and pxlib
//     decoding every field of every record in them                           (target: at most 1.5x)
//   the scan against pxlib giving each record in turn (PX_get_record), for information.
//   the same rows through Table::scan, the engine's own walk, for information.
// Texts are made QStrings on both sides, as a program reads them. The scans report how much the
// heap and the anonymous resident memory grew from the open to the last row (heap_growth_kB,
// anon_growth_kB), the resident pages of mapped files (file_kB: the program's code) and the whole
// resident memory (rss_kB) at the last row; the program prints its peak resident memory, which
// making the table in memory sets.
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/gridmodel.h"
#include "ratioreporter.h"
#include "residentmemory.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
extern "C" { // pxlib's header declares its functions for C only
#include <paradox.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace pel::db;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kScreenRows = 30;
constexpr int kFields = 5;

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

QString tablePath() {
    return workDir().filePath(QStringLiteral("ARTIKEL.DB"));
}

QByteArray description(int i) {
    return QByteArrayLiteral("Artikel nummer ") + QByteArray::number(i) + (i % 3 ? "" : " cr\xe8me");
}

// The table, written once through pxlib: a keyed table whose blocks hold the rows in key order.
void makeTable() {
    static bool made = false;
    if (made)
        return;
    made = true;
    pxdoc_t* px = PX_new();
    pxfield_t* f = static_cast<pxfield_t*>(px->malloc(px, kFields * sizeof(pxfield_t), "fields"));
    const char* names[kFields] = {"Kode", "Omschrijving", "Prijs", "Gewicht", "Datum"};
    const char types[kFields] = {pxfLong, pxfAlpha, pxfCurrency, pxfNumber, pxfDate};
    const int sizes[kFields] = {4, 30, 8, 8, 4};
    for (int i = 0; i < kFields; ++i) {
        f[i].px_fname = static_cast<char*>(px->malloc(px, std::strlen(names[i]) + 1, "name"));
        std::strcpy(f[i].px_fname, names[i]);
        f[i].px_ftype = types[i];
        f[i].px_flen = sizes[i];
        f[i].px_fdc = 0;
    }
    // pxlib seeks before every record it writes, which a file pays for with a flush each time: it
    // writes into memory here, and the bytes go to the file at the end.
    std::vector<char> bytes(size_t(64) << 20);
    FILE* memory = fmemopen(bytes.data(), bytes.size(), "w+");
    if (!memory || PX_create_fp(px, f, kFields, memory, pxfFileTypIndexDB) < 0) {
        std::fprintf(stderr, "bench_paradox: pxlib cannot create the table\n");
        std::exit(1);
    }
    px->px_head->px_primarykeyfields = 1;
    PX_set_parameter(px, "codepage", "1252");
    const int size = PX_get_recordsize(px);
    std::vector<char> record(size_t(size), 0);
    const int day0 = PX_GregorianToSdn(2020, 1, 1) - PX_GregorianToSdn(1, 1, 1) + 1;
    for (int i = 1; i <= kRows; ++i) {
        std::memset(record.data(), 0, record.size());
        char* d = record.data();
        PX_put_data_long(px, d, 4, i);
        QByteArray text = description(i);
        PX_put_data_alpha(px, d + 4, 30, text.data());
        PX_put_data_double(px, d + 34, 8, (i % 10000) / 100.0);
        if (i % 5)
            PX_put_data_double(px, d + 42, 8, (i % 997) * 0.125);
        PX_put_data_long(px, d + 50, 4, day0 + i % 2000);
        if (PX_put_record(px, d) < 0) {
            std::fprintf(stderr, "bench_paradox: pxlib cannot write row %d\n", i);
            std::exit(1);
        }
    }
    PX_close(px);
    PX_delete(px);
    std::fseek(memory, 0, SEEK_END);
    const long length = std::ftell(memory);
    std::fclose(memory);
    QFile file(tablePath());
    if (length <= 0 || !file.open(QIODevice::WriteOnly) || file.write(bytes.data(), length) != length) {
        std::fprintf(stderr, "bench_paradox: the table cannot be written\n");
        std::exit(1);
    }
}

// pxlib on the table's file.
class Pxlib {
public:
    Pxlib() : px_(PX_new()) {
        if (PX_open_file(px_, QFile::encodeName(tablePath()).constData()) < 0) {
            std::fprintf(stderr, "bench_paradox: pxlib cannot open the table\n");
            std::exit(1);
        }
        record_.resize(size_t(PX_get_recordsize(px_)));
    }
    ~Pxlib() {
        PX_close(px_);
        PX_delete(px_);
    }
    Pxlib(const Pxlib&) = delete;
    Pxlib& operator=(const Pxlib&) = delete;

    int rows() const { return PX_get_num_records(px_); }
    char* record(int row) { return PX_get_record(px_, row, record_.data()) ? record_.data() : nullptr; }
    pxdoc_t* doc() const { return px_; }
    const pxhead_t& head() const { return *px_->px_head; }

private:
    pxdoc_t* px_;
    std::vector<char> record_;
};

// What a reader of the rows sums up, so that no field's read is left out.
struct Totals {
    qint64 kode = 0;
    qsizetype chars = 0;
    double money = 0;
    qint64 days = 0;
    qint64 rows = 0;
};

// One record read by pxlib into plain values: each field as its type, the text a QString.
void readPxRecord(pxdoc_t* px, char* data, Totals& t) {
    long l = 0;
    if (PX_get_data_long(px, data, 4, &l) > 0)
        t.kode += l;
    char* text = nullptr;
    if (PX_get_data_alpha(px, data + 4, 30, &text) > 0 && text) {
        t.chars += QString::fromLatin1(text).size();
        px->free(px, text);
    }
    double d = 0;
    if (PX_get_data_double(px, data + 34, 8, &d) > 0)
        t.money += d;
    if (PX_get_data_double(px, data + 42, 8, &d) > 0)
        t.money += d;
    if (PX_get_data_long(px, data + 50, 4, &l) > 0)
        t.days += QDate::fromJulianDay(l + 1721425).day();
    ++t.rows;
}

std::unique_ptr<Session>& sessionHolder() {
    static std::unique_ptr<Session> s;
    return s;
}

Session& session() {
    auto& s = sessionHolder();
    if (!s) {
        s = std::make_unique<Session>(QStringLiteral("Bench"));
        s->setNetFileDir(workDir().path());
        s->open();
    }
    return *s;
}

std::unique_ptr<Table> openTable() {
    auto t = std::make_unique<Table>();
    t->setSession(&session());
    t->setDatabaseName(workDir().path());
    t->setTableName(QStringLiteral("ARTIKEL.DB"));
    t->open();
    return t;
}

// pxlib opening the file and giving the first screen of records.
void Pxlib_OpenFirstPage(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        Pxlib px;
        Totals t;
        for (int r = 0; r < kScreenRows; ++r)
            if (char* data = px.record(r))
                readPxRecord(px.doc(), data, t);
        benchmark::DoNotOptimize(t);
        if (t.rows != kScreenRows)
            state.SkipWithError("pxlib missed rows");
    }
}

void Grid_OpenFirstPage(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        auto t = openTable();
        pel::ui::DataSource source(t.get());
        pel::ui::GridModel model(&source);
        for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
        t->close();
    }
}

// Heap and resident file pages over one walk of the rows, for the counters.
struct Memory {
    long heapBefore = heapKb().inUse;
    ResidentKb before = residentParts();
    void report(benchmark::State& state) const {
        const ResidentKb now = residentParts();
        state.counters["heap_growth_kB"] = double(heapKb().inUse - heapBefore);
        state.counters["anon_growth_kB"] = double(now.anon - before.anon);
        state.counters["file_kB"] = double(now.file);
        state.counters["rss_kB"] = double(now.anon + now.file);
    }
};

// The least a scan with pxlib costs: pxlib reads the header, the data blocks are read whole in
// the order of their chain (one read of the system each), and pxlib decodes every field of every
// record in them.
void Pxlib_Scan1M(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        const Memory memory;
        Pxlib px;
        const pxhead_t& h = px.head();
        const int blockSize = h.px_maxtablesize * 1024;
        std::vector<char> block(static_cast<size_t>(blockSize));
        QFile file(tablePath());
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the table cannot be read");
        Totals t;
        for (int b = int(h.px_firstblock); b != 0;) {
            if (!file.seek(h.px_headersize + qint64(b - 1) * blockSize) ||
                file.read(block.data(), blockSize) != blockSize)
                break;
            const auto* p = reinterpret_cast<const uchar*>(block.data());
            const int last = qint16(p[4] | p[5] << 8);
            for (int at = 0; at <= last; at += h.px_recordsize)
                readPxRecord(px.doc(), block.data() + 6 + at, t);
            b = p[0] | p[1] << 8;
        }
        memory.report(state);
        benchmark::DoNotOptimize(t);
        if (t.rows != kRows)
            state.SkipWithError("pxlib missed rows");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// pxlib giving every record in turn (PX_get_record), as it is meant to be used: it seeks for every
// record, and each seek drops the stream's buffer, so that every record is a read of the system.
void PxlibRecords_Scan1M(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        Pxlib px;
        const int n = px.rows();
        Totals t;
        for (int r = 0; r < n; ++r)
            if (char* data = px.record(r))
                readPxRecord(px.doc(), data, t);
        benchmark::DoNotOptimize(t);
        if (t.rows != kRows)
            state.SkipWithError("pxlib missed rows");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The fields of the table as a cursor's caller reads them.
struct Fields {
    Field *kode, *oms, *prijs, *gewicht, *datum;
    explicit Fields(Table& t)
        : kode(&t.fieldByName(QStringLiteral("Kode"))), oms(&t.fieldByName(QStringLiteral("Omschrijving"))),
          prijs(&t.fieldByName(QStringLiteral("Prijs"))), gewicht(&t.fieldByName(QStringLiteral("Gewicht"))),
          datum(&t.fieldByName(QStringLiteral("Datum"))) {}
    void read(Totals& t) const {
        t.kode += kode->asInteger();
        t.chars += oms->asString().size();
        t.money += prijs->asFloat() + gewicht->asFloat();
        t.days += datum->asDate().day();
        ++t.rows;
    }
};

void Engine_Scan1M(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        const Memory memory;
        auto table = openTable();
        const Fields fields(*table);
        Totals t;
        for (table->first(); !table->eof(); table->next())
            fields.read(t);
        memory.report(state);
        table->close();
        benchmark::DoNotOptimize(t);
        if (t.rows != kRows)
            state.SkipWithError("the cursor missed rows");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void Engine_TableScan1M(benchmark::State& state) {
    makeTable();
    for (auto _ : state) {
        const Memory memory;
        auto table = openTable();
        const Fields fields(*table);
        Totals t;
        table->scan([&] { fields.read(t); });
        memory.report(state);
        table->close();
        benchmark::DoNotOptimize(t);
        if (t.rows != kRows)
            state.SkipWithError("the scan missed rows");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Repeated, and the ratios taken from the medians, so that a busy machine does not decide them.
BENCHMARK(Pxlib_OpenFirstPage)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Grid_OpenFirstPage)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Pxlib_Scan1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Engine_Scan1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Engine_TableScan1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// About 25 s a run: once.
BENCHMARK(PxlibRecords_Scan1M)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio engine / pxlib on the same Paradox table (same run):",
                         {
                             {"open and show the first page in the grid", "Pxlib_OpenFirstPage", "Grid_OpenFirstPage", 1.5},
                             {"scan 1,000,000 rows through a cursor", "Pxlib_Scan1M", "Engine_Scan1M", 1.5},
                             {"the same through Table::scan", "Pxlib_Scan1M", "Engine_TableScan1M", 0},
                         });
    reporter.printRatios("The scan against pxlib giving each record (PX_get_record), for information:",
                         {
                             {"scan 1,000,000 rows through a cursor", "PxlibRecords_Scan1M", "Engine_Scan1M", 0},
                         });
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("  peak resident memory of the run (the table made in memory first): %ld MB\n", u.ru_maxrss / 1024);
    sessionHolder().reset();
    benchmark::Shutdown();
    return 0;
}
