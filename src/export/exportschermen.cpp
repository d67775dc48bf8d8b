#include "export/exportschermen.h"

#include "core/schermen.h"
#include "export/exportartikeldigi.h"

void ZetExportSchermen(TSchermen& schermen) {
    schermen.Zet<TExportArtikelDigiForm>(QStringLiteral("ExportArtikelDigiForm"));
}
