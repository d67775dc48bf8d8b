#pragma once
// The step after a successful start-up: the main window, with the start-up's base folder, as the
// window that a second start brings forward.
#include "app/pelmora/hoofdform.h"

#include <memory>

class TOpstart;

std::unique_ptr<THoofdForm> MaakHoofdForm(TOpstart& opstart);

// Puts every library's screens into the program's register (TSchermen), once; the main window does
// it when it is made. A library that holds screens adds its call here.
void ZetProgrammaSchermen();
