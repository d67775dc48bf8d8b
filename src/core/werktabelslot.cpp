/*
 * Guards a company's report work tables with a named hold in the session's lock registry. The name
 * comes from the company's folder; Neem takes the hold or remembers who has it, and GeefVrij or
 * the destructor gives it back.
 */
#include "core/werktabelslot.h"

#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"
#include "platform/widgets/dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path is made absolute and cleaned, so that "C:/a/../b" and "C:/b" lead to the same hold.
QString holdNaam(const QString& bedrijfsMap) {
    return QStringLiteral("werktabellen ") + QDir::cleanPath(QFileInfo(bedrijfsMap).absoluteFilePath());
}

} // namespace

TWerkTabelSlot::TWerkTabelSlot()
    : sessie_(HoofdDataModule ? &HoofdDataModule->RuvoSession : &pel::db::Session::defaultSession()),
      naam_(holdNaam(HuidigBedrijfDirectory)) {}

TWerkTabelSlot::TWerkTabelSlot(pel::db::Session& sessie, const QString& bedrijfsMap)
    : sessie_(&sessie), naam_(holdNaam(bedrijfsMap)) {}

TWerkTabelSlot::~TWerkTabelSlot() {
    // An exception must not leave a destructor, as that would end the program.
    try {
        GeefVrij();
    } catch (...) {
        // The hold goes with the session or the process anyway.
    }
}

QString TWerkTabelSlot::BezetMelding(const QString& houder) {
    const QString wie = houder.isEmpty() ? QString() : QStringLiteral(" door ") + houder;
    return QStringLiteral("Er worden al omzetoverzichten, een omzetanalyse of weekcijfers van dit bedrijf gemaakt%1; "
                          "probeer het later opnieuw.")
        .arg(wie);
}

bool TWerkTabelSlot::Neem(bool melden) {
    if (genomen_)
        return true;
    houder_.clear();
    genomen_ = sessie_->locks().holdName(naam_, &houder_);
    if (!genomen_ && melden)
        pel::ui::dialogs().information(BezetMelding(houder_));
    return genomen_;
}

void TWerkTabelSlot::GeefVrij() {
    if (!genomen_)
        return;
    // Cleared before the release, so that the destructor does not try again after a release that
    // threw.
    genomen_ = false;
    sessie_->locks().releaseName(naam_);
}
