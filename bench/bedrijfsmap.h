#pragma once
// The company folder of the report benchmarks: a temporary folder with every company table, filled
// through the storage in one transaction per table, the main data module opened on it, and the raw
// SQLite handle of one of its tables for the baselines.
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/tabeldefinities.h"
#include "platform/db/config.h"
#include "platform/db/storage.h"
#include "platform/db/tabletools.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class TBenchBedrijf {
public:
    using Rijen = std::function<void(pel::db::TableStorage&, const pel::db::TableDef&)>;

    // Every company table, empty.
    TBenchBedrijf() {
        for (const pel::db::TableDef& def : TabelDefinities(TabelPlaats::Bedrijf))
            pel::db::createTableStorage(pel::db::resolveTablePath(Map(), def.name), def);
    }
    ~TBenchBedrijf() {
        if (HoofdDataModule == module_.get())
            HoofdDataModule = nullptr;
    }

    QString Map() const { return map_.path(); }

    // Fills a table in one transaction.
    void Vul(const char* tabel, const Rijen& rijen) const {
        const pel::db::TableDef def = *ZoekTabelDefinitie(QString::fromLatin1(tabel));
        auto opslag = pel::db::openTableStorage(pel::db::resolveTablePath(Map(), def.name), false);
        opslag->beginTransaction();
        rijen(*opslag, def);
        opslag->commit();
    }
    // A row of the table with the fields named, the others null.
    static pel::db::RowValues Rij(const pel::db::TableDef& def,
                                  std::initializer_list<std::pair<const char*, QVariant>> waarden) {
        pel::db::RowValues r(def.fields.size());
        for (const auto& [veld, waarde] : waarden)
            r[def.fieldIndex(QString::fromLatin1(veld))] = waarde;
        return r;
    }

    // The main data module on the folder as the current company's.
    void OpenModule() {
        config_ = std::make_unique<pel::db::EngineConfig>(map_.filePath(QStringLiteral("engine.cfg")));
        config_->addAlias(QStringLiteral("RuvoDatabase"), {QStringLiteral("PATH=") + Map()});
        module_ = std::make_unique<THoofdDataModule>();
        module_->RuvoSession.setConfig(config_.get());
        module_->RuvoSession.setNetFileDir(Map());
        module_->RuvoSession.open();
        module_->RuvoDatabase.open();
        HoofdDataModule = module_.get();
        HuidigBedrijfDirectory = Map();
    }
    THoofdDataModule& Module() const { return *module_; }

    // The table's file opened read-only through the SQLite C API.
    sqlite3* OpenRauw(const char* tabel) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(map_.filePath(QString::fromLatin1(tabel))).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr);
        return db;
    }

private:
    QTemporaryDir map_;
    std::unique_ptr<pel::db::EngineConfig> config_;
    std::unique_ptr<THoofdDataModule> module_; // goes before the application does (see main)
};
