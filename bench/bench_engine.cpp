// The table engine against raw SQLite on the same files, measured in the same run:
//   appending 100,000 rows to a keyed table in one transaction   (target: at most 3x raw inserts)
//   scanning 1,000,000 rows in key order reading two fields       (target: at most 2x a raw step scan)
//   scanning a key range of 800,000 of those rows                  (target: at most 2x the raw range scan)
//   FindKey on a keyed table of 1,000,000 rows                     (target: at most 3x a raw indexed select)
//   RecordCount with a filter                                      (target: at most 2x the raw COUNT(*))
// After the runs it prints each ratio.
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "ratioreporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace pel::db;

namespace {

// The benchmark names and the labels in main repeat these sizes as text, so they need changing
// together.
constexpr int kAppendRows = 100'000;
constexpr int kBigRows = 1'000'000;

// Made on first use. The folder and what is left in it are deleted when the static is destroyed at
// the end of the process.
QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

// The raw statements below name these columns literally, so a field added or renamed here has to
// be followed there. Only Kode is indexed: the ordered scans and key look-ups can use that index,
// while a condition on Prijs and Groep has to go through the rows.
TableDef articleDef() {
    TableDef def;
    FieldDef kode{QStringLiteral("Kode"), FieldType::Integer, 0, true};
    FieldDef oms{QStringLiteral("Omschrijving"), FieldType::String, 30, false};
    FieldDef prijs{QStringLiteral("Prijs"), FieldType::Currency, 0, false};
    FieldDef groep{QStringLiteral("Groep"), FieldType::Integer, 0, false};
    def.fields = {kode, oms, prijs, groep};
    IndexDef ix;
    ix.fields = {QStringLiteral("Kode")};
    ix.primary = ix.unique = true;
    def.indexes = {ix};
    return def;
}

QString description(int i) {
    return QStringLiteral("Artikel nummer %1").arg(i);
}

// Runs from 0.00 to 99.99 and starts again every 10,000 rows: row 12345 gives 2345 / 100.0 =
// 23.45.
double price(int i) {
    return (i % 10000) / 100.0;
}

// The file must exist already, as the flags do not let SQLite create it; callers run createTable
// first. The caller closes the handle. With synchronous=FULL the baseline's commit waits for the
// disk instead of leaving the write to the system.
sqlite3* openRaw(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

// Raw prepared inserts into a table file of the same layout, in one transaction.
void rawInsert(sqlite3* db, int rows) {
    // One transaction around all rows means one commit. Without it SQLite would commit, and sync,
    // after every single insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO data (\"Kode\",\"Omschrijving\",\"Prijs\",\"Groep\") VALUES (?,?,?,?)",
                       -1, &st, nullptr);
    // Keys run from 0 to rows - 1 without gaps. The range scan's row count and the random keys
    // both depend on that.
    for (int i = 0; i < rows; ++i) {
        const QByteArray text = description(i).toUtf8();
        sqlite3_bind_int64(st, 1, i);
        // SQLite takes its own copy, because the binding outlives the reset below while the byte
        // array is gone at the end of each turn.
        sqlite3_bind_text(st, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, price(i));
        sqlite3_bind_int64(st, 4, i % 50);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The table of a million rows that the scan, FindKey and count benchmarks share.
const QString& bigTable() {
    // The lambda runs once, for whichever benchmark asks first, and that is before its timing loop
    // starts. The table is filled through raw SQLite, and the handle is closed before the path is
    // given out, so the benchmarks begin with a finished file.
    static const QString path = [] {
        const QString p = workDir().filePath(QStringLiteral("groot.db"));
        createTable(p, articleDef());
        sqlite3* db = openRaw(p);
        rawInsert(db, kBigRows);
        sqlite3_close(db);
        return p;
    }();
    return path;
}

// The second number in statm is the count of resident pages, taken here as 4 kB each: 2,500 pages
// give 10,000 kB. The result is 0 if the file cannot be opened or read.
long rssKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// Only rawInsert is on the clock, from BEGIN to COMMIT, including the preparing of the statement.
// Each iteration has a file of its own, and removing it afterwards frees the name for the next
// repetition, where n starts at 0 again.
void Raw_Append100k(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString p = workDir().filePath(QStringLiteral("raw%1.db").arg(n++));
        createTable(p, articleDef());
        sqlite3* db = openRaw(p);
        state.ResumeTiming();
        rawInsert(db, kAppendRows);
        state.PauseTiming();
        sqlite3_close(db);
        QFile::remove(p);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAppendRows);
}

void Engine_Append100k(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString p = workDir().filePath(QStringLiteral("eng%1.db").arg(n++));
        createTable(p, articleDef());
        Session session(QStringLiteral("bench"));
        session.setNetFileDir(workDir().path());
        session.open();
        // Declared after the session it points to, so it is destroyed first.
        Table t;
        t.setSession(&session);
        t.setTableName(p);
        t.open();
        // The fields are looked up once before the clock starts, so the loop measures append,
        // assignment and post without a search by name for each row.
        Field& kode = t.fieldByName(QStringLiteral("Kode"));
        Field& oms = t.fieldByName(QStringLiteral("Omschrijving"));
        Field& prijs = t.fieldByName(QStringLiteral("Prijs"));
        Field& groep = t.fieldByName(QStringLiteral("Groep"));
        state.ResumeTiming();
        // Started with the clock running, as rawInsert's BEGIN is, so both sides pay for the whole
        // transaction.
        session.startTransaction();
        for (int i = 0; i < kAppendRows; ++i) {
            t.append();
            kode.setAsInteger(i);
            oms.setAsString(description(i));
            prijs.setAsFloat(price(i));
            groep.setAsInteger(i % 50);
            t.post();
        }
        session.commit();
        state.PauseTiming();
        t.close();
        QFile::remove(p);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAppendRows);
}

// Steps a statement to its end reading a whole number and a text column, as a cursor's caller would.
void stepKodeAndText(sqlite3_stmt* st, int kode, int text) {
    // The totals only serve to keep the reads from being optimised away. The column numbers count
    // from 0 and depend on the SELECT: 0 and 1 for Raw_Scan1M, but 1 and 2 for the range scan,
    // whose first column is _id.
    qint64 sum = 0;
    qsizetype chars = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, kode);
        // A program reads the text as a QString, so the baseline does too.
        chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, text)),
                                   sqlite3_column_bytes(st, text))
                     .size();
    }
    // Puts the statement back at its first row, so the next iteration can step through it again
    // without preparing it anew.
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
}

void Raw_Scan1M(benchmark::State& state) {
    sqlite3* db = openRaw(bigTable());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"Kode\",\"Omschrijving\" FROM data ORDER BY \"Kode\"", -1, &st, nullptr);
    for (auto _ : state)
        stepKodeAndText(st, 0, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kBigRows);
}

// For comparison only: a raw scan that reads whole records, as the cursor does.
void Raw_ScanRecords1M(benchmark::State& state) {
    sqlite3* db = openRaw(bigTable());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT _id,\"Kode\",\"Omschrijving\",\"Prijs\",\"Groep\" FROM data ORDER BY \"Kode\"",
                       -1, &st, nullptr);
    for (auto _ : state) {
        qint64 sum = 0;
        qsizetype chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Reads the three whole-number columns: _id, Kode and Groep.
            sum += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 4);
            chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                       sqlite3_column_bytes(st, 2))
                         .size();
            benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kBigRows);
}

void Engine_Scan1M(benchmark::State& state) {
    Table t;
    t.setTableName(bigTable());
    t.open();
    Field& kode = t.fieldByName(QStringLiteral("Kode"));
    Field& oms = t.fieldByName(QStringLiteral("Omschrijving"));
    // The largest rise in resident memory from the start to the end of one scan, reported as a
    // counter. It starts at 0, so a scan after which memory has shrunk counts as no growth.
    long growth = 0;
    for (auto _ : state) {
        const long before = rssKb();
        qint64 sum = 0, rows = 0;
        qsizetype chars = 0;
        for (t.first(); !t.eof(); t.next()) {
            sum += kode.asInteger();
            chars += oms.asString().size();
            ++rows;
        }
        growth = std::max(growth, rssKb() - before);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        // A cursor that skipped rows would look faster than it is, so a short or long count marks
        // the run as failed.
        if (rows != kBigRows)
            state.SkipWithError("scan missed rows");
    }
    state.counters["rss_growth_kB"] = double(growth);
    state.SetItemsProcessed(state.iterations() * kBigRows);
}

// Both ends belong to the range: 899,999 - 100,000 + 1 = 800,000 rows.
constexpr int kRangeLow = 100'000, kRangeHigh = 899'999;

// Selects whole records, unlike Raw_Scan1M, but still reads only Kode and the text from each.
void Raw_RangeScan800k(benchmark::State& state) {
    sqlite3* db = openRaw(bigTable());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT _id,\"Kode\",\"Omschrijving\",\"Prijs\",\"Groep\" FROM data "
                       "WHERE \"Kode\" >= ? AND \"Kode\" <= ? ORDER BY \"Kode\"",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, kRangeLow);
        sqlite3_bind_int64(st, 2, kRangeHigh);
        stepKodeAndText(st, 1, 2);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A range that is no single key: each page is sought from where the last one ended.
void Engine_RangeScan800k(benchmark::State& state) {
    Table t;
    t.setTableName(bigTable());
    t.open();
    // Set once for all iterations; first() then goes back to the start of the range, key 100,000,
    // and not to the start of the table.
    t.setRange({kRangeLow}, {kRangeHigh});
    Field& kode = t.fieldByName(QStringLiteral("Kode"));
    Field& oms = t.fieldByName(QStringLiteral("Omschrijving"));
    for (auto _ : state) {
        qint64 sum = 0, rows = 0;
        qsizetype chars = 0;
        for (t.first(); !t.eof(); t.next()) {
            sum += kode.asInteger();
            chars += oms.asString().size();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        if (rows != kRangeHigh - kRangeLow + 1)
            state.SkipWithError("range scan missed rows");
    }
}

// The fixed seed gives the raw and the engine benchmark the same keys in the same order. Each key
// lies between 0 and 999,999 and so exists in the big table.
std::vector<int> randomKeys() {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, kBigRows - 1);
    std::vector<int> keys(4096);
    for (int& k : keys)
        k = pick(rng);
    return keys;
}

void Raw_FindKey1M(benchmark::State& state) {
    const auto keys = randomKeys();
    sqlite3* db = openRaw(bigTable());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT _id,\"Kode\",\"Omschrijving\",\"Prijs\",\"Groep\" FROM data WHERE \"Kode\" = ?", -1, &st,
        nullptr);
    size_t i = 0;
    for (auto _ : state) {
        // After the 4,096 keys the series starts over: look-up number 4,096, counted from 0, uses
        // key 0 of the list again.
        sqlite3_bind_int64(st, 1, keys[i++ % keys.size()]);
        if (sqlite3_step(st) == SQLITE_ROW) {
            QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Engine_FindKey1M(benchmark::State& state) {
    const auto keys = randomKeys();
    Table t;
    t.setTableName(bigTable());
    t.open();
    size_t i = 0;
    for (auto _ : state) {
        // Every key is known to exist, so a miss is an error and not a result. The field is looked
        // up by name inside the loop here, so that search is part of the measured time.
        if (!t.findKey({keys[i++ % keys.size()]}))
            state.SkipWithError("key not found");
        benchmark::DoNotOptimize(t.fieldByName(QStringLiteral("Omschrijving")).asString());
    }
}

// The bound values have to stay the same as the filter text in Engine_FilteredCount1M. In each
// 10,000 rows the price is above 50 from row 5001 on, and Groep is 7 in rows 5007, 5057 and so on
// to 9957, which makes 100; the whole table gives 10,000.
void Raw_FilteredCount1M(benchmark::State& state) {
    sqlite3* db = openRaw(bigTable());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM data WHERE \"Prijs\" > ? AND \"Groep\" = ?", -1, &st,
                       nullptr);
    for (auto _ : state) {
        sqlite3_bind_double(st, 1, 50.0);
        sqlite3_bind_int64(st, 2, 7);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The same condition as the raw count, but written as a filter expression that the engine has to
// interpret itself.
void Engine_FilteredCount1M(benchmark::State& state) {
    Table t;
    t.setTableName(bigTable());
    t.open();
    t.setFilter(QStringLiteral("Prijs > 50 and Groep = 7"));
    t.setFiltered(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.recordCount());
}

// Repeated, and the ratios taken from the medians, so that a busy machine does not decide them.
BENCHMARK(Raw_Append100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Engine_Append100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Raw_Scan1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Engine_Scan1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// Not in the table of ratios; main asks for its median by this name for the extra line at the end.
BENCHMARK(Raw_ScanRecords1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Raw_RangeScan800k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Engine_RangeScan800k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// No fixed number of iterations from here on: the library repeats these until the time is long
// enough to measure, where the scans and appends above run once per repetition.
BENCHMARK(Raw_FindKey1M)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Engine_FindKey1M)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Raw_FilteredCount1M)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Engine_FilteredCount1M)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

// The benchmarks use no widgets, so a QCoreApplication is enough and no display is needed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio engine / raw SQLite (same run):",
                         {
                             {"append 100,000 rows in one transaction", "Raw_Append100k", "Engine_Append100k", 3.0},
                             {"scan 1,000,000 rows in key order", "Raw_Scan1M", "Engine_Scan1M", 2.0},
                             {"scan a key range of 800,000 rows", "Raw_RangeScan800k", "Engine_RangeScan800k", 2.0},
                             {"FindKey on 1,000,000 rows", "Raw_FindKey1M", "Engine_FindKey1M", 3.0},
                             {"RecordCount with a filter", "Raw_FilteredCount1M", "Engine_FilteredCount1M", 2.0},
                         });
    // The line is printed only if both medians are above zero, which also guards the division.
    if (const double whole = reporter.median("Raw_ScanRecords1M"), eng = reporter.median("Engine_Scan1M");
        whole > 0 && eng > 0)
        std::printf("  (the scan against a raw scan of whole records: %.2fx)\n", eng / whole);
    benchmark::Shutdown();
    return 0;
}
