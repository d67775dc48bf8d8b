/*
 * Defines the program-wide settings with the values they hold until something assigns them.
 */
#include "core/programmainstellingen.h"

QString FiliaalModus;
QString BonnenUitwisseling;
bool PluMutatiesBijhouden = false;
QString WinkelSoort;
bool AutomatischOphalen = false;
bool ActiePrijzenMeesturen = false;
bool HandmatigeActie = false;
bool Windows32 = true;
