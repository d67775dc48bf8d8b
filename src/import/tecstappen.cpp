#include "import/tecstappen.h"

#include "export/pluaanroepen.h"
#include "export/uitwisseling.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/stapbestanden.h"
#include "import/tecbestanden.h"

#include <QCoreApplication>

namespace {

const QString kWerkmap = QStringLiteral("C:\\Tec");
const QString kControleren = QStringLiteral("controleren communicatie");
const QString kControle = QStringLiteral("Controle op communicatie");

// One run of the table of runs.
struct TecRun {
    int code;
    QString bestand;
    const char* verwijderen; // log lines around deleting the old data file (null: not deleted)
    const char* verwijderd;
    const char* statusVooraf; // with a delay before the run (null: neither)
    int vertraagNaTitel;
    QString statusNa;
    const char* succes;
};

const QString kNulOmz = QStringLiteral("C:\\Tec\\NulOmz");

const TecRun kWinkel{44, kTecWinkelBestand, "Verwijderen oude winkelbestand", "Oude winkelbestand is verwijderd",
                     nullptr, 1000, kControleren, "Winkeltotaal is opgehaald!"};
const TecRun kPlu{26, kTecPluBestand, "Verwijderen oude plu-omzetbestand", "Oude plu-omzetbestand is verwijderd",
                  nullptr, 1000, kControleren, "Omzet per plu is opgehaald!"};
const TecRun kBed{25, kTecBedBestand, "Verwijderen oude bediende-omzetbestand",
                  "Oude bediende-omzetbestand is verwijderd", "Bezig met omzet per bediende", 1000, kControleren,
                  "Omzet per bediende is opgehaald!"};
const TecRun kUur{30, kTecUurBestand, "Verwijderen oude uur-omzetbestand", "Oude uur-omzetbestand is verwijderd",
                  "Bezig met omzet per uur", 1000, kControleren, "Omzet per uur is opgehaald!"};
const TecRun kNulPlu{16, kNulOmz, "Verwijderen oude nulstellenbestand", "Oude nulstellenbestand is verwijderd",
                     nullptr, 1000, kControle, "Omzet per plu is nulgesteld!"};
const TecRun kNulBed{15, kNulOmz, "Verwijderen oude nulstellenbestand", "Oude nulstellenbestand is verwijderd",
                     "Bezig met nulstellen omzet per bediende", 1000, kControle, "Omzet per bediende is nulgesteld!"};
const TecRun kNulUur{20, kNulOmz, "Verwijderen oude nulstellenbestand", "Oude nulstellenbestand is verwijderd",
                     "Bezig met nulstellen omzet per uur", 1000, kControle, "Omzet per uur is nulgesteld!"};
const TecRun kNulWinkel{14, QStringLiteral("C:\\Tec\\NulWinkel"), nullptr, nullptr,
                        "Bezig met nulstellen Schalentotaal", 1000, kControle, "Totaal van de schalen is nulgesteld!"};
const TecRun kTransacties{182, kTecTransactieBestand, "Verwijderen oude transactiesbestand",
                          "Oude transactiesbestand is verwijderd", nullptr, 1000, kControleren,
                          "Transacties zijn opgehaald!"};
const TecRun kNulTransacties{338, QStringLiteral("C:\\Tec\\NulTrans"), "Verwijderen oude transacties-nulstelbestand",
                             "Oude transacties-nulstelbestand is verwijderd", nullptr, 0, QString(),
                             "Transacties zijn nulgesteld!"};

// The till's machine number as its row holds it (0 stays 0).
int machineNr(TImporterenOmzetgegevenskassaForm& f) {
    return int(f.KassaTable.fieldByName(QStringLiteral("MachineNr")).asInteger());
}

bool voer(TImporterenOmzetgegevenskassaForm& f, const TecRun& r) {
    DriverAanroep a;
    a.opruimingenVooraf = {{QStringLiteral("Verwijderen oude TEC-logbestand"), {kTecResultaat},
                            QStringLiteral("Oude TEC-logbestand is verwijderd"), false}};
    if (r.verwijderen)
        a.opruimingenVooraf.append({QString::fromLatin1(r.verwijderen), {r.bestand}, QString::fromLatin1(r.verwijderd)});
    if (r.statusVooraf) {
        a.vertraagVooraf = 1000;
        a.statusNaVertraagVooraf = QString::fromLatin1(r.statusVooraf);
    }
    a.programma = kTecProgramma;
    a.werkmap = kWerkmap;
    const bool transacties = r.code == 182 || r.code == 338;
    a.parameters = TecOpdracht(machineNr(f), r.code, r.bestand,
                               transacties ? QStringLiteral("eeeeeeeeeeeeee") : QStringLiteral("01"));
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = kTecResultaat;
    a.titel = QStringLiteral("DCombe32cmd");
    a.vertraagNaTitel = r.vertraagNaTitel;
    a.statusNaVertraagNaTitel = r.statusNa;
    a.toets = DriverToets::TekstOp;
    a.resultaatBestand = kTecResultaat;
    a.regel = 1;
    a.kolom = 65;
    a.tekst = QStringLiteral("0000");
    a.succesMelding = QString::fromLatin1(r.succes);
    a.uitkomstZonderTijd = true;
    return f.VoerDriverUit(a);
}

// Nothing of the till was booked: the run's outcome says so, and what would follow does not.
void nietGeboekt(TImporterenOmzetgegevenskassaForm& f, const QString& regel) {
    f.LogRegel(regel);
    f.CommunicatieGelukt = false;
}

void winkeltotaal(TImporterenOmzetgegevenskassaForm& f) {
    if (!voer(f, kWinkel))
        return;
    if (StapBestandBestaat(kTecWinkelBestand))
        f.VerwerkKassaBestand(kTecWinkelBestand);
    else
        nietGeboekt(f, QStringLiteral("Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd."));
}

void totalen(TImporterenOmzetgegevenskassaForm& f) {
    // Each reading run follows the one before, whatever its outcome.
    bool gelezen = true;
    for (const TecRun* r : {&kPlu, &kBed, &kUur})
        gelezen = voer(f, *r) && gelezen;
    if (!gelezen) {
        // A run that failed leaves its turnover unread: nothing is booked, nothing zeroed.
        f.CommunicatieGelukt = false;
        return;
    }
    if (!StapBestandBestaat(kTecPluBestand)) {
        nietGeboekt(f, QStringLiteral("Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd."));
        return;
    }
    f.VerwerkKassaBestand(kTecPluBestand);
    if (!f.DagafsluitingModus)
        return;
    // The turnover is in the day tables: now it is zeroed in the till.
    for (const TecRun* r : {&kNulPlu, &kNulBed, &kNulUur, &kNulWinkel})
        voer(f, *r);
}

void transacties(TImporterenOmzetgegevenskassaForm& f) {
    if (!voer(f, kTransacties))
        return;
    f.Communicatie->Status(QStringLiteral("Verwerken transacties"));
    QCoreApplication::processEvents();
    if (!StapBestandBestaat(kTecTransactieBestand)) {
        nietGeboekt(f, QStringLiteral("Importeren afgebroken; geen transactiesbestand van kassa(s) geimporteerd."));
        return;
    }
    f.VerwerkKassaBestand(kTecTransactieBestand);
    // The receipts are booked: now the buffer is cleared.
    voer(f, kNulTransacties);
}

} // namespace

void TecStappen(TImporterenOmzetgegevenskassaForm& f) {
    if (f.WinkeltotaalModus)
        winkeltotaal(f);
    else if (f.Instellingen.TecRealTimeBuffer == u"JA")
        transacties(f);
    else
        totalen(f);
}
