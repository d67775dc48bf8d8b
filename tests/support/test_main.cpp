// One runner for logic and screen tests: a QApplication exists for the whole run. With the screens
// layer built it is the program's Application (the error hook), and a box that no test scripted
// fails that test instead of waiting for a click that never comes.
#include <QApplication>
#include <gtest/gtest.h>

#ifdef PELMORA_TEST_WIDGETS
#include "platform/widgets/errorhook.h"
#include "support/scripteddialogs.h"
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef PELMORA_TEST_WIDGETS
    pel::ui::Application app(argc, argv);
    pel::test::ScriptedDialogs unscripted;
#else
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
