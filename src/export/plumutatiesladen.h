#pragma once
// Filling the PLU-change table for an export: every PLU for the tills ("Alle plu's"), and the
// promotion prices valid on a date (today from the PLU export window, the next trading day after
// an end-of-day reading).
#include <QDate>
#include <QString>

#include <functional>

namespace pel::db {
class Table;
}

// A status line of the running step ("Bezig met evalueren van record 3 van 20"), after which the
// caller lets its window process its messages.
using PluStatus = std::function<void(const QString&)>;

// Empties ArtKassa.DB and adds a copy of every article of art.DB that has ExportKassa true and a
// filled ArtikelgroepKassa, in one grouped transaction: a failure part-way leaves the pending
// changes as they were. The tables are those of RuvoDatabase in the program's session.
void AllePlusLaden(const PluStatus& status = {});

// Writes every article that has a promotion row (artprsac.db) and goes to the tills into
// ArtKassa.DB, with the price and tiers of its last row in ArtikelKode order that applies on
// `datum` (Van <= datum <= TotEnMet, the day flag Dag1 Monday .. Dag7 Sunday "J"), else with its
// own; so prices return to normal after a promotion. A row without TotEnMet never applies, one
// without Van applies up to its TotEnMet.
void ActiePrijzenBepalen(const QDate& datum, const PluStatus& status = {});

// The trading day after a reading's date: the next day, or the Monday after a Saturday.
QDate VolgendeHandelsdag(const QDate& datum);
