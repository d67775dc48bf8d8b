#include "support/werktabelhouder.h"

#include "core/hoofddatamodule.h"
#include "core/werktabelslot.h"
#include "platform/db/session.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace pel::test {

void StartHouder(QProcess& kind, const QString& map) {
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

void StopHouder(QProcess& kind) {
    pel::test::writeAll(HoofdDataModule->RuvoSession.netFolder() + "/houder.stop", {});
    ASSERT_TRUE(kind.waitForFinished(20000));
}

} // namespace pel::test

// The second process itself: it holds the hold of the company folder until the test writes
// "houder.stop" into the net folder.
TEST(WerkTabelHouder, Hold) {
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
