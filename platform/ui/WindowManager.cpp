// SPDX-License-Identifier: MIT
#include "platform/ui/WindowManager.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Tells an X window manager what Qt leaves unsaid about the program's windows, and asks it and the
// server where their frames and the keyboard focus are. The functions that need X11 fetch the one
// shared X11 object from x11() and do nothing, or return an empty result, when it is null. Those
// that pass places or frames convert between the widget's pixels and the server's device pixels on
// the way. xcb only queues requests, so the calls that change something end in a flush. Replies
// are allocated by xcb with malloc, which is why Reply frees them with std::free.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

class X11 {
public:
    // The members are initialised in the order they are declared, and atom() already uses c_, so
    // c_ has to stay first among them. Each atom costs a round trip to the server, paid once here.
    // The root is that of the connection's first screen.
    explicit X11(xcb_connection_t* connection)
        : c_(connection)
        , root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
        , state_(atom("_NET_WM_STATE"))
        , skipTaskbar_(atom("_NET_WM_STATE_SKIP_TASKBAR"))
        , modal_(atom("_NET_WM_STATE_MODAL"))
        , frameExtents_(atom("_NET_FRAME_EXTENTS"))
        , netSupported_(atom("_NET_SUPPORTED"))
        , requestFrameExtents_(atom("_NET_REQUEST_FRAME_EXTENTS"))
        , moveResize_(atom("_NET_MOVERESIZE_WINDOW"))
    {
    }

    void setTransientFor(xcb_window_t window, xcb_window_t over)
    {
        // A window that no longer stands over another must lose the property, or the manager would
        // go on reading the old owner from it.
        if (over == XCB_WINDOW_NONE)
            xcb_delete_property(c_, window, XCB_ATOM_WM_TRANSIENT_FOR);
        else
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &over);
    }

    // A window the manager has not taken on yet reads the property when it
    // does; one it manages only listens to requests. A window just shown
    // may be either, so it gets both.
    void setStates(xcb_window_t window, bool skipTaskbar, bool modal)
    {
        // The property also carries states that are not ours, such as maximised, so the list is
        // read, changed and written back. Both of our states are taken out first and put back only
        // if wanted, which keeps repeated calls from adding duplicates.
        std::vector<xcb_atom_t> states = currentStates(window);
        std::erase_if(states, [this](xcb_atom_t a) { return a == skipTaskbar_ || a == modal_; });
        if (skipTaskbar)
            states.push_back(skipTaskbar_);
        if (modal)
            states.push_back(modal_);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, state_, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
        request(window, skipTaskbar, skipTaskbar_);
        request(window, modal, modal_);
    }

    QMargins frameExtents(xcb_window_t window)
    {
        // Without this test, a manager that does not know the request would cost every caller the
        // full wait below.
        if (!supported(requestFrameExtents_))
            return readFrameExtents(window).value_or(QMargins());
        if (const auto known = readFrameExtents(window))
            return *known;
        // The answer comes as a property on the window, not as a reply to the message, so it has
        // to be polled for.
        sendToRoot(message(window, requestFrameExtents_));
        flush();
        // Blocks the calling thread for at most about a second, looking every 2 ms. A manager that
        // stays silent that long counts as giving no frame.
        const QDeadlineTimer deadline(1000);
        while (!deadline.hasExpired()) {
            if (const auto answer = readFrameExtents(window))
                return *answer;
            QThread::msleep(2);
        }
        return {};
    }

    void flush() { xcb_flush(c_); }

    // WM_HINTS: flags, input, initial state, ...; StateHint is bit 1.
    void clearInitialIconic(xcb_window_t window)
    {
        std::vector<std::uint32_t> hints = values(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
        constexpr std::uint32_t stateHint = 1u << 1, normal = 1, iconic = 3;
        // The size test guards the reads of the first three words. For example, flags 3, input 1,
        // state 3 has StateHint set and is Iconic, so only its state becomes 1; hints without the
        // flag or with another state are left alone.
        if (hints.size() < 3 || !(hints[0] & stateHint) || hints[2] != iconic)
            return;
        hints[2] = normal;
        // All the words read are written back, so the other hints, such as the input one, survive
        // the change.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            static_cast<std::uint32_t>(hints.size()), hints.data());
    }

    // A manager that publishes frames is told where the frame goes. One that
    // never does (i3) may take any point for the client's, whatever the
    // gravity: it is told the client's place, with the gravity that says so.
    bool moveFrame(xcb_window_t window, QPoint topLeft)
    {
        if (publishesFrames())
            return moveResize(window, topLeft, northWestGravity);
        // With a frame at (100, 100) that is 4 wide at the left and 24 at the top, the client is
        // asked to stand at (104, 124). Without a frame the margins are zero and the point is
        // passed on unchanged.
        const QMargins frame = treeFrame(window).value_or(QMargins());
        return moveResize(window, topLeft + QPoint(frame.left(), frame.top()), staticGravity);
    }

    // A manager that never publishes frames may have put the frame, not the
    // client, at the asked place at the mapping (i3): the client is asked
    // there again, once it is managed.
    void keepClientAt(xcb_window_t window, QPoint asked)
    {
        if (publishesFrames() || !treeFrame(window))
            return;
        // Nothing is sent when the client already stands there or its place cannot be read. Both
        // points are in device pixels from the root's corner.
        if (const auto at = onRoot(window); at && *at != asked)
            moveResize(window, asked, staticGravity);
    }

    // The frame one that publishes frames has not yet published is none:
    // until then its windows are still being rearranged.
    QMargins knownFrame(xcb_window_t window)
    {
        if (publishesFrames())
            return readFrameExtents(window).value_or(QMargins());
        return treeFrame(window).value_or(QMargins());
    }

    // The window the server gives the keys to; none for no window.
    xcb_window_t inputFocus()
    {
        const Reply<xcb_get_input_focus_reply_t> now(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr),
                                                     &std::free);
        // A failed reply, focus that follows the pointer and focus on the root all count as no
        // window. The server's own None passes through the last return, as it is the same zero.
        if (!now || now->focus == XCB_INPUT_FOCUS_POINTER_ROOT || now->focus == root_)
            return XCB_NONE;
        return now->focus;
    }

    // Should the window stop being viewable while it has the focus, the server hands the focus to
    // its parent.
    void focus(xcb_window_t window) { xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME); }

private:
    xcb_atom_t atom(const char* name)
    {
        // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back
        // only when the request fails. A valid atom therefore says nothing about the manager's
        // support; supported() finds that out.
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Reads a property as 32-bit items, 1024 at most. A missing property, one of another type or
    // format and a failed request all give an empty list, so callers check the size before they
    // index.
    std::vector<std::uint32_t> values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, 1024), nullptr), &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // The length is given in bytes: 16 bytes make 4 items.
        return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }

    std::vector<xcb_atom_t> currentStates(xcb_window_t window) { return values(window, state_, XCB_ATOM_ATOM); }

    bool supported(xcb_atom_t feature)
    {
        // Read each time: the manager may be replaced while the program runs.
        const auto features = values(root_, netSupported_, XCB_ATOM_ATOM);
        return std::find(features.begin(), features.end(), feature) != features.end();
    }

    std::optional<QMargins> readFrameExtents(xcb_window_t window)
    {
        const auto sides = values(window, frameExtents_, XCB_ATOM_CARDINAL);
        // Empty means not published, which frameExtents() must tell apart from a published frame
        // of zeros: the first keeps it waiting, the second is an answer.
        if (sides.size() != 4)
            return std::nullopt;
        // Left, right, top, bottom.
        return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }

    // With the first the point given is the corner of the frame, with the second that of the
    // client itself.
    static constexpr std::uint32_t northWestGravity = 1, staticGravity = 10;

    bool publishesFrames() { return supported(frameExtents_); }

    // True means only that the request was sent; the manager may still place the window elsewhere.
    bool moveResize(xcb_window_t window, QPoint topLeft, std::uint32_t gravity)
    {
        if (!supported(moveResize_))
            return false;
        xcb_client_message_event_t move = message(window, moveResize_);
        // Only x and y are marked as given, so the size stays as it is. With static gravity the
        // word is 10 + 256 + 512 + 4096 = 4874.
        constexpr std::uint32_t xGiven = 1u << 8, yGiven = 1u << 9, fromApplication = 1u << 12;
        move.data.data32[0] = gravity | xGiven | yGiven | fromApplication;
        // A negative coordinate, as on a monitor left of the first, keeps its bits through the
        // cast.
        move.data.data32[1] = static_cast<std::uint32_t>(topLeft.x());
        move.data.data32[2] = static_cast<std::uint32_t>(topLeft.y());
        sendToRoot(move);
        return true;
    }

    std::optional<QPoint> onRoot(xcb_window_t window)
    {
        const Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr),
            &std::free);
        return at ? std::optional<QPoint>(QPoint(at->dst_x, at->dst_y)) : std::nullopt;
    }

    std::optional<QSize> size(xcb_window_t window)
    {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr), &std::free);
        return geometry ? std::optional<QSize>(QSize(geometry->width, geometry->height)) : std::nullopt;
    }

    xcb_window_t parent(xcb_window_t window)
    {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr),
                                                 &std::free);
        return tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
    }

    // A reparenting manager's frame is the client's ancestor just below the
    // root: the client's offset in it and the difference of their sizes
    // are the frame's sides. None while the client is not reparented.
    std::optional<QMargins> treeFrame(xcb_window_t window)
    {
        xcb_window_t frame = window;
        // Climbs until the next parent is the root, one round trip a step. parent() gives NONE
        // when the query fails, for instance because the window is gone, and that ends the climb
        // too.
        for (xcb_window_t up = parent(window); up != root_; up = parent(up)) {
            if (up == XCB_WINDOW_NONE)
                return std::nullopt;
            frame = up;
        }
        if (frame == window)
            return std::nullopt;
        // A client of 800x600 at (104, 124) in a frame of 808x628 at (100, 100) has the offset (4,
        // 24). That leaves 808 - 800 - 4 = 4 at the right and 628 - 600 - 24 = 4 at the bottom.
        const auto client = onRoot(window), outer = onRoot(frame);
        const auto clientSize = size(window), outerSize = size(frame);
        if (!client || !outer || !clientSize || !outerSize)
            return std::nullopt;
        const QPoint offset = *client - *outer;
        return QMargins(offset.x(), offset.y(), outerSize->width() - clientSize->width() - offset.x(),
                        outerSize->height() - clientSize->height() - offset.y());
    }

    void sendToRoot(const xcb_client_message_event_t& event)
    {
        // The manager listens on the root with these masks, so the event reaches it although it
        // names another window.
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }

    void request(xcb_window_t window, bool add, xcb_atom_t state)
    {
        xcb_client_message_event_t change = message(window, state_);
        change.data.data32[0] = add ? 1 : 0;
        change.data.data32[1] = state;
        change.data.data32[3] = 1; // from an application
        sendToRoot(change);
    }

    static xcb_client_message_event_t message(xcb_window_t window, xcb_atom_t type)
    {
        // Starts zeroed, so data words a caller does not fill go out as 0; request() relies on
        // this for its unused second state.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        return event;
    }

    // Qt's connection, only borrowed: it is never closed here.
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t state_;
    xcb_atom_t skipTaskbar_;
    xcb_atom_t modal_;
    xcb_atom_t frameExtents_;
    xcb_atom_t netSupported_;
    xcb_atom_t requestFrameExtents_;
    xcb_atom_t moveResize_;
};

X11* x11()
{
    // The offscreen platform answers as X11 too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!native || !native->connection())
        return nullptr;
    // One connection for the life of the program.
    static X11 server(native->connection());
    return &server;
}

// The server counts device pixels, the windows their own.
QMargins inWindowPixels(const QMargins& frame, const QWidget& window)
{
    // At a scale of 1.5 a title bar of 36 device pixels becomes 24. Each side is rounded on its
    // own.
    const qreal scale = window.devicePixelRatioF();
    return QMargins(qRound(frame.left() / scale), qRound(frame.top() / scale), qRound(frame.right() / scale),
                    qRound(frame.bottom() / scale));
}

} // namespace

void tellWindowManager(QWidget& window, const WindowRole& role)
{
    X11* server = x11();
    if (!server || !window.isVisible())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // effectiveWinId() does not make the other window native. If it has no native window yet the
    // id is 0, which is treated as standing over nothing.
    server->setTransientFor(id, role.over ? static_cast<xcb_window_t>(role.over->effectiveWinId()) : xcb_window_t(XCB_WINDOW_NONE));
    server->setStates(id, !role.taskbarEntry, role.modal);
    server->flush();
}

void mapNormally(QWidget& window)
{
    X11* server = x11();
    // internalWinId() is 0 until a native window exists, while winId() would create one.
    // Visibility is not asked for, since this runs while the window is hidden.
    if (!server || !window.internalWinId())
        return;
    server->clearInitialIconic(static_cast<xcb_window_t>(window.internalWinId()));
    server->flush();
}

void prepareToShow(QWidget& window, const QWidget* over)
{
    mapNormally(window);
    if (!onWayland())
        return;
    // Called for its effect: it creates the native window, without which windowHandle() would be
    // null.
    window.winId();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(over ? over->windowHandle() : nullptr);
}

bool placeFrame(QWidget& window, QPoint frameTopLeft)
{
    X11* server = x11();
    if (!server || !window.isVisible())
        return false;
    // At a scale of 1.5 the point (100, 40) goes to the server as (150, 60).
    const qreal scale = window.devicePixelRatioF();
    const QPoint native(qRound(frameTopLeft.x() * scale), qRound(frameTopLeft.y() * scale));
    const bool sent = server->moveFrame(static_cast<xcb_window_t>(window.winId()), native);
    server->flush();
    return sent;
}

void keepAskedPlace(QWidget& window, QPoint asked)
{
    X11* server = x11();
    if (!server || !window.internalWinId())
        return;
    const qreal scale = window.devicePixelRatioF();
    server->keepClientAt(static_cast<xcb_window_t>(window.internalWinId()),
                         QPoint(qRound(asked.x() * scale), qRound(asked.y() * scale)));
    server->flush();
}

QMargins currentFrame(QWidget& window)
{
    X11* server = x11();
    if (!server || !window.internalWinId())
        return {};
    return inWindowPixels(server->knownFrame(static_cast<xcb_window_t>(window.internalWinId())), window);
}

void takeInputFocus(QWidget& window)
{
    X11* server = x11();
    if (!server || !window.isVisible())
        return;
    // Qt may count the window active while the server gives the keys to
    // another: the server is asked.
    const xcb_window_t now = server->inputFocus();
    // find() knows only this program's widgets, so a null holder with a focused window means that
    // another program has the keys.
    const QWidget* holder = now == XCB_NONE ? nullptr : QWidget::find(now);
    // The focus is left where it is if its holder is foreign or its top-level window is enabled.
    // It is taken only from nobody or from a disabled window, such as one blocked by a modal
    // dialog.
    if (now != XCB_NONE && (!holder || holder->window()->isEnabled()))
        return;
    server->focus(static_cast<xcb_window_t>(window.winId()));
    server->flush();
}

bool onWayland()
{
    // A prefix test, because the platform name can carry a suffix, as in wayland-egl.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QMargins frameExtents(QWidget& window)
{
    X11* server = x11();
    // winId() creates the native window if need be, so this works before the first showing. It can
    // block for about a second when the manager does not answer.
    return server ? inWindowPixels(server->frameExtents(static_cast<xcb_window_t>(window.winId())), window)
                  : QMargins();
}

} // namespace platform
