#include "runtime/qt/x11_window.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef VALDORIA_HAVE_XCB
#include <QByteArray>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "runtime/qt/x11_connection.h"
#include "runtime/qt/x11_window_manager.h"
#endif

namespace valdoria::qt::x11 {

#ifdef VALDORIA_HAVE_XCB

namespace {

// The windows kept from staying rolled up, with what is done once they are unrolled.
QHash<xcb_window_t, std::function<void()>> keptUnrolled;

// What the window manager says it supports (_NET_SUPPORTED on the root window); read again once it changes.
std::optional<std::vector<uint32_t>> supportedByManager;

// Whether the window manager places owned windows itself (see managerPlacesOwnedWindowsItself); asked again once
// another window manager comes.
std::optional<bool> placingManager;

// Whether the window manager is weston's (for XWayland).
bool westonManages(xcb_connection_t* c) {
    std::vector<uint32_t> check = property32(c, rootOf(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    if (check.size() != 1) return false;
    xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    Reply<xcb_get_property_reply_t> name(
        xcb_get_property_reply(c, xcb_get_property(c, 0, check[0], atom(c, "_NET_WM_NAME"), utf8, 0, 16), nullptr),
        &std::free);
    if (!name) return false;
    QByteArray text(static_cast<const char*>(xcb_get_property_value(name.get())),
                    xcb_get_property_value_length(name.get()));
    return text == "Weston WM";
}

}  // namespace

bool supports(xcb_connection_t* c, xcb_atom_t what) {
    if (!supportedByManager) supportedByManager = property32(c, rootOf(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supportedByManager->begin(), supportedByManager->end(), what) != supportedByManager->end();
}

void forgetSupported() { supportedByManager.reset(); }

void forgetPlacingManager() { placingManager.reset(); }

bool isKeptUnrolled(xcb_window_t window) { return keptUnrolled.contains(window); }

void stopKeepingUnrolled(xcb_window_t window) { keptUnrolled.remove(window); }

// Asked of the window manager as a program asks for its own window (EWMH: _NET_WM_STATE with action 0, remove; the
// source 1, an application), once its state says it is rolled up.
void unrollIfRolledUp(xcb_connection_t* c, xcb_window_t window) {
    xcb_atom_t state = atom(c, "_NET_WM_STATE"), shaded = atom(c, "_NET_WM_STATE_SHADED");
    std::vector<uint32_t> states = property32(c, window, state, XCB_ATOM_ATOM);
    if (std::find(states.begin(), states.end(), shaded) == states.end()) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    message.data.data32[0] = 0;
    message.data.data32[1] = shaded;
    message.data.data32[3] = 1;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // Called after the event: it may move the keyboard, which asks Qt for more than a native event allows.
    if (std::function<void()> unrolled = keptUnrolled.value(window)) QTimer::singleShot(0, qGuiApp, unrolled);
}

void keepUnrolled(QWindow& window, std::function<void()> unrolled) {
    xcb_connection_t* c = connection();
    if (!c) return;
    keptUnrolled.insert(static_cast<xcb_window_t>(window.winId()), std::move(unrolled));
}

std::optional<QMargins> requestFrameExtents(QWindow& window) {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    xcb_window_t root = rootOf(c);
    xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (!supports(c, request)) return std::nullopt;

    auto id = static_cast<xcb_window_t>(window.winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The window manager answers by setting the property; a window mapped before has it already (the same frame).
    for (int wait = 0; wait < 50; ++wait) {
        std::vector<uint32_t> ltrb = property32(c, id, extents, XCB_ATOM_CARDINAL, 4);
        if (ltrb.size() == 4) {
            return QMargins(static_cast<int>(ltrb[0]), static_cast<int>(ltrb[2]), static_cast<int>(ltrb[1]),
                            static_cast<int>(ltrb[3]));
        }
        QThread::msleep(4);
    }
    return std::nullopt;
}

// weston's X window manager places a window that is transient for another where it likes, whatever position the
// window asks for, and one of the utility type at the screen's top left without the keyboard. A normal window it
// places where the window asks, but only at its first mapping: a window mapped again keeps its old place.
bool managerPlacesOwnedWindowsItself() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    if (!placingManager) placingManager = westonManages(c);
    return *placingManager;
}

void tellOwner(QWindow& window, QWindow& owner) {
    xcb_connection_t* c = connection();
    if (!c) return;
    auto id = static_cast<xcb_window_t>(window.winId());
    auto ownerId = static_cast<xcb_window_t>(owner.winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    xcb_flush(c);
}

#else

void keepUnrolled(QWindow&, std::function<void()>) {}
std::optional<QMargins> requestFrameExtents(QWindow&) { return std::nullopt; }
bool managerPlacesOwnedWindowsItself() { return false; }
void tellOwner(QWindow&, QWindow&) {}

#endif

}  // namespace valdoria::qt::x11
