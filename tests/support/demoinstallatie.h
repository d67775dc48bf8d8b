#pragma once
// The demo installation for tests of the core screens: made once per test program and copied for
// each test, the main data module opened on it, and a second process that holds a lock while the
// test looks on. Header only, because it needs pelmora_core, which the support library does not
// link; include it only from tests that link pelmora_core.
#include "core/hoofddatamodule.h"
#include "installatie/installatie.h"
#include "platform/db/config.h"
#include "platform/db/table.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/program.h"
#include "support/datamodule.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace pel::test {

// Keeps the event loop running until `klaar` holds; false when `ms` ran out first.
inline bool wachtOp(const std::function<bool()>& klaar, int ms = 20000) {
    return pel::sys::waitUntil(klaar, ms, 10);
}

inline void kopieerMap(const QString& van, const QString& naar) {
    QDir().mkpath(naar);
    for (const QFileInfo& fi :
         QDir(van).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (fi.isDir())
            kopieerMap(fi.filePath(), naar + "/" + fi.fileName());
        else
            QFile::copy(fi.filePath(), naar + "/" + fi.fileName());
    }
}

// The demo installation is made once per run and copied for each test: making it takes seconds,
// copying its files a fraction of that.
inline InstallatiePaden demoInstallatieIn(const QString& basis) {
    static QTemporaryDir bron;
    static const InstallatiePaden origineel = MaakDemoInstallatie(bron.path() + "/demo");
    kopieerMap(origineel.basis, basis);
    const InstallatiePaden p = PadenVanInstallatie(basis);
    // The platform settings name the installation's own folders (drive C, the title registry, the
    // printers): those of the copy.
    QFile platform(p.platformIni);
    if (platform.open(QIODevice::ReadOnly)) {
        const QByteArray inhoud = platform.readAll().replace(origineel.basis.toUtf8(), basis.toUtf8());
        platform.close();
        if (platform.open(QIODevice::WriteOnly | QIODevice::Truncate))
            platform.write(inhoud);
    }
    pel::db::EngineConfig config(p.engineConfig);
    config.modifyAlias("RuvoDatabase", {"PATH=" + p.template_});
    config.modifyAlias("RuvoBedrijven", {"PATH=" + p.data});
    config.modifyAlias("ZovReken", {"PATH=" + p.zovReken});
    config.save();
    return p;
}

// The process's settings pointed at the installation the way scripts/demo starts Pelmora on it (the
// environment the installation tool prints), with the demo's substitute drivers and the archivers
// linked as the script has them; the previous settings come back at the end.
class DemoOmgeving {
public:
    explicit DemoOmgeving(const InstallatiePaden& p) {
        const QString build = qEnvironmentVariable("PELMORA_BUILD_DIR");
        MaakDemoInstallatie(p.basis, build + "/tools/tillsim/tillsim");
        InstalleerInpakProgrammas(p, build + "/tools/archiver/pelmora-archiver");
        zet("PELMORA_ENGINE_CONFIG", p.engineConfig);
        zet("PELMORA_PLATFORM_INI", p.platformIni);
        zet("PELMORA_PROGRAM_DIR", p.programma);
        zet("TILLSIM_SCENARIO", p.tillsimScenario);
        zet("TILLSIM_JOURNAL", p.tillsimJournaal);
        zet("PELMORA_TITLE_REGISTRY", std::nullopt); // platform.ini names the demo's
        herlaad();
    }
    ~DemoOmgeving() {
        for (auto it = vorige_.rbegin(); it != vorige_.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
        herlaad();
    }
    DemoOmgeving(const DemoOmgeving&) = delete;
    DemoOmgeving& operator=(const DemoOmgeving&) = delete;

private:
    void zet(const char* naam, const std::optional<QString>& waarde) {
        vorige_.append({naam, qEnvironmentVariableIsSet(naam) ? std::optional(qgetenv(naam)) : std::nullopt});
        if (waarde)
            qputenv(naam, waarde->toLocal8Bit());
        else
            qunsetenv(naam);
    }

    // As the sandbox does when it sets its own.
    static void herlaad() {
        pel::sys::PlatformSettings::setCurrent(
            pel::sys::PlatformSettings::load(pel::sys::PlatformSettings::defaultPath()));
        pel::sys::PathMapper::instance().reload();
        pel::db::EngineConfig::instance() = pel::db::EngineConfig(pel::db::EngineConfig::defaultPath());
    }

    QList<QPair<QByteArray, std::optional<QByteArray>>> vorige_;
};

// A test on its own copy of the demo installation, in a sandbox, with the main data module open
// and set as the program's.
class DemoInstallatieTest : public ::testing::Test {
protected:
    void SetUp() override {
        paden = demoInstallatieIn(sandbox.path("inst"));
        openDataModule(paden, config, module);
        HoofdDataModule = module.get();
    }
    void TearDown() override { HoofdDataModule = nullptr; }

    // A company in the list, with a folder of the template's empty tables unless told otherwise;
    // `velden` fills more of its fields, in that order.
    void voegBedrijfToe(int nummer, const QString& naam, const QList<QPair<QString, QVariant>>& velden = {},
                        bool metMap = true) {
        pel::db::Table t;
        openBedrijvenlijst(t);
        t.append();
        t.fieldByName("Nummer").setValue(nummer);
        t.fieldByName("Naam").setValue(naam);
        for (const auto& [veld, waarde] : velden)
            t.fieldByName(veld).setValue(waarde);
        t.post();
        if (metMap)
            kopieerMap(paden.template_, paden.data + "/" + QString::number(nummer));
    }

    // The list of companies, in the default session.
    void openBedrijvenlijst(pel::db::Table& t) const {
        t.setDatabaseName(paden.data);
        t.setTableName("bdrksn.DB");
        t.open();
    }

    Sandbox sandbox;
    InstallatiePaden paden;
    std::unique_ptr<pel::db::EngineConfig> config;
    std::unique_ptr<THoofdDataModule> module;
};

// A second process that takes a lock as user JAN and holds it until told to let go: this test
// program run again with a filter on a helper test, which does nothing unless started so. The two
// speak through signal files: "<signaal>.vast" once the lock is taken, "<signaal>.los" to let go.
class Houder {
public:
    explicit Houder(QString signaal) : signaal_(std::move(signaal)) {}

    // Runs the helper test `test` ("Suite.Naam") on the table folder `map`; false when it did not start.
    bool start(const QString& test, const QString& map, const QString& netDir) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("PELMORA_TEST_HOUDER_MAP", map);
        env.insert("PELMORA_TEST_HOUDER_NETDIR", netDir);
        env.insert("PELMORA_TEST_HOUDER_SIGNAAL", signaal_);
        proces_.setProcessEnvironment(env);
        proces_.setProcessChannelMode(QProcess::ForwardedChannels);
        proces_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + test});
        return proces_.waitForStarted();
    }
    // False when neither happened in time.
    bool wachtTotVastOfGestopt() {
        return wachtOp([&] { return vast() || proces_.state() == QProcess::NotRunning; });
    }
    bool vast() const { return QFile::exists(signaal_ + ".vast"); }
    // False when the signal could not be written.
    bool laatLos() {
        QFile f(signaal_ + ".los");
        return f.open(QIODevice::WriteOnly);
    }
    bool wachtTotGestopt() {
        return wachtOp([&] { return proces_.state() == QProcess::NotRunning; });
    }
    int exitCode() const { return proces_.exitCode(); }

    // The helper test's side.
    class Kant {
    public:
        // Whether this process was started as the holder.
        static bool gevraagd() { return !qEnvironmentVariable("PELMORA_TEST_HOUDER_MAP").isEmpty(); }

        Kant() {
            sessie_.setNetFileDir(qEnvironmentVariable("PELMORA_TEST_HOUDER_NETDIR"));
            sessie_.setUserName("JAN");
            sessie_.open();
        }
        // Opens the table `naam` in the folder the test named, in the holder's session.
        void open(pel::db::Table& tabel, const QString& naam) {
            tabel.setSession(&sessie_);
            tabel.setDatabaseName(map_);
            tabel.setTableName(naam);
            tabel.open();
        }
        // False when the signal could not be written.
        bool meldVast() {
            QFile f(signaal_ + ".vast");
            return f.open(QIODevice::WriteOnly);
        }
        bool wachtOpLos() {
            return wachtOp([&] { return QFile::exists(signaal_ + ".los"); }, 60000);
        }

    private:
        const QString map_ = qEnvironmentVariable("PELMORA_TEST_HOUDER_MAP");
        const QString signaal_ = qEnvironmentVariable("PELMORA_TEST_HOUDER_SIGNAAL");
        pel::db::Session sessie_{"Houder"};
    };

private:
    QString signaal_;
    QProcess proces_;
};

} // namespace pel::test
