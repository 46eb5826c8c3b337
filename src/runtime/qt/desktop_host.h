#pragma once
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/controls.h"
#include "runtime/host.h"
#include "runtime/qt/game_pause.h"
#include "runtime/qt/gamepads.h"
#include "runtime/qt/host_clock.h"
#include "runtime/qt/keyboard.h"
#include "runtime/qt/keyboard_handover.h"
#include "runtime/qt/pad_input.h"
#include "runtime/qt/platform.h"
#include "runtime/qt/window_placement.h"
#include "runtime/qt/window_stack.h"
#include "runtime/runtime.h"

class QAction;
class QEventLoop;
class QMessageBox;
class QWidget;

namespace valdoria::qt {

class EitherWindows;
class FormWindow;
class SurfaceWindows;

// The battle window's size in pixels at scale 1, the largest window of the game.
inline constexpr QSize kBattleWindowPixels{477, 518};
// The largest whole-number scale at which the battle window fits the space given (at least 1).
int chooseScale(QSize available);

// The host on a real screen: every shown runtime window is a Qt window and every control a widget, the
// scheduler runs on the real clock, and message boxes are Qt's. Needs a QApplication. It owns the parts that do
// the work: the window stack (which window draws what, stacking, bringing back), the keyboard hand-over, the
// placement, the pause and the clock, and the keyboard's actions.
class DesktopHost : public QObject, public rt::Host {
public:
    // Real: the timers run on the real clock, as in the game. Virtual: time moves only by advance(), exactly as on
    // the headless host, and a modal window returns at once; the console drives the windows that way.
    using Clock = HostClock::Kind;

    // The scale comes from VALDORIA_SCALE when set, otherwise from the primary screen's free area. The windows are
    // the desktop's own top-level windows unless another way of showing them is given.
    explicit DesktopHost(Clock clock = Clock::Real, std::unique_ptr<WindowStack> stack = nullptr);
    ~DesktopHost() override;

    // Takes charge of a runtime: its timers run on this host's clock. On the real clock every timer runs on a 60 ms
    // grid, a shorter one at most once a grid point.
    void attach(rt::Runtime& runtime);
    int scale() const { return scale_; }
    // Shows the windows at this whole-number scale (at least 1) instead of the one chosen at construction;
    // for the windows shown from then on.
    void setScale(int scale);

    // Full screen (full_screen.cpp): the game as one surface covering the screen, every window of it drawn inside
    // (SurfaceWindows), or the desktop's own windows again, with the game as it was. Asked while a question waits,
    // it comes once the question is answered.
    void setFullScreen(bool on);
    bool fullScreen() const { return fullScreen_; }
    // Told of each change between full screen and the windows (to keep the choice).
    std::function<void(bool)> onFullScreenChanged;
    // The surface, while the game is in full screen (null otherwise).
    SurfaceWindows* surface() const;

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
    void setPaused(bool paused) { pause_.set(paused); }
    bool paused() const { return pause_.paused(); }

    // Runs one event (a start, a click, a tick) to its end, then redraws what changed and sets the clock for
    // the next due timer. Every input of the window system goes through here.
    void run(const std::function<void()>& event);
    // Brings the screen up to date with what changed in the runtime.
    void sync();
    // Called at the end of each sync, once the screen shows what changed (a screen reader's announcements).
    std::function<void()> afterSync;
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
    // The keyboard's actions, for another source of input to ask for them the same way (Keyboard::act).
    Keyboard& keyboard() { return keyboard_; }

protected:
    // Follows the game's windows being activated, minimised and restored: the pause, the screen last used, and the
    // windows that belong to the one activated.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncWindow(rt::Form& form);
    void hideWindow(rt::Form& form, FormWindow* window);
    void openWindow(FormWindow& window, bool fresh);
    WindowEvents eventsFor();
    FormWindow* createWindow(rt::Form& form);
    void watchWindow(FormWindow& window);
    void dropWindow(rt::Form& form) { stack_->drop(form); }
    void addEscape(FormWindow& window);
    // The window a question belongs to: the window the player works in, or the window that one belongs to.
    QWidget* questionOwner() const;
    // A question box drawn at the game's scale, like the game's windows.
    void fitToScale(QMessageBox& box) const;
    void armClock() { clock_.arm(runtime_); }
    void clockDue();
    // Screen changes (screen_changes.cpp): every shown window stays on a screen.
    void watchScreens();
    void fitToScreens();
    void endProgram();
    // Every shown window made again (a new scale, the other stack), a window before those that belong to it.
    void remakeWindows(std::vector<rt::Form*> shown);
    std::vector<rt::Form*> shownForms() const;
    void refitFullScreen();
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
    void bringBackOwnedTo(rt::Form& form);
    void syncAfterInput(rt::Control& control);

    rt::Runtime* runtime_ = nullptr;
    int scale_ = 1;
    const Platform platform_;
    HostClock clock_;
    std::unique_ptr<WindowStack> stack_;
    EitherWindows* either_ = nullptr;  // stack_, which is the desktop's windows or the surface
    bool fullScreen_ = false;
    bool fullScreenAsked_ = false;  // asked while a question waited
    int windowedScale_ = 1;         // the scale to go back to from full screen
    KeyboardHandover handover_;
    WindowPlacement placement_;
    GamePause pause_;
    Keyboard keyboard_;
    std::unique_ptr<Gamepads> gamepads_;
    PadInput pad_;
    QTimer screenCheck_;  // runs once the screens have settled after a change
    struct ModalLoop {
        rt::Form* form;
        QEventLoop* loop;
    };
    std::vector<ModalLoop> modalLoops_;
    std::vector<QPointer<QMessageBox>> openBoxes_;
    // Windows that open once the window answered as a whole (the victory window) has gone, where a window that
    // opens takes the keyboard whatever it asks (Wayland).
    std::vector<QPointer<FormWindow>> waitingForKeeper_;
    bool quitting_ = false;
};

}  // namespace valdoria::qt
