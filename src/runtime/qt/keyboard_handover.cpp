#include "runtime/qt/keyboard_handover.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "runtime/qt/x11_window.h"

namespace valdoria::qt {

namespace {

// How long after handing the keyboard on the game looks whether the window manager has taken it elsewhere.
constexpr int kKeyboardSettleMs = 250;

// The first control of the window's design that takes the keyboard and is in use (shown, not greyed, not an empty
// list); none in a window that is answered as a whole (the victory window).
QWidget* firstControlInUse(FormWindow& window) {
    for (rt::Control* control : window.form().controls()) {
        QWidget* widget = window.widgetOf(*control);
        if (!widget || !widget->isVisibleTo(&window) || !widget->isEnabledTo(&window) ||
            !(widget->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        if (auto* list = qobject_cast<QComboBox*>(widget); list && list->count() == 0) continue;
        return widget;
    }
    return nullptr;
}

}  // namespace

// It is to take the keyboard: the window manager is told it comes from the player's last input. Unless the player is
// answering a window that waits for them (the victory window), which keeps the keyboard: the command window of a
// turn that comes after a victory opens behind it. Whether or not the window system has given it the keyboard yet:
// the victory window and the ally's turn may open in two syncs a few milliseconds apart.
FormWindow* KeyboardHandover::keeperBesides(const QWidget* opening) const { return shownOwnedWindow(opening, false); }

void KeyboardHandover::beforeShowing(FormWindow& window, bool takesKeyboard) {
    // Windows drawn inside the game's own surface have no window of the window system's to tell about.
    if (!stack_.nativeWindows()) return;
    window.winId();
    if (takesKeyboard) x11::stampUserTime(*window.windowHandle());
    else x11::forgetUserTime(*window.windowHandle());
}

void KeyboardHandover::afterSync(const QPointer<QWidget>& focused) {
    // The control with the keyboard went out of use (the command window's lists change hands when the other member's
    // turn comes): the keyboard goes to the window's first control in use, not to whatever lies next.
    if (auto* window = focused ? dynamic_cast<FormWindow*>(focused->window()) : nullptr;
        window && window->isVisible() && !QApplication::activePopupWidget() &&
        (!focused->isVisibleTo(window) || !focused->isEnabledTo(window))) {
        focusFirstControl(*window);
    }
    // A window that opened takes the keyboard now that its controls show what the game set with the showing.
    bool keyboardTaken = false;
    for (QPointer<FormWindow>& window : std::exchange(opened_, {})) {
        if (window && window->isVisible()) {
            focusOnOpen(*window);
            keyboardTaken = true;
        }
    }
    // The window with the keyboard went and no open command window could take it at once (it opened later).
    if (std::exchange(keyboardGone_, false) && !keyboardTaken && !QApplication::activePopupWidget()) {
        if (FormWindow* next = shownOwnedWindow(nullptr, true)) focusOnOpen(*next);
    }
}

// A window takes the keyboard when it opens (hidden -> shown): the window is activated and its first control
// that takes the focus gets it, so that its lists can be worked with the keys at once. Showing it again while it
// is shown (the turn's tick repeats it) goes through bringBack(), which never moves the focus.
void KeyboardHandover::focusOnOpen(FormWindow& window) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // A menu or list the player has open keeps the keyboard; the window opens behind it and takes the keyboard
        // when it closes.
        focusAfterPopup_.push_back(&window);
        popup->installEventFilter(this);
        return;
    }
    if (window.windowHandle()) x11::stampUserTime(*window.windowHandle());
    if (!window.windowHandle() || !x11::activateWithoutManager(*window.windowHandle())) window.activateWindow();
    focusFirstControl(window);
}

// The first control in use gets the keyboard, with its focus frame drawn at once so that the player sees where the
// keys go.
bool KeyboardHandover::focusFirstControl(FormWindow& window) {
    QWidget* widget = firstControlInUse(window);
    if (!widget) return false;
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    widget->setFocus(Qt::ActiveWindowFocusReason);
    return true;
}

FormWindow* KeyboardHandover::shownOwnedWindow(const QWidget* besides, bool withListInUse) const {
    for (FormWindow* window : stack_.windows()) {
        if (window != besides && window->isVisible() && !window->form().design().ownedBy.empty() &&
            (firstControlInUse(*window) != nullptr) == withListInUse) {
            return window;
        }
    }
    return nullptr;
}

// The window with the keyboard goes (the victory window or the question answered): the keyboard goes to the command
// window where it is open, not wherever the window manager puts it (mutter gives it to the owner). It is asked for
// before the going window is unmapped: once the window manager has given the keyboard away itself, it refuses the
// game's request as older than its own choice.
void KeyboardHandover::handOnFrom(const QWidget* going) {
    if (QApplication::activePopupWidget()) return;
    FormWindow* next = shownOwnedWindow(going, true);
    if (!next) {
        keyboardGone_ = true;
        return;
    }
    focusOnOpen(*next);
    // Some window managers (xfwm4) give the keyboard to the owner once the going window is unmapped, whatever the
    // game asked: the game then moves it from the owner to the command window itself, as a program may between its
    // own windows.
    QTimer::singleShot(kKeyboardSettleMs, this, [this, next = QPointer<FormWindow>(next)] {
        if (!next || !next->isVisible() || next->isActiveWindow() || QApplication::activePopupWidget() ||
            QApplication::activeWindow() != stack_.ownerWindowOf(next->form())) {
            return;
        }
        if (next->windowHandle()) x11::moveFocusTo(*next->windowHandle());
        focusOnOpen(*next);
    });
}

void KeyboardHandover::toKeeperOver(FormWindow& owner) {
    FormWindow* keeper = shownOwnedWindow(&owner, false);
    if (!keeper || keeper->isMinimized() || keeper->isActiveWindow() || stack_.ownerWindowOf(keeper->form()) != &owner ||
        QApplication::activePopupWidget()) {
        return;
    }
    focusOnOpen(*keeper);
}

void KeyboardHandover::afterUnroll(FormWindow& window) {
    if (!window.isVisible()) return;
    QWidget* active = QApplication::activeWindow();
    if (active && active != &window) return;
    focusOnOpen(window);
    // Some window managers (xfwm4) keep the keyboard on the frame whatever the game asks.
    QTimer::singleShot(kKeyboardSettleMs, this, [unrolled = QPointer<FormWindow>(&window)] {
        if (unrolled && unrolled->isVisible() && !QApplication::activeWindow()) {
            x11::moveFocusTo(*unrolled->windowHandle());
        }
    });
}

bool KeyboardHandover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->windowType() == Qt::Popup) {
        watched->removeEventFilter(this);
        // The popup has closed (a menu's choice has run by now): the windows that opened behind it take the keyboard.
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activePopupWidget()) return;
            for (QPointer<FormWindow>& window : std::exchange(focusAfterPopup_, {})) {
                if (window && window->isVisible()) focusOnOpen(*window);
            }
        });
    }
    return false;
}

}  // namespace valdoria::qt
