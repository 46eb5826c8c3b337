#pragma once
#include <QEvent>
#include <QPointer>
#include <unordered_map>
#include <vector>

#include "runtime/form.h"
#include "runtime/qt/form_window.h"

class QWidget;

namespace valdoria::qt {

// How the game's windows are shown: which window draws each runtime window, how they stack, and how one the player
// minimised comes back. The desktop's own windows (DesktopWindows) are one way; all of them drawn inside one
// full-screen surface is another. The host owns one and asks it for everything a window's showing needs.
class WindowStack {
public:
    virtual ~WindowStack() = default;

    // The window that draws a runtime window (null while none is made), and every window made.
    virtual FormWindow* windowOf(const rt::Form& form) const = 0;
    virtual std::vector<FormWindow*> windows() const = 0;

    // Makes the window for a runtime window, at the game's scale, its input going to `events`.
    virtual FormWindow* make(rt::Form& form, int scale, WindowEvents events) = 0;
    // Makes it ahead of its first showing (loaded hidden, shown soon) where that can be done; null where not.
    virtual FormWindow* makeAhead(rt::Form& form, int scale, WindowEvents events) = 0;
    // Whether the window was made ahead and not shown yet; it counts as shown from now on.
    virtual bool takeMadeAhead(FormWindow& window) = 0;
    virtual std::vector<FormWindow*> madeAhead() const = 0;
    // Drops one window (it may be the one whose event runs now), or all of them.
    virtual void drop(const rt::Form& form) = 0;
    virtual void dropAll() = 0;

    // Ties a window to the window it belongs to, before it shows.
    virtual void keepWithOwner(FormWindow& window) = 0;
    // Shows a hidden window, above the others when it is to take the keyboard.
    virtual void open(FormWindow& window, bool takesKeyboard) = 0;
    // Hides a shown window; it gives back its screen memory soon.
    virtual void close(FormWindow& window) = 0;
    // A shown window the game shows again: not minimised, above its owner, the keyboard left where it is.
    virtual void bringBack(FormWindow& window) = 0;
    // The minimised windows that belong to `owner` come back.
    virtual void bringBackOwnedBy(FormWindow& owner) = 0;
    // A window activated or its state changed: what belongs to it stays within reach.
    virtual void keepOwnedWindowsReachable(FormWindow& window, QEvent::Type change) = 0;

    // The shown window a window belongs to (its design's owner, else the window it was shown modally over).
    virtual FormWindow* ownerWindowOf(const rt::Form& form) const = 0;
    // The game's window the player works in: the active one, else a shown one; null when none shows.
    virtual FormWindow* activeWindow() const = 0;

    // Whether the windows are the window system's own (each with a native window and its frame), rather than drawn
    // inside one surface of the game's.
    virtual bool nativeWindows() const { return true; }
    // Places a window before it opens where the stack has places of its own; false leaves it to the placement.
    virtual bool place(FormWindow&) { return false; }
};

// The windows a stack has made, by the runtime's window each shows (a window may go before the stack drops it).
class FormWindows {
public:
    FormWindow* of(const rt::Form& form) const {
        auto it = byForm.find(&form);
        return it == byForm.end() ? nullptr : it->second.data();
    }
    std::vector<FormWindow*> all() const {
        std::vector<FormWindow*> made;
        for (auto& [form, window] : byForm) {
            if (window) made.push_back(window);
        }
        return made;
    }
    // The shown window `form` belongs to: its design's owner, else the window it was shown modally over.
    FormWindow* shownOwnerOf(const rt::Form& form) const;

    std::unordered_map<const rt::Form*, QPointer<FormWindow>> byForm;
};

}  // namespace valdoria::qt
