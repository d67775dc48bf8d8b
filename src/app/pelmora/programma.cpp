#include "app/pelmora/programma.h"

#include "core/opstart.h"

std::unique_ptr<THoofdForm> MaakHoofdForm(TOpstart& opstart) {
    auto form = std::make_unique<THoofdForm>();
    form->BasisDirectory = opstart.basisDirectory;
    opstart.ZetHoofdVenster(form.get());
    return form;
}
