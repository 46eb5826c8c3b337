#pragma once

class QWindow;

namespace valdoria::qt {

// What sets the window systems the game runs on apart, read once from Qt's platform (after the QApplication is made).
// Whether a window manager runs on an X server is asked at each request instead (x11_window.h): one that starts with
// the desktop session may come up after the game.
struct Platform {
    enum class Kind { Offscreen, X11, Wayland, Other };
    Kind kind = Kind::Other;

    static Platform current();

    // The offscreen platform activates every window it shows.
    bool activatesEveryShownWindow() const { return kind == Kind::Offscreen; }
    // The offscreen platform has no stacking to change.
    bool hasStacking() const { return kind != Kind::Offscreen; }
    // A native window can be made ahead of its first showing (Wayland makes its surface only when it shows).
    bool makesWindowsAhead() const { return kind != Kind::Wayland; }
    // A compositor gives the keyboard to every window it maps, and no client can take it back (no activation but
    // the compositor's own): a window that is not to take it waits until it may.
    bool givesKeyboardToEveryMappedWindow() const { return kind == Kind::Wayland; }
    // A client cannot bring back a window the compositor minimised: it is mapped anew instead.
    bool remapsMinimisedWindows() const { return kind == Kind::Wayland; }

    // Whether `window` takes the keyboard when it shows. Qt's window reads the widget's attribute only when it is
    // made, and the command window is made ahead: its native window is told too.
    static void showWithoutActivating(QWindow& window, bool without);
};

}  // namespace valdoria::qt
