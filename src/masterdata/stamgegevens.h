#pragma once
// The master-data screens in the program's register.
class TSchermen;

void ZetStamgegevensSchermen(TSchermen& schermen);
