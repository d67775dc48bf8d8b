#include "export/plubestanden.h"

#include "core/hulpfuncties.h"
#include "export/uitwisseling.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <cmath>

namespace {

using pluveld::centen;
using pluveld::nul;

QString regel(const QStringList& regels, int i) {
    return i < regels.size() ? regels.at(i) : QString();
}

} // namespace

std::optional<qint64> PresetVan(pel::db::DataSet* aanvArt, qint64 kode) {
    if (!aanvArt || !aanvArt->active())
        return std::nullopt;
    const QVariant preset =
        aanvArt->lookup(QStringLiteral("Kode"), {QString::number(kode)}, QStringLiteral("Preset"));
    if (preset.isNull() || !preset.isValid())
        return std::nullopt;
    return preset.toLongLong();
}

// ---------------------------------------------------------------------------------------------
// MX100

int Mx100RetourCode(const std::optional<double>& retourPrijs) {
    if (!retourPrijs)
        return 0;
    const double r = *retourPrijs;
    if (r != std::floor(r))
        return 0;
    if (r == 0)
        return 13;
    if (r >= 1 && r <= 12)
        return 13 - int(r);
    if (r <= -1 && r >= -17)
        return 13 + int(-r);
    return 0;
}

QStringList Mx100PluVelden(const PluArtikel& a, const PluKassa& kassa, const std::optional<qint64>& preset) {
    const QStringList etiket = EtiketRegels(a.Etiket);
    const bool staffels = a.KantelPrijs1 != 0;
    const bool stuks = a.Stuks();
    auto aantal = [&](double waarde, bool voorStuks) {
        return nul("00000000", staffels && stuks == voorStuks ? waarde : 0.0);
    };
    const QString nulTekst = QStringLiteral("0");
    return {
        QStringLiteral("01"),
        nul("00", kassa.Afdeling),
        nul("0000", a.Kode),
        a.Omschrijving,
        regel(etiket, 0),
        regel(etiket, 1),
        regel(etiket, 2),
        regel(etiket, 3),
        QString(),
        nul("00", a.EtiketFormaat.value_or(1)),
        BtwCode(DriverMerk::Mx100, a.Btw),
        nulTekst,
        nul("0000", a.ArtikelgroepKassa),
        EenheidCode(DriverMerk::Mx100, a.Eenheid, a.NegPlu),
        centen("00000000", a.Verkoopprijs),
        Vlag(staffels),
        nulTekst,
        centen("00000000", a.KantelPrijs1),
        aantal(a.KantelAantal1, false),
        aantal(a.KantelAantal1, true),
        centen("00000000", a.KantelPrijs2),
        aantal(a.KantelAantal2, false),
        aantal(a.KantelAantal2, true),
        QStringLiteral("1"),
        QString::number(Mx100RetourCode(a.RetourPrijs)),
        nulTekst,
        nul("0000", a.Tarra),
        nulTekst,
        nulTekst,
        nulTekst,
        nul("000", a.DagenHoudbaar),
        QStringLiteral("21") + nul("0000", a.Kode) + QStringLiteral("0000000"),
        nulTekst,
        QStringLiteral("1"),
        nulTekst,
        Vlag(IsNegPlu(DriverMerk::Mx100, a.NegPlu)),
        preset && *preset != 0 ? nul("00", *preset) : QStringLiteral("02"),
    };
}

bool SchrijfMx100Plu(const QString& map, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                     const PluKassa& kassa) {
    const QString data = QStringLiteral("DigiU.dat");
    UitwisselBestand uit(KortPad(map + data));
    const bool gevonden = LoopPluMutaties(mutaties, [&](const PluArtikel& a) {
        uit.Regel(Mx100Record(Mx100PluVelden(a, kassa, PresetVan(aanvArt, a.Kode)), true));
    });
    uit.Sluit();
    UitwisselBestand def(KortPad(map + QStringLiteral("FileDef.ctl")));
    def.Regels(Mx100FileDef(data));
    def.Sluit();
    return gevonden;
}

// ---------------------------------------------------------------------------------------------
// TEC

QStringList TecIngredientRegels(const PluArtikel& a, const PluKassa& kassa) {
    const QStringList etiket = EtiketRegels(a.Etiket);
    QStringList uit;
    if (etiket.isEmpty())
        return uit;
    const QString afdeling = nul("00", kassa.Afdeling);
    const QString kode = QStringLiteral("00") + nul("0000", a.Kode);
    auto ingredient = [&](int nr, const QString& tekst) {
        uit << TecRegel({afdeling, kode, nul("00", qint64(nr)), RecordTekst(DriverMerk::Tec, tekst).leftJustified(45),
                          QStringLiteral("00")});
    };
    for (int i = 0; i < etiket.size(); ++i)
        if (!etiket.at(i).isEmpty())
            ingredient(i, etiket.at(i));
    for (int i = int(etiket.size()); i <= 4; ++i)
        ingredient(i, QString());
    return uit;
}

QString TecPluRegel(const PluArtikel& a, const PluKassa& kassa) {
    const QString kode = QStringLiteral("00") + nul("0000", a.Kode);
    return TecRegel({
        nul("00", kassa.Afdeling),
        kode,
        QStringLiteral("000001"),
        nul("0000", a.ArtikelgroepKassa),
        kode,
        RecordTekst(DriverMerk::Tec, a.Omschrijving).leftJustified(26) + Spaties(26),
        nul("0000", a.DagenHoudbaar),
        nul("0000", a.DagenHoudbaar),
        BtwCode(DriverMerk::Tec, a.Btw),
        centen("000000", a.Verkoopprijs),
        nul("000000", a.Tarra),
        QStringLiteral("000000"),
        EenheidCode(DriverMerk::Tec, a.Eenheid, a.NegPlu),
        QString(26, QLatin1Char('0')),
    });
}

bool SchrijfTecPlu(const QString& pluBestand, const QString& ingredientBestand, pel::db::DataSet& mutaties,
                   const PluKassa& kassa) {
    UitwisselBestand plu(KortPad(pluBestand));
    UitwisselBestand ingredienten(KortPad(ingredientBestand));
    const bool gevonden = LoopPluMutaties(mutaties, [&](const PluArtikel& a) {
        ingredienten.Regels(TecIngredientRegels(a, kassa));
        plu.Regel(TecPluRegel(a, kassa));
    });
    ingredienten.Sluit();
    plu.Sluit();
    return gevonden;
}

// ---------------------------------------------------------------------------------------------
// Maxima

QString MaximaPluRegel(const PluArtikel& a, const PluKassa& kassa, const std::optional<qint64>& preset) {
    return MaximaRegel({
        nul("00", kassa.Afdeling),
        nul("00000000", a.Kode),
        VasteTekst(RecordTekst(DriverMerk::Maxima, a.Omschrijving), 24),
        centen("000000", a.Verkoopprijs),
        QStringLiteral("0 000000 000000"),
        nul("000000", a.Tarra),
        QStringLiteral("000000 00 00"),
        BtwCode(DriverMerk::Maxima, a.Btw),
        EenheidCode(DriverMerk::Maxima, a.Eenheid, a.NegPlu),
        QStringLiteral("00"),
        preset == 1 ? QStringLiteral("0") : QStringLiteral("1"),
        QStringLiteral("0 00 00 000000 000000 00 00 00000000000000 00 1"),
    });
}

bool SchrijfMaximaPlu(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                      const PluKassa& kassa) {
    UitwisselBestand uit(KortPad(bestand));
    const bool gevonden = LoopPluMutaties(mutaties, [&](const PluArtikel& a) {
        uit.Regel(MaximaPluRegel(a, kassa, PresetVan(aanvArt, a.Kode)));
    });
    uit.Sluit();
    return gevonden;
}
