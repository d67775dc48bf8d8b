#pragma once
// Settings of the whole program that the main window reads when it is made and keeps up to date,
// for every library's screens: the exports, imports and master-data screens read them here.
#include <QString>

// Switches of "Ruvo.ini", as read (untrimmed).
extern QString FiliaalModus;       // [QUANDELIJN] QUANDELIJN: the branch menu
extern QString BonnenUitwisseling; // [SORVAK] SORVAK: the receipts exchange
// PLU-change logging: [KASSA] KASSA of "Ruvo.ini", trimmed, is "JA".
extern bool PluMutatiesBijhouden;
// The trade kind of the shop ("G", "K", "B", "V"), field Soort of the sibling program's Systeem.db.
extern QString WinkelSoort;
// Timed readings are switched on: [AUTOMATISCH] AUTOMATISCHOPHALEN of "Kassa.ini", trimmed, is "J".
extern bool AutomatischOphalen;
// After an end-of-day reading the next trading day's promotion prices go to the tills:
// [AUTOMATISCH] ACTIEPRIJZENMEESTUREN of "Kassa.ini", trimmed, is "J".
extern bool ActiePrijzenMeesturen;
// The program runs as on a 32-bit system: the main window sets it at activation (not IsWow64); it
// chooses the archiver of the backups ("rar32", else "rar64").
extern bool Windows32;
// The run in progress was started by the user (a menu entry or button), not by the clock.
extern bool HandmatigeActie;

// Sets HandmatigeActie for as long as it lives.
class THandmatigeActie {
public:
    THandmatigeActie() { HandmatigeActie = true; }
    ~THandmatigeActie() { HandmatigeActie = false; }
    THandmatigeActie(const THandmatigeActie&) = delete;
    THandmatigeActie& operator=(const THandmatigeActie&) = delete;
};
