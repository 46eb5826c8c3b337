// The desktop host's pause holds the music where it stands and lets it go on from there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../unit/game_fixture.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/runtime.h"

namespace valdoria::qt {
namespace {

// Plays a piece through a form's MIDI control whose device writes to a shared log, then pauses and
// resumes the host and checks the log after each step.
class MusicWindow : public rt::Form {
public:
    explicit MusicWindow(rt::Runtime& runtime) : rt::Form(runtime, "frmMusic", {.caption = "Music", .width = 3000, .height = 2400}) {}
    rt::MidiControl MMControl1{*this, "MMControl1", rt::at(0, 0, 100, 100)};
};

TEST(PauseMusic, ThePauseStopsThePlayingPieceAndGoingOnPlaysItFromThere) {
    DesktopHost host{DesktopHost::Clock::Virtual};
    rt::Runtime runtime{host};
    std::vector<std::string> log;
    // Set before the window is built and the piece opened, so the control's device is the
    // recording one.
    runtime.midiFactory = [&log] { return std::make_unique<testing::RecordingDevice>(log); };
    MusicWindow win{runtime};
    host.attach(runtime);
    host.run([&] {
        win.show();
        win.MMControl1.setFileName("Battle.mid");
        win.MMControl1.setCommand("Open");
        win.MMControl1.setCommand("Play");
    });
    // Drops whatever opening and playing logged, leaving only what the pause causes.
    log.clear();
    host.setPaused(true);
    EXPECT_EQ(log, (std::vector<std::string>{"stop"}));
    // The device has stopped, yet the control still reports Playing to the game.
    EXPECT_EQ(win.MMControl1.mode(), rt::MidiMode::Playing);
    host.setPaused(false);
    // The log is not cleared in between, so the pause's "stop" stays first and resuming may add
    // exactly one "play".
    EXPECT_EQ(log, (std::vector<std::string>{"stop", "play"}));
}

}  // namespace
}  // namespace valdoria::qt
