// A rebuild of the graphs window and of the graphs per till group over five years of day rows of
// 2,000 PLUs a day (3.65 million rows in KasDgOmz.db, a row a day in KasDgDiv.db), each against
// reading the same days' rows raw in the same run (through the SQLite C API, stepped to the last
// row and summed): the Maand kind of 2022 reads the days of 2021 and 2022 with the edges of their
// weeks, the Dag kind the two weeks concerned. The graphs window's raw read takes Datum and Omzet
// of KasDgOmz.db and Datum, Klanten and Transacties of KasDgDiv.db; the group window's Datum, ArtNr
// and Omzet of KasDgOmz.db and every article's Kode and ArtikelgroepKassa.
#include "bedrijfsmap.h"
#include "core/alignedit.h"
#include "platform/report/graph.h"
#include "ratioreporter.h"
#include "reports/grafieken.h"
#include "reports/grafiekenperomzetgroep.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kPlus = 2000;
constexpr int kEersteJaar = 2019, kLaatsteJaar = 2023;
constexpr int kGekozen = 2022;
constexpr int kWeek = 1;

std::unique_ptr<TBenchBedrijf> bedrijf; // goes before the application does (see main)

void maakBedrijf() {
    const TBenchBedrijf& b = *bedrijf;
    const auto vul = [&b](const char* tabel, const TBenchBedrijf::Rijen& rijen) { b.Vul(tabel, rijen); };
    const auto& rij = TBenchBedrijf::Rij;
    vul("art.DB", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (int i = 1; i <= kPlus; ++i)
            s.insertRow(rij(def, {{"Kode", qint64(i)},
                                  {"Omschrijving", QStringLiteral("Artikel %1").arg(i)},
                                  {"ArtikelgroepKassa", qint64(i % 5 + 1)}}));
    });
    vul("ArtGpnK.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (int i = 1; i <= 5; ++i)
            s.insertRow(rij(def, {{"Kode", qint64(i)}, {"Omschrijving", QStringLiteral("Groep %1").arg(i)}}));
    });
    vul("KasDgOmz.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (QDate d(kEersteJaar, 1, 1); d.year() <= kLaatsteJaar; d = d.addDays(1))
            for (int i = 1; i <= kPlus; ++i)
                s.insertRow(rij(def, {{"Datum", d},
                                      {"ArtNr", qint64(i)},
                                      {"Omzet", ((i * 37 + d.dayOfYear()) % 5000) / 100.0},
                                      {"Stuks", double(i % 9)}}));
    });
    vul("KasDgDiv.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (QDate d(kEersteJaar, 1, 1); d.year() <= kLaatsteJaar; d = d.addDays(1))
            s.insertRow(rij(def, {{"Datum", d}, {"Klanten", 300.0 + d.day()}, {"Transacties", 900.0}}));
    });
}

void module() {
    if (bedrijf)
        return;
    bedrijf = std::make_unique<TBenchBedrijf>();
    maakBedrijf();
    bedrijf->OpenModule();
    bedrijf->Module().ZetBedrijfsDirectory(bedrijf->Map());
}

sqlite3* openDag(const char* tabel) {
    return bedrijf->OpenRauw(tabel);
}

// Steps a select to its last row, summing its columns; the number of rows.
long leesRauw(sqlite3* db, const char* select, const QDate& van, const QDate& tot) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, select, -1, &st, nullptr);
    const QByteArray a = van.toString(Qt::ISODate).toLatin1(), b = tot.toString(Qt::ISODate).toLatin1();
    if (van.isValid()) {
        sqlite3_bind_text(st, 1, a.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, b.constData(), -1, SQLITE_STATIC);
    }
    double som = 0;
    long rijen = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 1; i < sqlite3_column_count(st); ++i)
            som += sqlite3_column_double(st, i);
        ++rijen;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(som);
    return rijen;
}

// The raw read of the days the window reads for the period kind.
void Rauw(benchmark::State& state, TTermijn termijn, bool groep) {
    module();
    sqlite3* omz = openDag("KasDgOmz.db");
    sqlite3* div = openDag("KasDgDiv.db");
    sqlite3* art = openDag("art.DB");
    for (auto _ : state) {
        long rijen = 0;
        if (groep)
            rijen += leesRauw(art, "SELECT Kode, ArtikelgroepKassa FROM data", {}, {});
        for (const auto& [van, tot] : DagenVanGrafiek(termijn, kGekozen, kWeek)) {
            if (groep) {
                rijen += leesRauw(omz, "SELECT Datum, ArtNr, Omzet FROM data WHERE Datum BETWEEN ?1 AND ?2", van, tot);
            } else {
                rijen += leesRauw(omz, "SELECT Datum, Omzet FROM data WHERE Datum BETWEEN ?1 AND ?2", van, tot);
                rijen += leesRauw(div, "SELECT Datum, Klanten, Transacties FROM data WHERE Datum BETWEEN ?1 AND ?2",
                                  van, tot);
            }
        }
        if (rijen == 0)
            state.SkipWithError("the raw read found no rows");
    }
    sqlite3_close(art);
    sqlite3_close(div);
    sqlite3_close(omz);
}

// The window's rebuild, the chart's series applied to it included.
void Opbouwen(benchmark::State& state, TGrafiekVenster& v, TTermijn termijn) {
    v.Periode->JaarEdit->setText(QString::number(kGekozen));
    v.Periode->WeeknrEdit->setText(QString::number(kWeek));
    (termijn == TTermijn::Maand ? v.MaandRadioButton : v.DagRadioButton)->setChecked(true);
    for (auto _ : state) {
        v.Opbouwen();
        benchmark::DoNotOptimize(v.OmzetGrafiek->chart());
    }
    double som = 0;
    for (const auto& p : v.OmzetGrafiek->series(1).points)
        som += p.value;
    if (som <= 0)
        state.SkipWithError("the chart has no turnover");
}

void Grafiek(benchmark::State& state, TTermijn termijn) {
    module();
    auto v = pel::ui::makeForm<TGrafiekenForm>();
    Opbouwen(state, *v, termijn);
}

void Groep(benchmark::State& state, TTermijn termijn) {
    module();
    auto v = pel::ui::makeForm<TGrafiekenPerOmzetGroepForm>();
    v->GroepComboBox->setCurrentIndex(2);
    Opbouwen(state, *v, termijn);
}

void Rauw_Maand(benchmark::State& s) {
    Rauw(s, TTermijn::Maand, false);
}
void Grafiek_Maand(benchmark::State& s) {
    Grafiek(s, TTermijn::Maand);
}
void RauwGroep_Maand(benchmark::State& s) {
    Rauw(s, TTermijn::Maand, true);
}
void Groep_Maand(benchmark::State& s) {
    Groep(s, TTermijn::Maand);
}
void Rauw_Dag(benchmark::State& s) {
    Rauw(s, TTermijn::Dag, false);
}
void Grafiek_Dag(benchmark::State& s) {
    Grafiek(s, TTermijn::Dag);
}
void RauwGroep_Dag(benchmark::State& s) {
    Rauw(s, TTermijn::Dag, true);
}
void Groep_Dag(benchmark::State& s) {
    Groep(s, TTermijn::Dag);
}

BENCHMARK(Rauw_Maand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Grafiek_Maand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(RauwGroep_Maand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Groep_Maand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Rauw_Dag)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(Grafiek_Dag)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(RauwGroep_Dag)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(Groep_Dag)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    module();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio rebuild with its chart / raw read of the same rows (same run):",
                         {
                             {"Graphs, Maand (two years)", "Rauw_Maand", "Grafiek_Maand", 2.0},
                             {"Graphs per till group, Maand", "RauwGroep_Maand", "Groep_Maand", 2.0},
                             {"Graphs, Dag (two weeks)", "Rauw_Dag", "Grafiek_Dag", 2.0},
                             {"Graphs per till group, Dag", "RauwGroep_Dag", "Groep_Dag", 2.0},
                         });
    std::fflush(stdout);
    benchmark::Shutdown();
    bedrijf.reset();
    return 0;
}
