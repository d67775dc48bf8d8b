/*
 * Creates the main window for the start-up and fills the register from which screens are opened.
 */
#include "app/pelmora/programma.h"

#include "core/opstart.h"
#include "core/schermen.h"
#include "export/exportschermen.h"
#include "import/importschermen.h"
#include "masterdata/stamgegevens.h"
#include "reports/rapportschermen.h"

std::unique_ptr<THoofdForm> MaakHoofdForm(TOpstart& opstart) {
    auto form = std::make_unique<THoofdForm>();
    form->BasisDirectory = opstart.basisDirectory;
    // The start-up gets a plain pointer; ownership goes to the caller with the return.
    opstart.ZetHoofdVenster(form.get());
    return form;
}

void ZetProgrammaSchermen() {
    // The static's initialiser runs on the first call only, so repeated calls register nothing
    // twice.
    static const bool gezet = [] {
        ZetKernSchermen(TSchermen::Programma());
        ZetStamgegevensSchermen(TSchermen::Programma());
        ZetExportSchermen(TSchermen::Programma());
        ZetImportSchermen(TSchermen::Programma());
        ZetRapportSchermen(TSchermen::Programma());
        return true;
    }();
    (void)gezet;
}
