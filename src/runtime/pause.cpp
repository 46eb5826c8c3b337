/*
 * Keeps the sum of finished pauses that the game's clock subtracts, and decides which window
 * changes begin or end one.
 */
#include "runtime/pause.h"

namespace valdoria::rt {

bool Pause::set(bool paused, int64_t realNow) {
    if (paused == paused_) return false;
    if (paused) {
        pausedAt_ = realNow;
    } else {
        // Paused at 1000 and resumed at 1500, this adds 500, so game time goes on from 1000.
        pausedTotal_ += realNow - pausedAt_;
        byMinimise_ = false;
    }
    paused_ = paused;
    return true;
}

bool Pause::follow(const WindowState& window, int64_t realNow) {
    if (window.battleWindow) {
        if (window.minimised && !paused_ && !window.overItMinimised) {
            set(true, realNow);
            byMinimise_ = true;
            return true;
        }
        if (!window.minimised && byMinimise_) return set(false, realNow);
    } else if (window.minimised && byMinimise_ && window.belongsToShown) {
        return set(false, realNow);
    }
    return false;
}

}  // namespace valdoria::rt
