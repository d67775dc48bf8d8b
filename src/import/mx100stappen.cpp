#include "import/mx100stappen.h"

#include "export/uitwisseling.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/lezingsmerk.h"
#include "import/mx100bestanden.h"
#include "import/stapbestanden.h"

namespace {

const QString kGeenOmzet = QStringLiteral("Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd.");
const QString kGeenTransacties = QStringLiteral("Importeren afgebroken; geen transacties van kassa(s) geimporteerd");
const QString kControleren = QStringLiteral("controleren communicatie");
const QString kProgrammaMap = QStringLiteral("C:\\Mx100");
const QString kHistorie = QStringLiteral("C:\\Mx100\\Historie\\");

QString mx100(const QString& naam) {
    return QStringLiteral("C:\\MX100\\") + naam;
}

DriverOpruiming logOpruiming() {
    return {QStringLiteral("Verwijderen oude Berkel-logbestand"), {mx100(QStringLiteral("status.log"))},
            QStringLiteral("Oude Berkel-logbestand is verwijderd"), false};
}

DriverOpruiming rapportenOpruiming(const QStringList& rapporten) {
    DriverOpruiming o{QStringLiteral("Verwijderen oude omzet-tussenbestanden"), {},
                      QStringLiteral("Oude omzet-tussenbestanden zijn verwijderd")};
    for (const QString& r : rapporten)
        o.bestanden << mx100(r + QStringLiteral(".dat"));
    return o;
}

// One rt_comms run over the reports of the control file, after its clean-ups. The reports path
// logs its steps and waits longer before the files are read.
bool rtComms(TImporterenOmzetgegevenskassaForm& f, const QStringList& rapporten, bool rapportenPad,
             const QList<DriverOpruiming>& opruimingen = {}) {
    SchrijfStapBestand(mx100(QStringLiteral("FileDef.ctl")), Mx100RapportFileDef(rapporten));
    DriverAanroep a;
    a.opruimingenVooraf = opruimingen;
    a.programma = kProgrammaMap + QStringLiteral("\\rt_comms");
    a.werkmap = kProgrammaMap;
    a.toonIndicator = false;
    a.vertraagVoorTitel = 5000;
    a.statusNaVertraagVoorTitel = kControleren;
    a.titel = QStringLiteral("MX100");
    a.titelBezigStatus = QStringLiteral("MX100 is nog bezig!");
    a.vertraagNaTitel = rapportenPad ? 5000 : 1000;
    a.statusNaVertraagNaTitel = kControleren;
    if (rapportenPad) {
        f.Vertraging(1000);
        f.LogRegel(QStringLiteral("Starten communicatie"));
        a.meldingVoorTitel = QStringLiteral("Controleren MX100 nog actief");
        a.meldingNaTitel = QStringLiteral("MX100 niet meer actief!");
        a.succesMelding = QStringLiteral("Beginnen met verwerken!");
    }
    return f.VoerDriverUit(a);
}

// The copy of a data file in the history folder with the moment's stamp; its name, or empty
// when it was not copied.
QString naarHistorie(TImporterenOmzetgegevenskassaForm& f, const QString& naam, const QString& stempel) {
    const QString doel = kHistorie + naam + stempel + QStringLiteral(".dat");
    const bool gekopieerd = KopieerNaarHistorie(mx100(naam + QStringLiteral(".dat")), doel);
    f.LogRegel(naam + (gekopieerd ? QStringLiteral(".dat gekopieerd naar Historie")
                                  : QStringLiteral(".dat niet gekopieerd***")));
    return gekopieerd ? doel : QString();
}

void geenBestand(TImporterenOmzetgegevenskassaForm& f, const QString& regel, bool metTijd) {
    if (metTijd)
        f.LogRegel(regel);
    else
        f.LogTekst(regel);
    // Nothing was read from this till: the run's outcome says so.
    f.CommunicatieGelukt = false;
}

void winkeltotaal(TImporterenOmzetgegevenskassaForm& f) {
    if (!rtComms(f, {QStringLiteral("Omzet_x")}, false,
                 {logOpruiming(), rapportenOpruiming({QStringLiteral("Omzet_x")})}))
        return;
    if (StapBestandBestaat(kMx100OmzetBestand))
        f.VerwerkKassaBestand(kMx100OmzetBestand);
    else
        geenBestand(f, kGeenOmzet, true);
}

void rapporten(TImporterenOmzetgegevenskassaForm& f, NulLezing& lezing) {
    const bool dag = f.DagafsluitingModus;
    // Before the reading's mark: no old report may pass for this reading's answer.
    f.Communicatie->RuimOp(logOpruiming());
    f.Communicatie->RuimOp(rapportenOpruiming({QStringLiteral("Omzet_x"), QStringLiteral("Plu-x"),
                                               QStringLiteral("Plu-z"), QStringLiteral("Bed_x"),
                                               QStringLiteral("Bed_nul"), QStringLiteral("Uur_x"),
                                               QStringLiteral("Uur_nul")}));
    const QString plu = dag ? QStringLiteral("Plu-z") : QStringLiteral("Plu-x");
    const QString bestand = mx100(plu + QStringLiteral(".dat"));
    // The end-of-day reports zero the till in the run that reads it.
    if (dag) {
        QStringList bestanden;
        for (const QString& naam : {plu, QStringLiteral("Omzet_x"), QStringLiteral("Bed_x"), QStringLiteral("Uur_x")})
            bestanden << mx100(naam + QStringLiteral(".dat"));
        lezing.Merk(bestand, bestanden);
    }
    if (!rtComms(f, Mx100Rapporten(dag), true))
        return;
    if (StapBestandBestaat(bestand)) {
        lezing.Boek(bestand);
    } else {
        geenBestand(f, kGeenOmzet, true);
        lezing.GeenAntwoord();
    }
}

void transacties(TImporterenOmzetgegevenskassaForm& f) {
    const QString iAscii = QStringLiteral("C:\\Mx100\\I_ascii.dat");
    const QString tstatus = mx100(QStringLiteral("tstatus.log"));
    DriverAanroep a;
    a.opruimingenVooraf = {{QStringLiteral("Verwijderen oude transacties-tussenbestand"), {iAscii},
                            QStringLiteral("Oude transacties-tussenbestand is verwijderd"), false},
                           {QString(), {tstatus}, QStringLiteral("Oude Berkel-logbestand is verwijderd"), false}};
    a.programma = kProgrammaMap + QStringLiteral("\\rt_trans");
    a.werkmap = kProgrammaMap;
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = tstatus;
    a.statusNaVertraagVoorTitel = QStringLiteral("begin rt_trans!");
    a.titel = QStringLiteral("rt_trans");
    a.titelBezigStatus = QStringLiteral("rt_trans is nog bezig!");
    a.vertraagNaTitel = 1000;
    a.statusNaVertraagNaTitel = kControleren;
    if (!f.VoerDriverUit(a))
        return;
    f.LogTekst(QStringLiteral("Transacties zijn opgehaald"));

    if (!StapBestandBestaat(iAscii)) {
        geenBestand(f, kGeenTransacties, false);
        return;
    }
    naarHistorie(f, QStringLiteral("I_ascii"), HistorieStempel());
    f.VerwerkKassaBestand(iAscii);
    if (!f.DagafsluitingModus)
        return;

    // The receipts are booked: now the store totals are zeroed.
    f.LogTekst(QStringLiteral("** Winkeltotaal nulstellen **"));
    DriverOpruiming opruimen = logOpruiming();
    opruimen.bestanden << kMx100OmzetBestand;
    if (!rtComms(f, {QStringLiteral("Omzet_x"), QStringLiteral("Omzet_nul")}, false, {opruimen}))
        return;
    f.LogTekst(StapBestandBestaat(kMx100OmzetBestand) ? QStringLiteral("Winkeltotaal is nulgesteld!")
                                                      : QStringLiteral("Winkeltotaal is ** NIET ** nulgesteld!"));
}

} // namespace

Mx100Pad Mx100PadVoor(bool winkeltotaal, const QString& realtimeBuffer) {
    if (winkeltotaal)
        return Mx100Pad::Winkeltotaal;
    return realtimeBuffer == u"JA" ? Mx100Pad::Transacties : Mx100Pad::Rapporten;
}

QStringList Mx100Rapporten(bool dagafsluiting) {
    if (!dagafsluiting)
        return {QStringLiteral("Plu-x"), QStringLiteral("Omzet_x"), QStringLiteral("Bed_x"), QStringLiteral("Uur_x")};
    return {QStringLiteral("Plu-z"), QStringLiteral("Omzet_x"), QStringLiteral("Omzet_nul"), QStringLiteral("Bed_x"),
            QStringLiteral("Bed_nul"),  QStringLiteral("Uur_x"),   QStringLiteral("Uur_nul")};
}

void Mx100Stappen(TImporterenOmzetgegevenskassaForm& f) {
    // Every path deletes report files of an end-of-day reading (Omzet_x.dat among them).
    NulLezing lezing(f, kProgrammaMap, {QStringLiteral("MX100")});
    if (!lezing.HerstelOnderbroken())
        return;
    switch (Mx100PadVoor(f.WinkeltotaalModus, f.Instellingen.BerkelRealTimeBuffer)) {
    case Mx100Pad::Winkeltotaal:
        winkeltotaal(f);
        return;
    case Mx100Pad::Rapporten:
        rapporten(f, lezing);
        return;
    case Mx100Pad::Transacties:
        transacties(f);
        return;
    }
}
