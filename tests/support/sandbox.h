#pragma once
// A sandbox per test: everything a test writes lives in one temporary folder that is removed at the
// end, and the process's settings point into it while the sandbox lives:
//
//   <root>/C/            drive C (the path mapper maps "C:\" here)
//   <root>/programma/    the program folder: "Kassa.ini", "Ruvo.ini" ($PELMORA_PROGRAM_DIR)
//   <root>/data/         a folder for the test's tables
//   <root>/engine.cfg    the engine configuration ($PELMORA_ENGINE_CONFIG)
//   <root>/platform.ini  drive C and the title registry ($PELMORA_PLATFORM_INI)
//   <root>/titels/       the window-title registry ($PELMORA_TITLE_REGISTRY)
//   <root>/registry.ini  the per-user registry store ($PELMORA_REGISTRY_INI)
//   <root>/config/       $XDG_CONFIG_HOME, so nothing reaches the user's own settings
//
// The destructor puts the previous environment and settings back.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace pel::test {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }
    QString path(const QString& relative) const; // root + "/" + relative
    QString driveC() const { return path(QStringLiteral("C")); }
    QString programDir() const { return path(QStringLiteral("programma")); }
    QString kassaIni() const { return programDir() + QStringLiteral("/Kassa.ini"); }
    QString ruvoIni() const { return programDir() + QStringLiteral("/Ruvo.ini"); }
    QString dataDir() const { return path(QStringLiteral("data")); }
    QString engineConfig() const { return path(QStringLiteral("engine.cfg")); }
    QString platformIni() const { return path(QStringLiteral("platform.ini")); }
    QString titleRegistry() const { return path(QStringLiteral("titels")); }
    QString registryIni() const { return path(QStringLiteral("registry.ini")); }

    // Creates the folder (and its parents) under the root; returns its path.
    QString makeDir(const QString& relative) const;
    // Writes the bytes to root/relative, creating folders; returns the path.
    QString writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;

private:
    void setEnv(const char* name, const QString& value);

    QTemporaryDir dir_;
    QList<QPair<QByteArray, std::optional<QByteArray>>> savedEnv_;
};

} // namespace pel::test
