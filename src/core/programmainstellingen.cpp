#include "core/programmainstellingen.h"

QString FiliaalModus;
QString BonnenUitwisseling;
bool PluMutatiesBijhouden = false;
QString WinkelSoort;
bool AutomatischOphalen = false;
bool HandmatigeActie = false;
