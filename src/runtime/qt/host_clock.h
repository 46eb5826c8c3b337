#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "runtime/runtime.h"

namespace valdoria::qt {

// The desktop host's clock. Real: the game's time is the time it has run, the pauses left out, and a timer wakes
// the host when the next tick falls due. Virtual: time moves only by advance(), exactly as on the headless host.
class HostClock : public QObject {
public:
    enum class Kind { Real, Virtual };

    // `due` runs when the next tick falls due on the real clock.
    HostClock(Kind kind, std::function<void()> due);
    Kind kind() const { return kind_; }

    // Takes charge of a runtime's timers: on the real clock every timer runs on a 60 ms grid, a shorter one at most
    // once a grid point.
    void attach(rt::Runtime& runtime);
    // The game's time, on the runtime's pause.
    int64_t gameMs(const rt::Runtime* runtime) const;
    // The real clock's reading.
    int64_t realMs() const { return elapsed_.elapsed(); }
    // The value a reseed mixes in: the time of day, or the virtual time so that a script repeats exactly.
    int64_t randomizeMs() const;

    // Sets the wake-up for the runtime's next due timer (none while paused or ended).
    void arm(const rt::Runtime* runtime);
    void stop() { dueTimer_.stop(); }
    // Virtual clock only: lets `ms` pass, handing each moment's ticks to `run` in order of due time.
    void advance(rt::Runtime& runtime, int64_t ms, const std::function<void(int64_t)>& run);

private:
    Kind kind_;
    int64_t virtualNow_ = 0;
    QElapsedTimer elapsed_;
    QTimer dueTimer_;
};

}  // namespace valdoria::qt
