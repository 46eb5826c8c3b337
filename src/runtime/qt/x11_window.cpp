#include "runtime/qt/x11_window.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef VALDORIA_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/qt/x11_connection.h"
#include "runtime/qt/x11_window_manager.h"
#endif

namespace valdoria::qt::x11 {

#ifdef VALDORIA_HAVE_XCB

namespace {

uint32_t lastInput = 0;
// The input time each window was last stamped with.
QHash<xcb_window_t, uint32_t> stampedTimes;

// X server times wrap around; a time is later than another when it lies less than half the range after it.
bool later(uint32_t time, uint32_t than) { return than == 0 || static_cast<int32_t>(time - than) > 0; }

// The windows a window manager has put in a frame (reparented away from the root window).
QSet<xcb_window_t> framedWindows;

// The game's windows the X server has mapped, and the one to take the keyboard once it is mapped.
QSet<xcb_window_t> mappedWindows;
xcb_window_t focusOnMap = XCB_WINDOW_NONE;
// Windows shown and not mapped yet: how many times each has been asked for again, and when it is looked at next.
// One timer looks at them, and it stops once the last is mapped, so that windows mapped at once (nearly always)
// cost no wake-up.
struct AwaitedMap {
    QPointer<QWindow> window;
    int askedAgain = 0;
    QDeadlineTimer due;
};
QHash<xcb_window_t, AwaitedMap> awaitingMap;
QTimer* mapCheck = nullptr;

void stopAwaitingMap(xcb_window_t window) {
    awaitingMap.remove(window);
    if (awaitingMap.isEmpty() && mapCheck) mapCheck->stop();
}

void setFocus(xcb_connection_t* c, xcb_window_t window) {
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
}

// Records the time of each key and button event before Qt handles it, and which windows have a frame. The mouse
// comes through the X input extension's generic events where the server has it, the keys as core events.
class InputTimes : public QAbstractNativeEventFilter {
public:
    explicit InputTimes(xcb_connection_t* c) : root_(rootOf(c)) {
        // The root window's property changes tell when a window manager comes, goes or changes what it supports.
        // The mask is this program's own, shared with Qt: what Qt asked for stays in it.
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr), &std::free);
        if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
            uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
        }
        Reply<xcb_query_extension_reply_t> reply(
            xcb_query_extension_reply(c, xcb_query_extension(c, 15, "XInputExtension"), nullptr), &std::free);
        if (reply && reply->present) inputOpcode_ = reply->major_opcode;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        uint32_t time = 0;
        switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE:
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: time = reinterpret_cast<const xcb_key_press_event_t*>(event)->time; break;
            case XCB_GE_GENERIC: time = extensionInputTime(*event); break;
            case XCB_REPARENT_NOTIFY: {
                const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                if (reparent->parent == root_) framedWindows.remove(reparent->window);
                else framedWindows.insert(reparent->window);
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (changed->window == root_ && changed->atom == knownAtoms().value("_NET_SUPPORTED")) {
                    forgetSupported();
                } else if (changed->window == root_ &&
                           changed->atom == knownAtoms().value("_NET_SUPPORTING_WM_CHECK")) {
                    forgetPlacingManager();
                } else if (changed->atom == knownAtoms().value("_NET_WM_STATE") &&
                           isKeptUnrolled(changed->window)) {
                    if (xcb_connection_t* c = connection()) unrollIfRolledUp(c, changed->window);
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                xcb_window_t mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
                mappedWindows.insert(mapped);
                stopAwaitingMap(mapped);
                if (mapped == focusOnMap) {
                    focusOnMap = XCB_WINDOW_NONE;
                    if (xcb_connection_t* c = connection()) setFocus(c, mapped);
                }
                break;
            }
            case XCB_UNMAP_NOTIFY:
                mappedWindows.remove(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window);
                break;
            case XCB_DESTROY_NOTIFY: {
                // Its number may be given to a new window, which has neither frame nor user time yet.
                xcb_window_t gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
                framedWindows.remove(gone);
                stampedTimes.remove(gone);
                stopKeepingUnrolled(gone);
                mappedWindows.remove(gone);
                stopAwaitingMap(gone);
                if (gone == focusOnMap) focusOnMap = XCB_WINDOW_NONE;
                break;
            }
            default: break;
        }
        if (time != 0 && later(time, lastInput)) lastInput = time;
        return false;
    }

private:
    // The time of an input extension's event, 0 for any other.
    uint32_t extensionInputTime(const xcb_generic_event_t& event) const {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        // The extension's key (2, 3), button (4, 5) and touch-begin (18) events carry their time right after the
        // event type and device: bytes 12 to 15.
        uint16_t kind = generic.event_type;
        uint32_t time = 0;
        if (inputOpcode_ != 0 && generic.extension == inputOpcode_ && ((kind >= 2 && kind <= 5) || kind == 18)) {
            std::memcpy(&time, reinterpret_cast<const char*>(&event) + 12, sizeof time);
        }
        return time;
    }

    xcb_window_t root_;
    uint8_t inputOpcode_ = 0;
};

}  // namespace

bool active() { return connection() != nullptr; }

void followUserInput() {
    static bool following = false;
    xcb_connection_t* c = connection();
    if (following || !c) return;
    following = true;
    // Asked once here, so that opening a window in battle does not wait for the server to name them.
    internAtoms(c, {"_NET_WM_USER_TIME_WINDOW", "_NET_WM_USER_TIME", "_NET_REQUEST_FRAME_EXTENTS",
                    "_NET_FRAME_EXTENTS", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "WM_STATE", "_NET_WM_STATE",
                    "_NET_WM_STATE_SHADED"});
    // Kept for the life of the program: Qt holds on to it until the application goes.
    static InputTimes* filter = new InputTimes(c);
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

uint32_t lastUserInputTime() { return lastInput; }

bool framed(const QWindow& window) {
    if (!connection()) return true;
    if (!window.handle()) return false;  // not made yet, so not framed either
    return framedWindows.contains(static_cast<xcb_window_t>(window.winId()));
}

void stampUserTime(QWindow& window) {
    xcb_connection_t* c = connection();
    // Only a window manager that follows user times reads them.
    if (!c || lastInput == 0 || !supports(c, atom(c, "_NET_WM_USER_TIME"))) return;
    auto id = static_cast<xcb_window_t>(window.winId());
    // A window stamped with this input's time already has it, or a later one Qt wrote since (unless the host says
    // it was shown without activation, when Qt writes 0).
    if (auto it = stampedTimes.constFind(id); it != stampedTimes.constEnd() && !later(lastInput, *it)) return;
    // Both questions go out together: the window's own user time is the answer unless it has a user time window.
    xcb_atom_t userTime = atom(c, "_NET_WM_USER_TIME");
    xcb_get_property_cookie_t askedWindow =
        xcb_get_property(c, 0, id, atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_cookie_t askedTime = xcb_get_property(c, 0, id, userTime, XCB_ATOM_CARDINAL, 0, 1);
    std::vector<uint32_t> timeWindow = property32(c, askedWindow, XCB_ATOM_WINDOW);
    std::vector<uint32_t> current = property32(c, askedTime, XCB_ATOM_CARDINAL);
    xcb_window_t target = id;
    if (!timeWindow.empty() && timeWindow[0] != XCB_WINDOW_NONE) {
        target = timeWindow[0];
        current = property32(c, target, userTime, XCB_ATOM_CARDINAL, 1);
    }
    stampedTimes.insert(id, lastInput);
    if (!current.empty() && !later(lastInput, current[0])) return;  // it has this input's time already, or a later one
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, target, atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                        &lastInput);
    xcb_flush(c);
}

void moveFocusTo(QWindow& window) {
    if (xcb_connection_t* c = connection()) setFocus(c, static_cast<xcb_window_t>(window.winId()));
}

bool activateWithoutManager(QWindow& window) {
    xcb_connection_t* c = connection();
    if (!c || supports(c, atom(c, "_NET_ACTIVE_WINDOW"))) return false;
    auto id = static_cast<xcb_window_t>(window.winId());
    // The server refuses the keyboard to a window that is not mapped yet: it is asked once it is.
    if (mappedWindows.contains(id)) setFocus(c, id);
    else focusOnMap = id;
    return true;
}

namespace {

// How long a shown window may wait to be mapped before it is asked for again, and how many times it is.
constexpr int kMapWaitMs = 2000;
constexpr int kMapAgainTimes = 3;

void checkMapped();

void armMapCheck() {
    if (awaitingMap.isEmpty()) return;
    qint64 soonest = kMapWaitMs;
    for (const AwaitedMap& awaited : std::as_const(awaitingMap)) soonest = std::min(soonest, awaited.due.remainingTime());
    if (!mapCheck) {
        mapCheck = new QTimer(qGuiApp);
        mapCheck->setSingleShot(true);
        QObject::connect(mapCheck, &QTimer::timeout, qGuiApp, [] { checkMapped(); });
    }
    mapCheck->start(static_cast<int>(std::max<qint64>(0, soonest)));
}

void checkMapped() {
    xcb_connection_t* c = connection();
    for (auto it = awaitingMap.begin(); it != awaitingMap.end();) {
        if (!it->due.hasExpired()) {
            ++it;
            continue;
        }
        QWindow* window = it->window;
        // Hidden again, or taken in hand by the window manager (it gave the window a WM_STATE), which may keep it
        // unmapped on purpose (minimised, on another desktop): left as it is.
        if (!c || !window || !window->isVisible() || window->winId() != it.key() ||
            it->askedAgain >= kMapAgainTimes ||
            !property32(c, it.key(), atom(c, "WM_STATE"), atom(c, "WM_STATE"), 2).empty()) {
            it = awaitingMap.erase(it);
            continue;
        }
        xcb_map_window(c, it.key());
        ++it->askedAgain;
        it->due = QDeadlineTimer(kMapWaitMs);
        ++it;
    }
    if (c) xcb_flush(c);
    armMapCheck();
}

}  // namespace

void watchMapping(QWindow& window) {
    if (!connection()) return;
    auto id = static_cast<xcb_window_t>(window.winId());
    if (mappedWindows.contains(id)) return;
    awaitingMap.insert(id, AwaitedMap{&window, 0, QDeadlineTimer(kMapWaitMs)});
    armMapCheck();
}

void forgetUserTime(QWindow& window) {
    if (window.handle()) stampedTimes.remove(static_cast<xcb_window_t>(window.winId()));
}

#else

bool active() { return false; }
void followUserInput() {}
uint32_t lastUserInputTime() { return 0; }
bool framed(const QWindow&) { return true; }
bool activateWithoutManager(QWindow&) { return false; }
void watchMapping(QWindow&) {}
void stampUserTime(QWindow&) {}
void forgetUserTime(QWindow&) {}
void moveFocusTo(QWindow&) {}

#endif

}  // namespace valdoria::qt::x11
