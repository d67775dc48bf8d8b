#pragma once
// The folder of a company's head-office batch files: "VanMid.bat", which puts head office's unpacked
// PLU changes in place, and "FilToMid.bat", which gathers what goes to head office. They belong to
// the installation, not to the company's data: every workstation that shares a company can write
// its data folder, so a batch file there could be changed by any of them and then run here.
//
// [FILIAAL] BATCHMAP of the program's "Kassa.ini" names the folder that holds one folder per company
// number (a Windows or host path); empty or missing, it is the base folder's "bin". The installation
// tool makes the folder of every company it knows.
#include <QString>

// The current company's batch folder as a host path without a closing separator; empty while no
// company is chosen or when the setting names a drive that this machine does not map.
QString BatchMapHoofdkantoor();

// The same for an installation given by its base folder, program folder and company number.
QString BatchMapHoofdkantoor(const QString& basisDirectory, const QString& programmaDirectory, int bedrijf);
