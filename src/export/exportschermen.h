#pragma once
// The export screens in the program's register: the PLU export and the receipts CSV export.
class TSchermen;

void ZetExportSchermen(TSchermen& schermen);
