#pragma once
// What the tests of the PLU writers share: a sandbox whose data folder holds the company tables the
// writers read, rows put in field by field, and the lines of a written exchange file.
#include "core/tabeldefinities.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "support/files.h"
#include "support/sandbox.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace pel::test {

using Velden = QList<QPair<QString, QVariant>>;

class WisselTabellenTest : public ::testing::Test {
protected:
    // Creates each table from its definition and opens it on `t`.
    void maak(pel::db::Table& t, const QString& naam) {
        pel::db::createTable(pel::db::resolveTablePath(sb.dataDir(), naam), *ZoekTabelDefinitie(naam));
        t.setDatabaseName(sb.dataDir());
        t.setTableName(naam);
        t.open();
    }
    static void voegToe(pel::db::Table& t, const Velden& velden) {
        t.append();
        for (const auto& [veld, waarde] : velden)
            t.fieldByName(veld).setValue(waarde);
        t.post();
    }
    // The file's lines, each of which must end in CR LF.
    static QStringList regels(const QString& bestand) {
        const QByteArray bytes = readAll(bestand);
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
        QStringList r = QString::fromLatin1(bytes).split("\r\n");
        r.removeLast();
        return r;
    }

    Sandbox sb;
};

} // namespace pel::test
