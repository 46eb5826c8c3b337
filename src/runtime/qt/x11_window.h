#pragma once
#include <QMargins>
#include <cstdint>
#include <functional>
#include <optional>

class QWindow;

// What the game asks of an X11 window manager beyond what Qt asks for it: the time of the player's last input on a
// window that is to take the keyboard, and the frame a window will get before it is mapped. Everything here does
// nothing (or answers nothing) when the windows do not go through an X server.
namespace valdoria::qt::x11 {

// Whether the windows go through an X server (Qt's xcb platform).
bool active();

// Starts following the X server's time of the player's input (keys and mouse buttons, also through the X input
// extension). Once per application; later calls do nothing.
void followUserInput();

// The X server's time of the player's last input; 0 before any.
uint32_t lastUserInputTime();

// Whether a window manager has put `window` in a frame. Everywhere but on an X server the platform knows the frame
// itself, and this answers true. On an X server, Qt finds a window's frame by asking the server (several waits each
// time the window has been moved or mapped): a window with no frame need not be asked about.
bool framed(const QWindow& window);

// Gives `window` the time of the player's last input as its user time (_NET_WM_USER_TIME, on its user time window
// where it has one). Window managers refuse the keyboard to a window whose user time is older than the active
// window's, so a window that is to take the keyboard is stamped before it is mapped and before it asks for it.
void stampUserTime(QWindow& window);

// Moves the keyboard to `window` from another of the game's windows that has it, as a program may among its own
// windows: for a window manager that has refused to do it when asked.
void moveFocusTo(QWindow& window);

// Gives `window` the keyboard where no window manager is asked for it (none offers _NET_ACTIVE_WINDOW, as when none
// runs), as Qt would then: the X server is asked once the window is mapped, but without the wait for the server that
// Qt adds after asking. Answers false where the caller is to ask Qt instead (a window manager is asked, or the
// windows do not go through an X server).
bool activateWithoutManager(QWindow& window);

// Sees that `window`, just shown, gets mapped: a window manager that is starting up at the same moment as the game
// (both started with the desktop session) may let the request to map it go unanswered, and the window would never
// appear. Where it is still not mapped after a while and no window manager has taken it in hand, it is asked for
// again, a few times.
void watchMapping(QWindow& window);

// Keeps `window` from staying rolled up (_NET_WM_STATE_SHADED, a title bar's shade button or a double click on
// it): whenever the window manager rolls it up, it is asked at once to unroll it, and `unrolled` is called. For a
// window that waits for the player's answer, which a rolled-up window could not take. Once per window is enough;
// the watch goes with the native window.
void keepUnrolled(QWindow& window, std::function<void()> unrolled);

// Forgets that `window` was stamped: Qt has written another user time (0, for a window shown without activation).
void forgetUserTime(QWindow& window);

// The frame the window manager puts around `window`, asked before the window is mapped where the window manager
// offers it (_NET_REQUEST_FRAME_EXTENTS) and read from the window's _NET_FRAME_EXTENTS; nothing where the window
// manager does not offer it or does not answer within a short wait.
std::optional<QMargins> requestFrameExtents(QWindow& window);

}  // namespace valdoria::qt::x11
