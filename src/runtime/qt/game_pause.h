#pragma once
#include <QPointer>
#include <functional>

#include "runtime/qt/host_clock.h"
#include "runtime/qt/window_stack.h"

namespace valdoria::qt {

// The pause on the desktop: the runtime's pause (rt::Pause) asked at the real clock's time, "Paused" drawn over the
// battle window while it lasts, and the battle window's minimising followed.
class GamePause {
public:
    // `changed` runs after the pause began or ended (the host sets its clock again).
    GamePause(WindowStack& stack, HostClock& clock, std::function<void()> changed)
        : stack_(stack), clock_(clock), changed_(std::move(changed)) {}
    void attach(rt::Runtime& runtime) { runtime_ = &runtime; }

    bool paused() const { return runtime_ && runtime_->pause().paused(); }
    // Clicks and picks wait while the game is paused.
    bool holdsInput() const { return runtime_ && runtime_->pause().holdsInput(); }
    void set(bool paused);
    // A window of the game was minimised or restored.
    void follow(FormWindow& window);
    // "Paused" drawn again over the battle window (its window was made again).
    void redraw() { draw(); }

private:
    void draw();

    WindowStack& stack_;
    HostClock& clock_;
    std::function<void()> changed_;
    rt::Runtime* runtime_ = nullptr;
    QPointer<QWidget> cover_;
};

}  // namespace valdoria::qt
