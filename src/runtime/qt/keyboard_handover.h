#pragma once
#include <QObject>
#include <QPointer>
#include <vector>

#include "runtime/qt/window_stack.h"

class QWidget;

namespace valdoria::qt {

// Which of the game's windows takes the keyboard, and when: a window takes it as it opens, unless the player is
// answering a window that waits for them; when the window with it goes, the command window takes it. On X11 the
// window manager is told which input a window's request comes from (the user-time stamps).
class KeyboardHandover : public QObject {
public:
    explicit KeyboardHandover(WindowStack& stack) : stack_(stack) {}

    // A shown window that keeps the keyboard when `opening` opens (a window answered as a whole, the victory
    // window); null when the opening window is to take it.
    FormWindow* keeperBesides(const QWidget* opening) const;
    // Before a hidden window shows: it is to take the keyboard, or not.
    void beforeShowing(FormWindow& window, bool takesKeyboard);
    // A window opened in the sync under way: it takes the keyboard once its controls are synced.
    void opened(FormWindow& window) { opened_.push_back(&window); }
    // The window with the keyboard goes (hidden, unloaded, a question answered).
    void handOnFrom(const QWidget* going);
    // The player went back to `owner` (or the window manager gave it the keyboard as both came back from
    // minimised): a window answered as a whole over it (the victory window) keeps the keyboard.
    void toKeeperOver(FormWindow& owner);
    // A window rolled up and unrolled again: the keyboard, which the window manager gave its frame meanwhile, comes
    // back to it unless another of the game's windows has taken it.
    void afterUnroll(FormWindow& window);
    // The end of a sync: the windows that opened take the keyboard, and a control with it that went out of use
    // gives it to its window's first control in use. `focused` had the keyboard when the sync began.
    void afterSync(const QPointer<QWidget>& focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusOnOpen(FormWindow& window);
    bool focusFirstControl(FormWindow& window);
    // A shown window that belongs to another, other than `besides`: with a list in use, the command window; without,
    // a window answered as a whole (the victory window), which keeps the keyboard when another window opens.
    FormWindow* shownOwnedWindow(const QWidget* besides, bool withListInUse) const;

    WindowStack& stack_;
    // Windows opened (hidden -> shown) by the sync under way: they take the keyboard once their controls are synced.
    std::vector<QPointer<FormWindow>> opened_;
    // Windows that opened while a popup (an open menu or list) had the keyboard: they take it once it closes.
    std::vector<QPointer<FormWindow>> focusAfterPopup_;
    bool keyboardGone_ = false;  // the window with the keyboard went since the last sync
};

}  // namespace valdoria::qt
