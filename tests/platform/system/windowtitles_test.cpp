#include "platform/system/platformsettings.h"
#include "platform/system/program.h"
#include "platform/system/windowtitles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace pel::sys;

TEST(VensterLijst, BeginsWithOrContainsCaseSensitive) {
    const QList<WindowInfo> windows = {{"DIGI-Driver", 1},
                                       {"Mijn DIGI-Driver", 2},
                                       {"digi-driver", 3},
                                       {"", 4},
                                       {"C:\\Mettler\\TransLR.exe", 5}};
    const struct {
        const char* text;
        bool contains;
        QStringList expected;
    } cases[] = {
        {"DIGI", false, {"DIGI-Driver"}},
        {"DIGI", true, {"DIGI-Driver", "Mijn DIGI-Driver"}},
        {"C:\\Mettler\\TransLR", false, {"C:\\Mettler\\TransLR.exe"}},
        {"CAS", true, {}},
        {"",
         false,
         {"DIGI-Driver", "Mijn DIGI-Driver", "digi-driver", "Window Nr. 4 (Zonder Titel)",
          "C:\\Mettler\\TransLR.exe"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchTitles(windows, c.text, c.contains), c.expected) << c.text << " " << c.contains;
}

TEST(TitleRegistry, LiveTitlesOnlyAndRegistrationLifetime) {
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("titels");
    QDir().mkpath(folder);

    // A process that has ended leaves a stale file behind.
    QProcess done;
    done.start("/bin/true");
    ASSERT_TRUE(done.waitForFinished(5000));
    const qint64 deadPid = done.processId() ? done.processId() : 999999;
    auto put = [&](const QString& name, const QByteArray& text) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    put(QString::number(deadPid) + ".title", "Dood venster\n");
    put("geen-pid.title", "Onzin\n");
    put("1.txt", "Ander bestand\n");
    put("1.title", QString::fromUtf8("Eerste \u20ac\r\ntweede regel\n").toUtf8()); // pid 1 always lives

    {
        TitleRegistration reg("WMPLW bezig", folder);
        ASSERT_FALSE(reg.fileName().isEmpty());
        const QList<WindowInfo> live = registryWindows(folder);
        ASSERT_EQ(live.size(), 2);
        EXPECT_EQ(live[0].title, QString::fromUtf8("Eerste \u20ac"));
        EXPECT_EQ(live[0].id, 1u);
        EXPECT_EQ(live[1].title, "WMPLW bezig");
        EXPECT_EQ(live[1].id, quint64(QCoreApplication::applicationPid()));
        reg.setTitle("WMPLW klaar");
        EXPECT_EQ(registryWindows(folder)[1].title, "WMPLW klaar");

        // Through the configured back end, as the driver waits use it.
        PlatformSettings s;
        s.titleBackend = PlatformSettings::TitleBackend::Registry;
        s.titleRegistry = folder;
        PlatformSettings::setCurrent(s);
        EXPECT_EQ(vensterLijst("WMPLW", false), QStringList({"WMPLW klaar"}));
        EXPECT_EQ(windowTitles().size(), 2);
        PlatformSettings::setCurrent(PlatformSettings());
    }
    EXPECT_EQ(registryWindows(folder).size(), 1); // the registration removed its file
    EXPECT_TRUE(registryWindows(tmp.filePath("bestaat-niet")).isEmpty());

    TitleRegistration none("x", QString());
    EXPECT_TRUE(none.fileName().isEmpty());
}

namespace {

void setTitle(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, const QByteArray& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, prop, type, 8, text.size(), text.constData());
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

TEST(X11Titles, EveryRootChildAndFramedClientAtOnceAndNoDisplayIsAnError) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb not installed";
    // The server picks a free display itself and tells us its number.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray number;
    ASSERT_TRUE(waitUntil(
        [&] {
            number += server.readAllStandardOutput();
            return number.contains('\n') || server.state() == QProcess::NotRunning;
        },
        10000));
    ASSERT_FALSE(number.trimmed().isEmpty()) << "Xvfb did not start";
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray name = ":" + number.trimmed();
    xcb_connection_t* c = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            c = xcb_connect(name.constData(), nullptr);
            if (!xcb_connection_has_error(c))
                return true;
            xcb_disconnect(c);
            c = nullptr;
            return false;
        },
        10000, 50));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto makeWindow = [&] {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        return w;
    };
    const xcb_window_t plain = makeWindow();
    const xcb_window_t utf8 = makeWindow();
    const xcb_window_t untitled = makeWindow();
    // A window manager's frame: untitled itself, its client (WM_STATE) inside, one level down.
    const xcb_window_t frame = makeWindow();
    const xcb_window_t border = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, border, frame, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_window_t client = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, client, border, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const uint32_t normalState[] = {1, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, client, atom(c, "WM_STATE"), atom(c, "WM_STATE"), 32, 2,
                        normalState);
    setTitle(c, client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "DIGI-Driver");
    xcb_map_window(c, plain); // mapped or not, every window counts
    setTitle(c, plain, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "C:\\Mettler\\TransLR");
    setTitle(c, utf8, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"),
             QString::fromUtf8("Weegschaal \u20ac").toUtf8());
    setTitle(c, utf8, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "oude naam");
    xcb_flush(c);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    qputenv("DISPLAY", name);
    const auto titlesOf = [](const QList<WindowInfo>& windows) {
        QStringList titles;
        for (const auto& w : windows)
            titles << w.title;
        return titles;
    };
    QList<WindowInfo> found = x11Windows();
    const QStringList all{"C:\\Mettler\\TransLR", QString::fromUtf8("Weegschaal \u20ac"), "", "DIGI-Driver"};
    EXPECT_EQ(titlesOf(found), all);
    EXPECT_EQ(found.value(2).id, untitled);
    EXPECT_EQ(found.value(3).id, client);

    // A window manager's client list, which it fills some time after a window appears, is not
    // what counts: every window is there at once.
    const uint32_t managed[] = {utf8};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW,
                        32, 1, managed);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_EQ(titlesOf(x11Windows()), all);

    // The X11 back end also sees the substitute drivers of the title registry, after the windows.
    QTemporaryDir tmp;
    {
        TitleRegistration reg("MX100 bezig", tmp.path());
        PlatformSettings s;
        s.titleBackend = PlatformSettings::TitleBackend::X11;
        s.titleRegistry = tmp.path();
        PlatformSettings::setCurrent(s);
        EXPECT_EQ(titlesOf(topLevelWindows()), all + QStringList{"MX100 bezig"});
        EXPECT_EQ(vensterLijst("DIGI", false), QStringList({"DIGI-Driver"}));
        PlatformSettings::setCurrent(PlatformSettings());
    }
    // A window that goes is gone from the next list, on the same connection.
    xcb_destroy_window(c, frame);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_EQ(titlesOf(x11Windows()), all.mid(0, 3));

    xcb_disconnect(c);
    server.terminate();
    server.waitForFinished(5000);

    // No display at all is an error of its own, never an empty list that passes every wait.
    for (const char* bad : {":9999", ""}) {
        qputenv("DISPLAY", bad);
        try {
            x11Windows();
            ADD_FAILURE() << "no error for DISPLAY=" << bad;
        } catch (const WindowListError& e) {
            EXPECT_TRUE(e.message().startsWith("De vensters van de drivers kunnen niet worden bekeken")) << e.what();
        }
    }
    if (savedDisplay.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", savedDisplay);
}
