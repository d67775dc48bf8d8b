#pragma once
// The titles of the top-level windows, for the waits on driver programs.
//
// Two back ends, chosen by the platform settings:
// - X11 (xcb): every child of the root window, mapped or not, with or without a window manager:
//   a child with a title or a client window (WM_STATE) stands for itself, else the first client
//   window or titled window inside it (a window manager's frame holds its client); a window's
//   title is _NET_WM_NAME, else WM_NAME. The window manager's client list is not waited for, so a
//   window is seen as soon as it exists. The windows of the title registry, when one is set, come
//   after them, so that real drivers under wine and substitute drivers are seen together. A
//   display that cannot be opened throws WindowListError (an empty list would pass every wait).
// - The title registry alone: a folder in which each running program that registers a title
//   keeps a file "<pid>.title" holding the title in UTF-8 on one line, removed when it ends. Files
//   of processes that no longer exist are ignored (a crashed program leaves its file behind).
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace pel::sys {

class WindowListError : public std::runtime_error {
public:
    explicit WindowListError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct WindowInfo {
    QString title;  // empty for an untitled window
    quint64 id = 0; // X11 window id, or the pid for the title registry
};

QList<WindowInfo> topLevelWindows(); // from the configured back end; may throw WindowListError
QList<WindowInfo> x11Windows();     // throws WindowListError
QList<WindowInfo> registryWindows(const QString& folder);

// The non-empty titles of topLevelWindows().
QStringList windowTitles();

// The titles that begin with text, or contain it when contains is true; case-sensitive. An
// empty text gives every window, an untitled one as "Window Nr. <id> (Zonder Titel)".
QStringList vensterLijst(const QString& text, bool contains);
QStringList matchTitles(const QList<WindowInfo>& windows, const QString& text, bool contains);
// The same windows with their ids (an untitled one carrying its "Window Nr." text as title).
QList<WindowInfo> matchWindows(const QList<WindowInfo>& windows, const QString& text, bool contains);

// Registers this process's title in the title registry for its lifetime. Does nothing when no
// registry folder is configured. The file is written whole (rename), so a reader never sees
// half a title.
class TitleRegistration {
public:
    explicit TitleRegistration(const QString& title); // folder from the platform settings
    TitleRegistration(const QString& title, const QString& folder);
    ~TitleRegistration();
    TitleRegistration(const TitleRegistration&) = delete;
    TitleRegistration& operator=(const TitleRegistration&) = delete;

    void setTitle(const QString& title);
    QString fileName() const { return file_; }

private:
    QString file_;
};

} // namespace pel::sys
