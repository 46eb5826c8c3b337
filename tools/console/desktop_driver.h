#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/host.h"
#include "runtime/runtime.h"

class QMessageBox;
class QWidget;

namespace valdoria::qt {
class DesktopHost;
}

namespace valdoria::console {

// The console's desktop mode: the game shown through the desktop host on Qt's offscreen platform, on a virtual
// clock. A player's actions arrive as mouse and key events sent through the window system to whatever widget
// is at that point, exactly as a player's would.
//
// Each action returns nothing when it was delivered, or why it could not reach its target, as the rest of the
// line "ignored: NAME ...".
class DesktopDriver {
public:
    // Makes the application on an offscreen screen of `screen` pixels; there is one such driver a process.
    explicit DesktopDriver(QSize screen, bool fullScreen = false);
    ~DesktopDriver();

    rt::Host& host();
    void attach(rt::Runtime& runtime);
    // Runs an event of the console's own (a start, a write, a tick) and brings the screen up to date.
    void run(const std::function<void()>& event);
    void advance(int64_t ms);

    // Message boxes are Qt's; each is answered by a click on the queued answer's button (No when none is queued).
    void queueAnswer(rt::MsgResult answer) { answers_.push_back(answer); }
    std::function<void(const rt::MessageBoxRequest&)> onUnanswered;
    // A question the controller did not answer as it should (`b` answered it, or `a` did not).
    std::function<void(const std::string&)> onPadFault;

    std::optional<std::string> click(rt::Control& control);
    std::optional<std::string> clickMenu(rt::MenuItem& item);
    std::optional<std::string> clickWindow(rt::Form& form);
    std::optional<std::string> open(rt::ComboBox& combo);
    std::optional<std::string> pick(rt::ComboBox& combo, int index);
    std::optional<std::string> close(rt::Form& form);
    // Key presses by Qt's key names ("Up", "Return", "1"), separated by blanks, to whatever has the focus.
    std::optional<std::string> keys(rt::Form& form, std::string_view names);
    static bool knownKeys(std::string_view names);
    // The virtual game controller: plugged in at the start, taken out and put back by the script. Presses and
    // releases of buttons by SDL's names ("a", "dpup"), separated by blanks; why not when they cannot be pressed.
    bool plugPad();
    void unplugPad();
    std::optional<std::string> pad(std::string_view names);
    static bool knownButtons(std::string_view names);

    // What the widgets show: a label's text, a list's current text, otherwise whether it is on the screen.
    std::string shown(rt::Form& form, rt::Control* control);
    // Whether the screen can show the control at all: its window is shown and some part of it lies inside the
    // window's shown part.
    bool insideWindow(rt::Form& form, const rt::Control& control);
    // The window's frame on the screen, "X Y W H" in pixels; empty when it is not shown.
    std::string screenRect(rt::Form& form);

private:
    std::optional<std::string> clickIn(rt::Control& control, const QRect* part);
    void pressButton(int button);
    // A question answered as the player answers it with the controller, when the script plays by controller.
    void answerByPad(QMessageBox& box, rt::MsgResult answer);
    std::optional<std::string> pausedClick(QWidget* window, QPoint at);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::deque<rt::MsgResult> answers_;
    int64_t questionReadMs_ = 0;
    bool byPad_ = false;  // the script's last action was the controller's  // the clock of the questions' first moments (see the host's questionClock)
};

}  // namespace valdoria::console
