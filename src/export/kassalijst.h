#pragma once
// The till list of the export and import windows: one line per till of Kassa.db, ticked from the
// window's own mark field ("Update" for the exports, "Omzet" for the turnover import, "Facturen"
// for the invoice import), and the ticks written back before a run.
#include <QString>

namespace pel::db {
class Table;
}
namespace pel::ui {
class CheckListBox;
}

// Adds "  Kassa " + KassaNummer (at most 20 characters) + " " + KassaLocatie (at most 60) per till
// in table order, ticked when its mark field is true.
void VulKassaLijst(pel::db::Table& kassaTabel, pel::ui::CheckListBox& lijst, const QString& markeerVeld);
// Writes the tick of each list position into the mark field of the till at that position.
void BewaarKassaKeuze(pel::db::Table& kassaTabel, const pel::ui::CheckListBox& lijst, const QString& markeerVeld);
