#include "runtime/qt/desktop_windows.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "runtime/qt/x11_window.h"
#include "runtime/runtime.h"

namespace valdoria::qt {

namespace {

// How long a window stays hidden before it gives back its native window, backing store and background: until
// the event that hid it is done (it may be that window's own event).
constexpr int kReleaseHiddenMs = 0;
// How long weston's X window manager takes to place a newly mapped window (it reads the owner at that moment).
constexpr int kOwnerToldAfterMs = 300;

}  // namespace

DesktopWindows::DesktopWindows(Platform platform) : platform_(platform) {
    releaseTimer_.setSingleShot(true);
    connect(&releaseTimer_, &QTimer::timeout, this, [this] { releaseHidden(); });
}

DesktopWindows::~DesktopWindows() {
    for (auto& [form, window] : windows_.byForm) delete window.data();
}

// A window that belongs to another (the command window, the victory window) keeps its native window: it comes back
// within the battle, at each turn, and making it again would cost more than keeping it. So does a window made ahead
// of its first opening.
void DesktopWindows::releaseHidden() {
    for (auto& [form, window] : windows_.byForm) {
        bool belongsToAnother = !form->design().ownedBy.empty() || form->owner();
        if (window && !window->isVisible() && !prepared_.contains(window.data()) && !belongsToAnother) {
            window->releaseScreenMemory();
        }
    }
}

FormWindow* DesktopWindows::windowOf(const rt::Form& form) const { return windows_.of(form); }

std::vector<FormWindow*> DesktopWindows::windows() const { return windows_.all(); }

FormWindow* DesktopWindows::make(rt::Form& form, int scale, WindowEvents events) {
    auto* window = new FormWindow(form, scale, std::move(events));
    window->setWindowFlags(windowFlagsFor(form.design()));
    windows_.byForm[&form] = window;
    return window;
}

// Loaded hidden to be shown soon (the command window, loaded with the battle window): its widgets and native
// window are made now, so that opening it later only maps it. Making a native window asks the X server several
// questions, each a wait, and the opening comes in the middle of a battle.
FormWindow* DesktopWindows::makeAhead(rt::Form& form, int scale, WindowEvents events) {
    if (!platform_.makesWindowsAhead()) return nullptr;
    FormWindow* window = make(form, scale, std::move(events));
    window->winId();
    prepared_.insert(window);
    return window;
}

std::vector<FormWindow*> DesktopWindows::madeAhead() const { return {prepared_.begin(), prepared_.end()}; }

void DesktopWindows::drop(const rt::Form& form) {
    auto it = windows_.byForm.find(&form);
    if (it == windows_.byForm.end()) return;
    prepared_.remove(it->second.data());
    if (FormWindow* window = it->second) {
        window->hide();
        window->deleteLater();  // it may be the window whose event is being handled right now
    }
    windows_.byForm.erase(it);
}

void DesktopWindows::dropAll() {
    releaseTimer_.stop();
    for (auto& [form, window] : windows_.byForm) {
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    windows_.byForm.clear();
    prepared_.clear();
}

// A window that belongs to another is transient for it: the window manager keeps it above its owner (a click on
// the owner never hides it) and on the owner's screen. Only the native windows are tied, not the widgets, so that
// each can be dropped on its own when the game unloads it.
void DesktopWindows::keepWithOwner(FormWindow& window) {
    FormWindow* owner = ownerWindowOf(window.form());
    if (!owner || !owner->windowHandle()) return;
    if (x11::managerPlacesOwnedWindowsItself()) {
        // A normal window, told its owner once mapped (see open).
        if (window.windowType() != Qt::Window && !window.isVisible()) {
            window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
        }
        window.winId();
        window.windowHandle()->setTransientParent(nullptr);
        return;
    }
    // X11 window managers learn the owner only of a dialog or tool window (Qt writes WM_TRANSIENT_FOR for those
    // alone): a plain window with an owner (the victory and info windows) becomes a dialog, its frame unchanged.
    if (window.windowType() == Qt::Window && !window.isVisible()) {
        window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    window.winId();
    if (window.windowHandle()->transientParent() != owner->windowHandle()) {
        window.windowHandle()->setTransientParent(owner->windowHandle());
    }
}

void DesktopWindows::open(FormWindow& window, bool takesKeyboard) {
    FormWindow* owner = ownerWindowOf(window.form());
    bool placedAnew = owner && x11::managerPlacesOwnedWindowsItself();
    // A window manager that keeps a window mapped again at its old place gets a new native window, at the place.
    if (placedAnew && window.windowHandle()) window.windowHandle()->destroy();
    window.setAttribute(Qt::WA_ShowWithoutActivating, !takesKeyboard);
    window.winId();
    Platform::showWithoutActivating(*window.windowHandle(), !takesKeyboard);
    window.show();
    if (takesKeyboard && platform_.hasStacking()) window.raise();
    if (placedAnew) {
        // Told once the window manager has taken the window as a normal one.
        QPointer<FormWindow> shown(&window), ownedBy(owner);
        QTimer::singleShot(kOwnerToldAfterMs, &window, [shown, ownedBy] {
            if (!shown || !ownedBy || !shown->isVisible()) return;
            x11::tellOwner(*shown->windowHandle(), *ownedBy->windowHandle());
        });
    }
}

void DesktopWindows::close(FormWindow& window) {
    window.hide();
    releaseTimer_.start(kReleaseHiddenMs);
}

// The game shows a window that is shown already: whatever the user or the window manager did with it, it comes
// back, not minimised and above its owner, without taking the keyboard from the window that has it.
void DesktopWindows::bringBack(FormWindow& window) {
    if (!(window.windowState() & Qt::WindowMinimized)) return;
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    if (platform_.hasStacking()) window.raise();
}

// A minimised window that belongs to another comes back when the player goes back to its owner, so that the
// victory window, which the game shows only once, cannot stay lost behind an empty battle field.
void DesktopWindows::bringBackOwnedBy(FormWindow& owner) {
    for (auto& [form, window] : windows_.byForm) {
        if (window && window != &owner && window->isVisible() && (window->windowState() & Qt::WindowMinimized) &&
            ownerWindowOf(*form) == &owner) {
            bringBack(*window);
        }
    }
}

// A game window activated or restored: its owned windows come back (see bringBackOwnedBy), and under Wayland an
// owned window the compositor minimised is mapped anew.
void DesktopWindows::keepOwnedWindowsReachable(FormWindow& changed, QEvent::Type) {
    FormWindow* window = &changed;
    if ((window->windowState() & Qt::WindowMinimized) && platform_.remapsMinimisedWindows() &&
        ownerWindowOf(window->form())) {
        // A Wayland client cannot bring back a window the compositor minimised (a title bar Qt draws itself offers
        // minimise whatever the window asks): a window that belongs to another is mapped anew at once instead, so
        // that no turn waits on a window the player cannot reach.
        QMetaObject::invokeMethod(
            this,
            [window = QPointer<FormWindow>(window)] {
                if (!window || !window->isVisible()) return;
                window->hide();
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->show();
            },
            Qt::QueuedConnection);
        return;
    }
    if (!(window->windowState() & Qt::WindowMinimized)) {
        // After Qt's own handling of the event: a window's state is not changed from inside its change.
        QMetaObject::invokeMethod(
            this, [this, owner = QPointer<FormWindow>(window)] { if (owner) bringBackOwnedBy(*owner); },
            Qt::QueuedConnection);
    }
}

FormWindow* DesktopWindows::ownerWindowOf(const rt::Form& form) const { return windows_.shownOwnerOf(form); }

FormWindow* DesktopWindows::activeWindow() const {
    if (QWidget* active = QApplication::activeWindow()) {
        for (auto& [form, window] : windows_.byForm) {
            if (window == active) return window;
        }
    }
    for (auto& [form, window] : windows_.byForm) {
        if (window && window->isVisible()) return window;
    }
    return nullptr;
}

}  // namespace valdoria::qt
