#include "import/importschermen.h"

#include "core/schermen.h"
#include "import/importerenfactuurgegevenskassa.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/inlezenplumutaties.h"
#include "import/overzichtplumutaties.h"
#include "import/omzetuitbonnen.h"
#include "import/raadplegenkassabonnen.h"

void ZetImportSchermen(TSchermen& schermen) {
    // Made into its global for every opening and only hidden when it closes.
    schermen.ZetBlijvend(QStringLiteral("ImporterenOmzetgegevenskassaForm"),
                         [](QWidget* ouder) -> std::unique_ptr<pel::ui::Form> {
                             return std::unique_ptr<pel::ui::Form>(MaakImporterenOmzetgegevenskassaForm(ouder));
                         });
    // Made anew for every opening; it hides itself on closing and goes with the opening.
    schermen.Zet<TImporterenFactuurGegevenskassaForm>(QStringLiteral("ImporterenFactuurGegevenskassaForm"));
    schermen.Zet<TOmzetBerekenenUitBonnenForm>(QStringLiteral("OmzetBerekenenUitBonnenForm"));
    schermen.Zet<TRaaplegenKassaBonnenForm>(QStringLiteral("RaaplegenKassaBonnenForm"));
    schermen.Zet<TOverzichtPluMutatiesForm>(QStringLiteral("OverzichtPluMutatiesForm"));
    schermen.Zet<TInlezenPluMutatiesForm>(QStringLiteral("InlezenPluMutatiesForm"));
}
