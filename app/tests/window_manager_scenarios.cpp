// SPDX-License-Identifier: MIT
// The program under a real window manager: a display of its own (Xvfb) with
// the manager KITAB_WINDOW_MANAGER names, the user's clicks and keys through
// xdotool, and what the window manager was told and did read back from the
// X server: stacking, focus, transient parents, modal and taskbar states,
// frames.

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRect>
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

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
const QSize titleSize(552, 316);
const QSize menuSize(640, 480);
const QSize readerSize(800, 600);
const QSize searchSize(640, 251);

// What the scenarios that minimise say under a manager that never does.
constexpr char neverMinimises[] = "this manager never minimises a window: nothing to restore";

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The window manager the scenarios run under, KITAB_WINDOW_MANAGER by name
// (openbox unless named), and how it is started on a display of its own.
// Managers differ in what they let a client say of itself: some take the
// modal state only from a window not yet mapped, some keep every window's
// left edge on the screen.
struct WindowManager {
    const char* name;
    QStringList arguments;
    bool keepsModalStateOfMappedWindows = true;
    bool letsWindowsStandOffTheLeftEdge = true;
    bool minimises = true;
    // A configuration file the manager is given with -c, where it needs one.
    const char* configuration = nullptr;
    const char* program = nullptr;   // where not the name
    bool publishesFocusTaken = true; // as the active window, when a window takes the focus itself

    const char* executable() const { return program ? program : name; }
};

// i3 as a user has it without a configuration of their own, less the
// bar and the programs it starts: windows of a fixed size float.
#define I3_CONFIGURATION "# i3 config file (v4)\nfont pango:monospace 8\n"
constexpr char i3Configuration[] = I3_CONFIGURATION;
// The same, with the requests to activate a window ignored, as a user may
// set it against windows taking the focus.
constexpr char i3IgnoringActivation[] = I3_CONFIGURATION "focus_on_window_activation none\n";

const WindowManager windowManagers[] = {
    {"openbox", {"--sm-disable"}},
    {"kwin_x11", {}, false, false},
    {"mutter", {"--x11", "--sm-disable"}, false},
    {"xfwm4", {"--compositor=off", "--sm-client-disable"}},
    {"i3", {}, true, true, false, i3Configuration},
    {"i3-ignoring-activation", {}, true, true, false, i3IgnoringActivation, "i3", false},
};

const WindowManager* chosenWindowManager()
{
    const QByteArray name = qgetenv("KITAB_WINDOW_MANAGER");
    for (const WindowManager& manager : windowManagers) {
        if (name.isEmpty() || name == manager.name)
            return &manager;
    }
    return nullptr;
}

// One X client's place as the window manager keeps it.
struct Client {
    xcb_window_t id = 0;
    QRect geometry;
    bool mapped = false;
    bool iconic = false; // WM_STATE Iconic: minimised, whether the manager unmaps it or not
    bool frameKnown = false;
    xcb_window_t transientFor = 0;
    bool skipTaskbar = false;
    bool modal = false;
    int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
    quint32 pid = 0;

    QRect frame() const { return geometry.adjusted(-frameLeft, -frameTop, frameRight, frameBottom); }
};

// The whole picture at one moment: our clients bottom first, and the focus.
struct Screen {
    std::vector<Client> clients;
    xcb_window_t active = 0;

    const Client* sized(QSize size) const
    {
        for (const Client& c : clients)
            if (c.geometry.size() == size)
                return &c;
        return nullptr;
    }
    // 0 where there is none, which every request about it then fails on.
    xcb_window_t idOf(QSize size) const
    {
        const Client* c = sized(size);
        return c ? c->id : 0;
    }
    const Client* byId(xcb_window_t id) const
    {
        for (const Client& c : clients)
            if (c.id == id)
                return &c;
        return nullptr;
    }
    std::vector<const Client*> shown() const
    {
        std::vector<const Client*> out;
        for (const Client& c : clients)
            if (c.mapped && !c.iconic)
                out.push_back(&c);
        return out;
    }
    const Client* top() const
    {
        const auto s = shown();
        return s.empty() ? nullptr : s.back();
    }
    bool operator==(const Screen& o) const
    {
        if (active != o.active || clients.size() != o.clients.size())
            return false;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const Client &a = clients[i], &b = o.clients[i];
            if (a.id != b.id || a.mapped != b.mapped || a.iconic != b.iconic || a.geometry != b.geometry
                || a.transientFor != b.transientFor || a.skipTaskbar != b.skipTaskbar || a.modal != b.modal
                || a.frameTop != b.frameTop)
                return false;
        }
        return true;
    }

    QString name(xcb_window_t id) const
    {
        const Client* c = byId(id);
        if (!c)
            return id ? QStringLiteral("0x%1").arg(id, 0, 16) : QStringLiteral("none");
        if (c->geometry.size() == titleSize)
            return QStringLiteral("title");
        if (c->geometry.size() == menuSize)
            return QStringLiteral("menu");
        if (c->geometry.size() == readerSize)
            return QStringLiteral("reader");
        if (c->geometry.size() == searchSize)
            return QStringLiteral("search");
        return QStringLiteral("%1x%2").arg(c->geometry.width()).arg(c->geometry.height());
    }

    // For failure messages: "title (entry) < menu (over title, modal) ...".
    QString describe() const
    {
        QStringList parts;
        for (const Client& c : clients) {
            QStringList roles;
            if (!c.mapped)
                roles << "unmapped";
            if (c.iconic)
                roles << "minimised";
            if (c.transientFor)
                roles << "over " + name(c.transientFor);
            if (!c.skipTaskbar)
                roles << "taskbar";
            if (c.modal)
                roles << "modal";
            parts << QStringLiteral("%1 (%2)").arg(name(c.id), roles.join(", "));
        }
        return QStringLiteral("bottom first: %1; focus: %2").arg(parts.join(" < "), name(active));
    }
};

class XConnection {
public:
    explicit XConnection(const QByteArray& display) : c_(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~XConnection() { xcb_disconnect(c_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool ok() const { return root_ != 0; }

    bool hasWindowManager() { return !values(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

    // Takes a feature from the list the manager offers, as a manager that
    // lacks it would offer; gives it back when the scope ends.
    class Withheld {
    public:
        Withheld(XConnection& x, const char* feature) : x_(x), supported_(x.values(x.root_, "_NET_SUPPORTED"))
        {
            std::vector<quint32> less = supported_;
            std::erase(less, x.atom(feature));
            x.setSupported(less);
        }
        ~Withheld() { x_.setSupported(supported_); }
        Withheld(const Withheld&) = delete;
        Withheld& operator=(const Withheld&) = delete;

    private:
        XConnection& x_;
        std::vector<quint32> supported_;
    };

    Screen screen(quint32 pid)
    {
        Screen now;
        for (xcb_window_t id : values(root_, "_NET_CLIENT_LIST_STACKING")) {
            Client c = client(id);
            if (c.pid == pid)
                now.clients.push_back(c);
        }
        const auto active = values(root_, "_NET_ACTIVE_WINDOW");
        now.active = active.empty() ? 0 : active.front();
        return now;
    }

    // The window the server gives the keys to; none for no window.
    xcb_window_t keyboardFocus()
    {
        const Reply<xcb_get_input_focus_reply_t> now(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr),
                                                     &std::free);
        return now && now->focus != root_ && now->focus != XCB_INPUT_FOCUS_POINTER_ROOT ? now->focus : 0;
    }

    // What a taskbar's close button sends.
    void askToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }

private:
    void setSupported(const std::vector<quint32>& features)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                            std::uint32_t(features.size()), features.data());
        xcb_flush(c_);
    }

    xcb_atom_t atom(const char* name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : 0;
    }

    std::vector<quint32> values(xcb_window_t window, const char* property)
    {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        return std::vector<quint32>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }

    Client client(xcb_window_t id)
    {
        Client c;
        c.id = id;
        const auto pid = values(id, "_NET_WM_PID");
        c.pid = pid.empty() ? 0 : pid.front();
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr),
                                                       &std::free);
        const Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, id, root_, 0, 0), nullptr), &std::free);
        if (geometry && at)
            c.geometry = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id), nullptr), &std::free);
        c.mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const auto state = values(id, "WM_STATE");
        c.iconic = !state.empty() && state.front() == 3;
        const auto over = values(id, "WM_TRANSIENT_FOR");
        c.transientFor = over.empty() ? 0 : over.front();
        for (quint32 state : values(id, "_NET_WM_STATE")) {
            c.skipTaskbar |= state == atom("_NET_WM_STATE_SKIP_TASKBAR");
            c.modal |= state == atom("_NET_WM_STATE_MODAL");
        }
        const auto frame = values(id, "_NET_FRAME_EXTENTS");
        c.frameKnown = frame.size() == 4;
        if (frame.size() == 4) {
            c.frameLeft = int(frame[0]);
            c.frameRight = int(frame[1]);
            c.frameTop = int(frame[2]);
            c.frameBottom = int(frame[3]);
        } else if (const auto outer = frameWindow(id); outer && geometry) {
            // A manager that publishes no frame (i3): its window round ours.
            c.frameKnown = true;
            c.frameLeft = c.geometry.x() - outer->x();
            c.frameTop = c.geometry.y() - outer->y();
            c.frameRight = outer->right() - c.geometry.right();
            c.frameBottom = outer->bottom() - c.geometry.bottom();
        }
        return c;
    }

    // The client's ancestor just below the root, when it has been reparented.
    std::optional<QRect> frameWindow(xcb_window_t id)
    {
        xcb_window_t frame = id;
        for (;;) {
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, frame), nullptr),
                                                     &std::free);
            if (!tree)
                return std::nullopt;
            if (tree->parent == root_)
                break;
            frame = tree->parent;
        }
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, frame), nullptr),
                                                       &std::free);
        if (frame == id || !geometry)
            return std::nullopt;
        return QRect(geometry->x, geometry->y, geometry->width, geometry->height);
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

} // namespace

class WindowManagerScenarios : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    Child xvfb_;
    const WindowManager* manager_ = nullptr;
    Child managerProcess_;
    QByteArray display_;
    std::unique_ptr<XConnection> x_;
    Child program_;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        return env;
    }

    bool run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, args);
        return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    void xdotool(const QStringList& args) { QVERIFY2(run(tool("xdotool"), args), qPrintable(args.join(' '))); }

    void clickAt(xcb_window_t window, QPoint at)
    {
        xdotool({"mousemove", "--sync", "--window", QString::number(window), QString::number(at.x()),
                 QString::number(at.y()), "click", "1"});
    }

    Screen now() { return x_->screen(quint32(program_.process().processId())); }

    // Waits until nothing has changed for a while, so that what the window
    // manager does in answer to the last input has been done.
    Screen settled()
    {
        Screen last = now();
        QDeadlineTimer quiet(300);
        const QDeadlineTimer deadline(15000);
        while (!quiet.hasExpired() && !deadline.hasExpired()) {
            QThread::msleep(20);
            const Screen next = now();
            if (!(next == last)) {
                last = next;
                quiet.setRemainingTime(300);
            }
        }
        return last;
    }

    // The screen once the condition holds (and, settling, once the window
    // manager has done with it), or an empty one.
    template <class Condition>
    Screen awaitScreen(Condition condition, const char* what, bool settle = true)
    {
        Screen seen;
        const bool reached = waitFor([&] {
            seen = now();
            return condition(seen);
        });
        if (!reached) {
            qWarning("%s not reached; %s", what, qPrintable(seen.describe()));
            return {};
        }
        return settle ? settled() : seen;
    }

    static bool shownSized(const Screen& s, QSize size)
    {
        const Client* c = s.sized(size);
        return c && c->mapped && !c->iconic;
    }

    void startProgram(const QString& variable = {}, const QString& value = {})
    {
        QProcessEnvironment env = environment();
        if (!variable.isEmpty())
            env.insert(variable, value);
        program_.process().setProcessEnvironment(env);
        program_.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.process().start(QStringLiteral(KITAB_PROGRAM), QStringList());
        QVERIFY(program_.process().waitForStarted(15000));
    }

    // Title, a click on it, the menu over the title, a click on the menu's
    // hot-spot at `at`, and the window of that size in front.
    Screen openFromMenu(QPoint at, QSize size, const char* what)
    {
        Screen s = awaitScreen([](const Screen& s) { return shownSized(s, titleSize); }, "the title", false);
        if (!s.sized(titleSize))
            return {};
        clickAt(s.idOf(titleSize), QPoint(275, 150));
        s = awaitScreen([](const Screen& s) { return shownSized(s, menuSize); }, "the menu", false);
        if (!s.sized(menuSize))
            return {};
        // A click sent while a busy manager still frames and places the menu
        // can land beside it: first the menu focused and nothing moving.
        awaitScreen([](const Screen& s) { return shownSized(s, menuSize) && s.active == s.idOf(menuSize); },
                    "the menu focused", false);
        s = settled();
        if (!s.sized(menuSize))
            return {};
        clickAt(s.idOf(menuSize), at);
        return awaitScreen([size](const Screen& s) { return shownSized(s, size) && s.active == s.idOf(size); }, what);
    }

    // Empty, or where the frame of the client stands instead of the middle.
    static QString offCentre(const Client& c)
    {
        const QRect frame = c.frame();
        if (qAbs(frame.center().x() - (screenWidth - 1) / 2) <= 1
            && qAbs(frame.center().y() - (screenHeight - 1) / 2) <= 1)
            return {};
        return QStringLiteral("frame %1x%2 at %3,%4, not centred")
            .arg(frame.width())
            .arg(frame.height())
            .arg(frame.x())
            .arg(frame.y());
    }

    // The message over the window below it, with the focus, its frame known
    // (or none given) and centred.
    Screen awaitCentredMessage()
    {
        const Screen s =
            awaitScreen([](const Screen& s) { return s.shown().size() == 4 && s.top()->frameKnown; }, "the message");
        if (s.shown().size() == 4)
            return s;
        // What was seen when the frame never came.
        return awaitScreen([](const Screen& s) { return s.shown().size() == 4; }, "the message, without a frame");
    }

    // The contents hot-spot: the reader over the menu.
    Screen openReader() { return openFromMenu(QPoint(560, 80), readerSize, "the reader in front"); }

    // The reader over the menu over the title, the reader focused, the
    // title alone in the taskbar: empty, or what is wrong.
    QString readerInFront(const Screen& s) const
    {
        const bool modalKept = manager_->keepsModalStateOfMappedWindows;
        const Client* title = s.sized(titleSize);
        const Client* menu = s.sized(menuSize);
        const Client* reader = s.sized(readerSize);
        if (!title || !menu || !reader)
            return "windows missing";
        QStringList wrong;
        const auto shown = s.shown();
        if (shown.size() != 3 || shown[0] != title || shown[1] != menu || shown[2] != reader)
            wrong << "not stacked title < menu < reader";
        // i3 ignoring activation does not publish the focus a window took.
        const xcb_window_t focus = manager_->publishesFocusTaken ? s.active : x_->keyboardFocus();
        if (focus != reader->id)
            wrong << "the reader has not the focus";
        if (reader->transientFor != menu->id || menu->transientFor != title->id)
            wrong << "not each over the one below";
        if (modalKept && (!reader->modal || !menu->modal))
            wrong << "not modal";
        if (title->skipTaskbar || !menu->skipTaskbar || !reader->skipTaskbar)
            wrong << "not the title alone in the taskbar";
        return wrong.join("; ");
    }

    // The search hot-spot: the search window in front; a word typed (the
    // program types Arabic: "hgtwg" is a word of a few hundred hits) and
    // Enter.
    Screen searchFor(const QString& keys)
    {
        const Screen s = openFromMenu(QPoint(560, 160), searchSize, "the search window in front");
        if (!s.sized(searchSize))
            return {};
        xdotool({"type", "--delay", "30", keys});
        xdotool({"key", "Return"});
        return settled();
    }

    // Double-clicks the first line of the results.
    void openFirstHit(const Screen& s)
    {
        xdotool({"mousemove", "--sync", "--window", QString::number(s.idOf(searchSize)), "320", "81", "click",
                 "--repeat", "2", "--delay", "80", "1"});
    }

private slots:
    void initTestCase()
    {
        manager_ = chosenWindowManager();
        QVERIFY2(manager_, "KITAB_WINDOW_MANAGER names no window manager of the scenarios");
        for (const char* needed : {"Xvfb", manager_->executable(), "xdotool"}) {
            if (tool(needed).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing; scripts/setup-debian.sh installs it").arg(needed)));
        }
        QVERIFY(home_.isValid());
        // Xvfb takes the first free display and says which on its output.
        xvfb_.process().start(tool("Xvfb"),
                              {"-displayfd", "1", "-screen", "0",
                               QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight), "-nolisten", "tcp"});
        QVERIFY2(waitFor([this] {
                     xvfb_.process().waitForReadyRead(50);
                     return xvfb_.process().canReadLine() || xvfb_.process().state() == QProcess::NotRunning;
                 }),
                 "Xvfb named no display");
        const QByteArray number = xvfb_.process().readLine().trimmed();
        QVERIFY2(!number.isEmpty(), "Xvfb did not start");
        display_ = ":" + number;
        x_ = std::make_unique<XConnection>(display_);
        QVERIFY2(x_->ok(), "cannot connect to Xvfb");

        QProcessEnvironment managerEnvironment = environment();
        managerEnvironment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N"));
        managerProcess_.process().setProcessEnvironment(managerEnvironment);
        managerProcess_.process().setProcessChannelMode(QProcess::MergedChannels);
        managerProcess_.process().setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments = manager_->arguments;
        if (manager_->configuration) {
            QFile file(home_.filePath(QStringLiteral("window-manager.conf")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(manager_->configuration) > 0);
            arguments << "-c" << file.fileName();
        }
        managerProcess_.process().start(tool(manager_->executable()), arguments);
        QVERIFY2(waitFor([this] { return x_->hasWindowManager(); }, 60000),
                 qPrintable(QStringLiteral("%1 did not take the display").arg(manager_->name)));
    }

    void cleanup() { program_.stop(); }

    void cleanupTestCase()
    {
        x_.reset();
        managerProcess_.stop();
        xvfb_.stop();
    }

    void readerStaysInFrontAsOneApplication()
    {
        startProgram();
        Screen s = openReader();
        QVERIFY2(readerInFront(s).isEmpty(), qPrintable(readerInFront(s) + "; " + s.describe()));
        // Each at its first showing where it asked to be, in the middle,
        // whatever offset the manager puts its frame at.
        for (const QSize size : {titleSize, menuSize, readerSize}) {
            const QRect at = s.sized(size)->geometry;
            QVERIFY2(at.topLeft() == QPoint((screenWidth - size.width()) / 2, (screenHeight - size.height()) / 2),
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(s.name(s.idOf(size))).arg(at.x()).arg(at.y())));
        }

        // Alt+Tab finds the reader alone to go to.
        xdotool({"key", "alt+Tab"});
        s = settled();
        QVERIFY2(readerInFront(s).isEmpty(), qPrintable("after Alt+Tab: " + readerInFront(s) + "; " + s.describe()));

        // A pager or taskbar asks for the disabled menu.
        xdotool({"windowactivate", QString::number(s.idOf(menuSize))});
        s = settled();
        QVERIFY2(readerInFront(s).isEmpty(),
                 qPrintable("after activating the menu: " + readerInFront(s) + "; " + s.describe()));
    }

    void restoringBringsBackTheStackAndTheFocus_data()
    {
        QTest::addColumn<QSize>("through");
        QTest::newRow("through the reader") << readerSize;
        QTest::newRow("through the menu") << menuSize;
        QTest::newRow("through the title, the taskbar entry") << titleSize;
    }

    void restoringBringsBackTheStackAndTheFocus()
    {
        QFETCH(QSize, through);
        if (!manager_->minimises)
            QSKIP(neverMinimises);
        startProgram();
        Screen s = openReader();
        QVERIFY(s.sized(readerSize));
        clickAt(s.idOf(readerSize), QPoint(743, 18)); // the minimise hot-spot
        s = awaitScreen([](const Screen& s) { return s.clients.size() == 3 && s.shown().empty(); }, "all minimised");
        QVERIFY2(s.clients.size() == 3, qPrintable(s.describe()));

        xdotool({"windowactivate", QString::number(s.idOf(through))});
        s = awaitScreen([](const Screen& s) { return s.shown().size() == 3; }, "all restored");
        QVERIFY2(readerInFront(s).isEmpty(), qPrintable(readerInFront(s) + "; " + s.describe()));
    }

    void closingTheReaderFocusesTheMenuThatRefusedToClose()
    {
        startProgram();
        Screen s = openReader();
        QVERIFY(s.sized(menuSize));
        x_->askToClose(s.idOf(menuSize));
        x_->askToClose(s.idOf(titleSize));
        s = settled();
        QVERIFY2(readerInFront(s).isEmpty(),
                 qPrintable("after close requests: " + readerInFront(s) + "; " + s.describe()));

        clickAt(s.idOf(readerSize), QPoint(777, 18)); // the close hot-spot
        s = awaitScreen([](const Screen& s) { return !shownSized(s, readerSize); }, "the reader closed");
        const Client* menu = s.sized(menuSize);
        QVERIFY2(menu && menu->mapped && s.top() == menu && s.active == menu->id,
                 qPrintable("the menu should be in front with the focus; " + s.describe()));
        QCOMPARE(program_.process().state(), QProcess::Running);
    }

    // The frame may be known before the box is first shown, from a request
    // to the manager, or only once it is shown.
    void noMatchMessageIsCentredOverTheReader_data()
    {
        QTest::addColumn<bool>("frameAskedFirst");
        QTest::newRow("frame asked before the first show") << true;
        QTest::newRow("frame known only once shown") << false;
    }

    void noMatchMessageIsCentredOverTheReader()
    {
        QFETCH(bool, frameAskedFirst);
        std::optional<XConnection::Withheld> withheld;
        if (!frameAskedFirst)
            withheld.emplace(*x_, "_NET_REQUEST_FRAME_EXTENTS");
        startProgram();
        Screen s = openReader();
        QVERIFY2(s.sized(readerSize), qPrintable(s.describe()));
        const xcb_window_t reader = s.idOf(readerSize);
        xdotool({"key", "Return"}); // an empty search box finds nothing
        s = awaitCentredMessage();
        QVERIFY2(s.shown().size() == 4, qPrintable(s.describe()));
        const Client* box = s.top();
        QCOMPARE(box->transientFor, reader);
        QCOMPARE(s.active, box->id);
        QVERIFY2(offCentre(*box).isEmpty(), qPrintable(offCentre(*box)));

        xdotool({"key", "Return"});
        s = awaitScreen([](const Screen& s) { return s.shown().size() == 3; }, "the message closed");
        QCOMPARE(s.active, reader);
    }

    // Minimised, brought back by the manager, closed and opened again at a
    // hit: the reader comes up in front, not minimised, where it stood the
    // first time.
    void restoredWindowComesBackNormalAtItsPlace()
    {
        if (!manager_->minimises)
            QSKIP(neverMinimises);
        startProgram();
        Screen s = openReader();
        QVERIFY2(s.sized(readerSize), qPrintable(s.describe()));
        const QRect first = s.sized(readerSize)->geometry;
        clickAt(s.idOf(readerSize), QPoint(743, 18)); // the minimise hot-spot
        s = awaitScreen([](const Screen& s) { return s.clients.size() == 3 && s.shown().empty(); }, "all minimised");
        xdotool({"windowactivate", QString::number(s.idOf(menuSize))});
        s = awaitScreen([](const Screen& s) { return s.shown().size() == 3; }, "all restored");
        QVERIFY2(readerInFront(s).isEmpty(), qPrintable(readerInFront(s) + "; " + s.describe()));

        clickAt(s.idOf(readerSize), QPoint(777, 18)); // the close hot-spot
        s = awaitScreen([](const Screen& s) { return !shownSized(s, readerSize) && s.active == s.idOf(menuSize); },
                        "the reader closed");
        clickAt(s.idOf(menuSize), QPoint(560, 160)); // the search window
        s = awaitScreen([](const Screen& s) { return shownSized(s, searchSize) && s.active == s.idOf(searchSize); },
                        "the search window in front");
        xdotool({"type", "--delay", "30", "hgtwg"});
        xdotool({"key", "Return"});
        openFirstHit(settled());
        s = awaitScreen([](const Screen& s) { return shownSized(s, readerSize) && s.active == s.idOf(readerSize); },
                        "the reader shown again");
        QVERIFY2(s.sized(readerSize), qPrintable(s.describe()));
        QCOMPARE(s.sized(readerSize)->geometry, first);
    }

    // At twice the density the reader is larger than the screen: its top and
    // its top-right corner, with the close and minimise hot-spots, stay on it.
    void tooLargeWindowKeepsItsTopAndHotSpotsOnScreen()
    {
        startProgram(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        Screen s = awaitScreen([](const Screen& s) { return shownSized(s, titleSize * 2); }, "the title", false);
        clickAt(s.idOf(titleSize * 2), QPoint(550, 300));
        s = awaitScreen([](const Screen& s) { return shownSized(s, menuSize * 2); }, "the menu", false);
        clickAt(s.idOf(menuSize * 2), QPoint(1120, 160));
        s = awaitScreen([](const Screen& s) { return shownSized(s, readerSize * 2); }, "the reader");
        const Client* reader = s.sized(readerSize * 2);
        QVERIFY2(reader, qPrintable(s.describe()));
        const QRect at = reader->geometry;
        const QString where = QStringLiteral("reader at %1,%2").arg(at.x()).arg(at.y());
        QVERIFY2(at.top() >= 0 && at.top() < 40, qPrintable(where));
        if (!manager_->letsWindowsStandOffTheLeftEdge)
            QEXPECT_FAIL("", "this manager moves the window's left edge onto the screen", Abort);
        for (const QPoint hotSpot : {QPoint(743, 18), QPoint(777, 18)})
            QVERIFY2(QRect(0, 0, screenWidth, screenHeight).contains(at.topLeft() + hotSpot * 2), qPrintable(where));
    }

    // The page viewer, the reader's size, runs over the menu as the reader
    // does; its page file is there for as long as it runs, minimised too.
    QStringList pageFiles() const
    {
        QStringList files;
        for (QDirIterator it(home_.filePath(QStringLiteral("kitab")), {QStringLiteral("*.htm")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            files << it.next().section(u'/', -1);
        return files;
    }

    void viewerRunsInFrontAndGivesTheFocusBack_data()
    {
        QTest::addColumn<QPoint>("closedAt");
        QTest::newRow("back button") << QPoint(728, 579);
        QTest::newRow("close icon") << QPoint(777, 18);
    }

    void viewerRunsInFrontAndGivesTheFocusBack()
    {
        QFETCH(QPoint, closedAt);
        startProgram();
        Screen s = awaitScreen([](const Screen& s) { return shownSized(s, titleSize); }, "the title", false);
        QVERIFY(s.sized(titleSize));
        clickAt(s.idOf(titleSize), QPoint(275, 150));
        s = awaitScreen([](const Screen& s) { return shownSized(s, menuSize); }, "the menu", false);
        QVERIFY(s.sized(menuSize));
        const xcb_window_t menu = s.idOf(menuSize);
        clickAt(menu, QPoint(560, 320)); // about the publisher: page 2
        s = awaitScreen([](const Screen& s) { return shownSized(s, readerSize) && s.active == s.idOf(readerSize); },
                        "the viewer in front");
        QVERIFY2(readerInFront(s).isEmpty(), qPrintable(readerInFront(s) + "; " + s.describe()));
        QCOMPARE(pageFiles(), QStringList{QStringLiteral("2.htm")});

        const xcb_window_t viewer = s.idOf(readerSize);
        if (manager_->minimises) {
            clickAt(viewer, QPoint(743, 18)); // the minimise icon
            s = awaitScreen([](const Screen& s) { return s.clients.size() == 3 && s.shown().empty(); },
                            "all minimised");
            QVERIFY2(s.clients.size() == 3, qPrintable(s.describe()));
            QCOMPARE(pageFiles(), QStringList{QStringLiteral("2.htm")});
            xdotool({"windowactivate", QString::number(s.idOf(titleSize))}); // the taskbar entry
            s = awaitScreen([](const Screen& s) { return s.shown().size() == 3; }, "all restored");
            QVERIFY2(readerInFront(s).isEmpty(), qPrintable("restored: " + readerInFront(s) + "; " + s.describe()));
            QCOMPARE(pageFiles(), QStringList{QStringLiteral("2.htm")});
        }

        clickAt(viewer, closedAt);
        s = awaitScreen([](const Screen& s) { return !shownSized(s, readerSize); }, "the viewer closed");
        QVERIFY2(s.top() && s.top()->id == menu && s.active == menu,
                 qPrintable("the menu should be in front with the focus; " + s.describe()));
        QCOMPARE(pageFiles(), QStringList());
    }

    void menuAloneIsTheTaskbarEntryOnceTheTitleGoes()
    {
        startProgram();
        // The title opens the menu by itself after 3 s and goes 100 ms later.
        const Screen s = awaitScreen(
            [](const Screen& s) { return shownSized(s, menuSize) && !shownSized(s, titleSize); }, "the menu alone");
        const Client* menu = s.sized(menuSize);
        QVERIFY2(menu, qPrintable(s.describe()));
        QVERIFY2(!menu->transientFor && !menu->skipTaskbar && !menu->modal && s.active == menu->id,
                 qPrintable(s.describe()));
    }

    // A hit opened: the reader over the search window, which stays modal
    // over the menu; the reader has the focus and shares the one taskbar
    // entry. Closing the reader gives the search window the focus back.
    void openedHitStandsOverTheModalSearchWindow()
    {
        startProgram();
        Screen s = searchFor("hgtwg");
        QVERIFY2(s.sized(searchSize), qPrintable(s.describe()));
        openFirstHit(s);
        s = awaitScreen([](const Screen& s) { return shownSized(s, readerSize) && s.active == s.idOf(readerSize); },
                        "the reader in front");
        const Client* title = s.sized(titleSize);
        const Client* menu = s.sized(menuSize);
        const Client* search = s.sized(searchSize);
        const Client* reader = s.sized(readerSize);
        QVERIFY2(title && menu && search && reader, qPrintable(s.describe()));
        const auto shown = s.shown();
        QVERIFY2(shown.size() == 4 && shown[0] == title && shown[1] == menu && shown[2] == search && shown[3] == reader,
                 qPrintable(s.describe()));
        QVERIFY2(reader->transientFor == search->id && !reader->modal && search->transientFor == menu->id,
                 qPrintable(s.describe()));
        if (manager_->keepsModalStateOfMappedWindows)
            QVERIFY2(search->modal && menu->modal, qPrintable(s.describe()));
        QVERIFY2(!title->skipTaskbar && menu->skipTaskbar && search->skipTaskbar && reader->skipTaskbar,
                 qPrintable(s.describe()));
        QCOMPARE(reader->geometry.center(), search->geometry.center());

        clickAt(reader->id, QPoint(777, 18)); // the close hot-spot
        s = awaitScreen([](const Screen& s) { return !shownSized(s, readerSize); }, "the reader closed");
        search = s.sized(searchSize);
        QVERIFY2(search && search->mapped && s.top() == search && s.active == search->id,
                 qPrintable("the search window should be in front with the focus; " + s.describe()));

        // Enter from the list, which has the focus since the double-click.
        xdotool({"key", "Return"});
        s = settled();
        QVERIFY2(s.active == s.idOf(searchSize) && s.shown().size() == 3, qPrintable(s.describe()));
    }

    // A click on the menu, which the modal search window has disabled: the
    // manager gives the menu the keys, and they go back to the search
    // window, asked for or, where the manager ignores that, taken. (A
    // manager may not tell of a focus it did not give: the server is asked.)
    void clickOnTheDisabledMenuLeavesTheKeysWithTheSearchWindow()
    {
        startProgram();
        Screen s = openFromMenu(QPoint(560, 160), searchSize, "the search window in front");
        QVERIFY2(s.sized(searchSize), qPrintable(s.describe()));
        const xcb_window_t search = s.idOf(searchSize);
        clickAt(s.idOf(menuSize), QPoint(100, 40)); // above the search window, no hot-spot
        settled();
        const bool keysBack = waitFor([&] { return x_->keyboardFocus() == search; }, 3000);
        QVERIFY2(keysBack,
                 qPrintable(QStringLiteral("the keys go to %1; ").arg(s.name(x_->keyboardFocus())) + s.describe()));
    }

    void noResultsMessageIsCentredOverTheSearchWindow()
    {
        startProgram();
        const Screen s = searchFor("qqqq"); // found nowhere
        QVERIFY2(s.sized(searchSize), qPrintable(s.describe()));
        const xcb_window_t search = s.idOf(searchSize);
        const Screen box = awaitCentredMessage();
        QVERIFY2(box.shown().size() == 4, qPrintable(box.describe()));
        const Client* message = box.top();
        QCOMPARE(message->transientFor, search);
        QCOMPARE(box.active, message->id);
        QVERIFY2(offCentre(*message).isEmpty(), qPrintable(offCentre(*message)));
        xdotool({"key", "Return"});
        const Screen after = awaitScreen([](const Screen& s) { return s.shown().size() == 3; }, "the message closed");
        QCOMPARE(after.active, search);
    }

    // The switch that ignores the marks, by its key and by the search box's
    // menu: "الى" (typed hgn) is written with a hamza in the book, so as
    // typed it finds nothing, and with the marks ignored it is found.
    void marksSwitchByKeyAndByTheBoxMenu()
    {
        startProgram();
        Screen s = searchFor("hgn");
        QVERIFY2(s.sized(searchSize), qPrintable(s.describe()));
        const xcb_window_t search = s.sized(searchSize)->id;
        // Some managers give the box no frame: four windows are the message.
        const auto message = [](const Screen& s) { return s.shown().size() == 4; };
        const auto noMessage = [](const Screen& s) { return s.shown().size() == 3; };
        s = awaitCentredMessage();
        QVERIFY2(message(s), qPrintable("nothing found as typed; " + s.describe()));
        xdotool({"key", "Return"});
        s = awaitScreen(noMessage, "the message closed");
        QCOMPARE(s.active, search);

        xdotool({"key", "F8", "Return"});
        s = settled();
        QVERIFY2(noMessage(s) && s.active == search, qPrintable("found with the marks ignored; " + s.describe()));

        // Off again from the box's menu: its last entry.
        xdotool({"key", "shift+F10"});
        settled();
        xdotool({"key", "Up", "Return"});
        settled();
        xdotool({"key", "Return"});
        s = awaitCentredMessage();
        QVERIFY2(message(s), qPrintable("nothing found as typed again; " + s.describe()));
        xdotool({"key", "Return"});
    }
};

QTEST_GUILESS_MAIN(WindowManagerScenarios)
#include "window_manager_scenarios.moc"
