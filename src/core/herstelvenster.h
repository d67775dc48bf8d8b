#pragma once
// What the two windows that repair a stored day's turnover share (the correction against another
// day or by a factor, and the rebuild of a day from its receipts): the warning to make a backup
// first with the helpdesk's number, the date edits, and a run that holds the company's run guard
// and changes its tables in one grouped transaction with both buttons disabled.
#include "platform/text/format.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace pel::ui {
class DateEdit;
}
namespace pel::db {
class Table;
}

// The helpdesk's telephone number of this installation ("Kassa.ini" [LOGOS] HELPDESKTELEFOON),
// empty when none is set.
QString HelpdeskTelefoon(const QString& kassaIni);
// The warning lines, the last one "Tel.nr. " with that number.
QStringList HerstelWaarschuwing(const QString& kassaIni);
// The read-only memo with the warning, passed over by Tab.
QPlainTextEdit* MaakWaarschuwingMemo(QWidget* ouder, const QString& kassaIni);
// A date edit that selects its text when entered and checks it when left ("Datum niet juist").
pel::ui::DateEdit* MaakHerstelDatumEdit(QWidget* ouder, const char* naam, const QDate& datum);

// The run of a repair window: false when it did not start. With both buttons disabled (enabled
// again at every end, also through an error), the company's run guard held (a reading or export
// running: its notice, and nothing starts) and one grouped transaction over the tables, opened in
// the company database for the run: an error part-way leaves every table as it was and goes on to
// the program's handler. `werk` answers whether to commit.
bool HerstelRun(QPushButton* starten, QPushButton* afsluiten, const QList<pel::db::Table*>& tabellen,
                const std::function<bool()>& werk);
// Points a table of a repair window at a table of the current company.
void ZetHerstelTabel(pel::db::Table& tabel, const QString& naam);

// A value of the day tables as a fixed-point number with four places.
qint64 VierPlaatsen(const pel::text::Decimal& waarde);
pel::text::Decimal UitVierPlaatsen(qint64 eenheden);
// a × b rounded to `plaatsen` places, halves away from zero on the decimal values.
pel::text::Decimal Vermenigvuldigd(const pel::text::Decimal& a, const pel::text::Decimal& b, int plaatsen);
