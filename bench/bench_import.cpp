// The booking of result files against raw SQLite on the same table files, measured in the same run:
// ten hand-overs of 5,500 PLU rows with 50 clerk and 24 hour rows each, through the processor's
// replace rule, each in its grouped transaction; first into empty day tables (the Insert path),
// then again over the same rows (the Edit path). The baseline does a raw prepared select by key and
// an insert or update of the same rows, one SQLite transaction per hand-over.
// Target: at most 3x the baseline on either path. After the runs it prints each ratio.
#include "core/tabeldefinities.h"
#include "import/kassabestand.h"
#include "platform/db/session.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"
#include "ratioreporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kOverdrachten = 10;
constexpr int kPlus = 5500;
constexpr int kBedienden = 50;
constexpr int kUren = 24;

QTemporaryDir& werkMap() {
    static QTemporaryDir dir;
    return dir;
}
QString map() {
    return werkMap().path();
}
QString bedrijf() {
    return map() + QStringLiteral("/1");
}

// The result file of hand-over n: its PLU, clerk and hour lines (amounts differ per pass).
QString resultaat(int n, int ronde) {
    const QString pad = map() + QStringLiteral("/result%1.txt").arg(n);
    QFile f(pad);
    f.open(QIODevice::WriteOnly);
    for (int i = 1; i <= kPlus; ++i)
        f.write(QByteArray("P,") + QByteArray::number(i) + ',' + QByteArray::number(i * 7 + ronde) + ",\r\n");
    for (int i = 1; i <= kBedienden; ++i)
        f.write(QByteArray("B,") + QByteArray::number(i) + ',' + QByteArray::number(i * 11 + ronde) + ",\r\n");
    for (int i = 0; i < kUren; ++i)
        f.write(QByteArray("U,") + QByteArray::number(i) + ',' + QByteArray::number(i * 13 + ronde) + ",\r\n");
    return pad;
}

struct Regel {
    char soort;
    qint64 sleutel;
    qint64 centen;
};
QList<Regel> regels(int ronde) {
    QList<Regel> r;
    for (int i = 1; i <= kPlus; ++i)
        r.append({'P', i, i * 7 + ronde});
    for (int i = 1; i <= kBedienden; ++i)
        r.append({'B', i, i * 11 + ronde});
    for (int i = 0; i < kUren; ++i)
        r.append({'U', i + 1, i * 13 + ronde});
    return r;
}

void maakTabellen() {
    QDir().mkpath(bedrijf());
    for (const char* naam : {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db",
                             "KasBnHfd.db", "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db", "art.DB"})
        pel::db::createTable(bedrijf() + QLatin1Char('/') + QLatin1String(naam),
                             *ZoekTabelDefinitie(QString::fromLatin1(naam)));
    if (!QFile::exists(map() + QStringLiteral("/bdrksn.DB")))
        pel::db::createTable(map() + QStringLiteral("/bdrksn.DB"), *ZoekTabelDefinitie(QStringLiteral("bdrksn.DB")));
}

void lezer(KassaVerwerking& v, KassaBestandLezer& l) {
    QString r;
    while (l.VolgendeRegel(r)) {
        const QStringList d = ScheidingsVelden(r, u',');
        const qint64 sleutel = LeesGeheel(d.value(1));
        const QList<TotaalWaarde> w{{"Omzet", LeesBedrag(d.value(2))}, {"Stuks", 1}};
        if (d.value(0) == u"P")
            VervangTotaalRij(v.KasDgOmzTable, v.LeesDatum, QStringLiteral("ArtNr"), sleutel, w, NulToets::Geen);
        else if (d.value(0) == u"B")
            VervangTotaalRij(v.KasDgBedTable, v.LeesDatum, QStringLiteral("BedNr"), sleutel, w, NulToets::Geen);
        else
            VervangTotaalRij(v.KasDgUurTable, v.LeesDatum, QStringLiteral("Uur"), UurSleutel(int(sleutel)), w,
                             NulToets::Geen);
    }
}

QDate dag(int n) {
    return QDate(2025, 12, 1).addDays(n);
}

void engine(benchmark::State& state, bool tweemaal) {
    pel::db::Session sessie(QStringLiteral("bench"));
    sessie.setNetFileDir(map());
    sessie.open();
    KassaLezers()[size_t(KassaLezerSoort::Weda)] = lezer;
    for (auto _ : state) {
        state.PauseTiming();
        maakTabellen();
        QStringList bestanden;
        for (int n = 0; n < kOverdrachten; ++n)
            bestanden << resultaat(n, 0);
        KassaVerwerking v(sessie, bedrijf(), map());
        v.Merk = QStringLiteral("W");
        for (pel::db::Table* t : {&v.KasDgOmzTable, &v.KasDgBedTable, &v.KasDgUurTable})
            t->open();
        if (tweemaal) // the rows are there: this pass edits them
            for (int n = 0; n < kOverdrachten; ++n) {
                v.LeesDatum = dag(n);
                VerwerkKassaBestand(v, bestanden[n]);
            }
        for (int n = 0; n < kOverdrachten; ++n)
            bestanden[n] = resultaat(n, 1);
        state.ResumeTiming();
        for (int n = 0; n < kOverdrachten; ++n) {
            v.LeesDatum = dag(n);
            VerwerkKassaBestand(v, bestanden[n]);
        }
    }
}

void raw(benchmark::State& state, bool tweemaal) {
    for (auto _ : state) {
        state.PauseTiming();
        maakTabellen();
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(bedrijf() + QStringLiteral("/KasDgOmz.db")).constData(), &db,
                        SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        for (const char* naam : {"KasDgBed", "KasDgUur"}) {
            const QByteArray sql = "ATTACH '" + QFile::encodeName(bedrijf() + QLatin1Char('/') +
                                                                  QLatin1String(naam) + QStringLiteral(".db")) +
                                   "' AS " + naam;
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        struct Tabel {
            const char* naam;
            const char* sleutel;
            sqlite3_stmt* zoek = nullptr;
            sqlite3_stmt* wijzig = nullptr;
            sqlite3_stmt* voegIn = nullptr;
        } tabellen[] = {{"main.data", "ArtNr"}, {"KasDgBed.data", "BedNr"}, {"KasDgUur.data", "Uur"}};
        for (Tabel& t : tabellen) {
            const QByteArray n = t.naam, s = t.sleutel;
            sqlite3_prepare_v2(db, "SELECT rowid FROM " + n + " WHERE \"Datum\"=? AND \"" + s + "\"=?", -1, &t.zoek,
                               nullptr);
            sqlite3_prepare_v2(db, "UPDATE " + n + " SET \"Omzet\"=?, \"Stuks\"=? WHERE rowid=?", -1, &t.wijzig,
                               nullptr);
            sqlite3_prepare_v2(db, "INSERT INTO " + n + " (\"Datum\",\"" + s + "\",\"Omzet\",\"Stuks\") VALUES (?,?,?,?)",
                               -1, &t.voegIn, nullptr);
        }
        auto boek = [&](int ronde) {
            const QList<Regel> lijst = regels(ronde);
            for (int n = 0; n < kOverdrachten; ++n) {
                const QByteArray datum = dag(n).toString(Qt::ISODate).toUtf8();
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                for (const Regel& r : lijst) {
                    Tabel& t = tabellen[r.soort == 'P' ? 0 : r.soort == 'B' ? 1 : 2];
                    sqlite3_bind_text(t.zoek, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(t.zoek, 2, r.sleutel);
                    if (sqlite3_step(t.zoek) == SQLITE_ROW) {
                        sqlite3_bind_double(t.wijzig, 1, r.centen / 100.0);
                        sqlite3_bind_double(t.wijzig, 2, 1);
                        sqlite3_bind_int64(t.wijzig, 3, sqlite3_column_int64(t.zoek, 0));
                        sqlite3_step(t.wijzig);
                        sqlite3_reset(t.wijzig);
                    } else {
                        sqlite3_bind_text(t.voegIn, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
                        sqlite3_bind_int64(t.voegIn, 2, r.sleutel);
                        sqlite3_bind_double(t.voegIn, 3, r.centen / 100.0);
                        sqlite3_bind_double(t.voegIn, 4, 1);
                        sqlite3_step(t.voegIn);
                        sqlite3_reset(t.voegIn);
                    }
                    sqlite3_reset(t.zoek);
                }
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
        };
        if (tweemaal)
            boek(0);
        state.ResumeTiming();
        boek(1);
        state.PauseTiming();
        for (Tabel& t : tabellen) {
            sqlite3_finalize(t.zoek);
            sqlite3_finalize(t.wijzig);
            sqlite3_finalize(t.voegIn);
        }
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void Engine_BoekLeeg(benchmark::State& s) { engine(s, false); }
void Engine_BoekOpnieuw(benchmark::State& s) { engine(s, true); }
void Raw_BoekLeeg(benchmark::State& s) { raw(s, false); }
void Raw_BoekOpnieuw(benchmark::State& s) { raw(s, true); }

} // namespace

BENCHMARK(Raw_BoekLeeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_BoekLeeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Raw_BoekOpnieuw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_BoekOpnieuw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    pel::text::installDutchLocale();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio booking / raw SQLite (same run):",
                         {
                             {"10 hand-overs into empty day tables", "Raw_BoekLeeg", "Engine_BoekLeeg", 3.0},
                             {"10 hand-overs over the same rows", "Raw_BoekOpnieuw", "Engine_BoekOpnieuw", 3.0},
                         });
    benchmark::Shutdown();
    return 0;
}
