// Pelmora's entry: the start-up steps, then the main window and the event loop until it closes.
// The command line is not read.
#include "app/pelmora/programma.h"
#include "core/opstart.h"
#include "platform/widgets/errorhook.h"

int main(int argc, char** argv) {
    pel::ui::Application app(argc, argv);
    TOpstart opstart;
    switch (opstart.Start()) {
    case OpstartResultaat::Gestart:
        break;
    case OpstartResultaat::AlActief:
    case OpstartResultaat::LocalShareGezet:
        return 0;
    default:
        return 1;
    }
    const auto hoofdForm = MaakHoofdForm(opstart);
    HoofdForm = hoofdForm.get();
    hoofdForm->showMaximized();
    const int code = app.exec();
    HoofdForm = nullptr;
    return code;
}
