#include "platform/system/windowtitles.h"

#include "platform/system/platformsettings.h"
#include "platform/system/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace pel::sys {

namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

QString propertyText(xcb_get_property_reply_t* reply, xcb_atom_t utf8Type, bool utf8) {
    if (!reply || reply->format != 8)
        return {};
    const int len = xcb_get_property_value_length(reply);
    const char* data = static_cast<const char*>(xcb_get_property_value(reply));
    if (len <= 0 || !data)
        return {};
    QByteArray bytes(data, len);
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return utf8 || reply->type == utf8Type ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// One connection to the display for the process's title waits, which poll often; made again when
// it broke or DISPLAY changed.
struct Display {
    xcb_connection_t* connection = nullptr;
    QByteArray name;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = 0, utf8String = 0, wmState = 0;
};
QMutex displayMutex;
Display display;

xcb_connection_t* connectDisplay() {
    const QByteArray name = qgetenv("DISPLAY");
    if (display.connection && (xcb_connection_has_error(display.connection) || display.name != name)) {
        xcb_disconnect(display.connection);
        display.connection = nullptr;
    }
    if (display.connection)
        return display.connection;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        throw WindowListError(
            name.isEmpty()
                ? QStringLiteral("De vensters van de drivers kunnen niet worden bekeken: er is geen beeldscherm "
                                 "(DISPLAY is niet gezet).")
                : QStringLiteral("De vensters van de drivers kunnen niet worden bekeken: het beeldscherm '%1' kan "
                                 "niet worden geopend.")
                      .arg(QString::fromLocal8Bit(name)));
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        throw WindowListError(QStringLiteral("De vensters van de drivers kunnen niet worden bekeken: het "
                                             "beeldscherm '%1' heeft geen scherm %2.")
                                  .arg(QString::fromLocal8Bit(name))
                                  .arg(screenNumber));
    }
    display.connection = c;
    display.name = name;
    display.root = it.data->root;
    display.netWmName = internAtom(c, "_NET_WM_NAME");
    display.utf8String = internAtom(c, "UTF8_STRING");
    display.wmState = internAtom(c, "WM_STATE");
    return c;
}

} // namespace

QList<WindowInfo> x11Windows() {
    QMutexLocker lock(&displayMutex);
    xcb_connection_t* c = connectDisplay();
    // Every child of the root, mapped or not, in stacking order. A window with a title, or a
    // client window (WM_STATE), stands for itself; under a window manager the root's child is the
    // manager's frame, and the client inside it (a few levels down at most) is the window.
    struct Node {
        int top; // index in the root's children
        xcb_window_t window;
    };
    QList<Node> level;
    QList<WindowInfo> out;
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, display.root), nullptr), &std::free);
        if (!tree) {
            xcb_disconnect(display.connection);
            display.connection = nullptr;
            throw WindowListError(QStringLiteral("De vensters van de drivers kunnen niet worden bekeken: het "
                                                 "beeldscherm '%1' antwoordt niet.")
                                      .arg(QString::fromLocal8Bit(display.name)));
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int n = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < n; ++i) {
            level.append({i, children[i]});
            out.append(WindowInfo{QString(), children[i]});
        }
    }
    QList<bool> resolved(out.size(), false);
    for (int depth = 0; depth < 4 && !level.isEmpty(); ++depth) {
        struct Cookies {
            xcb_get_property_cookie_t netName, name, state;
        };
        QList<Cookies> cookies;
        cookies.reserve(level.size());
        for (const Node& node : level)
            cookies.append({xcb_get_property(c, 0, node.window, display.netWmName, display.utf8String, 0, 4096),
                            xcb_get_property(c, 0, node.window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                            xcb_get_property(c, 0, node.window, display.wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 1)});
        QList<Node> deeper;
        for (qsizetype i = 0; i < level.size(); ++i) {
            Reply netName(xcb_get_property_reply(c, cookies[i].netName, nullptr), &std::free);
            Reply name(xcb_get_property_reply(c, cookies[i].name, nullptr), &std::free);
            Reply state(xcb_get_property_reply(c, cookies[i].state, nullptr), &std::free);
            const Node& node = level[i];
            if (resolved[node.top])
                continue;
            QString title = propertyText(netName.get(), display.utf8String, true);
            if (title.isEmpty())
                title = propertyText(name.get(), display.utf8String, false);
            const bool client = state && state->type != XCB_ATOM_NONE;
            if (!title.isEmpty() || client) {
                out[node.top] = WindowInfo{title, node.window};
                resolved[node.top] = true;
            } else {
                deeper.append(node);
            }
        }
        if (depth == 3)
            break;
        QList<xcb_query_tree_cookie_t> trees;
        for (const Node& node : deeper)
            trees.append(xcb_query_tree(c, node.window));
        level.clear();
        for (qsizetype i = 0; i < deeper.size(); ++i) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(c, trees[i], nullptr), &std::free);
            if (!tree || resolved[deeper[i].top])
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            const int n = xcb_query_tree_children_length(tree.get());
            for (int k = 0; k < n; ++k)
                level.append({deeper[i].top, children[k]});
        }
    }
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
    QList<WindowInfo> windows = x11Windows();
    windows += registryWindows(s.titleRegistry);
    return windows;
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
