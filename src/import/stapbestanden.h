#pragma once
// The files around the makes' reading steps, named by Windows paths in the drivers' folders and
// mapped to the host (a drive that is not mapped holds no file).
#include <QString>
#include <QStringList>

bool StapBestandBestaat(const QString& pad);
// An exchange file written afresh, lines ending in CR LF; throws when it cannot be written.
void SchrijfStapBestand(const QString& pad, const QStringList& regels);
// The moment of a history copy from the program's clock, as yyyymmddhhnnss.
QString HistorieStempel();
// A copy of bron as doel, never over an existing file; false when it could not be made (the
// history folder missing among others).
bool KopieerNaarHistorie(const QString& bron, const QString& doel);
