#pragma once
// The export screens in the program's register: the PLU export.
class TSchermen;

void ZetExportSchermen(TSchermen& schermen);
