#include "core/exceptionhandler.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"

void TExceptionHandler::ToonFout(QObject* sender, const std::exception& fout) {
    if (pel::ui::isValidationError(fout)) {
        pel::ui::dialogs().error(QStringLiteral("Ongeldige waarde voor dit veld."));
        pel::ui::returnFocusTo(sender);
        return;
    }
    pel::ui::dialogs().error(QStringLiteral("Een niet afgehandelde fout is opgetreden met de melding:\n\n") +
                             pel::ui::errorMessage(fout) + QStringLiteral("\nModule: ") +
                             pel::ui::ownerFormName(sender) + QStringLiteral("\nCaused by: ") +
                             pel::ui::senderName(sender) +
                             QStringLiteral("\n\nNeem contact op met uw softwareleverancier als het "
                                            "probleem zich blijft voordoen."));
}

void TExceptionHandler::Installeer() {
    pel::ui::setErrorHandler(
        [this](const std::exception& fout, QObject* ontvanger) { ToonFout(ontvanger, fout); });
}
