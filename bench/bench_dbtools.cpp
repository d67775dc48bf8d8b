// The table-structure update ("Update tabellen") of a table of 100,000 rows in three companies,
// each company's rows moved into the new version (one field more) and copied back, against the
// engine's own bulk append of the same 300,000 rows (a Table appending them in one grouped
// transaction per company) in the same run.
#include "core/hoofddatamodule.h"
#include "core/opstart.h"
#include "core/updatetabellen.h"
#include "installatie/installatie.h"
#include "platform/db/config.h"
#include "platform/db/session.h"
#include "platform/db/tabletools.h"
#include "platform/widgets/dialogs.h"
#include "ratioreporter.h"
#include "stilledialogen.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Both benchmarks take their size from these two constants, so changing them keeps the work equal
// on either side. The label in main spells out 100,000 rows and 3 companies as text and has to be
// changed along with them.
constexpr int kRijen = 100000;
constexpr int kBedrijven = 3;

using pel::db::FieldType;

// The two versions differ only in the last field, Inkoopprijs. The bulk append also uses the new
// version, so its rows have the same layout as the ones the update ends with.
pel::db::TableDef proefDef(bool nieuw) {
    pel::db::TableDef def;
    def.fields = {pel::db::fieldDef("Kode", FieldType::Integer, 0, true),
                  pel::db::fieldDef("Omschrijving", FieldType::String, 30),
                  pel::db::fieldDef("Verkoopprijs", FieldType::Currency)};
    if (nieuw)
        def.fields << pel::db::fieldDef("Inkoopprijs", FieldType::Currency);
    def.indexes = {pel::db::primaryKey({"Kode"}), pel::db::secondaryIndex("Omschrijving", {"Omschrijving"}, true)};
    return def;
}


// Made once by omgeving() and shared by both benchmarks. The dialog service and HoofdDataModule
// point into it, and the session in module points at config.
struct Omgeving {
    QTemporaryDir map;
    InstallatiePaden paden;
    std::unique_ptr<pel::db::EngineConfig> config;
    std::unique_ptr<THoofdDataModule> module;
    QString werk;   // the work folder with the new version
    QString oud;    // a company's table before the update, copied in before each run
    StilleDialogen dialogen{true};
};

// Expects an open table without rows under the keys 1 to kRijen. Inkoopprijs is not set, so the
// same loop fills a table of either version. The price repeats every 1000 rows: row 1234 gives 234
// / 100.0 = 2.34.
void vul(pel::db::Table& t) {
    for (int i = 1; i <= kRijen; ++i) {
        t.append();
        t.fieldByName("Kode").setAsInteger(i);
        t.fieldByName("Omschrijving").setAsString(QStringLiteral("artikel %1").arg(i));
        t.fieldByName("Verkoopprijs").setAsFloat(i % 1000 / 100.0);
        t.post();
    }
}

void vulTabel(pel::db::Session& sessie, const QString& map, const QString& naam) {
    pel::db::Table t;
    t.setSession(&sessie);
    t.setDatabaseName(map);
    t.setTableName(naam);
    // The group names the file by its full path, which must be the same file that the database and
    // table name above lead to. It starts before the table opens and commits after it closes, so
    // every post falls inside one transaction.
    pel::db::Transaction groep(sessie, {map + u'/' + naam});
    t.open();
    vul(t);
    t.close();
    groep.commit();
}

// The first call builds everything and later calls return the same object. Both benchmarks call it
// ahead of their timing loop, so none of this set-up is measured.
Omgeving& omgeving() {
    static Omgeving* o = [] {
        auto* o = new Omgeving;
        o->paden = MaakInstallatie(o->map.path() + QStringLiteral("/inst"));
        o->config = std::make_unique<pel::db::EngineConfig>(o->paden.engineConfig);
        o->module = std::make_unique<THoofdDataModule>();
        o->module->RuvoSession.setConfig(o->config.get());
        o->module->RuvoSession.setNetFileDir(o->paden.basis);
        o->module->RuvoSession.open();
        o->module->RuvoDatabase.open();
        o->module->RuvoBedrijfDatabase.open();
        HoofdDataModule = o->module.get();
        pel::db::Session& sessie = o->module->RuvoSession;
        pel::db::Table lijst;
        lijst.setSession(&sessie);
        lijst.setDatabaseName(o->paden.data);
        lijst.setTableName(QStringLiteral("bdrksn.DB"));
        lijst.open();
        // The folder carries the company's number, and Update_DrieBedrijven copies its tables to
        // the same place: company 2 is listed as "Winkel 2" and has its table in the subfolder 2
        // of the data folder.
        for (int n = 1; n <= kBedrijven; ++n) {
            lijst.append();
            lijst.fieldByName(QStringLiteral("Nummer")).setAsInteger(n);
            lijst.fieldByName(QStringLiteral("Naam")).setAsString(QStringLiteral("Winkel %1").arg(n));
            lijst.post();
            QDir().mkpath(o->paden.data + u'/' + QString::number(n));
        }
        lijst.close();
        // The old version is filled row by row only here. Each update run then starts from a copy
        // of this file.
        o->oud = o->map.path() + QStringLiteral("/Proef.DB");
        pel::db::createTable(o->oud, proefDef(false));
        vulTabel(sessie, o->map.path(), QStringLiteral("Proef.DB"));
        o->werk = o->map.path() + QStringLiteral("/RuvoTemp");
        QDir().mkpath(o->werk);
        pel::db::createTable(o->werk + QStringLiteral("/Proef.DB"), proefDef(true));
        pel::ui::setDialogService(&o->dialogen);
        return o;
    }();
    return *o;
}

// The baseline. The keys start at 1 in every run, so the tables have to be empty each time; making
// them stays off the clock, and only the three grouped appends count.
void Engine_BulkAppend(benchmark::State& state) {
    Omgeving& o = omgeving();
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 1; n <= kBedrijven; ++n)
            pel::db::createTable(o.map.path() + QStringLiteral("/Bulk%1.DB").arg(n), proefDef(true));
        state.ResumeTiming();
        for (int n = 1; n <= kBedrijven; ++n)
            vulTabel(o.module->RuvoSession, o.map.path(), QStringLiteral("Bulk%1.DB").arg(n));
    }
}

void Update_DrieBedrijven(benchmark::State& state) {
    Omgeving& o = omgeving();
    TUpdataTabelForm venster(o.werk);
    for (auto _ : state) {
        state.PauseTiming();
        // An update leaves the tables in the new version, so the old ones are put back before each
        // click. Without this a second run would have no change of structure left to make.
        for (int n = 1; n <= kBedrijven; ++n)
            pel::db::copyTable(o.oud, o.paden.data + QStringLiteral("/%1/Proef.DB").arg(n));
        state.ResumeTiming();
        venster.StartBitBtnClick();
    }
    // The count must match exactly, one success message per company. This relies on one click per
    // window, which Iterations(1) below ensures, since each repetition calls the function again
    // and makes a new window.
    if (venster.ResultaatMemo->toPlainText().count(QStringLiteral("is succesvol!")) != kBedrijven)
        state.SkipWithError("the update did not succeed in every company");
}

} // namespace

BENCHMARK(Engine_BulkAppend)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(Update_DrieBedrijven)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio table update / engine bulk append of the same rows (same run):",
                         {{"Proef.DB, 100,000 rows in 3 companies", "Engine_BulkAppend", "Update_DrieBedrijven", 3.0}});
    std::fflush(stdout);
    benchmark::Shutdown();
    // Both globals point into the shared environment, so they are cleared while the application
    // object still exists.
    pel::ui::setDialogService(nullptr);
    HoofdDataModule = nullptr;
    return 0;
}
