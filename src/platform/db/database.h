#pragma once
// A database connection (the old TDatabase): a name, an alias (or none), parameter lines such as
// "PATH=/srv/data/1" that override the alias's own, and the folder they give. The company choice
// closes it, replaces the "PATH=" line and opens it again.
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace pel::db {

class Session;

class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(Session* session = nullptr, QObject* parent = nullptr); // nullptr: default session
    ~Database() override;

    Session& session() const;
    void setDatabaseName(const QString& name);
    const QString& databaseName() const { return name_; }
    void setAliasName(const QString& alias);
    const QString& aliasName() const { return alias_; }
    QStringList& params() { return params_; }
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& params) { params_ = params; }
    QString param(const QString& name) const; // value of "NAME=value" (spaces around '=' allowed)
    void setParam(const QString& name, const QString& value); // replaces or adds the line

    // The folder: a non-empty PATH parameter, else the alias's PATH, else the database name when it
    // is a folder. Empty when none applies.
    QString directory() const;

    void open();  // throws EngineError when the folder is unknown or missing
    void close(); // closes the tables that use it
    bool connected() const { return connected_; }
    void setConnected(bool c) { c ? open() : close(); }

    QStringList tableNames() const; // *.db and *.dbf files of the folder, sorted


signals:
    void closing();

private:
    QPointer<Session> session_;
    QString name_;
    QString alias_;
    QStringList params_;
    bool connected_ = false;
};

} // namespace pel::db
