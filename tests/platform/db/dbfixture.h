#pragma once
// A sandbox for engine tests: its own folder, engine configuration and session.
#include "platform/db/config.h"
#include "platform/db/session.h"
#include "platform/db/table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pel::db::test {

struct EngineSandbox {
    QTemporaryDir dir;
    std::unique_ptr<EngineConfig> config;
    std::unique_ptr<Session> session;

    explicit EngineSandbox(const QString& user = QStringLiteral("JAN")) {
        config = std::make_unique<EngineConfig>(dir.filePath(QStringLiteral("engine.cfg")));
        session = makeSession(user);
    }

    std::unique_ptr<Session> makeSession(const QString& user) {
        auto s = std::make_unique<Session>(user);
        s->setConfig(config.get());
        s->setNetFileDir(dir.path());
        s->setUserName(user);
        s->open();
        return s;
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    std::unique_ptr<Table> table(const QString& name, Session* on = nullptr) {
        auto t = std::make_unique<Table>();
        t->setSession(on ? on : session.get());
        t->setDatabaseName(dir.path());
        t->setTableName(name);
        return t;
    }
};

inline FieldDef fd(const QString& name, FieldType type, int size = 0, bool required = false) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.required = required;
    return f;
}

inline IndexDef primary(const QStringList& fields) {
    IndexDef ix;
    ix.fields = fields;
    ix.primary = true;
    ix.unique = true;
    return ix;
}

inline IndexDef secondary(const QString& name, const QStringList& fields, bool caseInsensitive = false) {
    IndexDef ix;
    ix.name = name;
    ix.fields = fields;
    ix.caseInsensitive = caseInsensitive;
    return ix;
}

} // namespace pel::db::test
