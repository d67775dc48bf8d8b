/*
 * Catches exceptions at the point where Qt delivers events and turns them into a call of one
 * replaceable handler. notify() passes the exception and its receiver to handleError(), which
 * calls the installed handler or the default one. For a refused value the default handler also
 * returns the focus through returnFocusTo(). That function and notify() share a flag that makes
 * the pending mouse release disappear.
 */
#include "platform/widgets/errorhook.h"

#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/widgets/dialogs.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QWidget>
#include <QtGlobal>

namespace pel::ui {
namespace {
ErrorHandler& installed() {
    static ErrorHandler handler;
    return handler;
}

// Set when the focus went back to a control whose value was refused while a mouse button was down:
// the press that moved the focus away must not end in a click (the old controls kept the focus,
// so the clicked button never got it).
bool dropRelease = false;
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        // Cleared before delivery, because the focus change that may set the flag happens while
        // the press is being delivered. A flag left from an earlier press cannot swallow a later
        // click.
        dropRelease = false;
        break;
    case QEvent::MouseButtonRelease:
        if (dropRelease) {
            dropRelease = false;
            if (auto* button = qobject_cast<QAbstractButton*>(receiver)) {
                // The button is raised by hand, since the release that would do it is not
                // delivered. Event filters do not see that release either, so an onClick() handler
                // stays quiet too.
                button->setDown(false);
                return true;
            }
        }
        break;
    default:
        break;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleError(e, receiver);
    } catch (...) {
        // Handlers take a std::exception, so anything else thrown is wrapped in one.
        handleError(std::runtime_error("Onbekende fout."), receiver);
    }
    return false;
}

void setErrorHandler(ErrorHandler handler) {
    installed() = std::move(handler);
}

void handleError(const std::exception& error, QObject* receiver) {
    // The engine's silent stop: whoever stopped the operation has said what there was to say.
    if (dynamic_cast<const pel::db::Aborted*>(&error))
        return;
    // The handler may throw as well; that is only logged, as reporting it through the same handler
    // could fail again.
    try {
        if (installed())
            installed()(error, receiver);
        else
            defaultErrorHandler(error, receiver);
    } catch (const std::exception& inner) {
        qWarning("Error handler failed on \"%s\": %s", error.what(), inner.what());
    } catch (...) {
        qWarning("Error handler failed on \"%s\"", error.what());
    }
}

void defaultErrorHandler(const std::exception& error, QObject* receiver) {
    if (isValidationError(error)) {
        // The box comes before the focus change, because a box opened afterwards would take the
        // focus away again.
        dialogs().error(QStringLiteral("Ongeldige waarde voor dit veld."));
        returnFocusTo(receiver);
        return;
    }
    dialogs().error(errorMessage(error));
}

QString errorMessage(const std::exception& error) {
    if (auto* e = dynamic_cast<const pel::db::EngineError*>(&error))
        return e->message();
    if (auto* e = dynamic_cast<const pel::text::ConversionError*>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

bool isValidationError(const std::exception& error) {
    return dynamic_cast<const pel::db::ValidationError*>(&error) != nullptr;
}

void returnFocusTo(QObject* receiver) {
    if (auto* w = qobject_cast<QWidget*>(receiver); w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
        w->setFocus(Qt::OtherFocusReason);
        // A button still held means that its release is yet to come. When the focus left by
        // keyboard there is none to drop and the flag stays as it was.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            dropRelease = true;
    }
}

QString senderName(const QObject* receiver) {
    if (!receiver)
        return {};
    if (!receiver->objectName().isEmpty())
        return receiver->objectName();
    return QString::fromLatin1(receiver->metaObject()->className());
}

QString ownerFormName(const QObject* receiver) {
    if (!receiver)
        return {};
    const QObject* owner = receiver;
    // An object that is no widget, such as a timer, has no window(), so its topmost parent stands
    // in for the form.
    if (auto* w = qobject_cast<const QWidget*>(receiver))
        owner = w->window();
    else
        while (owner->parent())
            owner = owner->parent();
    return senderName(owner);
}

} // namespace pel::ui
