// One runner for logic and screen tests: the program's Application (the error hook) exists for the
// whole run, and a box that no test scripted fails that test instead of waiting for a click that
// never comes.
//
// Each test process gets a temporary folder of its own ($TMPDIR), removed at its end, so that
// nothing of a run (lock registries of sessions without a network folder included) lands in the
// shared temporary folder or meets another test process. A process that a test starts shares its
// parent's folder.
#include "platform/widgets/errorhook.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<QTemporaryDir> runTemp;
    if (qEnvironmentVariableIsEmpty("PELMORA_TEST_TMPDIR")) {
        runTemp.emplace(QDir::tempPath() + QStringLiteral("/pelmora-test-XXXXXX"));
        if (!runTemp->isValid()) {
            std::fprintf(stderr, "no temporary folder for the test run: %s\n",
                         qPrintable(runTemp->errorString()));
            return 1;
        }
        const QByteArray path = QFile::encodeName(runTemp->path());
        qputenv("TMPDIR", path);
        qputenv("PELMORA_TEST_TMPDIR", path);
    }
    pel::ui::Application app(argc, argv);
    pel::test::ScriptedDialogs unscripted;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
