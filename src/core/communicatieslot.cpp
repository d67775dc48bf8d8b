/*
 * Guards a communication run with a named hold in the database session's lock registry. A slot
 * either takes and releases that hold itself or, when given a running slot, only reports that
 * slot's state. A counter shared by the whole process follows the slots that hold, so a window can
 * ask about a run without knowing its slot.
 */
#include "core/communicatieslot.h"

#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"
#include "platform/widgets/dialogs.h"

#include <QDir>
#include <QFileInfo>

const QString CommunicatieSlot::kBezetMelding =
    QStringLiteral("Er loopt al een communicatie met de kassa's; probeer het later opnieuw.");
const QString CommunicatieSlot::kNietSluitenMelding =
    QStringLiteral("Er loopt een communicatie met de kassa's; het venster kan pas worden gesloten als die klaar is.");

namespace {

int lopendeRuns = 0; // slots of this process that hold the guard

QString holdNaam(const QString& bedrijfsMap) {
    // Cleaning the path makes "data/3", "data/3/" and "data/./3" one name, hence one guard.
    return QStringLiteral("communicatie ") + QDir::cleanPath(QFileInfo(bedrijfsMap).absoluteFilePath());
}

} // namespace

CommunicatieSlot::CommunicatieSlot(const CommunicatieSlot* lopendeRun) : lopendeRun_(lopendeRun) {
    // The given slot is not owned and must outlive this one.
    if (lopendeRun_)
        return;
    sessie_ = HoofdDataModule ? &HoofdDataModule->RuvoSession : &pel::db::Session::defaultSession();
    // The name is fixed here, so a later company choice does not change which hold is released.
    naam_ = holdNaam(HuidigBedrijfDirectory);
}

CommunicatieSlot::CommunicatieSlot(pel::db::Session& sessie, const QString& bedrijfsMap)
    : sessie_(&sessie), naam_(holdNaam(bedrijfsMap)) {}

CommunicatieSlot::~CommunicatieSlot() {
    try {
        GeefVrij();
    } catch (...) {
        // The hold goes with the session or the process anyway.
    }
}

bool CommunicatieSlot::Neem(bool melden) {
    if (lopendeRun_)
        return lopendeRun_->Genomen();
    if (genomen_)
        return true;
    houder_.clear();
    genomen_ = sessie_->locks().holdName(naam_, &houder_);
    if (genomen_)
        ++lopendeRuns;
    else if (melden)
        pel::ui::dialogs().information(kBezetMelding);
    return genomen_;
}

void CommunicatieSlot::GeefVrij() {
    if (!genomen_)
        return;
    // Cleared before the release, so that if releaseName throws, the destructor does not count
    // down a second time.
    genomen_ = false;
    --lopendeRuns;
    sessie_->locks().releaseName(naam_);
}

bool CommunicatieSlot::Genomen() const {
    return lopendeRun_ ? lopendeRun_->Genomen() : genomen_;
}

bool CommunicatieSlot::Loopt() {
    return lopendeRuns > 0;
}
