/*
 * Binds the export windows to the names by which the program's register knows them.
 * ZetExportSchermen fills the TSchermen it is handed and keeps nothing itself, so it has to run
 * before one of these names is looked up.
 */
#include "export/exportschermen.h"

#include "core/schermen.h"
#include "export/emailnaarhoofdkantoor.h"
#include "export/exportartikeldigi.h"
#include "export/exportbediendegegevens.h"
#include "export/exportklantgegevens.h"
#include "export/kassabibliotheek.h"
#include "export/kassabonnenexport.h"
#include "export/oudeartikelexport.h"
#include "export/weekcijfers.h"
#include "export/zenddatumtijd.h"

// Each key is the class name without its leading T, and a typing error in a key shows only at run
// time, since the compiler checks just the class. TGetKassaForm gets no name here.
void ZetExportSchermen(TSchermen& schermen) {
    schermen.Zet<TExportArtikelDigiForm>(QStringLiteral("ExportArtikelDigiForm"));
    schermen.Zet<TExportKlantGegevensForm>(QStringLiteral("ExportKlantGegevensForm"));
    schermen.Zet<TExportBediendeGegevensForm>(QStringLiteral("ExportBediendeGegevensForm"));
    schermen.Zet<TExportLichtkrantenForm>(QStringLiteral("ExportLichtkrantenForm"));
    schermen.Zet<TZendDatumTijdForm>(QStringLiteral("ZendDatumTijdForm"));
    schermen.Zet<TExporterenImporterenKassabonnenForm>(QStringLiteral("ExporterenImporterenKassabonnenForm"));
    schermen.Zet<TWeekNaarBedrijfsMonitorForm>(QStringLiteral("WeekNaarBedrijfsMonitorForm"));
    schermen.Zet<TEmailNaarHoofdkantoorForm>(QStringLiteral("EmailNaarHoofdkantoorForm"));
    // Opened by handlers of the main window that no menu entry is bound to.
    schermen.Zet<TExportArtikelForm>(QStringLiteral("ExportArtikelForm"));
    schermen.Zet<TExportArtikelgroepForm>(QStringLiteral("ExportArtikelgroepForm"));
    schermen.Zet<TVerwijderenKassaOrdersForm>(QStringLiteral("VerwijderenKassaOrdersForm"));
}
