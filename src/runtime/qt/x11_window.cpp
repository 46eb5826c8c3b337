#include "runtime/qt/x11_window.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef VALDORIA_HAVE_XCB
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#endif

namespace valdoria::qt::x11 {

#ifdef VALDORIA_HAVE_XCB

namespace {

xcb_connection_t* connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

QHash<QByteArray, xcb_atom_t>& knownAtoms() {
    static QHash<QByteArray, xcb_atom_t> known;
    return known;
}

// Learns the atoms' numbers with one wait for the server: every question is sent before the first answer is read.
void internAtoms(xcb_connection_t* c, std::initializer_list<const char*> names) {
    std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
    for (const char* name : names) {
        if (!knownAtoms().contains(name)) {
            asked.emplace_back(name, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name));
        }
    }
    for (auto& [name, cookie] : asked) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
        if (reply && reply->atom != XCB_ATOM_NONE) knownAtoms().insert(name, reply->atom);
    }
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto it = knownAtoms().constFind(name);
    if (it != knownAtoms().constEnd()) return *it;
    internAtoms(c, {name});
    return knownAtoms().value(name, XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The answer to a question for a window's 32-bit property of `type`, as numbers; empty where it has none.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_get_property_cookie_t asked, xcb_atom_t type) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, asked, nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                 uint32_t longest = 1024) {
    return property32(c, xcb_get_property(c, 0, window, name, type, 0, longest), type);
}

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

// The windows kept from staying rolled up, with what is done once they are unrolled.
QHash<xcb_window_t, std::function<void()>> keptUnrolled;

void unrollIfRolledUp(xcb_connection_t* c, xcb_window_t window);

// What the window manager says it supports (_NET_SUPPORTED on the root window); read again once it changes.
std::optional<std::vector<uint32_t>> supportedByManager;

bool supports(xcb_connection_t* c, xcb_atom_t what) {
    if (!supportedByManager) supportedByManager = property32(c, rootOf(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supportedByManager->begin(), supportedByManager->end(), what) != supportedByManager->end();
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
                    supportedByManager.reset();
                } else if (changed->atom == knownAtoms().value("_NET_WM_STATE") &&
                           keptUnrolled.contains(changed->window)) {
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
                keptUnrolled.remove(gone);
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

namespace {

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

}  // namespace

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

#else

bool active() { return false; }
void followUserInput() {}
uint32_t lastUserInputTime() { return 0; }
bool framed(const QWindow&) { return true; }
bool activateWithoutManager(QWindow&) { return false; }
void watchMapping(QWindow&) {}
void stampUserTime(QWindow&) {}
void forgetUserTime(QWindow&) {}
void keepUnrolled(QWindow&, std::function<void()>) {}
void moveFocusTo(QWindow&) {}
std::optional<QMargins> requestFrameExtents(QWindow&) { return std::nullopt; }

#endif

}  // namespace valdoria::qt::x11
