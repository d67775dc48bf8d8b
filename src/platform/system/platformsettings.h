#pragma once
// This installation's own platform settings (not the programs' "Kassa.ini"): which folder stands
// for each drive letter, the runner of Windows programs and where window titles come from.
//
//   [Drives]   C=/home/shop/.wine/drive_c
//   [Programs] CompatRunner=wine
//              WinePrefix=/home/shop/pelmora/Wine   (the runner's prefix, when it is wine)
//              DriverLibraryHost=/opt/pelmora/bin/drvhost.exe   (loads the tills' driver library file)
//   [Windows]  TitleBackend=registry|x11
//              TitleRegistry=/run/user/1000/pelmora-titles
//   [Printers] Catalogue=/home/shop/printers.ini   (printers of their own instead of the system's)
//
// The file is $PELMORA_PLATFORM_INI, else $XDG_CONFIG_HOME/pelmora/platform.ini (XDG_CONFIG_HOME
// defaults to ~/.config); UTF-8. A missing file gives the defaults. The environment variable
// PELMORA_TITLE_REGISTRY, when set, names the title registry folder and chooses that back end
// unless TitleBackend says otherwise.
#include <QChar>
#include <QMap>
#include <QString>

namespace pel::sys {

struct PlatformSettings {
    enum class TitleBackend { X11, Registry };

    QMap<QChar, QString> drives; // upper-case letter -> host folder
    QString compatRunner = QStringLiteral("wine");
    // The wine prefix that every Windows program is started in (WINEPREFIX of the started
    // process only); empty: wine's own choice.
    QString winePrefix;
    // The program that loads the tills' driver library file (its first argument) and runs one
    // command per line of its input, answering each with a whole number; empty when there is none.
    // A Windows program runs through the compatibility runner.
    QString driverLibraryHost;
    TitleBackend titleBackend = TitleBackend::X11;
    QString titleRegistry;    // folder; empty when none
    QString printerCatalogue; // file of a fixed printer catalogue; empty: the system's printers

    static QString defaultPath();
    static PlatformSettings load(const QString& iniPath);

    // The settings of this process, loaded from defaultPath() on first use.
    static const PlatformSettings& current();
    // Replaces them (tests, or a program that reads another file). Does not touch PathMapper's
    // drives once it has taken them; call PathMapper::instance().reload() for that.
    static void setCurrent(const PlatformSettings& settings);
};

} // namespace pel::sys
