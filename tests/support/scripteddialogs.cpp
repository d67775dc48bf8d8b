#include "support/scripteddialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

namespace pel::test {

QString boxKindName(BoxKind kind) {
    switch (kind) {
    case BoxKind::Message:
        return QStringLiteral("Message");
    case BoxKind::Information:
        return QStringLiteral("Information");
    case BoxKind::Warning:
        return QStringLiteral("Warning");
    case BoxKind::Error:
        return QStringLiteral("Error");
    case BoxKind::ErrorOkCancel:
        return QStringLiteral("ErrorOkCancel");
    case BoxKind::Question:
        return QStringLiteral("Question");
    case BoxKind::QuestionYesNoCancel:
        return QStringLiteral("QuestionYesNoCancel");
    case BoxKind::InputBox:
        return QStringLiteral("InputBox");
    case BoxKind::OpenFile:
        return QStringLiteral("OpenFile");
    case BoxKind::SaveFile:
        return QStringLiteral("SaveFile");
    case BoxKind::Folder:
        return QStringLiteral("Folder");
    case BoxKind::Modal:
        return QStringLiteral("Modal");
    }
    return QStringLiteral("?");
}

ScriptedDialogs::ScriptedDialogs() {
    previous_ = pel::ui::setDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    pel::ui::setDialogService(previous_);
    verify();
}

void ScriptedDialogs::verify() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "Expected box did not come: " << boxKindName(e.kind).toStdString() << ": \""
                      << e.text.toStdString() << "\"";
    expected_.clear();
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& text) {
    expected_.push_back(Expected{BoxKind::Message, text, 0, std::nullopt, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectInformation(const QString& text) {
    expected_.push_back(Expected{BoxKind::Information, text, 0, std::nullopt, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectWarning(const QString& text) {
    expected_.push_back(Expected{BoxKind::Warning, text, 0, std::nullopt, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectError(const QString& text) {
    expected_.push_back(Expected{BoxKind::Error, text, 0, std::nullopt, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectErrorOkCancel(const QString& text, bool answerOk) {
    expected_.push_back(
        Expected{BoxKind::ErrorOkCancel, text, answerOk ? pel::ui::mrOk : pel::ui::mrCancel, std::nullopt, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectQuestion(const QString& text, bool answerYes,
                                                 std::optional<pel::ui::BoxIcon> icon) {
    expected_.push_back(Expected{
        BoxKind::Question, text, answerYes ? pel::ui::mrYes : pel::ui::mrNo, std::nullopt, {}, icon});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectQuestionYesNoCancel(const QString& text, int answer,
                                                            std::optional<pel::ui::BoxIcon> icon) {
    expected_.push_back(Expected{BoxKind::QuestionYesNoCancel, text, answer, std::nullopt, {}, icon});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectInput(const QString& prompt, std::optional<QString> answer) {
    expected_.push_back(Expected{BoxKind::InputBox, prompt, 0, std::move(answer), {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectOpenFile(const QString& caption, const QString& answer) {
    expected_.push_back(Expected{BoxKind::OpenFile, caption, 0, answer, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectSaveFile(const QString& caption, const QString& answer) {
    expected_.push_back(Expected{BoxKind::SaveFile, caption, 0, answer, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectFolder(const QString& caption, const QString& answer) {
    expected_.push_back(Expected{BoxKind::Folder, caption, 0, answer, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::expectModal(const QString& name, std::function<int(QDialog&)> handler) {
    expected_.push_back({BoxKind::Modal, name, 0, std::nullopt, std::move(handler)});
    return *this;
}

namespace {
const char* iconName(pel::ui::BoxIcon icon) {
    switch (icon) {
    case pel::ui::BoxIcon::Information:
        return "information";
    case pel::ui::BoxIcon::Warning:
        return "warning";
    case pel::ui::BoxIcon::Question:
        break;
    }
    return "question";
}
} // namespace

ScriptedDialogs& ScriptedDialogs::expectModalShown(const QString& name,
                                                   std::function<int(QDialog&)> handler) {
    expectModal(name, std::move(handler));
    expected_.back().shown = true;
    return *this;
}

std::optional<ScriptedDialogs::Expected> ScriptedDialogs::take(BoxKind kind, const QString& text,
                                                               std::optional<pel::ui::BoxIcon> icon) {
    shown_ << boxKindName(kind) + QStringLiteral(": ") + text;
    if (expected_.empty()) {
        ADD_FAILURE() << "Unexpected box: " << boxKindName(kind).toStdString() << ": \"" << text.toStdString()
                      << "\"";
        return std::nullopt;
    }
    Expected next = expected_.front();
    if (next.kind != kind || next.text != text) {
        ADD_FAILURE() << "Box " << boxKindName(kind).toStdString() << ": \"" << text.toStdString()
                      << "\"\n  but expected " << boxKindName(next.kind).toStdString() << ": \""
                      << next.text.toStdString() << "\"";
        expected_.pop_front(); // one fault, one failure: the script goes on with the next box
        return std::nullopt;
    }
    expected_.pop_front();
    if (next.icon && icon && *next.icon != *icon) {
        ADD_FAILURE() << "Box " << boxKindName(kind).toStdString() << ": \"" << text.toStdString()
                      << "\" has the " << iconName(*icon) << " icon, expected the " << iconName(*next.icon)
                      << " icon";
        return std::nullopt;
    }
    return next;
}

void ScriptedDialogs::message(const QString& text) {
    take(BoxKind::Message, text);
}
void ScriptedDialogs::information(const QString& text) {
    take(BoxKind::Information, text);
}
void ScriptedDialogs::warning(const QString& text) {
    take(BoxKind::Warning, text);
}
void ScriptedDialogs::error(const QString& text) {
    take(BoxKind::Error, text);
}

bool ScriptedDialogs::errorOkCancel(const QString& text) {
    auto e = take(BoxKind::ErrorOkCancel, text);
    return e && e->answer == pel::ui::mrOk;
}

bool ScriptedDialogs::question(const QString& text, pel::ui::BoxIcon icon) {
    auto e = take(BoxKind::Question, text, icon);
    return e && e->answer == pel::ui::mrYes;
}

int ScriptedDialogs::questionYesNoCancel(const QString& text, pel::ui::BoxIcon icon) {
    auto e = take(BoxKind::QuestionYesNoCancel, text, icon);
    return e ? e->answer : pel::ui::mrCancel;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString&, const QString& prompt, const QString&) {
    auto e = take(BoxKind::InputBox, prompt);
    return e ? e->textAnswer : std::nullopt;
}

QString ScriptedDialogs::openFileName(const QString& caption, const QString&, const QString&) {
    auto e = take(BoxKind::OpenFile, caption);
    return e ? e->textAnswer.value_or(QString()) : QString();
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString&, const QString&) {
    auto e = take(BoxKind::SaveFile, caption);
    return e ? e->textAnswer.value_or(QString()) : QString();
}

QString ScriptedDialogs::folderName(const QString& caption, const QString&) {
    auto e = take(BoxKind::Folder, caption);
    return e ? e->textAnswer.value_or(QString()) : QString();
}

int ScriptedDialogs::showModal(QDialog& dialog) {
    QString name = dialog.objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(dialog.metaObject()->className());
    auto e = take(BoxKind::Modal, name);
    if (!e || !e->handler)
        return QDialog::Rejected;
    if (!e->shown)
        return e->handler(dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QCoreApplication::processEvents();
    const QPointer<QDialog> alive(&dialog);
    const int result = e->handler(dialog);
    if (alive && alive->isVisible())
        alive->done(result);
    return result;
}

} // namespace pel::test
