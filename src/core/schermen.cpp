/*
 * Keeps a register of screen makers by name and opens screens from it modally. Zet and ZetBlijvend
 * fill it; Toon looks up a maker, lets it build the form, shows it and frees it afterwards unless
 * the name is marked as staying. ZetKernSchermen enters core's own screens, so it has to run on a
 * register before Toon can find them there.
 */
#include "core/schermen.h"

#include "core/bedrijfsonderhoud.h"
#include "core/backup.h"
#include "core/bedrijven.h"
#include "core/copyrights.h"
#include "core/databaseonderhoud.h"
#include "core/info.h"
#include "core/login.h"
#include "core/parameters.h"
#include "core/printersselect.h"
#include "core/sysmon.h"
#include "core/telefoonnummers.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/hourglass.h"

TSchermen& TSchermen::Programma() {
    static TSchermen schermen;
    return schermen;
}

void TSchermen::Zet(const QString& naam, TSchermMaker maak) {
    FMakers.insert(naam, std::move(maak));
    // A new maker counts as an ordinary one, so a name that used to stay is freed after its show
    // again.
    FBlijvend.removeAll(naam);
}

void TSchermen::ZetBlijvend(const QString& naam, TSchermMaker maak) {
    Zet(naam, std::move(maak));
    // Has to follow Zet, which takes the name off this list; that also keeps the name from being
    // listed twice.
    FBlijvend << naam;
}

void TSchermen::Verwijder(const QString& naam) {
    FMakers.remove(naam);
    FBlijvend.removeAll(naam);
}

TSchermMaker TSchermen::Maker(const QString& naam) const {
    // An unknown name gives an empty function, which Toon tests for.
    return FMakers.value(naam);
}

void TSchermen::Toon(const QString& naam, TOpening wijze, QWidget* opener) const {
    const auto toon = [&] {
        // A copy, so the maker stays valid even if the register changes while the screen is open.
        const TSchermMaker maak = Maker(naam);
        if (!maak) {
            pel::ui::dialogs().message(QStringLiteral("Nog niet beschikbaar"));
            return;
        }
        // A screen that frees itself on closing only asks for it; the owner here goes first.
        std::unique_ptr<pel::ui::Form> scherm = maak(opener);
        scherm->ShowModal();
        // Letting the pointer free a staying screen would leave its maker's global dangling.
        if (FBlijvend.contains(naam))
            scherm.release(); // its maker keeps it
    };
    if (wijze == TOpening::Gewoon) {
        toon();
        return;
    }
    // Reported rather than swallowed: the user must know the screen did not do its work.
    try {
        // Lives inside the try, so it is destroyed before the catch reports the error.
        const pel::ui::HourglassCursor zandloper(opener);
        toon();
    } catch (const std::exception& fout) {
        pel::ui::handleError(fout, opener);
    }
}

void ZetKernSchermen(TSchermen& schermen) {
    ZetBackupSchermen(schermen);
    schermen.Zet<TReorganiserenDatabaseForm>(QStringLiteral("ReorganiserenDatabaseForm"));
    schermen.Zet<TDatabaseOnderhoudForm>(QStringLiteral("DatabaseOnderhoudForm"));
    schermen.Zet<TOnderhoudBedrijfsKonstantenForm>(QStringLiteral("OnderhoudBedrijfsKonstantenForm"));
    schermen.Zet<TSelectBedrijfForm>(QStringLiteral("SelectBedrijfForm"));
    // Makers written out like this one ignore the opening window; KassaIniPad() is evaluated at
    // each opening, not at registration.
    schermen.Zet(QStringLiteral("WachtwoordInstellenForm"), [](QWidget*) -> std::unique_ptr<pel::ui::Form> {
        return pel::ui::makeForm<TWachtwoordInstellenForm>(KassaIniPad());
    });
    schermen.Zet(QStringLiteral("CopyrightsForm"), [](QWidget*) -> std::unique_ptr<pel::ui::Form> {
        return pel::ui::makeForm<TCopyrightsForm>();
    });
    schermen.Zet(QStringLiteral("TelefoonnummersForm"), [](QWidget*) -> std::unique_ptr<pel::ui::Form> {
        return pel::ui::makeForm<TTelefoonnummersForm>(MakerGegevens(KassaIniPad()));
    });
    schermen.Zet(QStringLiteral("InfoForm"),
                 [](QWidget*) -> std::unique_ptr<pel::ui::Form> { return pel::ui::makeForm<TInfoForm>(); });
    schermen.Zet<TSysMonForm>(QStringLiteral("SysMonForm"));
    schermen.Zet<TPrintersSelectForm>(QStringLiteral("PrintersSelectForm"));
    schermen.Zet(QStringLiteral("OnderhoudParametersForm"), [](QWidget*) -> std::unique_ptr<pel::ui::Form> {
        return pel::ui::makeForm<TOnderhoudParametersForm>();
    });
    schermen.Zet(QStringLiteral("IniFileAanpassenForm"), [](QWidget*) -> std::unique_ptr<pel::ui::Form> {
        return pel::ui::makeForm<TIniFileAanpassenForm>();
    });
    schermen.Zet(QStringLiteral("LogBekijkenForm"), [](QWidget*) -> std::unique_ptr<pel::ui::Form> {
        return pel::ui::makeForm<TLogBekijkenForm>();
    });
}
