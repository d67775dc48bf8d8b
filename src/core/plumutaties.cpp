/*
 * Logs articles in the PLU-change table by copying a source record into a target row field by
 * field, then adding date and time stamps. The two free writers each wrap an ArtKassaSchrijver for
 * one row. A caller with many rows keeps one object, so the field pairs from koppel and the
 * converted stamps are reused. Both writers end in schrijf, which opens the row, copies, stamps
 * and posts, and carries on past a refused field while remembering that the copy is incomplete.
 * NieuweRij builds the same values without touching the target, but only once schrijf has stamped
 * a row in the current second.
 */
#include "core/plumutaties.h"

#include "core/hoofddatamodule.h"
#include "platform/db/errors.h"
#include "platform/db/storage.h"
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
    // Compared without regard to case, as field names are throughout. A field skipped here does
    // not count as missing when the target lacks it.
    return naam.compare(kNieuw, Qt::CaseInsensitive) == 0 || naam.compare(kDatum, Qt::CaseInsensitive) == 0 ||
           naam.compare(kTijd, Qt::CaseInsensitive) == 0;
}

// Posts the target's row; on failure the row is given up and the target is back in browse mode.
bool plaats(pel::db::Table& doel) {
    try {
        doel.post();
        return true;
    } catch (const pel::db::EngineError&) {
        // A failed post can leave the row open, and it must be cancelled before the next append or
        // edit. The state is tested first so that cancel is called only on an open row.
        if (doel.state() == pel::db::DataSetState::Edit || doel.state() == pel::db::DataSetState::Insert)
            doel.cancel();
        return false;
    }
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
    // The writer lives for this one call, so the names are matched and the stamps converted again
    // every time.
    return ArtKassaSchrijver(artKassa, bron).WerkBij(geschreven);
}

bool VoegArtKassaToe(pel::db::Table& artKassa, pel::db::DataSet& bron, bool nieuwArtikel, bool* geschreven) {
    return ArtKassaSchrijver(artKassa, bron).VoegToe(nieuwArtikel, geschreven);
}

// Runs once, before the first row, and keeps pointers to the fields of both tables. Reopening
// either with new fields would leave those pointers dangling.
void ArtKassaSchrijver::koppel() {
    gekoppeld_ = true;
    for (pel::db::Field* veld : bron_.fields()) {
        const QString& naam = veld->fieldName();
        if (eigenVeld(naam))
            continue;
        pel::db::Field* doel = doel_.findField(naam);
        const bool kode = naam.compare(kKode, Qt::CaseInsensitive) == 0;
        if (!doel) {
            volledig_ = false;
            // A missing Kode spoils only the copy with Kode: volledig_ becomes false while this
            // flag keeps its value, so WerkBij can still report a full copy.
            volledigZonderKode_ = volledigZonderKode_ && kode;
            continue;
        }
        paren_.emplace_back(veld, doel);
        if (!kode)
            parenZonderKode_.emplace_back(veld, doel);
    }
    datum_.veld = doel_.findField(kDatum);
    tijd_.veld = doel_.findField(kTijd);
    nieuw_ = doel_.findField(kNieuw);
    const pel::db::Table& d = doel_;
    // Rows from NieuweRij do not pass through append and post here, so one handler on the table or
    // on a written field is enough to send every row through VoegToe.
    zonderEvents_ = !d.beforeInsert && !d.afterInsert && !d.onNewRecord && !d.beforePost && !d.afterPost &&
                    !d.onPostError && !d.beforeScroll && !d.afterScroll;
    const auto zonder = [](const pel::db::Field* f) { return !f || (!f->onValidate && !f->onChange); };
    for (const auto& [van, naar] : paren_)
        zonderEvents_ = zonderEvents_ && zonder(naar);
    zonderEvents_ = zonderEvents_ && zonder(datum_.veld) && zonder(tijd_.veld) && zonder(nieuw_);
}

QString ArtKassaSchrijver::VeldenVanNieuweRij() {
    if (!gekoppeld_)
        koppel();
    QStringList namen;
    for (const auto& [van, naar] : paren_)
        namen << naar->fieldName();
    // This order, pairs first and then Datum, Tijd and Nieuw, must match the order in which
    // NieuweRij pushes its values.
    for (const pel::db::Field* f : {datum_.veld, tijd_.veld, nieuw_})
        if (f)
            namen << f->fieldName();
    return namen.join(u';');
}

bool ArtKassaSchrijver::NieuweRij(bool nieuwArtikel, std::vector<QVariant>& waarden) {
    if (!doel_.active() || !bron_.active())
        return false;
    if (!gekoppeld_)
        koppel();
    if (!zonderEvents_)
        return false;
    // The stamps as VoegToe made them last, when that was in this second.
    const QDateTime nu = pel::ui::nowToTheSecond();
    // The first row of a second is refused here. After VoegToe writes it at 10:15:07, moment_ and
    // both stamps hold that second, and further rows at 10:15:07 can pass.
    if (!moment_.datum.isValid() || nu.date() != moment_.datum || nu.time() != moment_.tijd)
        return false;
    const auto genomen = [](const Stempel& s, const QString& tekst) {
        return !s.veld || (s.waarde.isValid() && s.tekst == tekst);
    };
    const QVariant nieuw(nieuwArtikel);
    if (!genomen(datum_, moment_.datumTekst) || !genomen(tijd_, moment_.tijdTekst) ||
        (nieuw_ && !pel::db::isCoerced(nieuw, nieuw_->def())))
        return false;
    // Marks where this row starts, for the rollback. With two rows of 12 values gathered, a
    // refusal in the third cuts the list back to 24.
    const size_t begin = waarden.size();
    for (const auto& [van, naar] : paren_) {
        const QVariant& v = van->valueRef();
        // An invalid QVariant, an empty field, is passed on without the type check.
        if (v.isValid() && !pel::db::isCoerced(v, naar->def())) {
            waarden.resize(begin);
            return false;
        }
        waarden.push_back(v);
    }
    for (const Stempel* s : {&datum_, &tijd_})
        if (s->veld)
            waarden.push_back(s->waarde);
    if (nieuw_)
        waarden.push_back(nieuw);
    return true;
}

// Copies the source's fields into the target's edit buffer; false when one was skipped (the target
// lacks it or refuses its value).
bool ArtKassaSchrijver::kopieer(bool metKode) {
    // The copy stands before the flag, so it runs even when the target is known to lack a field.
    return doel_.copyFields(metKode ? paren_ : parenZonderKode_) && (metKode ? volledig_ : volledigZonderKode_);
}

// One stamp: the text as the field takes it, or the value it made of the same text before.
bool ArtKassaSchrijver::stempel(Stempel& s, const QString& tekst) {
    if (!s.veld)
        return true;
    try {
        if (s.waarde.isValid() && s.tekst == tekst) {
            s.veld->setValue(s.waarde);
        } else {
            // Cleared before the conversion, so a refused text cannot leave an old value that
            // looks usable to NieuweRij.
            s.waarde = QVariant();
            s.veld->setAsString(tekst);
            s.tekst = tekst;
            s.waarde = s.veld->value();
        }
        return true;
    } catch (const pel::db::EngineError&) {
        s.waarde = QVariant();
        return false;
    }
}

bool ArtKassaSchrijver::schrijf(bool nieuweRij, bool nieuwArtikel, bool* geschreven) {
    if (geschreven)
        *geschreven = false;
    if (!doel_.active() || !bron_.active())
        return false;
    if (!gekoppeld_)
        koppel();
    try {
        if (nieuweRij)
            doel_.append();
        else
            doel_.edit();
    } catch (const pel::db::EngineError&) {
        return false; // held by another user, or read only
    }
    bool volledig = kopieer(nieuweRij);
    // The stamps of the moment of writing, from the program's clock, to the second.
    const QDateTime nu = pel::ui::nowToTheSecond();
    // The texts are made again only when the second changes. Date and time are both compared,
    // since the same time on another day needs a new date.
    if (!moment_.datum.isValid() || nu.date() != moment_.datum || nu.time() != moment_.tijd)
        moment_ = {nu.date(), nu.time(), pel::text::dateToStr(nu.date()), pel::text::timeToStr(nu.time())};
    // The call stands left of && on purpose: the other way round, one skipped field would leave
    // the row without stamps.
    volledig = stempel(datum_, moment_.datumTekst) && volledig;
    volledig = stempel(tijd_, moment_.tijdTekst) && volledig;
    if (nieuweRij && nieuw_) {
        try {
            nieuw_->setAsBoolean(nieuwArtikel);
        } catch (const pel::db::EngineError&) {
            volledig = false;
        }
    }
    if (!plaats(doel_))
        return false;
    if (geschreven)
        *geschreven = true;
    return volledig;
}
