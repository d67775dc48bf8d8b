// The run guard: one run per company, refused with the notice to a second run of this process, of
// another session and of another process, passed through by the steps of the run that holds it,
// given back at the end of the run and when its holder dies. The second process is this test
// binary again, started with a filter that runs only SlotChild.Hold.
#include "core/communicatieslot.h"

#include "support/enginesandbox.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using pel::test::EngineSandbox;
using pel::test::ScriptedDialogs;

namespace {

// Runs in the child: holds the guard of the company until killed.
TEST(SlotChild, Hold) {
    const QString dir = qEnvironmentVariable("PEL_SLOT_CHILD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "only run as the second process of the guard tests";
    pel::db::EngineConfig config(dir + QStringLiteral("/kind.cfg"));
    pel::db::Session sessie(QStringLiteral("kind"));
    sessie.setConfig(&config);
    sessie.setNetFileDir(dir);
    sessie.setUserName(QStringLiteral("PIET"));
    sessie.open();
    CommunicatieSlot slot(sessie, dir + QStringLiteral("/bedrijf1"));
    ASSERT_TRUE(slot.Neem(false));
    pel::test::writeAll(dir + QStringLiteral("/ready"), {});
    ASSERT_TRUE(pel::test::waitForFile(dir + QStringLiteral("/stop"), 60000));
}

class Slot : public ::testing::Test {
protected:
    EngineSandbox box;
    QProcess child;
    QString bedrijf1() const { return box.path("bedrijf1"); }
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    }
};

TEST_F(Slot, OneRunPerCompanyAndItsStepsPassThrough) {
    ScriptedDialogs dialogs;
    EXPECT_FALSE(CommunicatieSlot::Loopt());
    {
        CommunicatieSlot run(*box.session, bedrijf1());
        ASSERT_TRUE(run.Neem());
        EXPECT_TRUE(run.Neem()) << "the holder asking again";
        EXPECT_TRUE(CommunicatieSlot::Loopt());

        // A second run of this process (a timed reading inside a reading by hand) is refused.
        CommunicatieSlot tweede(*box.session, bedrijf1());
        dialogs.expectInformation(CommunicatieSlot::kBezetMelding);
        EXPECT_FALSE(tweede.Neem());
        EXPECT_EQ(tweede.Houder(), "JAN");
        EXPECT_FALSE(tweede.Neem(false)) << "a timed run asks without a notice";
        EXPECT_FALSE(tweede.Genomen());

        // So is a run of another user on the same network folder; the folder may be spelled otherwise.
        auto kees = box.makeSession("KEES");
        CommunicatieSlot elders(*kees, box.path("x/../bedrijf1/"));
        EXPECT_FALSE(elders.Neem(false));
        EXPECT_EQ(elders.Houder(), "JAN");
        // Another company is free.
        CommunicatieSlot ander(*kees, box.path("bedrijf2"));
        EXPECT_TRUE(ander.Neem(false));

        // A step of the run passes through while the run holds it, and gives nothing back.
        {
            CommunicatieSlot stap(&run);
            EXPECT_TRUE(stap.Neem());
        }
        EXPECT_TRUE(run.Genomen());
        EXPECT_FALSE(tweede.Neem(false));

        run.GeefVrij();
        CommunicatieSlot stap(&run);
        EXPECT_FALSE(stap.Neem(false)) << "a step of a run that ended";
        EXPECT_TRUE(elders.Neem(false));
        EXPECT_TRUE(CommunicatieSlot::Loopt()) << "the other user's slot is of this process too";
    }
    EXPECT_FALSE(CommunicatieSlot::Loopt());
    CommunicatieSlot weer(*box.session, bedrijf1());
    EXPECT_TRUE(weer.Neem()) << "the end of the scope gave it back";
}

TEST_F(Slot, ARunOfAnotherProcessHoldsItUntilItDies) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_SLOT_CHILD_DIR", box.folder());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SlotChild.Hold"});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(pel::test::waitForFile(box.path("ready"))) << child.readAllStandardOutput().toStdString();

    ScriptedDialogs dialogs;
    dialogs.expectInformation(CommunicatieSlot::kBezetMelding);
    CommunicatieSlot slot(*box.session, bedrijf1());
    EXPECT_FALSE(slot.Neem());
    EXPECT_EQ(slot.Houder(), "PIET");
    EXPECT_FALSE(CommunicatieSlot::Loopt());
    child.kill();
    child.waitForFinished();
    EXPECT_TRUE(slot.Neem());
}

} // namespace
