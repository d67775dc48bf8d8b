#include "app/pelmora/hoofdform.h"
#include "app/pelmora/programma.h"
#include "core/opstart.h"
#include "installatie/installatie.h"
#include "platform/db/config.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

QString pelmoraProgramma() {
    return qEnvironmentVariable("PELMORA_BUILD_DIR") + "/src/app/pelmora/pelmora";
}

QProcessEnvironment omgeving(const InstallatiePaden& p) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PELMORA_ENGINE_CONFIG", p.engineConfig);
    env.insert("PELMORA_PLATFORM_INI", p.platformIni);
    env.insert("PELMORA_PROGRAM_DIR", p.programma);
    return env;
}

bool eindigtBinnen(QProcess& proces, int ms) {
    QElapsedTimer klok;
    klok.start();
    while (proces.state() != QProcess::NotRunning && klok.elapsed() < ms) {
        proces.waitForFinished(20);
        QThread::msleep(5);
    }
    return proces.state() == QProcess::NotRunning;
}

} // namespace

TEST(HoofdForm, TitelVanHetProgramma) {
    THoofdForm form;
    EXPECT_EQ(form.windowTitle(), "ZOV Kassa module versie (1.0.0)");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "ZOV Kassa module");
    EXPECT_EQ(form.objectName(), "HoofdForm");
}

TEST(HoofdForm, KrijgtBasisDirectoryVanDeOpstart) {
    QTemporaryDir dir;
    const auto paden = MaakDemoInstallatie(dir.path() + "/demo");
    pel::db::EngineConfig config(paden.engineConfig);
    TOpstart::Omgeving o;
    o.config = &config;
    o.schermGrootte = [] { return QSize(1024, 768); };
    o.instantieSleutel = "pelmora-test-hoofdform-" + QString::number(QCoreApplication::applicationPid());
    TOpstart opstart(o);
    pel::test::ScriptedDialogs dialogs;
    ASSERT_EQ(opstart.Start(), OpstartResultaat::Gestart);
    const auto form = MaakHoofdForm(opstart);
    EXPECT_EQ(form->BasisDirectory, paden.basis);
    EXPECT_EQ(form->windowTitle(), "ZOV Kassa module versie (1.0.0)");
}

TEST(InstallatieProgramma, MaaktDemoEnNoemtDeOmgeving) {
    const QString programma =
        qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/installatie/pelmora-installatie";
    QTemporaryDir dir;
    QProcess p;
    p.start(programma, {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().startsWith("Gebruik: pelmora-installatie MAP [--demo [--tillsim PROGRAMMA]]"));

    p.start(programma, {dir.path() + "/demo", "--demo", "--zonder-wine"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString uitvoer = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(uitvoer.contains("PELMORA_ENGINE_CONFIG=" + dir.path() + "/demo/engine.cfg\n"))
        << uitvoer.toStdString();
    EXPECT_TRUE(uitvoer.contains("PELMORA_PROGRAM_DIR=" + dir.path() + "/demo\n"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/demo/Data/1/art.DB"));

    QFile bestand(dir.path() + "/bestand");
    ASSERT_TRUE(bestand.open(QIODevice::WriteOnly));
    bestand.close();
    p.start(programma, {dir.path() + "/bestand/demo"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().startsWith("Kan de map "));
}

// The program on the demo installation reaches its main window and stays; a second start on the
// same installation ends at once, silently, and leaves the first running.
TEST(Pelmora, StartOpDemoEnTweedeStartEindigt) {
    QTemporaryDir dir;
    const auto paden = MaakDemoInstallatie(dir.path() + "/demo");

    QProcess eerste;
    eerste.setProcessEnvironment(omgeving(paden));
    eerste.start(pelmoraProgramma(), {});
    ASSERT_TRUE(eerste.waitForStarted()) << pelmoraProgramma().toStdString();
    EXPECT_FALSE(eindigtBinnen(eerste, 1500))
        << "the first start stopped: " << eerste.readAllStandardError().toStdString();

    QProcess tweede;
    tweede.setProcessEnvironment(omgeving(paden));
    tweede.start(pelmoraProgramma(), {});
    ASSERT_TRUE(tweede.waitForStarted());
    ASSERT_TRUE(eindigtBinnen(tweede, 15000)) << "the second start must end by itself";
    EXPECT_EQ(tweede.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tweede.exitCode(), 0);
    EXPECT_EQ(eerste.state(), QProcess::Running);

    eerste.terminate();
    if (!eindigtBinnen(eerste, 5000))
        eerste.kill();
    eerste.waitForFinished(5000);
}
