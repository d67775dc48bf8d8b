#include "export/exportschermen.h"

#include "core/schermen.h"
#include "export/exportartikeldigi.h"
#include "export/kassabonnenexport.h"
#include "export/weekcijfers.h"

void ZetExportSchermen(TSchermen& schermen) {
    schermen.Zet<TExportArtikelDigiForm>(QStringLiteral("ExportArtikelDigiForm"));
    schermen.Zet<TExporterenImporterenKassabonnenForm>(QStringLiteral("ExporterenImporterenKassabonnenForm"));
    schermen.Zet<TWeekNaarBedrijfsMonitorForm>(QStringLiteral("WeekNaarBedrijfsMonitorForm"));
}
