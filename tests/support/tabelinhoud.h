#pragma once
// A table's rows as text, for comparing what a run left in a table.
#include "platform/db/session.h"
#include "platform/db/table.h"

#include <QStringList>

namespace pel::test {

// Every row of an open table as text, fields joined by "|", in key order.
inline QStringList inhoud(pel::db::Table& t) {
    QStringList rijen;
    for (t.first(); !t.eof(); t.next()) {
        QStringList velden;
        for (int i = 0; i < t.fieldCount(); ++i)
            velden << t.field(i).asString();
        rijen << velden.join('|');
    }
    return rijen;
}

inline QStringList inhoud(pel::db::Session& sessie, const QString& pad) {
    pel::db::Table t;
    t.setSession(&sessie);
    t.setTableName(pad);
    t.open();
    return inhoud(t);
}

} // namespace pel::test
