#pragma once
// The settings of "Kassa.ini" that the driver runs use, read when a driver window opens and kept
// for its life. Values as they stand in the file (callers trim where the run says so).
#include <QString>

struct DriverInstellingen {
    QString NieuweDriver = QStringLiteral("NEE");                         // [DIGI] NIEUWEDRIVER
    QString DigiDriverPad = QStringLiteral("c:\\program files\\dec\\digidrv"); // [DIGI] DRIVERPAD
    QString MettlerDriverPad = QStringLiteral("C:\\Program Files\\Mettler Toledo\\LogFiles"); // [METTLER] DRIVERPAD
    QString AantalPlus = QStringLiteral("2000");                          // [MAXIMA] AANTALPLUS
    QString MacchiAdres;                                                  // [MACCHI] ADRES
    QString MaxWachttijd = QStringLiteral("600");                         // [COMMUNICATIE] MAXWACHTTIJD, seconds

    // DIGI tills use the newer driver.
    bool NieuweDigiDriver() const { return NieuweDriver == QLatin1String("JA"); }

    // From "Kassa.ini" in the program folder; a missing key keeps its default.
    static DriverInstellingen Lees();
};
