#include "platform/system/windowtitles.h"

#include "platform/system/platformsettings.h"
#include "platform/system/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace pel::sys {

namespace {

struct XcbDeleter {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

QString propertyText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, bool utf8) {
    auto cookie = xcb_get_property(c, 0, w, property, type, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 8)
        return {};
    const int len = xcb_get_property_value_length(reply.get());
    const char* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    if (len <= 0 || !data)
        return {};
    QByteArray bytes(data, len);
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

} // namespace

QList<WindowInfo> x11Windows() {
    QList<WindowInfo> out;
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, XcbDeleter> conn(xcb_connect(nullptr, &screenNumber));
    if (!conn || xcb_connection_has_error(conn.get()))
        return out;
    xcb_connection_t* c = conn.get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return out;
    xcb_screen_t* screen = it.data;

    xcb_ewmh_connection_t ewmh;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, &ewmh);
    const bool haveEwmh = xcb_ewmh_init_atoms_replies(&ewmh, cookies, nullptr) != 0;

    QList<xcb_window_t> windows;
    if (haveEwmh) {
        xcb_ewmh_get_windows_reply_t list;
        if (xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, screenNumber), &list,
                                           nullptr)) {
            for (uint32_t i = 0; i < list.windows_len; ++i)
                windows << list.windows[i];
            xcb_ewmh_get_windows_reply_wipe(&list);
        }
    }
    if (windows.isEmpty()) {
        // No window manager: walk the root's children as the old desktop walk did.
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr), &std::free);
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            const int n = xcb_query_tree_children_length(tree.get());
            for (int i = 0; i < n; ++i)
                windows << children[i];
        }
    }
    for (xcb_window_t w : windows) {
        QString title;
        if (haveEwmh)
            title = propertyText(c, w, ewmh._NET_WM_NAME, ewmh.UTF8_STRING, true);
        if (title.isEmpty())
            title = propertyText(c, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, false);
        out << WindowInfo{title, w};
    }
    if (haveEwmh)
        xcb_ewmh_connection_wipe(&ewmh);
    return out;
}

QList<WindowInfo> registryWindows(const QString& folder) {
    QList<WindowInfo> out;
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    QList<QPair<qint64, QString>> found;
    for (const QString& name : dir.entryList({QStringLiteral("*.title")}, QDir::Files)) {
        bool ok = false;
        const qint64 pid = name.chopped(6).toLongLong(&ok);
        if (!ok || !processRunning(pid))
            continue;
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue; // removed between the listing and now
        QString title = QString::fromUtf8(f.readLine(4096));
        while (title.endsWith(u'\n') || title.endsWith(u'\r'))
            title.chop(1);
        found << qMakePair(pid, title);
    }
    std::sort(found.begin(), found.end());
    for (const auto& [pid, title] : found)
        out << WindowInfo{title, quint64(pid)};
    return out;
}

QList<WindowInfo> topLevelWindows() {
    const PlatformSettings& s = PlatformSettings::current();
    if (s.titleBackend == PlatformSettings::TitleBackend::Registry)
        return registryWindows(s.titleRegistry);
    return x11Windows();
}

QStringList windowTitles() {
    QStringList out;
    for (const WindowInfo& w : topLevelWindows())
        if (!w.title.isEmpty())
            out << w.title;
    return out;
}

QList<WindowInfo> matchWindows(const QList<WindowInfo>& windows, const QString& text, bool contains) {
    QList<WindowInfo> out;
    for (const WindowInfo& w : windows) {
        if (text.isEmpty())
            out.append({w.title.isEmpty() ? QStringLiteral("Window Nr. %1 (Zonder Titel)").arg(w.id) : w.title,
                        w.id});
        else if (contains ? w.title.contains(text, Qt::CaseSensitive)
                          : w.title.startsWith(text, Qt::CaseSensitive))
            out.append(w);
    }
    return out;
}

QStringList matchTitles(const QList<WindowInfo>& windows, const QString& text, bool contains) {
    QStringList out;
    for (const WindowInfo& w : matchWindows(windows, text, contains))
        out << w.title;
    return out;
}

QStringList vensterLijst(const QString& text, bool contains) {
    return matchTitles(topLevelWindows(), text, contains);
}

TitleRegistration::TitleRegistration(const QString& title)
    : TitleRegistration(title, PlatformSettings::current().titleRegistry) {}

TitleRegistration::TitleRegistration(const QString& title, const QString& folder) {
    if (folder.isEmpty())
        return;
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << QStringLiteral("Titelmap '%1' kan niet worden gemaakt").arg(folder);
        return;
    }
    file_ = QDir(folder).filePath(QStringLiteral("%1.title").arg(QCoreApplication::applicationPid()));
    setTitle(title);
}

TitleRegistration::~TitleRegistration() {
    if (!file_.isEmpty())
        QFile::remove(file_);
}

void TitleRegistration::setTitle(const QString& title) {
    if (file_.isEmpty())
        return;
    QString line = title;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    QSaveFile f(file_);
    if (!f.open(QIODevice::WriteOnly) || f.write(line.toUtf8() + '\n') < 0 || !f.commit())
        qWarning().noquote() << QStringLiteral("Titel kan niet worden vastgelegd in '%1'").arg(file_);
}

} // namespace pel::sys
