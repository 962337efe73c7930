// The program from start to exit in a Wayland session: weston, headless,
// with XWayland. Left to choose, the program runs through XWayland; asked
// for Wayland, it runs natively, each window over its parent.

#include <QDeadlineTimer>
#include <QProcess>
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
#include <vector>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Whether the X server shows a window of the process, at any depth below
// the root (the manager puts a frame round each).
bool showsWindowOf(const QByteArray& display, quint32 pid)
{
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(c, &xcb_disconnect);
    if (xcb_connection_has_error(c))
        return false;
    const Reply<xcb_intern_atom_reply_t> pidAtom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen("_NET_WM_PID"), "_NET_WM_PID"), nullptr),
        &std::free);
    if (!pidAtom || !pidAtom->atom)
        return false;
    std::vector<xcb_window_t> pending{xcb_setup_roots_iterator(xcb_get_setup(c)).data->root};
    while (!pending.empty()) {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        const Reply<xcb_get_property_reply_t> owned(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, pidAtom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
            &std::free);
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
        if (owned && xcb_get_property_value_length(owned.get()) == 4 && attributes
            && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && *static_cast<const quint32*>(xcb_get_property_value(owned.get())) == pid)
            return true;
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                                 &std::free);
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    return false;
}

} // namespace

class WaylandScenarios : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;
    Child weston_;
    QByteArray xDisplay_;
    QByteArray westonLog_;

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

    void cleanupTestCase() { weston_.stop(); }

    // Through XWayland: a window of the program on the X display. Natively:
    // the menu made over the title picture, as its transient parent, which
    // the program's requests to the compositor show.
    void startsAndEndsOnATerminationSignal_data()
    {
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("platformVariable");
        QTest::addColumn<QStringList>("arguments");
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
        if (!platformVariable.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platformVariable);
        if (native) {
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
                if (p.state() == QProcess::NotRunning)
                    return true;
                if (!native)
                    return showsWindowOf(xDisplay_, quint32(p.processId()));
                p.waitForReadyRead(50);
                requests += p.readAllStandardError();
                return menuOverTitle.match(QString::fromLatin1(requests)).hasMatch();
            },
            30000);
        QVERIFY2(shown && p.state() == QProcess::Running,
                 native ? "no window of the program stood over another" : "no window of the program on the X display");

        p.terminate();
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(WaylandScenarios)
#include "wayland_scenarios.moc"
