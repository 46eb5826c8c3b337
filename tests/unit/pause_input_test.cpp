// The pause's rule, kept by the runtime: the game's time stands still while paused, and the battle window's
// minimising pauses and resumes; and the input map's order: a window's own bindings win over the common ones.
#include <gtest/gtest.h>

#include "runtime/form.h"
#include "runtime/headless_host.h"
#include "runtime/input_map.h"
#include "runtime/pause.h"
#include "runtime/runtime.h"

using namespace valdoria::rt;

namespace {

// Clock times are passed in by hand, so the test needs no timers. set() returns whether the state
// changed, which is why the repeated pause at 1200 gives false.
TEST(GamePause, TheGamesTimeStandsStillWhilePausedAndLeavesEveryPauseOut) {
    Pause pause;
    EXPECT_EQ(pause.gameTime(1000), 1000);
    EXPECT_TRUE(pause.set(true, 1000));
    EXPECT_FALSE(pause.set(true, 1200));  // already paused: the pause keeps its start
    EXPECT_TRUE(pause.holdsInput());
    EXPECT_EQ(pause.gameTime(5000), 1000);
    EXPECT_TRUE(pause.set(false, 5000));
    // Resuming causes no jump: game time goes on from 1000, where it stopped.
    EXPECT_EQ(pause.gameTime(5000), 1000);
    // The pause from 1000 to 5000 took out 4000, so 6500 reads as 2500.
    EXPECT_EQ(pause.gameTime(6500), 2500);
    // This second pause takes out another 1000, so 9000 less 5000 gives 4000.
    pause.set(true, 7000);
    pause.set(false, 8000);
    EXPECT_EQ(pause.gameTime(9000), 4000);  // both pauses left out
}

// One row: the pause before, the window state then reported, and the pause expected after. When
// byMinimiseBefore is true it decides the setup, and pausedBefore is not read.
struct MinimiseCase {
    const char* name;
    bool pausedBefore;
    bool byMinimiseBefore;
    Pause::WindowState window;
    bool pausedAfter;
};

class MinimiseRule : public ::testing::TestWithParam<MinimiseCase> {};

TEST_P(MinimiseRule, FollowsTheBattleWindow) {
    const MinimiseCase& c = GetParam();
    Pause pause;
    // The two kinds of pause must be set up by different calls, because follow() may end only a
    // pause that it started itself; one made through set(), as by the key, has to outlast it.
    if (c.byMinimiseBefore) {
        pause.follow({.battleWindow = true, .minimised = true, .overItMinimised = false, .belongsToShown = false}, 0);
    } else if (c.pausedBefore) {
        pause.set(true, 0);
    }
    pause.follow(c.window, 100);
    EXPECT_EQ(pause.paused(), c.pausedAfter);
}

// The braces in each row fill WindowState in the order battleWindow, minimised, overItMinimised,
// belongsToShown.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinimiseRule,
    ::testing::Values(
        MinimiseCase{"BattleWindowMinimisedPauses", false, false, {true, true, false, false}, true},
        MinimiseCase{"WithATurnMinimisedOverItGoesOn", false, false, {true, true, true, false}, false},
        MinimiseCase{"BattleWindowBackResumesAMinimisePause", true, true, {true, false, false, false}, false},
        MinimiseCase{"BattleWindowBackKeepsAPauseOfTheKey", true, false, {true, false, false, false}, true},
        MinimiseCase{"AnOwnedWindowMinimisedEndsAMinimisePause", true, true, {false, true, false, true}, false},
        MinimiseCase{"AnOwnedWindowMinimisedKeepsAPauseOfTheKey", true, false, {false, true, false, true}, true},
        MinimiseCase{"AnotherWindowMinimisedPausesNothing", false, false, {false, true, false, false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class Window : public Form {
public:
    // An empty ownedBy makes a window without an owner.
    Window(Runtime& rt, std::string name, std::string ownedBy = {})
        : Form(rt, std::move(name), {.caption = "W", .width = 3000, .height = 2000, .ownedBy = std::move(ownedBy)}) {}
};

TEST(InputMapOrder, AWindowsOwnBindingWinsOverTheCommonOneAndTheBattlesKeysWorkOnlyInTheBattlesWindows) {
    HeadlessHost host;
    Runtime rt{host};
    Window title{rt, "frmTitle"}, field{rt, "frmField"}, commands{rt, "frmCommands", "frmField"};
    InputMap map = InputMap::common();
    // Only frmTitle gets a binding of its own, so the results for the other two windows come from
    // common().
    map.add({.windows = {"frmTitle"}, .bindings = {{key(Key::Return), Action::ClickHighlighted}}});

    EXPECT_EQ(map.find(title, key(Key::Return)).binding->action, Action::ClickHighlighted);
    EXPECT_EQ(map.find(commands, key(Key::Return)).binding->action, Action::UseShown);
    // The result tests false when no binding applies; the checks that read binding rely on a
    // match.
    EXPECT_FALSE(map.find(title, key(Key::P)));
    EXPECT_EQ(map.find(field, key(Key::P)).binding->action, Action::Pause);
    EXPECT_EQ(map.find(commands, key(Key::Pause)).binding->action, Action::Pause);
    EXPECT_FALSE(map.find(field, key(Key::Digit1)));
}

}  // namespace
