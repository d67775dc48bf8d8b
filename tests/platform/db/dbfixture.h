#pragma once
// The engine tests' sandbox: its own folder, engine configuration and session.
#include "support/enginesandbox.h"

#include "platform/db/fielddef.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace pel::db::test {

using pel::test::EngineSandbox;

// The table that the tests of two processes write: a key "Nummer" and a text "Naam".
inline TableDef numberedTable() {
    TableDef def;
    def.fields = {fieldDef("Nummer", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 40)};
    def.indexes = {primaryKey({"Nummer"})};
    return def;
}

// Appends the rows first..first+count-1 to the open table.
inline void appendNumbered(Table& t, int first, int count) {
    for (int n = first; n < first + count; ++n) {
        t.append();
        t.fieldByName("Nummer").setAsInteger(n);
        t.fieldByName("Naam").setAsString(QStringLiteral("regel %1 ").arg(n).repeated(3));
        t.post();
    }
}

// The session of a second process (this test program started again) on the test's folder, which
// is its network folder too, with the tables it opens there.
struct ChildSession {
    EngineConfig config;
    Session session{QStringLiteral("schrijver")};
    std::vector<std::unique_ptr<Table>> tables;

    explicit ChildSession(const QString& dir) : config(dir + QStringLiteral("/engine.cfg")) {
        session.setConfig(&config);
        session.setNetFileDir(dir);
        session.open();
    }
    Table& open(const QString& path) {
        tables.push_back(std::make_unique<Table>());
        tables.back()->setSession(&session);
        tables.back()->setTableName(path);
        tables.back()->open();
        return *tables.back();
    }
};

} // namespace pel::db::test
