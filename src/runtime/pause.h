#pragma once
#include <cstdint>

namespace valdoria::rt {

// The pause of the game's clock. While it lasts no timer runs and each keeps the time it had left (the game's time
// stands still), and the player's clicks and picks wait. The host asks it for the game's time and whether an input
// may go through, and draws it.
class Pause {
public:
    bool paused() const { return paused_; }
    // Clicks and picks wait while the game is paused.
    bool holdsInput() const { return paused_; }

    // Begins or ends the pause at `realNow`, the host's real clock in milliseconds. Returns whether it changed.
    bool set(bool paused, int64_t realNow);
    // The game's time at `realNow`: the real time less the time spent paused.
    int64_t gameTime(int64_t realNow) const { return (paused_ ? pausedAt_ : realNow) - pausedTotal_; }

    // A window of the battle minimised or restored. The battle window minimised pauses the game; back on the screen,
    // a pause that began so ends. A window over it that the game shows (a turn that waits) minimised, alone or with
    // the battle window (window managers take a window's owner along), is a slip of the hand: the game goes on and
    // the turn brings it back.
    struct WindowState {
        bool battleWindow;     // it is the window others belong to
        bool minimised;
        bool overItMinimised;  // a shown window that belongs to it is minimised too
        bool belongsToShown;   // it belongs to a shown window
    };
    // Returns whether the pause changed.
    bool follow(const WindowState& window, int64_t realNow);

private:
    bool paused_ = false;
    bool byMinimise_ = false;
    int64_t pausedAt_ = 0;     // the real clock's reading when the pause began
    int64_t pausedTotal_ = 0;  // real time spent paused, which the game's clock leaves out
};

}  // namespace valdoria::rt
