#pragma once
// The program's screens by the name of their form ("OnderhoudKassaForm" for TOnderhoudKassaForm).
// Each library puts in the screens it holds (core: ZetKernSchermen); the main window's entries and
// keys, and screens that open other screens, open them by name. So a screen is reached from every
// library without a link upwards, and a screen that is not in the register yet says so.
#include "platform/widgets/form.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// Makes the screen, created (FormCreate has run) and not yet shown; `ouder` is the opening window.
using TSchermMaker = std::function<std::unique_ptr<pel::ui::Form>(QWidget* ouder)>;

// How a screen is opened: plainly (an error goes on to the program's error handler), or with the
// hourglass on the opening window while it is made and shown (an error is reported right there).
enum class TOpening { Gewoon, Zandloper };

class TSchermen {
public:
    // The program's one register.
    static TSchermen& Programma();

    // A later maker for the same name replaces the earlier one (tests put in stand-ins this way).
    void Zet(const QString& naam, TSchermMaker maak);
    // A form made from its parent alone.
    template <class F> void Zet(const QString& naam) {
        Zet(naam,
            [](QWidget* ouder) -> std::unique_ptr<pel::ui::Form> { return pel::ui::makeForm<F>(ouder); });
    }
    // A screen that is only hidden when it closes: its maker keeps it (in a global), so the show
    // leaves it alive instead of freeing it. The register still makes it by Maker for its tests.
    void ZetBlijvend(const QString& naam, TSchermMaker maak);
    void Verwijder(const QString& naam);
    // Empty when the screen is not in the program (yet).
    TSchermMaker Maker(const QString& naam) const;
    QStringList Namen() const { return FMakers.keys(); }

    // Makes the screen and shows it modally until it closes; a screen that is not in the register
    // gives "Nog niet beschikbaar".
    void Toon(const QString& naam, TOpening wijze, QWidget* opener) const;

private:
    QMap<QString, TSchermMaker> FMakers;
    QStringList FBlijvend;
};

// The screens of core: the company maintenance and choice, the password and the help windows.
void ZetKernSchermen(TSchermen& schermen);
