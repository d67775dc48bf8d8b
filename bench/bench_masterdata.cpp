// The article searches against raw SQLite on the same art.DB of 100,000 articles, in the same run:
//   "Zoeken plu op tekst" with two words, from Start zoeken to the first page in the grid
//     vs. the raw sqlite3_step run of the same statement with the same bound patterns to its last
//     row                                                                   (target: at most 2.5x)
//   "Zoeken plu" narrowed by "KA", to the first page in the grid
//     vs. a raw SELECT Kode, Omschrijving ... LIKE 'ka%' ORDER BY Omschrijving LIMIT 50
//                                                                          (target: at most 3x)
// The article maintenance on 100,000 articles against the same on 100 articles (nothing may read
// the whole table):
//   opening the screen up to the first article shown                      (target: at most 1.5x)
//   a typed PLU shown with its gross profit and preset                     (target: at most 1.5x)
//   Next                                                                   (target: at most 1.5x)
// "1e vrije nummer" over PLUs 1 to 100,000, up to the new record with the number
//     vs. a raw loop of prepared indexed selects for 1 to 100,001         (target: at most 3x)
// "Afdrukken plu's" over 50,000 articles against a plain engine read of the same rows (a table
// cursor from the first to the last article, reading the ten fields of the file), in the same run:
//   the file "C:\Artikel.csv", from Uitvoeren to the message
//   the full list's page set: the selection query opened and the report laid out
//   the same, up to the first page that "Rapportage" can show
// After the runs it prints each ratio and how much the resident memory grew while the windows
// searched again and again.
#include "core/alignedit.h"
#include "core/hoofddatamodule.h"
#include "core/tabeldefinities.h"
#include "masterdata/afdrukkenartikelen.h"
#include "masterdata/artikelonderhoud.h"
#include "masterdata/overzichtartikelen.h"
#include "masterdata/zoekvensters.h"
#include "platform/db/config.h"
#include "platform/db/storage.h"
#include "platform/db/tabletools.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/system/paths.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/gridmodel.h"
#include "platform/widgets/maskedit.h"
#include "ratioreporter.h"
#include "residentmemory.h"
#include "stilledialogen.h"

#include <QAbstractButton> // the forms' headers lean on the precompiled header for it
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kArtikelen = 100'000;
constexpr int kPagina = 30; // rows of a grid page

QTemporaryDir& werkMap() {
    static QTemporaryDir map;
    return map;
}

QString artPad() {
    return werkMap().filePath(QStringLiteral("art.DB"));
}

const char* const kWoorden[] = {"KIP",  "FILET", "RUND",    "GEHAKT", "KAAS", "JONG",
                                "OUD",  "HAAS",  "WORST",   "SPEK",   "KARBONADE", "LAPJE"};

QString omschrijving(int i) {
    const int n = int(std::size(kWoorden));
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(kWoorden[i % n]), QLatin1String(kWoorden[(i / n) % n]),
                                          QString::number(i));
}

constexpr int kKlein = 100;
constexpr int kPluLijst = 50'000;

QString bedrijfMap(int artikelen) {
    if (artikelen == kArtikelen)
        return werkMap().path();
    return werkMap().filePath(artikelen == kKlein ? QStringLiteral("klein") : QStringLiteral("plulijst"));
}

// A company folder with every company table and `artikelen` articles 1, 2, ... (priced, grouped,
// every tenth with a preset).
void maakBedrijf(int artikelen) {
    const QString map = bedrijfMap(artikelen);
    QDir().mkpath(map);
    for (const pel::db::TableDef& def : TabelDefinities(TabelPlaats::Bedrijf))
        pel::db::createTableStorage(pel::db::resolveTablePath(map, def.name), def);
    const auto vul = [&map](const char* tabel, int aantal, const std::function<void(pel::db::RowValues&, const pel::db::TableDef&, int)>& rij) {
        const pel::db::TableDef def = *ZoekTabelDefinitie(QString::fromLatin1(tabel));
        auto opslag = pel::db::openTableStorage(pel::db::resolveTablePath(map, def.name), false);
        opslag->beginTransaction();
        for (int i = 1; i <= aantal; ++i) {
            pel::db::RowValues r(def.fields.size());
            rij(r, def, i);
            opslag->insertRow(r);
        }
        opslag->commit();
    };
    const auto zet = [](pel::db::RowValues& r, const pel::db::TableDef& def, const char* veld, QVariant waarde) {
        r[def.fieldIndex(QString::fromLatin1(veld))] = std::move(waarde);
    };
    vul("art.DB", artikelen, [&](pel::db::RowValues& r, const pel::db::TableDef& def, int i) {
        zet(r, def, "Kode", qint64(i));
        zet(r, def, "Omschrijving", omschrijving(i));
        zet(r, def, "Verkoopprijs", (i % 5000) / 100.0 + 1);
        zet(r, def, "Kostprijs", (i % 3000) / 100.0);
        zet(r, def, "BTW", QStringLiteral("L"));
        zet(r, def, "Artikelgroepkode", QStringLiteral("101"));
        zet(r, def, "ArtikelgroepKassa", qint64(1));
        zet(r, def, "ExportKassa", true);
        zet(r, def, "EenheidSoort", QStringLiteral("Kg"));
    });
    vul("AanvArt.DB", artikelen / 10, [&](pel::db::RowValues& r, const pel::db::TableDef& def, int i) {
        zet(r, def, "Kode", QString::number(i * 10));
        zet(r, def, "Preset", qint64(i % 1000));
    });
    vul("artgpn.db", 1, [&](pel::db::RowValues& r, const pel::db::TableDef& def, int) {
        zet(r, def, "Kode", QStringLiteral("101"));
        zet(r, def, "Omschrijving", QStringLiteral("Rundvlees"));
    });
    vul("ArtGpnK.db", 1, [&](pel::db::RowValues& r, const pel::db::TableDef& def, int) {
        zet(r, def, "Kode", qint64(1));
        zet(r, def, "Omschrijving", QStringLiteral("Vers vlees"));
    });
}

// The data module on the company folder of 100,000 articles, made once with the one of 100.
std::unique_ptr<pel::db::EngineConfig> config;
std::unique_ptr<THoofdDataModule> dm; // goes before the application does (see main)

THoofdDataModule& module() {
    if (dm)
        return *dm;
    maakBedrijf(kArtikelen);
    maakBedrijf(kKlein);
    maakBedrijf(kPluLijst);
    // The company list, for the company's name in the full PLU list.
    const QString bedrijven = werkMap().filePath(QStringLiteral("bedrijven"));
    QDir().mkpath(bedrijven);
    for (const pel::db::TableDef& def : TabelDefinities(TabelPlaats::Bedrijven))
        pel::db::createTableStorage(pel::db::resolveTablePath(bedrijven, def.name), def);
    config = std::make_unique<pel::db::EngineConfig>(werkMap().filePath(QStringLiteral("engine.cfg")));
    config->addAlias(QStringLiteral("RuvoDatabase"), {QStringLiteral("PATH=") + werkMap().path()});
    config->addAlias(QStringLiteral("RuvoBedrijven"), {QStringLiteral("PATH=") + bedrijven});
    // Drive C of the PLU list's file.
    const QString c = werkMap().filePath(QStringLiteral("C"));
    QDir().mkpath(c);
    pel::sys::PathMapper::instance().setDrive(u'C', c);
    dm = std::make_unique<THoofdDataModule>();
    dm->RuvoSession.setConfig(config.get());
    dm->RuvoSession.setNetFileDir(werkMap().path());
    dm->RuvoSession.open();
    dm->RuvoDatabase.open();
    dm->RuvoBedrijfDatabase.open();
    dm->ArtikelTabel.open();
    HoofdDataModule = dm.get();
    return *dm;
}

// The data module on the company of `artikelen` articles, with its article table open.
THoofdDataModule& opBedrijf(int artikelen) {
    auto& m = module();
    const QString map = bedrijfMap(artikelen);
    if (m.RuvoDatabase.directory() != map)
        m.ZetBedrijfsDirectory(map);
    m.ArtikelTabel.open();
    return m;
}

sqlite3* openRaw() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(artPad()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

// What the first page of a grid shows: its cells' texts.
void leesEerstePagina(pel::ui::DBGrid& grid) {
    auto* model = grid.gridModel();
    const int rijen = std::min(kPagina, model->rowCount());
    for (int r = 0; r < rijen; ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            benchmark::DoNotOptimize(model->cellText(r, c));
}

// Prepares the statement, binds the texts as ?1, ?2, ... and steps it to its last row, each iteration.
void rawTotLaatsteRij(benchmark::State& state, const char* sql, std::initializer_list<const char*> waarden) {
    module();
    sqlite3* db = openRaw();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        int i = 0;
        for (const char* w : waarden)
            sqlite3_bind_text(st, ++i, w, -1, SQLITE_STATIC);
        int rijen = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rijen;
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rijen);
    }
    sqlite3_close(db);
}

void Raw_TekstZoeken(benchmark::State& state) {
    rawTotLaatsteRij(state,
                     "SELECT Kode, Omschrijving, Verkoopprijs FROM data WHERE lower(Omschrijving) LIKE ?1 "
                     "AND lower(Omschrijving) LIKE ?2 AND lower(Omschrijving) LIKE ?3 AND "
                     "lower(Omschrijving) LIKE ?4 AND lower(Omschrijving) LIKE ?5 ORDER BY Kode, Omschrijving",
                     {"%kip%", "%filet%", "%%", "%%", "%%"});
}

void Engine_TekstZoeken(benchmark::State& state) {
    opBedrijf(kArtikelen);
    auto zoek = pel::ui::makeForm<TZoekenArtikelOpTekstForm>();
    zoek->ZoekEdit->setText(QStringLiteral("kip filet"));
    for (auto _ : state) {
        zoek->StartZoekenBitBtnClick();
        leesEerstePagina(*zoek->ZoekDBGrid);
    }
    state.counters["rijen"] = double(zoek->ZoekQuery.recordCount());
}

void Raw_PluVernauwen(benchmark::State& state) {
    rawTotLaatsteRij(state,
                     "SELECT Kode, Omschrijving FROM data WHERE Omschrijving LIKE 'ka%' ORDER BY Omschrijving "
                     "LIMIT 50",
                     {});
}

void Engine_PluVernauwen(benchmark::State& state) {
    opBedrijf(kArtikelen);
    auto zoek = pel::ui::makeForm<TZoekenArtikelForm>();
    for (auto _ : state) {
        state.PauseTiming();
        zoek->ZoekEdit->setText(QString());
        state.ResumeTiming();
        zoek->ZoekEdit->setText(QStringLiteral("KA"));
        leesEerstePagina(*zoek->LijstDBGrid);
    }
}

// What the screen shows of an article: its number, gross profit and preset.
void leesArtikel(TOnderhoudArtikelenForm& s) {
    benchmark::DoNotOptimize(s.ZoekEdit->text());
    benchmark::DoNotOptimize(s.BrutoWinstEdit->text());
    benchmark::DoNotOptimize(s.PresetEdit->text());
}

void openen(benchmark::State& state, int artikelen) {
    opBedrijf(artikelen);
    for (auto _ : state) {
        auto s = pel::ui::makeForm<TOnderhoudArtikelenForm>();
        leesArtikel(*s);
    }
}

void pluTypen(benchmark::State& state, int artikelen) {
    opBedrijf(artikelen);
    auto s = pel::ui::makeForm<TOnderhoudArtikelenForm>();
    int i = 0;
    for (auto _ : state) {
        const int plu = 1 + (i++ * 7919) % artikelen; // spread over the table, every tenth with a preset
        s->ZoekEdit->setText(QString::number(plu));
        s->ZoekEditChange();
        leesArtikel(*s);
    }
}

void volgende(benchmark::State& state, int artikelen) {
    auto& m = opBedrijf(artikelen);
    auto s = pel::ui::makeForm<TOnderhoudArtikelenForm>();
    for (auto _ : state) {
        if (m.ArtikelTabel.eof()) {
            state.PauseTiming();
            m.ArtikelTabel.first();
            state.ResumeTiming();
        }
        s->TabelDBNavigator->btnClick(pel::ui::DBNavigator::nbNext);
        leesArtikel(*s);
    }
}

void Klein_Openen(benchmark::State& state) { openen(state, kKlein); }
void Groot_Openen(benchmark::State& state) { openen(state, kArtikelen); }
void Klein_PluTypen(benchmark::State& state) { pluTypen(state, kKlein); }
void Groot_PluTypen(benchmark::State& state) { pluTypen(state, kArtikelen); }
void Klein_Volgende(benchmark::State& state) { volgende(state, kKlein); }
void Groot_Volgende(benchmark::State& state) { volgende(state, kArtikelen); }

// The raw way to the first free number: one prepared indexed select per number from 1 on.
void Raw_EersteVrije(benchmark::State& state) {
    module();
    sqlite3* db = openRaw();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM data WHERE Kode = ?1", -1, &st, nullptr);
    for (auto _ : state) {
        int n = 1;
        for (;; ++n) {
            sqlite3_bind_int(st, 1, n);
            const bool gevonden = sqlite3_step(st) == SQLITE_ROW;
            sqlite3_reset(st);
            if (!gevonden)
                break;
        }
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Engine_EersteVrije(benchmark::State& state) {
    opBedrijf(kArtikelen);
    auto s = pel::ui::makeForm<TOnderhoudArtikelenForm>();
    for (auto _ : state) {
        s->EersteVrijeNummerBitBtnClick();
        benchmark::DoNotOptimize(s->ZoekEdit->text());
        state.PauseTiming();
        if (s->ZoekEdit->text() != QLatin1String("100001"))
            state.SkipWithError("wrong first free number");
        s->AnnulerenBitBtnClick();
        state.ResumeTiming();
    }
}

// The plain engine read: every article by a table cursor, the file's ten fields of each.
void Engine_ArtikelenLezen(benchmark::State& state) {
    auto& m = opBedrijf(kPluLijst);
    const char* const velden[] = {"Kode",      "Omschrijving", "Eenheid",     "Verkoopprijs", "BTW",
                                  "ArtikelgroepKassa", "Kostprijs", "Gistverlies", "Barcodesoort", "BarCode"};
    for (auto _ : state) {
        pel::db::Table t;
        t.setSession(&m.RuvoSession);
        t.setDatabaseName(QStringLiteral("RuvoDatabase"));
        t.setTableName(QStringLiteral("art.DB"));
        t.setIndexFieldNames(QStringLiteral("Kode"));
        t.open();
        int rijen = 0;
        for (t.first(); !t.eof(); t.next()) {
            for (const char* veld : velden)
                benchmark::DoNotOptimize(t.fieldByName(QString::fromLatin1(veld)).value());
            ++rijen;
        }
        if (rijen != kPluLijst)
            state.SkipWithError("not every article read");
    }
}

void PluLijst_Csv(benchmark::State& state) {
    opBedrijf(kPluLijst);
    StilleDialogen stil(false); // the closing message
    pel::ui::DialogService* vorige = pel::ui::setDialogService(&stil);
    auto lijst = pel::ui::makeForm<TAfdrukkenArtikelenForm>();
    lijst->CsvRadioButton->setChecked(true);
    for (auto _ : state)
        lijst->UitvoerenBitBtnClick();
    const QString bestand = pel::sys::hostPath(TAfdrukkenArtikelenForm::kCsvBestand);
    state.counters["bytes"] = double(QFileInfo(bestand).size());
    pel::ui::setDialogService(vorige);
}

// Remembers when the first page came and how many pages there were.
struct EerstePagina : pel::report::LayoutObserver {
    std::chrono::steady_clock::time_point begin, eerste;
    int bladen = 0;
    void pageFinished(const pel::report::PageSetup&, const pel::report::Page&, int number) override {
        if (number == 1)
            eerste = std::chrono::steady_clock::now();
        bladen = number;
    }
};

void PluLijst_Bladen(benchmark::State& state) {
    auto& m = opBedrijf(kPluLijst);
    TOntwerpOverzichtArtikelForm lijst(m.AfdrukkenArtikelQuery);
    m.AfdrukkenArtikelQuery.setSql(
        QStringLiteral("SELECT * FROM art WHERE Kode BETWEEN :dVan AND :dTotEnMet ORDER BY Kode"));
    m.AfdrukkenArtikelQuery.setParam(QStringLiteral("dVan"), 1);
    m.AfdrukkenArtikelQuery.setParam(QStringLiteral("dTotEnMet"), 99999999);
    double eerste = 0, geheel = 0;
    int bladen = 0;
    for (auto _ : state) {
        EerstePagina kijker;
        kijker.begin = std::chrono::steady_clock::now();
        m.AfdrukkenArtikelQuery.close();
        m.AfdrukkenArtikelQuery.open();
        const pel::report::PageSet pagina = lijst.OverzichtArtikelQuickRep.layout(&kijker);
        const auto eind = std::chrono::steady_clock::now();
        eerste += std::chrono::duration<double, std::milli>(kijker.eerste - kijker.begin).count();
        geheel += std::chrono::duration<double, std::milli>(eind - kijker.begin).count();
        bladen = pagina.pageCount();
    }
    m.AfdrukkenArtikelQuery.close();
    state.counters["bladen"] = bladen;
    state.counters["eerste_blad_ms"] = eerste / double(state.iterations());
    state.counters["alle_bladen_ms"] = geheel / double(state.iterations());
}

BENCHMARK(Engine_ArtikelenLezen)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PluLijst_Csv)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PluLijst_Bladen)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Raw_TekstZoeken)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Engine_TekstZoeken)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Raw_PluVernauwen)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Engine_PluVernauwen)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Klein_Openen)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Groot_Openen)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Klein_PluTypen)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Groot_PluTypen)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Klein_Volgende)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Groot_Volgende)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Raw_EersteVrije)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Engine_EersteVrije)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    module();
    const long voor = residentKb();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio window / raw SQLite (same run):",
                         {
                             {"Zoeken plu op tekst, two words", "Raw_TekstZoeken", "Engine_TekstZoeken", 2.5},
                             {"Zoeken plu narrowed by KA", "Raw_PluVernauwen", "Engine_PluVernauwen", 3.0},
                         });
    reporter.printRatios("Ratio article maintenance on 100,000 / on 100 articles (same run):",
                         {
                             {"Opening up to the first article", "Klein_Openen", "Groot_Openen", 1.5},
                             {"A typed PLU with gross profit and preset", "Klein_PluTypen", "Groot_PluTypen", 1.5},
                             {"Next", "Klein_Volgende", "Groot_Volgende", 1.5},
                         });
    reporter.printRatios("Ratio 1e vrije nummer / raw indexed selects (same run):",
                         {
                             {"1e vrije nummer over 1 to 100,000", "Raw_EersteVrije", "Engine_EersteVrije", 3.0},
                         });
    reporter.printRatios("Ratio PLU list of 50,000 articles / plain engine read of the rows (same run):",
                         {
                             {"C:\\Artikel.csv", "Engine_ArtikelenLezen", "PluLijst_Csv", 0},
                             {"Full list, its page set", "Engine_ArtikelenLezen", "PluLijst_Bladen", 0},
                         });
    std::printf("  resident memory: %ld kB before the runs, %ld kB after\n", voor, residentKb());
    std::fflush(stdout);
    benchmark::Shutdown();
    HoofdDataModule = nullptr;
    dm.reset();
    config.reset();
    return 0;
}
