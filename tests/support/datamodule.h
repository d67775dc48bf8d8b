#pragma once
// The main data module opened on an installation, for the tests and benchmarks that run the
// program's windows on one. Header only, because it needs pelmora_core, which the support library
// does not link; include it only from programs that link pelmora_core.
#include "core/hoofddatamodule.h"
#include "installatie/installatie.h"
#include "platform/db/config.h"

#include <memory>

namespace pel::test {

// The main data module on the installation, with its session and both databases open.
inline void openDataModule(const InstallatiePaden& paden, std::unique_ptr<pel::db::EngineConfig>& config,
                           std::unique_ptr<THoofdDataModule>& module) {
    config = std::make_unique<pel::db::EngineConfig>(paden.engineConfig);
    module = std::make_unique<THoofdDataModule>();
    module->RuvoSession.setConfig(config.get());
    module->RuvoSession.setNetFileDir(paden.basis);
    module->RuvoSession.open();
    module->RuvoDatabase.open();
    module->RuvoBedrijfDatabase.open();
}

} // namespace pel::test
