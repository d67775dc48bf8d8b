#include "core/plumutaties.h"

#include "core/hoofddatamodule.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"

#include <QFileInfo>

namespace {

const QString kKode = QStringLiteral("Kode");
const QString kDatum = QStringLiteral("Datum");
const QString kTijd = QStringLiteral("Tijd");
const QString kNieuw = QStringLiteral("Nieuw");

// Fields the writers fill themselves, never from the source.
bool eigenVeld(const QString& naam) {
    return naam.compare(kNieuw, Qt::CaseInsensitive) == 0 || naam.compare(kDatum, Qt::CaseInsensitive) == 0 ||
           naam.compare(kTijd, Qt::CaseInsensitive) == 0;
}

// Copies the source's fields into the target's edit buffer; false when one was skipped.
bool kopieerVelden(pel::db::Table& doel, pel::db::DataSet& bron, bool metKode) {
    bool volledig = true;
    for (pel::db::Field* veld : bron.fields()) {
        const QString& naam = veld->fieldName();
        if (eigenVeld(naam) || (!metKode && naam.compare(kKode, Qt::CaseInsensitive) == 0))
            continue;
        pel::db::Field* doelVeld = doel.findField(naam);
        if (!doelVeld) {
            volledig = false;
            continue;
        }
        try {
            doelVeld->setValue(veld->value());
        } catch (const pel::db::EngineError&) {
            volledig = false; // a value the target refuses
        }
    }
    return volledig;
}

// The stamps of the moment of writing, from the program's clock.
bool zetStempels(pel::db::Table& doel) {
    const QDateTime nu = pel::ui::now();
    bool volledig = true;
    const std::pair<const QString*, QString> stempels[] = {
        {&kDatum, pel::text::dateToStr(nu.date())},
        {&kTijd, pel::text::timeToStr(nu.time())},
    };
    for (const auto& [naam, tekst] : stempels) {
        pel::db::Field* veld = doel.findField(*naam);
        if (!veld)
            continue;
        try {
            veld->setAsString(tekst);
        } catch (const pel::db::EngineError&) {
            volledig = false;
        }
    }
    return volledig;
}

// Posts the target's row; on failure the row is given up and the target is back in browse mode.
bool plaats(pel::db::Table& doel) {
    try {
        doel.post();
        return true;
    } catch (const pel::db::EngineError&) {
        if (doel.state() == pel::db::DataSetState::Edit || doel.state() == pel::db::DataSetState::Insert)
            doel.cancel();
        return false;
    }
}

bool schrijf(pel::db::Table& doel, pel::db::DataSet& bron, bool nieuweRij, bool nieuwArtikel, bool* geschreven) {
    if (geschreven)
        *geschreven = false;
    if (!doel.active() || !bron.active())
        return false;
    try {
        if (nieuweRij)
            doel.append();
        else
            doel.edit();
    } catch (const pel::db::EngineError&) {
        return false; // held by another user, or read only
    }
    bool volledig = kopieerVelden(doel, bron, nieuweRij);
    volledig = zetStempels(doel) && volledig;
    if (nieuweRij)
        if (pel::db::Field* nieuw = doel.findField(kNieuw)) {
            try {
                nieuw->setAsBoolean(nieuwArtikel);
            } catch (const pel::db::EngineError&) {
                volledig = false;
            }
        }
    if (!plaats(doel))
        return false;
    if (geschreven)
        *geschreven = true;
    return volledig;
}

} // namespace

bool BestaatArtKassaIn(const QString& map) {
    if (map.isEmpty())
        return false;
    return QFileInfo(pel::db::resolveTablePath(map, QStringLiteral("ArtKassa.DB"))).isFile();
}

bool BestaatArtKassa() {
    return HoofdDataModule && BestaatArtKassaIn(HoofdDataModule->RuvoDatabase.directory());
}

bool WerkArtKassaBij(pel::db::Table& artKassa, pel::db::DataSet& bron, bool* geschreven) {
    return schrijf(artKassa, bron, false, false, geschreven);
}

bool VoegArtKassaToe(pel::db::Table& artKassa, pel::db::DataSet& bron, bool nieuwArtikel, bool* geschreven) {
    return schrijf(artKassa, bron, true, nieuwArtikel, geschreven);
}
