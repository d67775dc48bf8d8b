#pragma once
// The engine configuration shared by both programs: the aliases with their parameters, the engine
// version that the start-up checks, the network user name and the [INIT] values (LOCAL SHARE).
//
// An ini-style file:
//   [ENGINE]
//   VERSION=500
//   PARADOX CODE PAGE=437
//   [NETWORK]
//   USER NAME=JAN
//   [INIT]
//   LOCAL SHARE=TRUE
//   [ALIAS RuvoDatabase]
//   PATH=/srv/pelmora/Data/1
// Its place: $PELMORA_ENGINE_CONFIG, else /etc/pelmora/engine.cfg. A missing file reads as empty
// (no aliases, the default version and the login name).
#include <QString>
#include <QStringList>

namespace pel::db {

class EngineConfig {
public:
    static QString defaultPath();
    static constexpr int kDefaultVersion = 500;

    explicit EngineConfig(const QString& path = defaultPath()); // reads the file
    const QString& path() const { return path_; }
    void reload();
    void save() const; // atomic replace; throws EngineError when the file cannot be written

    int version() const;
    void setVersion(int version);
    // The network control folder every session uses while it sets no NetFileDir of its own, so
    // that all programs of an installation see each other's locks; empty when not configured.
    QString netDir() const;
    void setNetDir(const QString& folder);
    // The code page of Paradox tables whose header names none (Paradox 3): [ENGINE] PARADOX CODE
    // PAGE, 437 when not set.
    int paradoxCodePage() const;
    QString userName() const; // the configured name, else the login name

    QStringList aliasNames() const;                     // in file order
    bool hasAlias(const QString& name) const;           // without regard to case
    QStringList aliasParams(const QString& name) const; // "PATH=/x" lines; empty for an unknown alias
    QString aliasParam(const QString& name, const QString& param) const;
    QString aliasPath(const QString& name) const { return aliasParam(name, QStringLiteral("PATH")); }
    void addAlias(const QString& name, const QStringList& params);    // throws when it exists
    void modifyAlias(const QString& name, const QStringList& params); // replaces the named params
    void deleteAlias(const QString& name);

    // Whether the file has an [INIT] section (also an empty one): the start-up looks after its
    // values only where the section exists.
    bool hasInitSection() const;
    QString initValue(const QString& key) const; // [INIT] key; empty when absent
    void setInitValue(const QString& key, const QString& value);

    // The configuration of the process, read once from defaultPath(); reload() re-reads it.
    static EngineConfig& instance();

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    const Section* section(const QString& name) const;
    Section& sectionForWrite(const QString& name);
    QString value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    QString path_;
    QList<Section> sections_;
};

} // namespace pel::db
