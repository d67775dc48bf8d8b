#pragma once
// A scripted dialog service for tests. Each expected box is listed in order with its kind and its
// exact text and the answer to give. A box that was not expected, or that comes with another kind or
// text, fails the test (and gets a harmless answer: No, Cancel, "" or a rejected modal); when the
// object ends, every expected box must have come. Installs itself on construction and puts the
// previous service back on destruction.
#include "platform/widgets/dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace pel::test {

enum class BoxKind {
    Message,
    Information,
    Warning,
    Error,
    ErrorOkCancel,
    Question,
    QuestionYesNoCancel,
    InputBox,
    OpenFile,
    SaveFile,
    Folder,
    Modal
};

QString boxKindName(BoxKind kind);

class ScriptedDialogs : public pel::ui::DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Expectations, in the order the boxes must come. Each returns *this for chaining.
    ScriptedDialogs& expectMessage(const QString& text);
    ScriptedDialogs& expectInformation(const QString& text);
    ScriptedDialogs& expectWarning(const QString& text);
    ScriptedDialogs& expectError(const QString& text);
    ScriptedDialogs& expectErrorOkCancel(const QString& text, bool answerOk);
    // A question with any icon, or only with the given one.
    ScriptedDialogs& expectQuestion(const QString& text, bool answerYes,
                                    std::optional<pel::ui::BoxIcon> icon = std::nullopt);
    ScriptedDialogs& expectQuestionYesNoCancel(const QString& text, int answer, // mrYes, mrNo, mrCancel
                                               std::optional<pel::ui::BoxIcon> icon = std::nullopt);
    // The prompt is checked; nullopt answers Cancel.
    ScriptedDialogs& expectInput(const QString& prompt, std::optional<QString> answer);
    // The caption is checked; "" answers Cancel.
    ScriptedDialogs& expectOpenFile(const QString& caption, const QString& answer);
    ScriptedDialogs& expectSaveFile(const QString& caption, const QString& answer);
    ScriptedDialogs& expectFolder(const QString& caption, const QString& answer);
    // A modal show of a dialog with this object name (or class name when the object has no name);
    // the handler gets the dialog (it may fill it in and call its handlers) and returns the result.
    ScriptedDialogs& expectModal(const QString& name, std::function<int(QDialog&)> handler);
    // The same, but the dialog is shown and made active first (a form's FormShow and FormActivate
    // run), and closed with the handler's result afterwards when the handler left it open (its
    // close handlers run), as a real modal show does.
    ScriptedDialogs& expectModalShown(const QString& name, std::function<int(QDialog&)> handler);

    // Fails the test for every expected box that has not come, and forgets them.
    void verify();
    bool done() const { return expected_.empty(); }
    // Every box shown so far, as "Kind: text", also the unexpected ones.
    const QStringList& shown() const { return shown_; }

    // DialogService
    void message(const QString& text) override;
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool errorOkCancel(const QString& text) override;
    bool question(const QString& text, pel::ui::BoxIcon icon) override;
    int questionYesNoCancel(const QString& text, pel::ui::BoxIcon icon) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultValue) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString folderName(const QString& caption, const QString& folder) override;
    int showModal(QDialog& dialog) override;

private:
    struct Expected {
        BoxKind kind;
        QString text;
        int answer = 0;
        std::optional<QString> textAnswer;
        std::function<int(QDialog&)> handler;
        std::optional<pel::ui::BoxIcon> icon = std::nullopt;
        bool shown = false;
    };
    // The next expectation when it matches kind and text, else nullopt (and a test failure).
    std::optional<Expected> take(BoxKind kind, const QString& text,
                                 std::optional<pel::ui::BoxIcon> icon = std::nullopt);

    std::deque<Expected> expected_;
    QStringList shown_;
    pel::ui::DialogService* previous_ = nullptr;
};

} // namespace pel::test
