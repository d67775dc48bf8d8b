// One runner for logic and screen tests: a QApplication exists for the whole run. With the screens
// layer built it is the program's Application (the error hook), and a box that no test scripted
// fails that test instead of waiting for a click that never comes.
//
// Each test process gets a temporary folder of its own ($TMPDIR), removed at its end, so that
// nothing of a run (lock registries of sessions without a network folder included) lands in the
// shared temporary folder or meets another test process. A process that a test starts shares its
// parent's folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

#ifdef PELMORA_TEST_WIDGETS
#include "platform/widgets/errorhook.h"
#include "support/scripteddialogs.h"
#endif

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
#ifdef PELMORA_TEST_WIDGETS
    pel::ui::Application app(argc, argv);
    pel::test::ScriptedDialogs unscripted;
#else
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
