#include "platform/db/database.h"

#include "platform/db/errors.h"
#include "platform/db/session.h"

#include <QDir>

namespace pel::db {

Database::Database(Session* session, QObject* parent)
    : QObject(parent), session_(session ? session : &Session::defaultSession()) {
    session_->registerDatabase(this);
}

Database::~Database() {
    if (session_)
        session_->unregisterDatabase(this);
}

Session& Database::session() const {
    return session_ ? *session_ : Session::defaultSession();
}

void Database::setDatabaseName(const QString& name) {
    name_ = name.trimmed();
}

void Database::setAliasName(const QString& alias) {
    alias_ = alias.trimmed();
}

QString Database::param(const QString& name) const {
    for (const QString& line : params_) {
        const int eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

void Database::setParam(const QString& name, const QString& value) {
    for (QString& line : params_) {
        const int eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + u'=' + value;
            return;
        }
    }
    params_ << name + u'=' + value;
}

QString Database::directory() const {
    const QString path = param(QStringLiteral("PATH"));
    if (!path.isEmpty())
        return path;
    const QString alias = alias_.isEmpty() ? name_ : alias_;
    EngineConfig& config = session().config();
    if (!alias.isEmpty() && config.hasAlias(alias))
        return config.aliasPath(alias);
    if (!name_.isEmpty() && (name_.contains(u'/') || QDir(name_).exists()))
        return name_;
    return {};
}

void Database::open() {
    if (connected_)
        return;
    const QString dir = directory();
    if (dir.isEmpty())
        throw EngineError(QStringLiteral("Database '%1': onbekende alias '%2' en geen PATH")
                              .arg(name_, alias_.isEmpty() ? name_ : alias_));
    if (!QDir(dir).exists())
        throw EngineError(QStringLiteral("De map '%1' van database '%2' bestaat niet").arg(dir, name_));
    connected_ = true;
}

void Database::close() {
    if (!connected_)
        return;
    emit closing();
    connected_ = false;
}

QStringList Database::tableNames() const {
    return session().tableNames(name_);
}

} // namespace pel::db
