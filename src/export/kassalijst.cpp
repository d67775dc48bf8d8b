/*
 * Fills a check list from the tills in a table and writes the ticks back. The two functions share
 * no key, only position: item i belongs to row i, so the list must start empty and the table must
 * keep its rows and order between the calls.
 */
#include "export/kassalijst.h"

#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/widgets/checklistbox.h"

void VulKassaLijst(pel::db::Table& kassaTabel, pel::ui::CheckListBox& lijst, const QString& markeerVeld) {
    kassaTabel.first();
    for (; !kassaTabel.eof(); kassaTabel.next()) {
        const pel::db::Field& mark = kassaTabel.fieldByName(markeerVeld);
        lijst.addItem(QStringLiteral("  Kassa ") + kassaTabel.fieldByName(QStringLiteral("KassaNummer")).asString().left(20) +
                          QLatin1Char(' ') + kassaTabel.fieldByName(QStringLiteral("KassaLocatie")).asString().left(60),
                      !mark.isNull() && mark.asBoolean());
    }
}

void BewaarKassaKeuze(pel::db::Table& kassaTabel, const pel::ui::CheckListBox& lijst, const QString& markeerVeld) {
    kassaTabel.first();
    // Stops at the shorter of the two.
    for (int i = 0; i < lijst.count() && !kassaTabel.eof(); ++i) {
        kassaTabel.edit();
        kassaTabel.fieldByName(markeerVeld).setAsBoolean(lijst.checked(i));
        kassaTabel.post();
        kassaTabel.next();
    }
}
