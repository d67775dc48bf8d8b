#pragma once
// The screens of the turnover import in the program's register.
class TSchermen;

void ZetImportSchermen(TSchermen& schermen);
