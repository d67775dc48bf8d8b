#include "import/wedastappen.h"

#include "export/uitwisseling.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/lezingsmerk.h"
#include "import/stapbestanden.h"
#include "import/wedabestanden.h"

#include <QCoreApplication>

namespace {

const QString kFoutBestand = QStringLiteral("C:\\Weda\\error.txt");

} // namespace

QString WedaLeesOpdracht(bool dagafsluiting) {
    const QString verzoek = dagafsluiting ? QStringLiteral("5012255737703545595959255737")
                                          : QStringLiteral("5012255737703546595959255737");
    return WedaRecord(QStringLiteral("KB"), verzoek).leftJustified(130, QLatin1Char('0'));
}

void WedaStappen(TImporterenOmzetgegevenskassaForm& f) {
    NulLezing lezing(f, QStringLiteral("C:\\Weda"), {QStringLiteral("RMS")});
    if (!lezing.HerstelOnderbroken())
        return;
    f.Communicatie->RuimOp({QStringLiteral("Verwijderen oude omzet-tussenbestand"), {kWedaTotaalBestand, kFoutBestand},
                            QStringLiteral("Oude omzet-tussenbestand is verwijderd")});
    const bool dagafsluiting = f.DagafsluitingModus && !f.WinkeltotaalModus;
    SchrijfStapBestand(QStringLiteral("C:\\Weda\\mut.txt"), {WedaLeesOpdracht(dagafsluiting)});
    f.LogRegel(f.WinkeltotaalModus ? QStringLiteral("Ophalen winkeltotaal per dag")
                                   : QStringLiteral("Ophalen plu/bediende/uur-omzet per dag"));
    // The end-of-day command zeroes the scale as it reads it.
    if (dagafsluiting)
        lezing.Merk(kWedaTotaalBestand, {kWedaTotaalBestand});

    DriverAanroep a;
    a.programma = QStringLiteral("C:\\Weda\\RMS");
    a.werkmap = QStringLiteral("C:\\Weda");
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = kFoutBestand;
    a.titel = QStringLiteral("RMS");
    a.toets = DriverToets::WedaFout; // ControleerWedaFoutbestand
    a.resultaatBestand = kFoutBestand;
    a.succesMelding = QStringLiteral("Omzet is opgehaald");
    f.VoerDriverUit(a);
    QCoreApplication::processEvents();

    // The answer is booked whatever the test said.
    if (StapBestandBestaat(kWedaTotaalBestand)) {
        lezing.Boek(kWedaTotaalBestand);
    } else {
        f.LogRegel(QStringLiteral("Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd."));
        lezing.GeenAntwoord();
    }
}
