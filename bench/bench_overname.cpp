// Taking over an old installation (pelmora-installatie --overnemen) of one company with 20,000
// articles and a year of day rows in KasDgOmz.db, against the least the same work can cost: reading
// the same rows raw from the Paradox files plus a raw SQLite insert of them, in one transaction per
// table, into tables of the same columns and keys. Two baselines: the rows read with pxlib (where it
// is built in), and read value by value with our own Paradox reader without the storage layer. The old installation is written for the benchmark with the test
// support's Paradox writer.
//
// A year of a shop's day rows is about 2,000,000 rows (5,500 articles sold a day). The benchmark
// takes a quarter of that (500,000 rows, PELMORA_BENCH_OVERNAME_SCHAAL=1 for the whole year),
// which keeps one run under ten seconds; the ratio is the same. Memory: the peak resident size of
// the process after a take-over of a tenth and then of the whole of those rows, and the highest of
// its own memory and of the pages of mapped files (the old tables, mapped by the reader) during
// each, sampled.
#include "installatie/overname.h"
#include "platform/db/paradoxfile.h"
#include "residentmemory.h"
#include "ratioreporter.h"
#include "support/paradoxschrijver.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#ifdef PELMORA_MET_PXLIB
extern "C" {
#include <paradox.h>
}
#endif

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <sys/resource.h>

namespace {

using pel::test::ParadoxSchrijver;
using S = ParadoxSchrijver::Soort;

constexpr int kArtikelen = 20000;

int schaal() {
    const int s = qEnvironmentVariableIntValue("PELMORA_BENCH_OVERNAME_SCHAAL");
    return s > 0 ? s : 4;
}

const QList<ParadoxSchrijver::Veld> artikelVelden{
    {"Kode", S::Long},          {"Omschrijving", S::Alpha, 30}, {"Artikelgroepkode", S::Alpha, 6},
    {"Eenheid", S::Alpha, 10},  {"Verkoopprijs", S::Currency},  {"Kostprijs", S::Number},
    {"BTW", S::Alpha, 1},       {"ExportKassa", S::Logical},    {"Dagenhoudbaar", S::Short},
};
const QList<ParadoxSchrijver::Veld> dagVelden{
    {"Datum", S::Date},   {"ArtNr", S::Long},  {"ArtGrpNr", S::Long},       {"Omzet", S::Currency},
    {"Gewicht", S::Number}, {"Stuks", S::Number}, {"OmzetKlanten", S::Number},
};

// An old installation of one company: its articles and `dagRijen` day rows over a year.
void maakOud(const QString& wortel, qint64 dagRijen) {
    QDir().mkpath(wortel + "/Ruvo/Data/1");
    ParadoxSchrijver::schrijf(wortel + "/Ruvo/Data/bdrksn.DB",
                              {{"Nummer", S::Long}, {"Naam", S::Alpha, 40}, {"RuvoDirectory", S::Alpha, 60}},
                              {{1, "Slagerij", "C:\\Ruvo\\Data\\1\\"}});
    {
        ParadoxSchrijver art(wortel + "/Ruvo/Data/1/art.DB", artikelVelden, 1252, 4);
        for (int a = 1; a <= kArtikelen; ++a)
            art.voegToe({a, QStringLiteral("Artikel %1 crème").arg(a), QString::number(100 + a % 50), "gewicht",
                         1.0 + a % 1000 / 100.0, 0.5 + a % 700 / 100.0, a % 3 ? "L" : "H", a % 2 == 0, a % 30});
        art.sluit();
    }
    ParadoxSchrijver dag(wortel + "/Ruvo/Data/1/KasDgOmz.db", dagVelden, 1252, 32);
    const qint64 perDag = (dagRijen + 364) / 365;
    qint64 n = 0;
    for (int d = 0; d < 365 && n < dagRijen; ++d)
        for (qint64 a = 1; a <= perDag && n < dagRijen; ++a, ++n)
            dag.voegToe({QDate(2025, 1, 1).addDays(d), a, 100 + a % 50, 2.5 + double(a % 400) / 4, 0.25 * (a % 8),
                         double(a % 5), 1.0});
    dag.sluit();
}

struct Oud {
    QTemporaryDir dir;
    QString basis;
    qint64 dagRijen = 0;
};

Oud& oud() {
    static Oud o;
    if (o.basis.isEmpty()) {
        o.dagRijen = 2000000 / schaal();
        maakOud(o.dir.path(), o.dagRijen);
        o.basis = o.dir.path() + "/Ruvo";
    }
    return o;
}

void BM_Overname(benchmark::State& state) {
    Oud& o = oud();
    int run = 0;
    QTemporaryDir nieuw;
    for (auto _ : state) {
        const OvernameUitslag u = NeemInstallatieOver(nieuw.path() + "/inst" + QString::number(run++), o.basis);
        if (!u.volledig)
            state.SkipWithError("niet alles overgenomen");
    }
    state.counters["rijen"] = double(o.dagRijen + kArtikelen);
}

// The raw insert: one prepared statement per table, every value bound, one transaction per table,
// into a table of the same columns with the same unique key, journal and syncs as the engine's.
struct RuweTabel {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    RuweTabel(const QString& pad, const char* maak, const char* sleutel, const char* voegToe) {
        sqlite3_open(pad.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, maak, nullptr, nullptr, nullptr);
        sqlite3_exec(db, sleutel, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, voegToe, -1, &st, nullptr);
    }
    void stap() {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    ~RuweTabel() {
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

#ifdef PELMORA_MET_PXLIB
// Each record read with pxlib and each of its values taken out of it.
template <class Rij>
qint64 leesMetPxlib(const QString& pad, Rij rij) {
    pxdoc_t* px = PX_new();
    if (PX_open_file(px, pad.toLocal8Bit().constData()) < 0) {
        PX_delete(px);
        return -1;
    }
    PX_set_targetencoding(px, "UTF-8");
    const int n = PX_get_num_records(px), velden = PX_get_num_fields(px);
    pxfield_t* f = PX_get_fields(px);
    std::vector<char> buf(static_cast<size_t>(px->px_head->px_recordsize));
    std::vector<QVariant> waarden(static_cast<size_t>(velden));
    for (int r = 0; r < n; ++r) {
        PX_get_record(px, r, buf.data());
        int at = 0;
        for (int i = 0; i < velden; ++i) {
            char* p = buf.data() + at;
            at += f[i].px_flen;
            switch (f[i].px_ftype) {
            case pxfAlpha: {
                char* s = nullptr;
                waarden[size_t(i)] = PX_get_data_alpha(px, p, f[i].px_flen, &s) > 0 && s ? QVariant(QString::fromUtf8(s)) : QVariant();
                if (s)
                    px->free(px, s);
                break;
            }
            case pxfLong:
            case pxfDate: {
                long v = 0;
                waarden[size_t(i)] = PX_get_data_long(px, p, f[i].px_flen, &v) > 0 ? QVariant(qint64(v)) : QVariant();
                break;
            }
            case pxfShort: {
                short v = 0;
                waarden[size_t(i)] = PX_get_data_short(px, p, f[i].px_flen, &v) > 0 ? QVariant(qint64(v)) : QVariant();
                break;
            }
            case pxfLogical: {
                char v = 0;
                waarden[size_t(i)] = PX_get_data_byte(px, p, f[i].px_flen, &v) > 0 ? QVariant(v != 0) : QVariant();
                break;
            }
            default: {
                double v = 0;
                waarden[size_t(i)] = PX_get_data_double(px, p, f[i].px_flen, &v) > 0 ? QVariant(v) : QVariant();
            }
            }
        }
        rij(waarden);
    }
    PX_close(px);
    PX_delete(px);
    return n;
}
#endif

// Each record read with our Paradox reader, value by value.
template <class Rij>
qint64 leesMetEigenLezer(const QString& pad, Rij rij) {
    const pel::db::ParadoxFile f = pel::db::ParadoxFile::open(pad, 437);
    const int velden = int(f.definition().fields.size());
    std::vector<QVariant> waarden(static_cast<size_t>(velden));
    for (qint64 r = 0; r < f.rowCount(); ++r) {
        for (int i = 0; i < velden; ++i)
            waarden[size_t(i)] = f.value(r, i);
        rij(waarden);
    }
    return f.rowCount();
}

// With pxlib when it is built in and `pxlib` holds, else with our reader.
template <class Rij>
void lees(const QString& pad, bool pxlib, Rij rij) {
#ifdef PELMORA_MET_PXLIB
    if (pxlib && leesMetPxlib(pad, rij) >= 0)
        return;
#endif
    (void)pxlib;
    leesMetEigenLezer(pad, rij);
}

void bind(sqlite3_stmt* st, int i, const QVariant& v, QByteArray& tekst) {
    if (v.isNull())
        sqlite3_bind_null(st, i);
    else if (v.typeId() == QMetaType::QString) {
        tekst = v.toString().toUtf8();
        sqlite3_bind_text(st, i, tekst.constData(), int(tekst.size()), SQLITE_STATIC);
    } else if (v.typeId() == QMetaType::Double)
        sqlite3_bind_double(st, i, v.toDouble());
    else if (v.typeId() == QMetaType::QDate)
        sqlite3_bind_int64(st, i, v.toDate().toJulianDay());
    else
        sqlite3_bind_int64(st, i, v.toLongLong());
}

void ruwLezenEnInvoegen(benchmark::State& state, bool pxlib) {
    Oud& o = oud();
    QTemporaryDir alle;
    int run = 0;
    for (auto _ : state) {
        const QString doel = alle.path() + "/" + QString::number(run++);
        QDir().mkpath(doel);
        std::vector<QByteArray> teksten(16);
        {
            RuweTabel art(doel + "/art.DB",
                          "CREATE TABLE data(_id INTEGER PRIMARY KEY, Kode, Omschrijving, Artikelgroepkode, Eenheid, "
                          "Verkoopprijs, Kostprijs, BTW, ExportKassa, Dagenhoudbaar)",
                          "CREATE UNIQUE INDEX k ON data(Kode)",
                          "INSERT INTO data(Kode, Omschrijving, Artikelgroepkode, Eenheid, Verkoopprijs, Kostprijs, "
                          "BTW, ExportKassa, Dagenhoudbaar) VALUES (?,?,?,?,?,?,?,?,?)");
            lees(o.basis + "/Data/1/art.DB", pxlib, [&](const std::vector<QVariant>& w) {
                for (size_t i = 0; i < w.size(); ++i)
                    bind(art.st, int(i) + 1, w[i], teksten[i]);
                art.stap();
            });
        }
        {
            RuweTabel dag(doel + "/KasDgOmz.db",
                          "CREATE TABLE data(_id INTEGER PRIMARY KEY, Datum, ArtNr, ArtGrpNr, Omzet, Gewicht, Stuks, "
                          "OmzetKlanten)",
                          "CREATE UNIQUE INDEX k ON data(Datum, ArtNr)",
                          "INSERT INTO data(Datum, ArtNr, ArtGrpNr, Omzet, Gewicht, Stuks, OmzetKlanten) VALUES "
                          "(?,?,?,?,?,?,?)");
            lees(o.basis + "/Data/1/KasDgOmz.db", pxlib, [&](const std::vector<QVariant>& w) {
                for (size_t i = 0; i < w.size(); ++i)
                    bind(dag.st, int(i) + 1, w[i], teksten[i]);
                dag.stap();
            });
        }
    }
}

void BM_RuwMetPxlib(benchmark::State& state) {
    ruwLezenEnInvoegen(state, true);
}
void BM_RuwMetEigenLezer(benchmark::State& state) {
    ruwLezenEnInvoegen(state, false);
}

BENCHMARK(BM_Overname)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
#ifdef PELMORA_MET_PXLIB
BENCHMARK(BM_RuwMetPxlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
#endif
BENCHMARK(BM_RuwMetEigenLezer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

long piekKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The resident memory of the process, from /proc/self/status: the heap and other memory of its
// own (RssAnon) and the pages of mapped files (RssFile), in kB.
std::pair<long, long> residentDelen() {
    long anon = 0, bestand = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char regel[256];
        while (std::fgets(regel, sizeof regel, f)) {
            std::sscanf(regel, "RssAnon: %ld", &anon);
            std::sscanf(regel, "RssFile: %ld", &bestand);
        }
        std::fclose(f);
    }
    return {anon, bestand};
}

// The highest of each part while the work runs, sampled every 5 ms.
struct Piekmeter {
    std::atomic<bool> klaar{false};
    long anon = 0, bestand = 0;
    std::thread t{[this] {
        while (!klaar) {
            const auto [a, b] = residentDelen();
            anon = std::max(anon, a);
            bestand = std::max(bestand, b);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }};
    void stop() {
        klaar = true;
        t.join();
    }
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir looptijd;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(looptijd.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the installation draws its pictures
    benchmark::Initialize(&argc, argv);

    // Memory first, while nothing else has raised the peak: a tenth of the rows, then all of them.
    const qint64 alle = 2000000 / schaal();
    long piek[2] = {}, anon[2] = {}, bestand[2] = {};
    for (int i = 0; i < 2; ++i) {
        QTemporaryDir d;
        const qint64 rijen = i == 0 ? alle / 10 : alle;
        maakOud(d.path(), rijen);
        Piekmeter meter;
        const OvernameUitslag u = NeemInstallatieOver(d.path() + "/nieuw", d.path() + "/Ruvo");
        meter.stop();
        piek[i] = piekKb();
        anon[i] = meter.anon;
        bestand[i] = meter.bestand;
        std::printf("Overname van %lld dagrijen en %d artikelen: piek %ld kB resident, eigen geheugen %ld kB, "
                    "gekoppelde bestanden %ld kB (%s)\n",
                    (long long)rijen, kArtikelen, piek[i], anon[i], bestand[i],
                    u.volledig ? "alles overgenomen" : "NIET alles overgenomen");
    }
    std::printf("Groei van %lld naar %lld dagrijen: piek %ld kB, eigen geheugen %ld kB, gekoppelde bestanden %ld kB\n\n",
                (long long)(alle / 10), (long long)alle, piek[1] - piek[0], anon[1] - anon[0], bestand[1] - bestand[0]);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(QStringLiteral("Overname (%1 dagrijen, 1/%2 van een jaar) tegen ruw lezen en invoegen:")
                             .arg(alle)
                             .arg(schaal())
                             .toUtf8()
                             .constData(),
                         {{"overname / pxlib en ruw SQLite", "BM_RuwMetPxlib", "BM_Overname", 2.0},
                          {"overname / eigen lezer en ruw SQLite", "BM_RuwMetEigenLezer", "BM_Overname", 2.0}});
    benchmark::Shutdown();
    return 0;
}
