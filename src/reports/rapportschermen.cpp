#include "reports/rapportschermen.h"

#include "core/schermen.h"
#include "reports/grafieken.h"
#include "reports/grafiekenperomzetgroep.h"
#include "reports/omzetanalyse.h"
#include "reports/omzetcorrectie.h"
#include "reports/omzetten.h"

void ZetRapportSchermen(TSchermen& schermen) {
    // Made into its global, which stays the menu's handle while it is open.
    schermen.Zet(QStringLiteral("OmzettenForm"), [](QWidget* ouder) -> std::unique_ptr<pel::ui::Form> {
        auto venster = pel::ui::makeForm<TOmzettenForm>(ouder);
        OmzettenForm = venster.get();
        return venster;
    });
    schermen.Zet(QStringLiteral("OmzetAnalyseForm"), [](QWidget* ouder) -> std::unique_ptr<pel::ui::Form> {
        auto venster = pel::ui::makeForm<TOmzetAnalyseForm>(ouder);
        OmzetAnalyseForm = venster.get();
        return venster;
    });
    schermen.Zet<TOmzetCorrectieForm>(QStringLiteral("OmzetCorrectieForm"));
    schermen.Zet<TGrafiekenForm>(QStringLiteral("GrafiekenForm"));
    schermen.Zet(QStringLiteral("GrafiekenPerOmzetGroepForm"), [](QWidget* ouder) -> std::unique_ptr<pel::ui::Form> {
        auto venster = pel::ui::makeForm<TGrafiekenPerOmzetGroepForm>(ouder);
        GrafiekenPerOmzetGroepForm = venster.get();
        return venster;
    });
}
