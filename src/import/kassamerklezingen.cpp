/*
 * Ties makes of till to the code that reads them and finds that code again. The standard rows fill
 * one shared list, and the lookups by make, letter or name hand out pointers and references into
 * it: a caller can change a row in place, but must not keep them across adding or removing a row.
 * KiesKassaLezer goes from a till's letter to its row and then to the first reader whose condition
 * holds.
 */
#include "import/kassamerklezingen.h"

#include "import/batchstappen.h"
#include "import/bizerbabestanden.h"
#include "import/digiantwoorden.h"
#include "import/digistappen.h"
#include "import/factuurbestand.h"
#include "import/importerenfactuurgegevenskassa.h"
#include "import/kassabestand.h"
#include "import/maximabestanden.h"
#include "import/maximastappen.h"
#include "import/mettlerbestanden.h"
#include "import/mettlerstappen.h"
#include "import/mx100bestanden.h"
#include "import/mx100stappen.h"
#include "import/tecbestanden.h"
#include "import/tecstappen.h"
#include "import/wedabestanden.h"
#include "import/wedastappen.h"

#include <stdexcept>

namespace {

using Geldt = std::function<bool(const KassaVerwerking&)>;

bool winkeltotaal(const KassaVerwerking& v) {
    return v.WinkeltotaalModus;
}

bool geenWinkeltotaal(const KassaVerwerking& v) {
    return !v.WinkeltotaalModus;
}

// Not a store-total reading, and the realtime buffer on (aan) or not.
Geldt metBuffer(QString KassaInstellingen::*buffer, bool aan) {
    // Captures which field to look at, not its text, so the setting is read anew at each pick.
    // Only exactly "JA" counts as on; "ja" or an empty text is off. Outside store-total mode the
    // true and false variants on one buffer exclude each other.
    return [buffer, aan](const KassaVerwerking& v) {
        return !v.WinkeltotaalModus && (v.Instellingen.*buffer == u"JA") == aan;
    };
}

} // namespace

QList<KassaMerkLezing> StandaardKassaMerkLezingen() {
    using namespace kassamerk;
    using I = KassaInstellingen;
    const auto digiResultaat = [](const QString& basis) {
        return basis + QStringLiteral("/Kassa/DigiD.dat");
    };
    // Order counts within Lezers, as the first match reads the file. The older DIGI row has only
    // Vooraf, so the dispatch finds no reader for it; Maxima has none either outside store-total
    // mode with its buffer at "JA". Cas uses the Mettler store-total function under a name of its
    // own, so replacing one by name leaves the other. Weda's path ignores the base folder.
    return {
        {.Merk = &DigiOud(),
         .Vooraf = {QStringLiteral("DigiOud"), {}, LeesUnivDriverAntwoord, {}},
         .SchrijftAfrekening = true,
         .Realtime = &I::DigiRealTimeBuffer,
         .ResultaatBestand = digiResultaat,
         .Stappen = DigiOudStappen,
         .Facturen = &TImporterenFactuurGegevenskassaForm::OudeDigiFacturen,
         .FactuurBoeking = BoekDigiFacturen},
        {.Merk = &DigiNieuw(),
         .Lezers = {{QStringLiteral("DigiNieuw"), {}, LeesDigiDrvAntwoorden, {}}},
         .SchrijftAfrekening = true,
         .Realtime = &I::DigiRealTimeBuffer,
         .ResultaatBestand = digiResultaat,
         .Stappen = DigiNieuwStappen,
         .Facturen = &TImporterenFactuurGegevenskassaForm::NieuweDigiFacturen},
        {.Merk = &Mx100(),
         .Lezers = {{QStringLiteral("Mx100Winkeltotaal"), winkeltotaal, LeesMx100Winkeltotaal, {}},
                    {QStringLiteral("Mx100Totalen"),
                     metBuffer(&I::BerkelRealTimeBuffer, false),
                     LeesMx100Totalen,
                     {}},
                    {QStringLiteral("Mx100Bonnen"),
                     metBuffer(&I::BerkelRealTimeBuffer, true),
                     LeesMx100Bonnen,
                     {}}},
         .Realtime = &I::BerkelRealTimeBuffer,
         .Stappen = Mx100Stappen,
         .Facturen = &TImporterenFactuurGegevenskassaForm::Mx100Facturen,
         .FactuurBoeking = BoekMx100Facturen},
        {.Merk = &Bizerba(),
         .Lezers = {{QStringLiteral("BizerbaWinkeltotaal"), winkeltotaal, LeesBizerbaWinkeltotaal, {}},
                    {QStringLiteral("BizerbaTotalen"), geenWinkeltotaal, LeesBizerbaTotalen, {}}},
         .Stappen = BizerbaStappen},
        {.Merk = &Weda(),
         .Lezers = {{QStringLiteral("Weda"), {}, LeesWedaTotalen, {}}},
         .ResultaatBestand = [](const QString&) { return QStringLiteral("C:\\Weda\\total.txt"); },
         .Stappen = WedaStappen},
        {.Merk = &Tec(),
         .Lezers =
             {{QStringLiteral("TecWinkeltotaal"), winkeltotaal, LeesTecWinkeltotaal, {}},
              {QStringLiteral("TecTotalen"), metBuffer(&I::TecRealTimeBuffer, false), LeesTecTotalen, {}},
              {QStringLiteral("TecBonnen"), metBuffer(&I::TecRealTimeBuffer, true), LeesTecBonnen, {}}},
         .Realtime = &I::TecRealTimeBuffer,
         .Stappen = TecStappen},
        {.Merk = &Mettler(),
         .Lezers = {{QStringLiteral("MettlerWinkeltotaal"), winkeltotaal, LeesMettlerWinkeltotaal, {}},
                    {QStringLiteral("MettlerTransacties"), geenWinkeltotaal, LeesMettlerTransacties,
                     SorteerMettlerTransacties}},
         .Stappen = MettlerStappen},
        {.Merk = &Maxima(),
         .Lezers = {{QStringLiteral("MaximaWinkeltotaal"), winkeltotaal, LeesMaximaWinkeltotaal, {}},
                    {QStringLiteral("MaximaTotalen"),
                     metBuffer(&I::MaximaRealTimeBuffer, false),
                     LeesMaximaTotalen,
                     {}}},
         .Stappen = MaximaStappen},
        {.Merk = &Macchi(), .Stappen = MacchiStappen},
        {.Merk = &Cas(),
         .Lezers = {{QStringLiteral("CasWinkeltotaal"), winkeltotaal, LeesMettlerWinkeltotaal, {}},
                    {QStringLiteral("CasBonnen"), geenWinkeltotaal, LeesCasBonnen, {}}},
         .Stappen = CasStappen},
    };
}

QList<KassaMerkLezing>& KassaMerkLezingen() {
    // Built at the first call and shared from then on; StandaardKassaMerkLezingen returns a fresh
    // list, untouched by changes made to this one.
    static QList<KassaMerkLezing> lezingen = StandaardKassaMerkLezingen();
    return lezingen;
}

// Compares addresses, so the make must be the row object itself and not a copy. With two readings
// of one make the earlier one is found.
KassaMerkLezing* LezingVan(const KassaMerk* merk) {
    if (!merk)
        return nullptr;
    for (KassaMerkLezing& l : KassaMerkLezingen())
        if (l.Merk == merk)
            return &l;
    return nullptr;
}

KassaMerkLezing* LezingVan(const KassaInstellingen& k, QStringView letter) {
    return LezingVan(ZoekKassaMerk(letter, k.DigiNieuweDriver == u"JA"));
}

QList<KassaLezerKeuze*> AlleKassaLezers() {
    QList<KassaLezerKeuze*> alle;
    for (KassaMerkLezing& l : KassaMerkLezingen()) {
        // Most rows leave Vooraf empty; without this test their nameless entries would join the
        // list.
        if (!l.Vooraf.Naam.isEmpty())
            alle << &l.Vooraf;
        for (KassaLezerKeuze& k : l.Lezers)
            alle << &k;
    }
    return alle;
}

// Returned by reference, so that assigning to it replaces the reader in the shared list. Names are
// matched exactly, and the first match wins.
KassaLezer& KassaLezerVoor(QStringView naam) {
    for (KassaLezerKeuze* k : AlleKassaLezers())
        if (k->Naam == naam)
            return k->Lezer;
    throw std::out_of_range("no reader of that name: " + naam.toString().toStdString());
}

QString* RealtimeInstelling(KassaInstellingen& k, const QString& merk) {
    const KassaMerkLezing* l = LezingVan(k, merk);
    // A null member pointer must not be applied, hence the test first. The result points into k:
    // writing through it changes the caller's settings, and it lasts no longer than k.
    return l && l->Realtime ? &(k.*(l->Realtime)) : nullptr;
}

const KassaLezerKeuze* KiesKassaLezer(const KassaVerwerking& v, const QString& merk) {
    const KassaMerkLezing* l = LezingVan(v.Instellingen, merk);
    if (!l)
        return nullptr;
    // With WinkeltotaalModus off and TecRealTimeBuffer "JA", Tec's first two conditions fail and
    // TecBonnen is picked. An empty Geldt is tested before the call, since calling an empty
    // std::function throws.
    for (const KassaLezerKeuze& k : l->Lezers)
        if (!k.Geldt || k.Geldt(v))
            return &k;
    return nullptr;
}

KassaMerkLezingRegistratie::KassaMerkLezingRegistratie(KassaMerkLezing lezing) : merk_(lezing.Merk) {
    KassaMerkLezingen().append(std::move(lezing));
}

KassaMerkLezingRegistratie::~KassaMerkLezingRegistratie() {
    // The one registered here, the last of its make: a reading that stood before it stays.
    QList<KassaMerkLezing>& lezingen = KassaMerkLezingen();
    // A second Mx100 reading added to the ten standard rows stands at index 10 and is met first
    // from the back, so it goes and the one at index 2 stays.
    for (qsizetype i = lezingen.size() - 1; i >= 0; --i)
        if (lezingen[i].Merk == merk_) {
            lezingen.removeAt(i);
            return;
        }
}
