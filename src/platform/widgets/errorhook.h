#pragma once
// The global error hook. Application::notify() catches every exception that escapes an event
// handler or slot and hands it to the installed handler, so no exception crosses the Qt event loop
// and the program carries on with the next event.
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace pel::ui {

using ErrorHandler = std::function<void(const std::exception& error, QObject* receiver)>;

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Installs the program's handler; an empty function restores the default.
void setErrorHandler(ErrorHandler handler);
// Hands an error to the installed handler; never throws (a failing handler is logged). The engine's
// silent stop (pel::db::Aborted) reaches no handler.
// Also for code that catches an error outside the event loop and wants the same treatment.
void handleError(const std::exception& error, QObject* receiver = nullptr);

// The default handler, through the dialog seam: a value that a field refused gives the error box
// "Ongeldige waarde voor dit veld." and the focus goes back to the control; any other error shows
// its message in an error box.
void defaultErrorHandler(const std::exception& error, QObject* receiver);

// The message of an error: the engine's and the conversions' own QString texts, else what().
QString errorMessage(const std::exception& error);
// True for a value that a field refused (pel::db::ValidationError; the bound controls turn a typed
// text that does not convert into one).
bool isValidationError(const std::exception& error);
// Gives the focus back to the receiver when it is a widget that can take it. When a mouse press moved
// the focus away, that press gives no click.
void returnFocusTo(QObject* receiver);
// The name of the form (top-level window) that holds the receiver: its object name, else its class
// name; "" without a receiver.
QString ownerFormName(const QObject* receiver);
// The receiver's object name, else its class name.
QString senderName(const QObject* receiver);

} // namespace pel::ui
