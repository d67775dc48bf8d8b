#include "platform/db/config.h"

#include "platform/db/errors.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <pwd.h>
#include <unistd.h>

namespace pel::db {

namespace {
const QString kAliasPrefix = QStringLiteral("ALIAS ");

QString loginName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QPair<QString, QString> splitParam(const QString& line) {
    const int eq = line.indexOf(u'=');
    if (eq < 0)
        return {line.trimmed(), QString()};
    return {line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
}
} // namespace

QString EngineConfig::defaultPath() {
    const QString env = qEnvironmentVariable("PELMORA_ENGINE_CONFIG");
    return env.isEmpty() ? QStringLiteral("/etc/pelmora/engine.cfg") : env;
}

EngineConfig::EngineConfig(const QString& path) : path_(path) {
    reload();
}

EngineConfig& EngineConfig::instance() {
    static EngineConfig config;
    return config;
}

void EngineConfig::reload() {
    sections_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    Section* current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections_.append(Section{line.mid(1, line.size() - 2).trimmed(), {}});
            current = &sections_.last();
            continue;
        }
        if (!current)
            continue;
        current->entries.append(splitParam(line));
    }
}

void EngineConfig::save() const {
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw EngineError(
            QStringLiteral("Het configuratiebestand '%1' kan niet worden geschreven").arg(path_));
    QTextStream out(&f);
    for (const Section& s : sections_) {
        out << '[' << s.name << "]\n";
        for (const auto& e : s.entries)
            out << e.first << '=' << e.second << '\n';
        out << '\n';
    }
    out.flush();
    if (!f.commit())
        throw EngineError(
            QStringLiteral("Het configuratiebestand '%1' kan niet worden geschreven").arg(path_));
}

const EngineConfig::Section* EngineConfig::section(const QString& name) const {
    for (const Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

EngineConfig::Section& EngineConfig::sectionForWrite(const QString& name) {
    for (Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    sections_.append(Section{name, {}});
    return sections_.last();
}

QString EngineConfig::value(const QString& sectionName, const QString& key) const {
    if (const Section* s = section(sectionName))
        for (const auto& e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return e.second;
    return {};
}

void EngineConfig::setValue(const QString& sectionName, const QString& key, const QString& v) {
    Section& s = sectionForWrite(sectionName);
    for (auto& e : s.entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
            e.second = v;
            return;
        }
    s.entries.append({key, v});
}

int EngineConfig::version() const {
    bool ok = false;
    const int v = value(QStringLiteral("ENGINE"), QStringLiteral("VERSION")).toInt(&ok);
    return ok ? v : kDefaultVersion;
}

void EngineConfig::setVersion(int v) {
    setValue(QStringLiteral("ENGINE"), QStringLiteral("VERSION"), QString::number(v));
}

QString EngineConfig::netDir() const {
    return value(QStringLiteral("ENGINE"), QStringLiteral("NET DIR"));
}

void EngineConfig::setNetDir(const QString& folder) {
    setValue(QStringLiteral("ENGINE"), QStringLiteral("NET DIR"), folder);
}

int EngineConfig::paradoxCodePage() const {
    bool ok = false;
    const int cp = value(QStringLiteral("ENGINE"), QStringLiteral("PARADOX CODE PAGE")).trimmed().toInt(&ok);
    return ok && cp > 0 ? cp : 437;
}

QString EngineConfig::userName() const {
    const QString v = value(QStringLiteral("NETWORK"), QStringLiteral("USER NAME"));
    return v.isEmpty() ? loginName() : v;
}

QStringList EngineConfig::aliasNames() const {
    QStringList out;
    for (const Section& s : sections_)
        if (s.name.startsWith(kAliasPrefix, Qt::CaseInsensitive))
            out << s.name.mid(kAliasPrefix.size()).trimmed();
    return out;
}

bool EngineConfig::hasAlias(const QString& name) const {
    return section(kAliasPrefix + name.trimmed()) != nullptr;
}

QStringList EngineConfig::aliasParams(const QString& name) const {
    QStringList out;
    if (const Section* s = section(kAliasPrefix + name.trimmed()))
        for (const auto& e : s->entries)
            out << e.first + u'=' + e.second;
    return out;
}

QString EngineConfig::aliasParam(const QString& name, const QString& param) const {
    return value(kAliasPrefix + name.trimmed(), param);
}

void EngineConfig::addAlias(const QString& name, const QStringList& params) {
    if (name.trimmed().isEmpty())
        throw EngineError(QStringLiteral("Een alias heeft een naam nodig"));
    if (hasAlias(name))
        throw EngineError(QStringLiteral("Alias '%1' bestaat al").arg(name));
    Section& s = sectionForWrite(kAliasPrefix + name.trimmed());
    for (const QString& p : params)
        s.entries.append(splitParam(p));
}

void EngineConfig::modifyAlias(const QString& name, const QStringList& params) {
    if (!hasAlias(name))
        throw EngineError(QStringLiteral("Alias '%1' bestaat niet").arg(name));
    for (const QString& p : params) {
        const auto kv = splitParam(p);
        setValue(kAliasPrefix + name.trimmed(), kv.first, kv.second);
    }
}

void EngineConfig::deleteAlias(const QString& name) {
    for (int i = 0; i < sections_.size(); ++i)
        if (sections_[i].name.compare(kAliasPrefix + name.trimmed(), Qt::CaseInsensitive) == 0) {
            sections_.removeAt(i);
            return;
        }
}

bool EngineConfig::hasInitSection() const {
    return section(QStringLiteral("INIT")) != nullptr;
}

QString EngineConfig::initValue(const QString& key) const {
    return value(QStringLiteral("INIT"), key);
}

void EngineConfig::setInitValue(const QString& key, const QString& v) {
    setValue(QStringLiteral("INIT"), key, v);
}

} // namespace pel::db
