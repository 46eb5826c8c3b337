#include "runtime/qt/host_clock.h"

#include <QCoreApplication>
#include <QTime>
#include <algorithm>
#include <cstdlib>

namespace valdoria::qt {

namespace {

// The shortest interval a timer runs at on the desktop, like the timer resolution of common desktop systems:
// a 1 ms timer then wakes the program about 60 times a second instead of a thousand.
constexpr int kTimerFloorMs = 16;
// The gauges' period, the grid of the host's timer coalescing (as desktop systems coalesce timers): every timer,
// whatever its phase, runs on the next grid point at or after its due time, so that the program wakes once a grid
// point at most; a shorter timer runs there right after the gauge tick it meets (between gauge ticks it would
// change nothing visible). A tick runs at most one period late and a longer timer keeps its own cadence.
constexpr int kCoalesceMs = 60;

}  // namespace

HostClock::HostClock(Kind kind, std::function<void()> due) : kind_(kind) {
    elapsed_.start();
    dueTimer_.setSingleShot(true);
    dueTimer_.setTimerType(Qt::PreciseTimer);
    connect(&dueTimer_, &QTimer::timeout, this, std::move(due));
}

void HostClock::attach(rt::Runtime& runtime) {
    // On the virtual clock the console's scheduler runs every timer at its exact interval, as headless.
    if (kind_ == Kind::Real) {
        runtime.setMinInterval(kTimerFloorMs);
        runtime.setCoalesceWindow(kCoalesceMs);
    }
}

// The game's clock: on the real clock, the time it has run, the pauses left out.
int64_t HostClock::gameMs(const rt::Runtime* runtime) const {
    if (kind_ == Kind::Virtual) return virtualNow_;
    return runtime ? runtime->pause().gameTime(realMs()) : realMs();
}

int64_t HostClock::randomizeMs() const {
    // On the virtual clock a reseed mixes in the virtual time, so that a script repeats exactly.
    return kind_ == Kind::Virtual ? virtualNow_ : QTime::currentTime().msecsSinceStartOfDay();
}

void HostClock::arm(const rt::Runtime* runtime) {
    if (!runtime || runtime->ended() || kind_ == Kind::Virtual || runtime->pause().paused()) {
        dueTimer_.stop();
        return;
    }
    auto due = runtime->nextDue();
    if (!due) {
        dueTimer_.stop();
        return;
    }
    // The runtime puts every timer on the 60 ms grid (see attach), so the host wakes once a grid point at most.
    int64_t wait = std::max<int64_t>(0, *due - gameMs(runtime));
    // Already set for a moment this close: leave it, re-arming costs a system call.
    if (dueTimer_.isActive() && std::abs(dueTimer_.remainingTime() - wait) <= 1) return;
    dueTimer_.start(static_cast<int>(std::min<int64_t>(wait, 1 << 30)));
}

void HostClock::advance(rt::Runtime& runtime, int64_t ms, const std::function<void(int64_t)>& run) {
    if (kind_ != Kind::Virtual) return;
    if (runtime.pause().paused()) {
        // The game's clock stands still: no timer runs, and each keeps the time it had left.
        QCoreApplication::processEvents();
        return;
    }
    int64_t target = virtualNow_ + ms;
    while (!runtime.ended()) {
        auto due = runtime.nextDue();
        if (!due || *due > target) break;
        virtualNow_ = *due;
        run(*due);
        QCoreApplication::processEvents();
    }
    if (!runtime.ended()) virtualNow_ = target;
}

}  // namespace valdoria::qt
