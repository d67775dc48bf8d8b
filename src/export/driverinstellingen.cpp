#include "export/driverinstellingen.h"

#include "core/opstart.h"
#include "platform/system/inifile.h"

DriverInstellingen DriverInstellingen::Lees() {
    const pel::sys::IniFile ini(ProgrammaDirectory() + QStringLiteral("/Kassa.ini"));
    DriverInstellingen i;
    i.NieuweDriver = ini.readString(QStringLiteral("DIGI"), QStringLiteral("NIEUWEDRIVER"), i.NieuweDriver);
    i.DigiDriverPad = ini.readString(QStringLiteral("DIGI"), QStringLiteral("DRIVERPAD"), i.DigiDriverPad);
    i.MettlerDriverPad = ini.readString(QStringLiteral("METTLER"), QStringLiteral("DRIVERPAD"), i.MettlerDriverPad);
    i.AantalPlus = ini.readString(QStringLiteral("MAXIMA"), QStringLiteral("AANTALPLUS"), i.AantalPlus);
    i.MacchiAdres = ini.readString(QStringLiteral("MACCHI"), QStringLiteral("ADRES"), i.MacchiAdres);
    i.MaxWachttijd = ini.readString(QStringLiteral("COMMUNICATIE"), QStringLiteral("MAXWACHTTIJD"), i.MaxWachttijd);
    return i;
}
