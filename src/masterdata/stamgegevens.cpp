/*
 * Gathers the registration of the master-data screens in one call, so that the caller needs none
 * of their headers. Most are registered by class and name; the utilities window gets a function of
 * its own that ignores the owner offered to it, and the grid screens are added by their own
 * function at the end.
 */
#include "masterdata/stamgegevens.h"

#include "core/schermen.h"
#include "masterdata/actieprijzen.h"
#include "masterdata/afdrukkenartikelen.h"
#include "masterdata/artikelonderhoud.h"
#include "masterdata/diversehulpprogrammas.h"
#include "masterdata/kassaonderhoud.h"
#include "masterdata/rasterschermen.h"
#include "masterdata/zoekveldonderhoud.h"

void ZetStamgegevensSchermen(TSchermen& schermen) {
    schermen.Zet<TOnderhoudActiePrijzenForm>(QStringLiteral("OnderhoudActiePrijzenForm"));
    schermen.Zet<TOnderhoudArtikelenForm>(QStringLiteral("OnderhoudArtikelenForm"));
    schermen.Zet<TOnderhoudKassaForm>(QStringLiteral("OnderhoudKassaForm"));
    schermen.Zet<TOnderhoudProduktieGroepenForm>(QStringLiteral("OnderhoudProduktieGroepenForm"));
    schermen.Zet<TOnderhoudArtikelgroepenForm>(QStringLiteral("OnderhoudArtikelgroepenForm"));
    schermen.Zet<TOnderhoudKassaGroepenForm>(QStringLiteral("OnderhoudKassaGroepenForm"));
    schermen.Zet<TOnderhoudAfrekenwijzenForm>(QStringLiteral("OnderhoudAfrekenwijzenForm"));
    schermen.Zet<TAfdrukkenArtikelenForm>(QStringLiteral("AfdrukkenArtikelenForm"));
    // The utilities window has no owner.
    schermen.Zet(QStringLiteral("DiverseHulpprogrammasForm"), [](QWidget*) -> std::unique_ptr<pel::ui::Form> {
        return pel::ui::makeForm<TDiverseHulpprogrammasForm>();
    });
    // A new grid screen is added in ZetRasterSchermen, not in the list above.
    ZetRasterSchermen(schermen);
}
