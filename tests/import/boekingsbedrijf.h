#pragma once
// A company folder for the booking tests: folder "1" with the day, receipt and order tables and
// art.DB, and the company list in the data folder.
#include "core/tabeldefinities.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "support/tabelinhoud.h"

#include <QDir>
#include <QStringList>

namespace pel::test {

inline const QStringList kBoekTabellen{"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db",
                                       "KasBnHfd.db", "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db"};

inline void maakBedrijf(const QString& data) {
    QDir().mkpath(data + "/1");
    for (const QString& naam : kBoekTabellen + QStringList{"art.DB"})
        pel::db::createTable(data + "/1/" + naam, *ZoekTabelDefinitie(naam));
    pel::db::createTable(data + "/bdrksn.DB", *ZoekTabelDefinitie("bdrksn.DB"));
}

// The chosen fields ("A|B") of every row of a table file, joined by "|", in key order; without a
// session on the default one.
inline QStringList velden(pel::db::Session* sessie, const QString& pad, const QString& namen) {
    pel::db::Table t;
    if (sessie)
        t.setSession(sessie);
    t.setTableName(pad);
    t.open();
    QStringList rijen;
    for (t.first(); !t.eof(); t.next()) {
        QStringList w;
        for (const QString& v : namen.split('|'))
            w << t.fieldByName(v).asString();
        rijen << w.join('|');
    }
    return rijen;
}

} // namespace pel::test
