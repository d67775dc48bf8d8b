/*
 * Builds the batch folder from the BATCHMAP setting or the base folder and maps it to the host; a
 * company number below 1 or a path that cannot be mapped gives an empty string.
 */
#include "core/hoofdkantoorbatch.h"

#include "core/opstart.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"

QString BatchMapHoofdkantoor(const QString& basisDirectory, const QString& programmaDirectory, int bedrijf) {
    if (bedrijf <= 0)
        return QString();
    const pel::sys::IniFile kassaIni(programmaDirectory + QStringLiteral("/Kassa.ini"));
    QString map = kassaIni.readString(QStringLiteral("FILIAAL"), QStringLiteral("BATCHMAP")).trimmed();
    if (map.isEmpty()) {
        if (basisDirectory.isEmpty())
            return QString();
        map = basisDirectory + QStringLiteral("\\bin");
    }
    // Exactly one separator then stands before the number: "D:\batch\" with company 3 gives
    // "D:\batch\3".
    while (map.endsWith(QLatin1Char('\\')) || map.endsWith(QLatin1Char('/')))
        map.chop(1);
    try {
        return pel::sys::hostPath(map + QLatin1Char('\\') + QString::number(bedrijf));
    } catch (const pel::sys::PathError&) {
        return QString();
    }
}

QString BatchMapHoofdkantoor() {
    return BatchMapHoofdkantoor(BasisDirectory(), ProgrammaDirectory(), HuidigBedrijfNummer);
}
