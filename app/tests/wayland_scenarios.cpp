// SPDX-License-Identifier: MIT
// The program from start to exit in a Wayland session: weston, headless,
// with XWayland. Left to choose, the program runs through XWayland; asked
// for Wayland, it runs natively, each window over its parent. Then weston in
// a window of Xvfb, which gives it the keyboard and pointer that xdotool
// drives: where the keyboard goes as the user clicks.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "Processes.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// xcb hands each reply over as malloc'ed memory that the caller must free. The deleter is a plain
// function pointer, so each Reply is built with &std::free. A request that failed gives a null
// reply, for which nothing is freed.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// One window as the X server had it at the moment of asking. The id stays good for comparing
// later, while the geometry goes stale once the compositor moves the window.
struct Shown {
    xcb_window_t id;
    QRect geometry; // on the screen
};

// The windows of the process the X server shows, at any depth below the
// root (the manager puts a frame round each).
std::vector<Shown> windowsOf(const QByteArray& display, quint32 pid)
{
    // Walks the window tree from the root with a stack of its own. Windows may vanish between two
    // requests, so every reply is checked for null and a lost window is passed over. Without a
    // connection the answer is an empty list, the same as when nothing is shown, which suits
    // callers that poll.
    std::vector<Shown> found;
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that too must be disconnected, so the
    // owner is set before the error check.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(c, &xcb_disconnect);
    if (xcb_connection_has_error(c))
        return found;
    // The 1 asks for the atom only if it exists already. If no client has made it, no window can
    // carry the property, and the search ends with nothing found.
    const Reply<xcb_intern_atom_reply_t> pidAtom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen("_NET_WM_PID"), "_NET_WM_PID"), nullptr),
        &std::free);
    if (!pidAtom || !pidAtom->atom)
        return found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<xcb_window_t> pending{root};
    while (!pending.empty()) {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        const Reply<xcb_get_property_reply_t> owned(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, pidAtom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
            &std::free);
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
        const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                                   &std::free);
        // The geometry reply places a window relative to its parent, which may be the manager's
        // frame. Translating the window's own corner (0, 0) to the root gives its place on the
        // screen.
        const Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr), &std::free);
        // The length check comes before the value is read: a window without the property gives 0
        // bytes, and one 32-bit process id gives 4. Viewable means that the window and all its
        // ancestors are mapped, so hidden windows are left out.
        if (owned && xcb_get_property_value_length(owned.get()) == 4 && attributes
            && attributes->map_state == XCB_MAP_STATE_VIEWABLE && size && at
            && *static_cast<const quint32*>(xcb_get_property_value(owned.get())) == pid)
            found.push_back({window, QRect(at->dst_x, at->dst_y, size->width, size->height)});
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                                 &std::free);
        if (!tree)
            continue;
        // The children are added whether or not the window itself matched, since the program's
        // windows may lie under frames owned by another process.
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    return found;
}

// The first window of exactly this size, or nothing. The scenarios tell the program's windows
// apart by size alone, so a change to a window's size must be made in them too.
std::optional<Shown> sized(const std::vector<Shown>& shown, QSize size)
{
    for (const Shown& window : shown) {
        if (window.geometry.size() == size)
            return window;
    }
    return std::nullopt;
}

// The id of the window that has the keyboard, or XCB_NONE if the server can't be asked. It is
// meant for comparing with a Shown's id, which neither XCB_NONE nor the server's special focus
// values equal.
xcb_window_t inputFocus(const QByteArray& display)
{
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(c, &xcb_disconnect);
    if (xcb_connection_has_error(c))
        return XCB_NONE;
    const Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr),
                                                   &std::free);
    return focus ? focus->focus : xcb_window_t(XCB_NONE);
}

} // namespace

// initTestCase starts the headless weston, whose X display the termination scenario uses. The
// keyboard scenario starts Xvfb and a second weston inside it for itself. Both sessions keep their
// sockets and settings in runtime_, which is declared first and so is destroyed after the
// processes that use it.
class WaylandScenarios : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;
    Child weston_;
    // The display of the headless weston's XWayland, such as ":1", read from its log.
    QByteArray xDisplay_;
    QByteArray westonLog_;
    // weston in a window of a private X server, which gives it a keyboard
    // and a pointer that xdotool drives there.
    Child xvfb_;
    Child nested_;
    // Two displays that must not be mixed up: xdotool moves the pointer on outerDisplay_, which is
    // Xvfb's, while the program's windows and the keyboard focus are looked up on nestedX_, the
    // XWayland inside the nested weston.
    QByteArray outerDisplay_;
    QByteArray nestedX_;

    // The environment that both compositors and the program start from. What the surrounding
    // desktop says of DISPLAY and QT_QPA_PLATFORM is removed, so it can't decide how the program
    // runs; callers put in the values they need. The settings folder lies in the temporary folder,
    // which keeps the user's own weston.ini out.
    QProcessEnvironment session() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-kitab"));
        return env;
    }

private slots:
    void initTestCase()
    {
        for (const char* needed : {"weston", "Xwayland"}) {
            if (tool(needed).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing; scripts/setup-debian.sh installs it").arg(needed)));
        }
        QVERIFY(runtime_.isValid());
        weston_.process().setProcessEnvironment(session());
        weston_.process().setProcessChannelMode(QProcess::MergedChannels);
        weston_.process().start(tool("weston"),
                                {"--backend=headless-backend.so", "--socket=wayland-kitab", "--xwayland",
                                 "--width=1280", "--height=1024", "--idle-time=0"});
        // weston names the X display it listens on in its log.
        static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        QRegularExpressionMatch found;
        // The log is gathered and matched as a whole, because a read may end in the middle of the
        // line. The wait also ends when weston exits, so that the next check reports its log at
        // once and not after 30 seconds.
        QVERIFY2(waitFor(
                     [&] {
                         weston_.process().waitForReadyRead(50);
                         westonLog_ += weston_.process().readAll();
                         found = listening.match(QString::fromLocal8Bit(westonLog_));
                         return found.hasMatch() || weston_.process().state() == QProcess::NotRunning;
                     },
                     30000),
                 "weston named no X display");
        QVERIFY2(found.hasMatch(), westonLog_.constData());
        xDisplay_ = found.captured(1).toLatin1();
    }

    void cleanupTestCase()
    {
        // The nested weston is a client of Xvfb, so it is stopped before the server it draws on.
        weston_.stop();
        nested_.stop();
        xvfb_.stop();
    }

    // Empty once weston runs in a window of Xvfb with XWayland, or why not.
    QString startNestedWeston()
    {
        if (!nestedX_.isEmpty())
            return {};
        for (const char* needed : {"Xvfb", "xdotool"}) {
            if (tool(needed).isEmpty())
                return QStringLiteral("%1 is missing").arg(needed);
        }
        // With -displayfd 1 Xvfb picks a free display itself and writes its number as a line to
        // standard output: "99" becomes ":99" below. The wait is for a whole line, so that half a
        // number is not taken.
        xvfb_.process().start(tool("Xvfb"), {"-displayfd", "1", "-screen", "0", "1400x1100x24", "-nolisten", "tcp"});
        waitFor([this] {
            xvfb_.process().waitForReadyRead(50);
            return xvfb_.process().canReadLine() || xvfb_.process().state() == QProcess::NotRunning;
        });
        const QByteArray number = xvfb_.process().readLine().trimmed();
        if (number.isEmpty())
            return QStringLiteral("Xvfb did not start");
        outerDisplay_ = ":" + number;
        QProcessEnvironment env = session();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(outerDisplay_));
        // Both westons share one runtime folder, so the second needs a socket name of its own.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-kitab-x11"));
        QDir().mkpath(runtime_.filePath(QStringLiteral("config")));
        QFile config(runtime_.filePath(QStringLiteral("config/weston.ini")));
        // Written and closed before weston starts, since it reads its settings then. Without a
        // panel or a lock screen nothing of weston's own takes the clicks.
        if (!config.open(QIODevice::WriteOnly) || config.write("[shell]\npanel-position=none\nlocking=false\n") < 0)
            return QStringLiteral("cannot write weston.ini");
        config.close();
        nested_.process().setProcessEnvironment(env);
        nested_.process().setProcessChannelMode(QProcess::MergedChannels);
        nested_.process().start(tool("weston"),
                                {"--backend=x11-backend.so", "--socket=wayland-kitab-x11", "--xwayland", "--width=1280",
                                 "--height=1024", "--idle-time=0"});
        static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        QByteArray log;
        QRegularExpressionMatch found;
        waitFor(
            [&] {
                nested_.process().waitForReadyRead(50);
                log += nested_.process().readAll();
                found = listening.match(QString::fromLocal8Bit(log));
                return found.hasMatch() || nested_.process().state() == QProcess::NotRunning;
            },
            30000);
        // The end of the log goes into the reason for skipping. nestedX_ is set only after this
        // check, so it being filled means that the nested session came up.
        if (!found.hasMatch())
            return QStringLiteral("weston's x11 backend did not start: ") + QString::fromLocal8Bit(log.right(400));
        nestedX_ = found.captured(1).toLatin1();
        return {};
    }

    // A click as a user makes it; weston follows the pointer only from when
    // it enters its window.
    bool clickAt(QPoint at)
    {
        // Runs one xdotool command on Xvfb's display; false if it can't start, takes over 15
        // seconds or exits with an error.
        const auto xdotool = [this](const QStringList& args) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(outerDisplay_));
            p.setProcessEnvironment(env);
            p.start(tool("xdotool"), args);
            return p.waitForFinished(15000) && p.exitCode() == 0;
        };
        // The first point lies in the strip that the 1400x1100 screen leaves beside weston's
        // 1280x1024 window, so the second move enters the window. The target is in coordinates of
        // the inner display and is passed on unchanged, which holds as long as weston's window
        // stands at the screen's top left corner.
        const bool moved = xdotool({"mousemove", "--sync", "1390", "1090"})
            && xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        // Gives weston time to take in the pointer's arrival before the button is pressed.
        QThread::msleep(300);
        return moved && xdotool({"click", "1"});
    }

    // Through XWayland: a window of the program on the X display. Natively:
    // the menu made over the title picture, as its transient parent, which
    // the program's requests to the compositor show.
    void startsAndEndsOnATerminationSignal_data()
    {
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("platformVariable");
        QTest::addColumn<QStringList>("arguments");
        // Each row offers the program both an X and a Wayland display. With no platform asked for,
        // the one it appears on is its own choice.
        QTest::newRow("through XWayland, unasked") << false << QString() << QStringList();
        QTest::newRow("natively, asked for by QT_QPA_PLATFORM") << true << QStringLiteral("wayland") << QStringList();
        QTest::newRow("natively, asked for by -platform") << true << QString() << QStringList{"-platform", "wayland"};
    }

    void startsAndEndsOnATerminationSignal()
    {
        QFETCH(bool, native);
        QFETCH(QString, platformVariable);
        QFETCH(QStringList, arguments);
        Child program;
        QProcessEnvironment env = session();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xDisplay_));
        // An empty value in the row leaves the variable unset, which is not the same as setting it
        // to an empty text.
        if (!platformVariable.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platformVariable);
        if (native) {
            // Makes the Wayland client library print its requests to standard error, where the
            // wait below reads them.
            env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
            // Under the sanitizers: the system's Wayland client library and a
            // graphics driver unloaded before the end keep memory that the
            // leak check cannot tell from the program's own.
            env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        }
        QProcess& p = program.process();
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KITAB_PROGRAM), arguments);
        QVERIFY(p.waitForStarted(15000));

        QByteArray requests;
        static const QRegularExpression menuOverTitle(
            QStringLiteral("xdg_toplevel@\\d+\\.set_parent\\(xdg_toplevel@\\d+\\)"));
        const bool shown = waitFor(
            [&] {
                // A program that has ended will show no window, so the wait stops early; the check
                // of its state after the wait turns this into a failure.
                if (p.state() == QProcess::NotRunning)
                    return true;
                if (!native)
                    return !windowsOf(xDisplay_, quint32(p.processId())).empty();
                p.waitForReadyRead(50);
                requests += p.readAllStandardError();
                return menuOverTitle.match(QString::fromLatin1(requests)).hasMatch();
            },
            30000);
        QVERIFY2(shown && p.state() == QProcess::Running,
                 native ? "no window of the program stood over another" : "no window of the program on the X display");

        // Sends SIGTERM. A process killed by the signal would count as crashed, so a normal exit
        // with code 0 shows that the program took the signal and ended by itself.
        p.terminate();
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    // Through XWayland, clicked as a user would: the disabled menu clicked
    // leaves the keyboard with the reader over it; the reader closed gives
    // it to the menu, though weston's X manager lets the program's request
    // for it go unanswered.
    void keyboardStaysWithTheEnabledWindowThroughXWayland()
    {
        if (const QString why = startNestedWeston(); !why.isEmpty())
            QSKIP(qPrintable(why));
        Child program;
        QProcessEnvironment env = session();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(nestedX_));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-kitab-x11"));
        QProcess& p = program.process();
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KITAB_PROGRAM), QStringList());
        QVERIFY(p.waitForStarted(15000));
        const auto pid = quint32(p.processId());
        std::optional<Shown> window;
        // Shown and settled where the compositor placed it.
        const auto awaitShown = [&](QSize size) {
            std::optional<Shown> before;
            return waitFor(
                [&] {
                    // Keeps the previous look and takes a new one; two looks in a row with the
                    // same geometry count as settled. What an earlier call left in window has
                    // another size, so it can't pass for the first look.
                    before = std::exchange(window, sized(windowsOf(nestedX_, pid), size));
                    if (window && before && before->geometry == window->geometry)
                        return true;
                    QThread::msleep(200);
                    return false;
                },
                30000);
        };

        QVERIFY2(awaitShown(QSize(552, 316)), "no title");
        QVERIFY(clickAt(window->geometry.center()));
        QVERIFY2(awaitShown(QSize(640, 480)), "no menu");
        // A copy, because the next awaitShown overwrites window.
        const Shown menu = *window;
        // Clicks are given from the window's own corner, since the compositor chooses its place:
        // with the menu at (320, 272) this one lands on (880, 352).
        QVERIFY(clickAt(menu.geometry.topLeft() + QPoint(560, 80))); // contents
        QVERIFY2(awaitShown(QSize(800, 600)), "no reader");
        const Shown reader = *window;
        // The reader must have the keyboard before the menu is clicked, or the later check that it
        // kept it would show nothing.
        QVERIFY2(waitFor([&] { return inputFocus(nestedX_) == reader.id; }), "the reader has not the keyboard");

        // The compositor places the windows: some of the menu may stand out.
        std::optional<QPoint> outside;
        // Tries points 20 pixels apart and takes the first on the menu that is at least some 10
        // pixels clear of the reader and on weston's screen. With the menu at (100, 100) and the
        // reader at (200, 200) that is (110, 110). The reader is the larger window and may cover
        // the whole menu; then this click is left out.
        for (int y = menu.geometry.top() + 10; y < menu.geometry.bottom() && !outside; y += 20) {
            for (int x = menu.geometry.left() + 10; x < menu.geometry.right() && !outside; x += 20) {
                if (!reader.geometry.adjusted(-10, -10, 10, 10).contains(x, y)
                    && QRect(0, 0, 1280, 1024).contains(x, y))
                    outside = QPoint(x, y);
            }
        }
        if (outside) {
            QVERIFY(clickAt(*outside));
            // The focus is expected not to change, so there is no event to wait for; the pause
            // gives a wrong change time to show.
            QThread::msleep(1000);
            QCOMPARE(inputFocus(nestedX_), reader.id);
        }

        QVERIFY(clickAt(reader.geometry.topLeft() + QPoint(777, 18))); // close
        QVERIFY2(waitFor([&] { return !sized(windowsOf(nestedX_, pid), QSize(800, 600)); }), "the reader stayed");
        // Compared by id, so it must be the same menu window as before, not a new one of its size.
        // The focus may follow the closing a little later, hence the wait.
        QVERIFY2(waitFor([&] { return inputFocus(nestedX_) == menu.id; }), "the menu has not the keyboard");
        QCOMPARE(p.state(), QProcess::Running);
    }
};

// The test itself needs no display: the windows belong to the program it starts, and it sees them
// only through xcb or the program's output.
QTEST_GUILESS_MAIN(WaylandScenarios)
#include "wayland_scenarios.moc"
