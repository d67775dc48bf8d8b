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

// The runs for a till of the make (its letter as the till's Type; the table of makes,
// kassamerken.h, holds them), in order. A make without runs and an unknown letter run nothing.
// basisDirectory: the installation's base folder (the older DIGI driver lives in its "kassa").
QList<DriverAanroep> PluDriverAanroepen(const QString& merk, const KassaDriverGegevens& kassa,
                                         const DriverInstellingen& instellingen, const QString& basisDirectory);

// The runs that the exports of several data kinds share, without their log lines:
// The older DIGI driver in basisDirectory's "kassa" on the command line parameters, its log
// `logNaam` there deleted first, waited for and tested for "SOK" at its start.
DriverAanroep DigiOudAanroep(const QString& basisDirectory, const QString& parameters, const QString& logNaam);
// The newer DIGI driver in [DIGI] DRIVERPAD: the old answer files deleted, the wait until it has
// taken its start file, and ControleerCommLog on resultaat ("\out\unitlog.csv", "\out\commlog.csv").
DriverAanroep DigiDrvAanroep(const QString& driverPad, const QString& resultaat, const QStringList& oudeBestanden);
// DCombe32cmd on one job (TecOpdracht), waited for and tested for "0000" at column 65 of its ".ret"
// file, with the clean-up lines of its log.
DriverAanroep TecAanroep(int machineNr, int functie, const QString& bestand, const QString& laatsteVeld);

// The TEC driver, its folder and its result file, shared by the TEC and Macchi runs of every kind.
inline const QString kTecProgramma = QStringLiteral("C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe");
inline const QString kTecWerkmap = QStringLiteral("C:\\Program Files\\TEC\\DCOMbe32\\");
inline const QString kTecResultaat = QStringLiteral("C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret");
inline const QString kMacchiLog = QStringLiteral("C:\\Macchi\\macchi.log");
