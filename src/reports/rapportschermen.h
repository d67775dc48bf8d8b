#pragma once
// The screens of the turnover reporting, put into the program's register.
class TSchermen;

void ZetRapportSchermen(TSchermen& schermen);
