#pragma once
// The driver runs of the PLU export, per make: which files are cleaned up, what is started with
// which parameters, what is waited for and how the result is tested (DriverAanroep).
#include "export/driveraanroep.h"
#include "export/driverinstellingen.h"

// The till's fields that the command lines carry (Kassa.db).
struct KassaDriverGegevens {
    int MachineNr = 0;
    int SchaalNr = 0;
    int Afdeling = 0;
};

// The runs for a till of the make ("D", "B", "T", "Z", "W", "N", "M", "I", "C"; the letter as the
// till's Type, trimmed and in upper case), in order. A CAS till and an unknown make run nothing.
// basisDirectory: the installation's base folder (the older DIGI driver lives in its "kassa").
QList<DriverAanroep> PluDriverAanroepen(const QString& merk, const KassaDriverGegevens& kassa,
                                         const DriverInstellingen& instellingen, const QString& basisDirectory);

// The TEC driver, its folder and its result file, shared by the TEC and Macchi runs of every kind.
inline const QString kTecProgramma = QStringLiteral("C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe");
inline const QString kTecWerkmap = QStringLiteral("C:\\Program Files\\TEC\\DCOMbe32\\");
inline const QString kTecResultaat = QStringLiteral("C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret");
inline const QString kMacchiLog = QStringLiteral("C:\\Macchi\\macchi.log");
