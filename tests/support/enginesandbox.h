#pragma once
// A sandbox for tests of the table engine and of the screens on it: a test sandbox (sandbox.h)
// whose data folder holds the tables, with its engine configuration and a session on that folder,
// which is the session's network folder too.
#include "platform/db/config.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "support/sandbox.h"

#include <memory>

namespace pel::test {

struct EngineSandbox {
    Sandbox box;
    std::unique_ptr<pel::db::EngineConfig> config =
        std::make_unique<pel::db::EngineConfig>(box.engineConfig());
    std::unique_ptr<pel::db::Session> session;

    explicit EngineSandbox(const QString& user = QStringLiteral("JAN")) : session(makeSession(user)) {}

    // Another user on the same folder.
    std::unique_ptr<pel::db::Session> makeSession(const QString& user) {
        auto s = std::make_unique<pel::db::Session>(user);
        s->setConfig(config.get());
        s->setNetFileDir(folder());
        s->setUserName(user);
        s->open();
        return s;
    }

    QString folder() const { return box.dataDir(); }
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }

    std::unique_ptr<pel::db::Table> table(const QString& name, pel::db::Session* on = nullptr) {
        auto t = std::make_unique<pel::db::Table>();
        t->setSession(on ? on : session.get());
        t->setDatabaseName(folder());
        t->setTableName(name);
        return t;
    }
};

} // namespace pel::test
