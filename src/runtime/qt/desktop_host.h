#pragma once
#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/controls.h"
#include "runtime/host.h"
#include "runtime/qt/gamepads.h"
#include "runtime/qt/keyboard.h"
#include "runtime/qt/pad_input.h"
#include "runtime/runtime.h"

class QAction;
class QEventLoop;
class QMessageBox;
class QScreen;
class QWidget;

namespace valdoria::qt {

class FormWindow;

// The battle window's size in pixels at scale 1, the largest window of the game.
inline constexpr QSize kBattleWindowPixels{477, 518};
// The largest whole-number scale at which the battle window fits the space given (at least 1).
int chooseScale(QSize available);

// The host on a real screen: every shown runtime window is a Qt window and every control a widget, the
// scheduler runs on the real clock, and message boxes are Qt's. Needs a QApplication.
class DesktopHost : public QObject, public rt::Host {
public:
    // Real: the timers run on the real clock, as in the game. Virtual: time moves only by advance(), exactly as on
    // the headless host, and a modal window returns at once; the console drives the windows that way.
    enum class Clock { Real, Virtual };

    // The scale comes from VALDORIA_SCALE when set, otherwise from the primary screen's free area.
    explicit DesktopHost(Clock clock = Clock::Real);
    ~DesktopHost() override;

    // Takes charge of a runtime: its timers run on this host's clock. On the real clock every timer runs on a 60 ms
    // grid, a shorter one at most once a grid point.
    void attach(rt::Runtime& runtime);
    int scale() const { return scale_; }
    // Shows the windows at this whole-number scale (at least 1) instead of the one chosen at construction;
    // for the windows shown from then on.
    void setScale(int scale);

    // Virtual clock only: lets `ms` pass, running every tick that falls due in order of due time, and bringing
    // the screen up to date after each moment's ticks, as the real clock's wake-ups do.
    void advance(int64_t ms);
    // Called with each message box once it is up and taking input (inside its modal loop), for whoever answers it.
    std::function<void(QMessageBox&)> onMessageBoxShown;
    // The clock (milliseconds) on which a message box's first moments pass, while it ignores clicks and keys: the
    // real one when unset. On the virtual clock no real time passes for a scripted answer, so its giver sets one.
    std::function<int64_t()> questionClock;

    // The pause: the game's clock stands still (no timer runs and each keeps the time it had left), "Paused" shows
    // over the battle window and its clicks wait. The pause key toggles it; minimising the battle window pauses
    // until it comes back.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Runs one event (a start, a click, a tick) to its end, then redraws what changed and sets the clock for
    // the next due timer. Every input of the window system goes through here.
    void run(const std::function<void()>& event);
    // Brings the screen up to date with what changed in the runtime.
    void sync();
    // Runs Qt's event loop until the program ends; returns at once when it has ended already.
    int exec();

    // rt::Host
    rt::MsgResult messageBox(const rt::MessageBoxRequest& request) override;
    void runModal(rt::Form& form) override;
    std::string executableFolder() override;
    int64_t clockMs() override;
    int64_t randomizeClock() override;

    // What shows a window or control (nothing while it is not shown); for tests and tools.
    FormWindow* windowOf(const rt::Form& form) const;
    // The game controllers (made on first use on the virtual clock, at once on the real one).
    Gamepads& gamepads();
    QWidget* widgetOf(const rt::Control& control) const;
    QAction* actionOf(const rt::MenuItem& item) const;

protected:
    // Follows the game's windows being activated, minimised and restored (pause, bringBackOwnedBy), and the closing
    // of a popup that a window opened behind.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncWindow(rt::Form& form);
    FormWindow* createWindow(rt::Form& form);
    void dropWindow(rt::Form& form);
    void placeWindow(FormWindow& window);
    void placeAhead(FormWindow& window);
    // The shown window a window belongs to (its design's owner, else the window it was shown modally over), if any.
    FormWindow* ownerWindowOf(const rt::Form& form) const;
    void keepWithOwner(FormWindow& window);
    void focusOnOpen(FormWindow& window);
    bool focusFirstControl(FormWindow& window);
    // A shown window that belongs to another, other than `besides`: with a list in use, the command window; without,
    // a window answered as a whole (the victory window), which keeps the keyboard when another window opens.
    FormWindow* shownOwnedWindow(const QWidget* besides, bool withListInUse) const;
    void handKeyboardOnFrom(const QWidget* going);
    bool ownsOthers(const rt::Form& form) const;
    void showPaused();
    void pauseWithBattleWindow(FormWindow& window);
    void keepOwnedWindowsReachable(FormWindow& window, QEvent* event);
    void bringBack(FormWindow& window);
    void bringBackOwnedBy(FormWindow& owner);
    void bringBackOwnedTo(rt::Form& form);
    // The window manager's frame around the window: its own once it has one, else the one asked for or seen.
    QMargins frameMarginsOf(FormWindow& window);
    void learnFrameMargins();
    // The screen a window opens on: its owner's, else the one the player last used the game on.
    QScreen* screenFor(FormWindow& window) const;
    void rememberScreenOf(FormWindow& window);
    // The window a question belongs to: the window the player works in, or the window that one belongs to.
    QWidget* questionOwner() const;
    // A question box drawn at the game's scale, like the game's windows.
    void fitToScale(QMessageBox& box) const;
    void armClock();
    void clockDue();
    // Screen changes (screen_changes.cpp): every shown window stays on a screen.
    void watchScreens();
    void fitToScreens();
    void endProgram();
    QWidget* activeGameWindow() const;
    // Controllers (gamepad_input.cpp): their buttons go where the keys go; one taken out pauses the battle.
    void watchGamepads();
    void gamepadUnplugged();

    // Input from the windows.
    void controlClicked(rt::Control& control);
    void comboPicked(rt::ComboBox& combo, int index);
    void comboTyped(rt::ComboBox& combo, const QString& text);
    void menuTriggered(rt::MenuItem& item);
    void formClicked(rt::Form& form);
    void closeRequested(rt::Form& form);

    rt::Runtime* runtime_ = nullptr;
    int scale_ = 1;
    Clock clockKind_;
    int64_t virtualNow_ = 0;
    QElapsedTimer clock_;
    QTimer dueTimer_;
    QTimer releaseTimer_;  // hidden windows give back their screen memory when it runs
    QTimer screenCheck_;   // runs once the screens have settled after a change
    std::unordered_map<const rt::Form*, QPointer<FormWindow>> windows_;
    // Windows made for forms loaded hidden, not shown yet: they keep their native window until they first open.
    QSet<FormWindow*> prepared_;
    struct ModalLoop {
        rt::Form* form;
        QEventLoop* loop;
    };
    std::vector<ModalLoop> modalLoops_;
    std::vector<QPointer<QMessageBox>> openBoxes_;
    Keyboard keyboard_;
    std::unique_ptr<Gamepads> gamepads_;
    PadInput pad_;
    // Windows opened (hidden -> shown) by the sync under way: they take the keyboard once their controls are synced.
    std::vector<QPointer<FormWindow>> opened_;
    // The window manager's frames around the game's windows with a border, by kind of border, once asked for or
    // seen; and the first seen around any of them, for a kind not seen yet.
    std::unordered_map<int, QMargins> frames_;
    QMargins frameMargins_;
    // The screen of the game's window the player last activated or the game last hid.
    QPointer<QScreen> lastScreen_;
    bool quitting_ = false;
    // Windows that opened while a popup (an open menu or list) had the keyboard: they take it once it closes.
    std::vector<QPointer<FormWindow>> focusAfterPopup_;
    bool keyboardGone_ = false;  // the window with the keyboard went since the last sync
    bool paused_ = false;
    bool pausedByMinimise_ = false;
    int64_t pausedAt_ = 0;     // the real clock's reading when the pause began
    int64_t pausedTotal_ = 0;  // real time spent paused, which the game's clock leaves out
    QPointer<QWidget> pausedCover_;
};

}  // namespace valdoria::qt
