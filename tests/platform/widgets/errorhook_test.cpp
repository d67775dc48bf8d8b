#include "platform/db/errors.h"
#include "platform/widgets/errorhook.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using pel::test::ScriptedDialogs;

namespace {
struct HandlerGuard {
    ~HandlerGuard() { pel::ui::setErrorHandler({}); }
};
} // namespace

TEST(ErrorHook, RunnerIsTheHookedApplication) {
    EXPECT_NE(qobject_cast<pel::ui::Application*>(QCoreApplication::instance()), nullptr);
}

TEST(ErrorHook, ExceptionInASlotReachesTheHandlerAndTheLoopGoesOn) {
    HandlerGuard guard;
    QDialog form;
    form.setObjectName("TProefForm");
    auto* button = new QPushButton("Doe", &form);
    button->setObjectName("DoeBitBtn");
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        if (++clicks == 1)
            throw std::runtime_error("kapot");
    });
    QStringList seen;
    pel::ui::setErrorHandler([&](const std::exception& e, QObject* receiver) {
        seen << QString::fromUtf8(e.what()) + "|" + pel::ui::ownerFormName(receiver) + "|" +
                    pel::ui::senderName(receiver);
    });
    form.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(seen, QStringList{"kapot|TProefForm|DoeBitBtn"});
}

TEST(ErrorHook, DefaultHandlerShowsMessagesAndReturnsFocusOnValidation) {
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* field = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    layout->addWidget(field);
    layout->addWidget(other);
    form.show();
    QApplication::setActiveWindow(&form);
    other->setFocus();
    ScriptedDialogs script;
    script.expectError("Ongeldige waarde voor dit veld.").expectError("Er bestaat al een record met deze sleutel.").expectError("kapot");
    pel::ui::handleError(pel::db::ValidationError("Field 'X' must have a value"), field);
    EXPECT_TRUE(field->hasFocus());
    pel::ui::handleError(pel::db::KeyViolation(), other);
    pel::ui::handleError(std::runtime_error("kapot"), nullptr);
}

// A silent stop (a refused value already reported at its control, a before-event that cancels)
// shows nothing, with the default handler and with the program's own.
TEST(ErrorHook, TheEnginesSilentStopReachesNoHandler) {
    HandlerGuard guard;
    ScriptedDialogs script; // no box
    pel::ui::handleError(pel::db::Aborted());
    int calls = 0;
    pel::ui::setErrorHandler([&](const std::exception&, QObject*) { ++calls; });
    pel::ui::handleError(pel::db::Aborted());
    pel::ui::handleError(pel::db::KeyViolation());
    EXPECT_EQ(calls, 1);
}

TEST(ErrorHook, AFailingHandlerDoesNotEscape) {
    HandlerGuard guard;
    pel::ui::setErrorHandler([](const std::exception&, QObject*) { throw std::logic_error("ook kapot"); });
    EXPECT_NO_THROW(pel::ui::handleError(std::runtime_error("kapot")));
}
