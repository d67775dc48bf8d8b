#pragma once
// The dialog seam: every message box, question, input box, file dialog and modal show of the
// screens goes through the current DialogService, so that tests can script the answers and check
// each box's exact text. Production shows Qt dialogs with Dutch buttons and the application name
// as caption.
#include <QString>
#include <optional>

class QDialog;

namespace pel::ui {

// Modal results with the old numbering; questionYesNoCancel() and Form::ShowModal() return these.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// The icon of a question box: the screens ask with a question, information or warning box.
enum class BoxIcon { Question, Information, Warning };

class DialogService {
public:
    virtual ~DialogService() = default;

    virtual void message(const QString& text) = 0;     // plain box, OK
    virtual void information(const QString& text) = 0; // information box, OK
    virtual void warning(const QString& text) = 0;     // warning box, OK
    virtual void error(const QString& text) = 0;       // error box, OK
    // Error box with OK and Annuleren; true = OK (Escape and the close button cancel).
    virtual bool errorOkCancel(const QString& text) = 0;
    // Ja/Nee; true = Ja.
    virtual bool question(const QString& text, BoxIcon icon = BoxIcon::Question) = 0;
    // Ja/Nee/Annuleren: mrYes, mrNo or mrCancel (Escape and the close button give mrCancel).
    virtual int questionYesNoCancel(const QString& text, BoxIcon icon = BoxIcon::Question) = 0;
    // Input box: the text typed, or nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultValue) = 0;
    // File dialogs: the chosen host path, or "" when cancelled. The filter may be in Qt form
    // ("Tabellen (*.db *.dbf);;Alle bestanden (*)") or the old form ("Tabellen|*.db;*.dbf|Alle|*.*").
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString folderName(const QString& caption, const QString& folder) = 0;
    // Shows the dialog modally and returns its result (QDialog::exec()'s value, or a ModalResult).
    virtual int showModal(QDialog& dialog) = 0;
};

// The current service (production until replaced).
DialogService& dialogs();

// Replaces the current service (not owned; nullptr restores production) and returns the previous
// one, so a replacement can put it back when it ends.
DialogService* setDialogService(DialogService* service);

// Turns an old-style filter ("Name|*.a;*.b|Alle|*.*") into Qt's form; a Qt filter stays as it is.
QString qtFileFilter(const QString& filter);

// The production service on its own, for programs that wrap it.
DialogService& productionDialogs();

} // namespace pel::ui
