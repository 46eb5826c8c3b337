#include "runtime/qt/x11_window.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef VALDORIA_HAVE_XCB
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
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

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    static QHash<QByteArray, xcb_atom_t> known;
    auto it = known.constFind(name);
    if (it != known.constEnd()) return *it;
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    if (value != XCB_ATOM_NONE) known.insert(name, value);
    return value;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// A window's 32-bit property of `type` as numbers; empty where it has none.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                 uint32_t longest = 1024) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, longest), nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

uint32_t lastInput = 0;

// X server times wrap around; a time is later than another when it lies less than half the range after it.
bool later(uint32_t time, uint32_t than) { return than == 0 || static_cast<int32_t>(time - than) > 0; }

// Records the time of each key and button event before Qt handles it. The mouse comes through the X input
// extension's generic events where the server has it, the keys as core events.
class InputTimes : public QAbstractNativeEventFilter {
public:
    explicit InputTimes(xcb_connection_t* c) {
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
            case XCB_GE_GENERIC: {
                const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
                // The extension's key (2, 3), button (4, 5) and touch-begin (18) events carry their time right
                // after the event type and device: bytes 12 to 15.
                uint16_t kind = generic->event_type;
                if (inputOpcode_ != 0 && generic->extension == inputOpcode_ &&
                    ((kind >= 2 && kind <= 5) || kind == 18)) {
                    std::memcpy(&time, reinterpret_cast<const char*>(event) + 12, sizeof time);
                }
                break;
            }
            default: break;
        }
        if (time != 0 && later(time, lastInput)) lastInput = time;
        return false;
    }

private:
    uint8_t inputOpcode_ = 0;
};

}  // namespace

bool active() { return connection() != nullptr; }

void followUserInput() {
    static bool following = false;
    xcb_connection_t* c = connection();
    if (following || !c) return;
    following = true;
    // Kept for the life of the program: Qt holds on to it until the application goes.
    static InputTimes* filter = new InputTimes(c);
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

uint32_t lastUserInputTime() { return lastInput; }

void stampUserTime(QWindow& window) {
    xcb_connection_t* c = connection();
    if (!c || lastInput == 0) return;
    auto id = static_cast<xcb_window_t>(window.winId());
    std::vector<uint32_t> timeWindow = property32(c, id, atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, 1);
    xcb_window_t target = timeWindow.empty() || timeWindow[0] == XCB_WINDOW_NONE ? id : timeWindow[0];
    std::vector<uint32_t> current = property32(c, target, atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 1);
    if (!current.empty() && !later(lastInput, current[0])) return;  // it has this input's time already, or a later one
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, target, atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                        &lastInput);
    xcb_flush(c);
}

std::optional<QMargins> requestFrameExtents(QWindow& window) {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    xcb_window_t root = rootOf(c);
    xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    std::vector<uint32_t> supported = property32(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), request) == supported.end()) return std::nullopt;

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
void stampUserTime(QWindow&) {}
std::optional<QMargins> requestFrameExtents(QWindow&) { return std::nullopt; }

#endif

}  // namespace valdoria::qt::x11
