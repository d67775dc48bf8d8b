#include "masterdata/stamgegevens.h"

#include "core/schermen.h"
#include "masterdata/actieprijzen.h"

void ZetStamgegevensSchermen(TSchermen& schermen) {
    schermen.Zet<TOnderhoudActiePrijzenForm>(QStringLiteral("OnderhoudActiePrijzenForm"));
}
