#pragma once
// The second process of a test on a company's work-table hold (the hold of the turnover overviews,
// the turnover analysis and the week figures). Header only, because it needs pelmora_core, which
// the support library does not link; include it only from tests that link pelmora_core.
#include "core/hoofddatamodule.h"
#include "core/werktabelslot.h"
#include "platform/db/session.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace pel::test {

// The second process of a test on the company's work-table hold: this test binary run with the
// filter WerkTabelHouder.Hold (each binary defines that test as HoudWerkTabellen()), holding the
// hold of the company folder until the test writes "houder.stop" into the net folder.
inline void HoudWerkTabellen() {
    const QString net = qEnvironmentVariable("PEL_OMZET_HOUDER_NET");
    if (net.isEmpty())
        GTEST_SKIP() << "only run as the second process of the window's tests";
    pel::db::Session sessie(QStringLiteral("houder"));
    sessie.setNetFileDir(net);
    sessie.setUserName(QStringLiteral("PIET"));
    sessie.open();
    TWerkTabelSlot slot(sessie, qEnvironmentVariable("PEL_OMZET_HOUDER_MAP"));
    ASSERT_TRUE(slot.Neem(false));
    pel::test::writeAll(net + QStringLiteral("/houder.klaar"), {});
    ASSERT_TRUE(pel::test::waitForFile(net + QStringLiteral("/houder.stop"), 60000));
}

// Starts that process on the company folder and waits until it holds the hold.
inline void StartHouder(QProcess& kind, const QString& map) {
    const QString net = HoofdDataModule->RuvoSession.netFolder();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_OMZET_HOUDER_NET", net);
    env.insert("PEL_OMZET_HOUDER_MAP", map);
    kind.setProcessEnvironment(env);
    kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WerkTabelHouder.Hold"});
    ASSERT_TRUE(kind.waitForStarted());
    ASSERT_TRUE(pel::test::waitForFile(net + "/houder.klaar", 20000))
        << kind.readAllStandardOutput().toStdString();
}

inline void StopHouder(QProcess& kind) {
    pel::test::writeAll(HoofdDataModule->RuvoSession.netFolder() + "/houder.stop", {});
    ASSERT_TRUE(kind.waitForFinished(20000));
}

} // namespace pel::test
