#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/form.h"
#include "runtime/headless_host.h"
#include "runtime/runtime.h"

using namespace valdoria::rt;

namespace {

// A small window with what the runtime tests need: timers, a list, an option group, a label.
class TestForm : public Form {
public:
    // The name is a parameter so that a test can put a second window on the same runtime.
    explicit TestForm(Runtime& rt, std::string name = "frmTest") : Form(rt, std::move(name), {.caption = "Test", .width = 3000, .height = 2000}) {}
    Label lblCount{*this, "lblCount", at(0, 0, 600, 255), {.caption = "0"}};
    Frame fraGroup{*this, "fraGroup", at(0, 300, 2000, 1000), {.caption = "Group"}};
    // The shared frame makes these three options one group, in which selecting one clears the
    // rest. This one is selected by design, which the unload test uses to see the design values
    // come back.
    OptionButton optA{*this, "optA", at(0, 0, 600, 255), {.caption = "A", .value = true}, &fraGroup};
    OptionButton optB{*this, "optB", at(0, 300, 600, 255), {.caption = "B"}, &fraGroup};
    // Hidden by design, to show that visibility has no bearing on whether an option can be
    // selected.
    OptionButton optC{*this, "optC", hidden(at(0, 600, 600, 255)), {.caption = "C"}, &fraGroup};
    ComboBox cmbList{*this, "cmbList", at(0, 1400, 1200, 315)};
    // The trailing 5 is the index in a control array, so the control is found as "infoCase(5)" and
    // not by its bare name.
    Label infoCase5{*this, "infoCase", at(0, 0, 135, 255), {.caption = "/"}, nullptr, 5};
    // The same interval as the next timer, so the two fall due at the same moment and their order
    // of declaration has to break the tie.
    Timer timA{*this, "timA", {.interval = 60}};
    Timer timB{*this, "timB", {.interval = 60}};
    // Enabled like the others, but an interval of 0 keeps it from ticking until a test sets one.
    Timer timFast{*this, "timFast", {.interval = 0}};
    // Counts the runs of `onLoad`, to tell a first load from a reload. It is a plain member, so
    // reading it doesn't load the window and an unload doesn't reset it.
    int loads = 0;

protected:
    void onLoad() override { ++loads; }
};

// The order of the members matters: the runtime takes the host and the window takes the runtime,
// so each must be built after the one it refers to. They are destroyed in the opposite order.
struct RuntimeTest : ::testing::Test {
    HeadlessHost host;
    Runtime rt{host};
    TestForm form{rt};
    std::vector<std::string> log;

    void advance(int ms) { host.advance(rt, ms); }
};

}  // namespace

TEST_F(RuntimeTest, FirstTouchLoadsOnceAndUnloadStartsAgainFromDesignValues) {
    EXPECT_FALSE(form.loaded());
    // Reading the caption is the first touch, and this alone loads the window.
    EXPECT_EQ(form.lblCount.caption(), "0");
    EXPECT_TRUE(form.loaded());
    EXPECT_EQ(form.loads, 1);
    form.lblCount.setCaption("7");
    form.optB.setValue(true);
    form.cmbList.addItem("Mendrel");
    EXPECT_EQ(form.loads, 1);

    TestForm other(rt, "frmOther");
    other.load();  // keeps the program alive when the test window unloads
    form.unload();
    EXPECT_FALSE(form.loaded());
    // This read loads the window a second time, which is why the count below is 2. The caption
    // "7", the selected "B" and the added entry are gone, because a load starts from the design
    // values.
    EXPECT_EQ(form.lblCount.caption(), "0");
    EXPECT_EQ(form.loads, 2);
    EXPECT_TRUE(form.optA.value());
    EXPECT_FALSE(form.optB.value());
    EXPECT_EQ(form.cmbList.listCount(), 0);
}

TEST_F(RuntimeTest, UnloadingTheLastLoadedWindowEndsTheProgram) {
    form.load();
    // Done inside `dispatch`, as an event would do it, because unloading the last window ends the
    // program in the middle of the handler.
    rt.dispatch([&] { form.unload(); });
    EXPECT_TRUE(rt.ended());
}

// Two things must not happen after `end`: the rest of the running handler, and the second timer's
// tick due at the same 60 ms. The log therefore holds "before" alone.
TEST_F(RuntimeTest, EndStopsTheHandlerAtOnce) {
    form.load();
    form.timA.onTick = [&] {
        log.push_back("before");
        rt.end();
        log.push_back("after");
    };
    form.timB.onTick = [&] { log.push_back("B"); };
    advance(60);
    EXPECT_TRUE(rt.ended());
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
}

TEST_F(RuntimeTest, ControlArraysAreFoundByIndexedName) {
    EXPECT_EQ(form.findControl("infoCase(5)"), &form.infoCase5);
    EXPECT_EQ(form.findControl("infoCase"), nullptr);
    EXPECT_EQ(form.findControl("lblCount"), &form.lblCount);
}

TEST_F(RuntimeTest, SixtyMillisecondTimerTicksTenTimesInSixHundred) {
    int ticks = 0;
    form.timA.onTick = [&] { ++ticks; };
    form.load();
    // At 599 ms the last tick was the ninth, at 540; the tenth falls exactly on 600.
    advance(599);
    EXPECT_EQ(ticks, 9);
    advance(1);
    EXPECT_EQ(ticks, 10);
}

TEST_F(RuntimeTest, EnablingAnEnabledTimerKeepsItsCountdown) {
    int ticks = 0;
    form.timA.onTick = [&] { ++ticks; };
    form.load();
    advance(50);
    // The countdown goes on from 50, so the tick comes at 60. A restart would have put it off to
    // 110.
    form.timA.setEnabled(true);
    advance(10);
    EXPECT_EQ(ticks, 1);
}

TEST_F(RuntimeTest, SwitchingOnOrSettingTheIntervalRestartsTheCountdown) {
    int ticks = 0;
    form.timA.onTick = [&] { ++ticks; };
    form.load();
    advance(50);
    // Even the same value restarts the countdown: set at 50 ms, it makes the next tick due at 110
    // instead of 60. The 59 ms step ends at 109, one short of it.
    form.timA.setInterval(60);
    advance(59);
    EXPECT_EQ(ticks, 0);
    advance(1);
    EXPECT_EQ(ticks, 1);

    form.timA.setEnabled(false);
    advance(100);
    EXPECT_EQ(ticks, 1);
    // Time spent switched off doesn't count. The clock stands at 210 here, so the tick is due at
    // 270.
    form.timA.setEnabled(true);
    advance(59);
    EXPECT_EQ(ticks, 1);
    advance(1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(RuntimeTest, IntervalZeroNeverTicks) {
    int ticks = 0;
    form.timFast.onTick = [&] { ++ticks; };
    form.load();
    advance(10000);
    EXPECT_EQ(ticks, 0);
    // With no minimum interval set, an interval of 1 gives a tick in every millisecond.
    form.timFast.setInterval(1);
    advance(10);
    EXPECT_EQ(ticks, 10);
}

TEST_F(RuntimeTest, TiesFireInDesignOrderAndWindowsInLoadOrder) {
    TestForm second(rt, "frmSecond");
    form.timA.onTick = [&] { log.push_back("first.timA"); };
    form.timB.onTick = [&] { log.push_back("first.timB"); };
    second.timA.onTick = [&] { log.push_back("second.timA"); };
    second.timB.onTick = [&] { log.push_back("second.timB"); };
    // The second window was built later but is loaded first, so its timers go first. Setting
    // `onTick` above hasn't loaded either window; otherwise the order would already be decided
    // there.
    second.load();
    form.load();
    advance(60);
    EXPECT_EQ(log, (std::vector<std::string>{"second.timA", "second.timB", "first.timA", "first.timB"}));
}

TEST_F(RuntimeTest, AHandlerThatSwitchesOffATimerDueNowStopsThatTick) {
    form.timA.onTick = [&] {
        log.push_back("A");
        // The second timer is due in this same batch, so the runtime has to look at its state
        // again just before running it, not only when the batch is gathered.
        form.timB.setEnabled(false);
    };
    form.timB.onTick = [&] { log.push_back("B"); };
    form.load();
    advance(60);
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
}

TEST_F(RuntimeTest, AHandlerThatSwitchesOnATimerMakesItDueOneIntervalLater) {
    form.timA.onTick = [&] {
        log.push_back("A@" + std::to_string(rt.now()));
        form.timB.setEnabled(true);
    };
    form.timB.onTick = [&] { log.push_back("B@" + std::to_string(rt.now())); };
    form.load();
    // Off at the start, so the first timer's tick at 60 switches it on and makes it due at 120. At
    // 120 the first timer runs first and enables it again, which keeps the countdown, so its tick
    // still comes in that batch.
    form.timB.setEnabled(false);
    advance(120);
    EXPECT_EQ(log, (std::vector<std::string>{"A@60", "A@120", "B@120"}));
}

// With coalescing (the desktop host's real clock), a fast timer rides on the next tick of a 60 ms timer due within
// one 60 ms period: both run in one batch, the later-loaded window's timer after the other's.
TEST_F(RuntimeTest, CoalescingLetsAFastTimerRideOnTheNextLongerTick) {
    // An interval of 1 is now treated as 16. Without the coalescing set on the next line the fast
    // timer would be due at 16 ms; with it, the tick waits for the grid point at 60.
    rt.setMinInterval(16);
    rt.setCoalesceWindow(60);
    TestForm command(rt, "frmCommand");
    form.timA.onTick = [&] { log.push_back("A@" + std::to_string(rt.now())); };
    form.timB.setEnabled(false);
    command.timA.setEnabled(false);
    command.timB.setEnabled(false);
    command.timFast.onTick = [&] { log.push_back("fast@" + std::to_string(rt.now())); };
    form.load();
    command.timFast.setInterval(1);
    advance(180);
    EXPECT_EQ(log, (std::vector<std::string>{"A@60", "fast@60", "A@120", "fast@120", "A@180", "fast@180"}));

    // With no longer timer to ride on, the fast timer still runs only on the grid: nothing wakes between.
    log.clear();
    // After the batch at 180 the fast timer is due at 196, which the grid moves to 240; from there
    // 256 moves to 300.
    form.timA.setEnabled(false);
    advance(120);
    EXPECT_EQ(log, (std::vector<std::string>{"fast@240", "fast@300"}));
}

// A fast timer due between grid points waits for the next one whatever the longer timers' phases: it runs once
// in every slot, right after a longer tick of that slot due at or after its own time (else by its own time), and
// the longer timer keeps its own cadence.
TEST_F(RuntimeTest, CoalescingPutsAFastTimerOnTheGridWhateverTheOtherTimersPhases) {
    rt.setMinInterval(16);
    rt.setCoalesceWindow(60);
    std::set<int64_t> wakeUps;
    // Builds a handler that records its name and the time. The name is captured by value because
    // the parameter is gone once `note` returns, while the handler runs later; the log and the set
    // outlive it.
    auto note = [&](const char* name) {
        return [&, name] {
            wakeUps.insert(rt.now());
            log.push_back(std::string(name) + "@" + std::to_string(rt.now()));
        };
    };
    form.timA.setEnabled(false);
    form.timB.onTick = note("B");
    form.timFast.onTick = note("fast");
    form.load();
    advance(10);
    form.timFast.setInterval(1);  // due at 26: alone in its slot
    advance(15);
    // Set at 25 ms, before the timer's first tick at 60, so the old interval never shows. The tick
    // due at 125 runs at 180, yet the next is due at 225 and not at 280: the delay to the grid
    // isn't added to the cadence.
    form.timB.setInterval(100);   // due at 125, 225, 325, 425, 525
    advance(575);
    EXPECT_EQ(log, (std::vector<std::string>{"fast@60", "fast@120", "B@180", "fast@180", "B@240", "fast@240",
                                             "fast@300", "B@360", "fast@360", "fast@420", "B@480", "fast@480",
                                             "B@540", "fast@540", "fast@600"}));
    // The log shows the order; this shows that the host was never woken between grid points,
    // whichever timer was due.
    for (int64_t t : wakeUps) EXPECT_EQ(t % 60, 0) << t;
}

TEST_F(RuntimeTest, WithoutCoalescingAFastTimerKeepsItsOwnTicks) {
    rt.setMinInterval(16);
    int fast = 0, slow = 0;
    form.timA.onTick = [&] { ++slow; };
    form.timFast.onTick = [&] { ++fast; };
    form.timB.setEnabled(false);
    form.load();
    form.timFast.setInterval(1);
    // The interval of 1 is raised to 16, so 480 / 16 = 30 ticks, against 480 / 60 = 8 for the slow
    // timer. Neither waits for the other.
    advance(480);
    EXPECT_EQ(slow, 8);
    EXPECT_EQ(fast, 30);
}

TEST_F(RuntimeTest, SettingListIndexRunsClickInsideTheAssignment) {
    form.cmbList.addItem("Mendrel");
    form.cmbList.addItem("Mindsalt");
    // The handler already sees the new text, so the selection must be stored before Click is
    // raised.
    form.cmbList.onClick = [&] { log.push_back("click " + form.cmbList.text()); };
    form.cmbList.setListIndex(1);
    log.push_back("after");
    EXPECT_EQ(log, (std::vector<std::string>{"click Mindsalt", "after"}));
}

TEST_F(RuntimeTest, RemovingTheSelectedEntryLeavesNoneSelected) {
    for (const char* item : {"Mendrel", "Mendrel", "Mindsalt"}) form.cmbList.addItem(item);
    form.cmbList.setListIndex(1);
    // The selection is cleared rather than passed to the entry that moves up into its place. The
    // equal "Mendrel" at 0 stays, since removal goes by index and not by text.
    form.cmbList.removeItem(1);
    EXPECT_EQ(form.cmbList.listIndex(), -1);
    EXPECT_EQ(form.cmbList.listCount(), 2);

    form.cmbList.setListIndex(1);
    form.cmbList.removeItem(0);  // an entry before the selection: the selection moves with its entry
    EXPECT_EQ(form.cmbList.listIndex(), 0);
    EXPECT_EQ(form.cmbList.text(), "Mindsalt");
}

TEST_F(RuntimeTest, AUserPickOfTheSelectedEntryRunsClickAgain) {
    form.cmbList.addItem("Fight");
    int clicks = 0;
    form.cmbList.onClick = [&] { ++clicks; };
    form.cmbList.userPick(0);
    // The index doesn't change here, but a pick by the user still raises Click. Typing text,
    // tested below, doesn't.
    form.cmbList.userPick(0);
    EXPECT_EQ(clicks, 2);
    form.cmbList.setText("typed");
    EXPECT_EQ(clicks, 2);
}

TEST_F(RuntimeTest, SelectingAnOptionClearsTheOthersAndHidingKeepsTheValue) {
    form.optB.setValue(true);
    EXPECT_FALSE(form.optA.value());
    EXPECT_TRUE(form.optB.value());
    // Giving an option the focus selects it, with the same effect on its group as setting its
    // value.
    form.optC.setFocus();  // a hidden option can still be given the focus from code
    EXPECT_FALSE(form.optB.value());
    EXPECT_TRUE(form.optC.value());
    form.optC.setVisible(false);
    EXPECT_TRUE(form.optC.value());
}

TEST_F(RuntimeTest, AnImageTakesThePictureSizeAndKeepsItsCorner) {
    Image img(form, "imgTest", at(840, 3120, 480, 720));
    // The picture is 63 by 48 pixels, and at 15 twips to the pixel that makes 945 by 720. The
    // width of 480 from the design is replaced.
    img.setPicture({"imgmonster(1)", ":/x.png", 63, 48});
    EXPECT_EQ(img.left(), 840);
    EXPECT_EQ(img.top(), 3120);
    EXPECT_EQ(img.width(), 945);
    EXPECT_EQ(img.height(), 720);
}

// The journal a tool keeps of the generator: every value, queued or its own, and every reseed, in order.
TEST(RandomJournal, RecordsEveryDrawAndReseedInOrderUntilSwitchedOff) {
    valdoria::rt::Random rng(3);
    std::vector<valdoria::rt::Draw> journal;
    rng.record(&journal);
    rng.queue(0.25f);
    float queued = rng.next();
    rng.reseed(1234);
    float own = rng.next();
    rng.record(nullptr);
    rng.next();
    EXPECT_EQ(queued, 0.25f);
    EXPECT_EQ(journal, (std::vector<valdoria::rt::Draw>{{false, 0.25f}, {true, 0}, {false, own}}));
}

TEST_F(RuntimeTest, AMessageBoxIsAnsweredFromTheQueueAndNoWhenNoneIsQueued) {
    // One queued answer serves one box. The second finds the queue empty, reports itself through
    // `onUnanswered` and gets No; both boxes are counted.
    host.queueAnswer(MsgResult::Yes);
    EXPECT_EQ(rt.msgBox({.text = "Again?", .title = "T", .buttons = MsgButtons::YesNo}), MsgResult::Yes);
    int unanswered = 0;
    host.onUnanswered = [&](const MessageBoxRequest&) { ++unanswered; };
    EXPECT_EQ(rt.msgBox({.text = "Again?", .title = "T", .buttons = MsgButtons::YesNo}), MsgResult::No);
    EXPECT_EQ(unanswered, 1);
    EXPECT_EQ(rt.messageBoxCount(), 2);
}

TEST_F(RuntimeTest, ATimerDoesNotReenterItsOwnHandler) {
    // On the desktop a modal box inside a tick keeps timers ticking; the same timer must not run inside itself.
    int depth = 0, maxDepth = 0, ticks = 0;
    form.timA.onTick = [&] {
        ++ticks;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // Just the first tick stands in for the modal box. It moves the clock from 60 to 260, well
        // past the timer's next due time, and asks for due timers from within the handler. Were
        // the timer to run inside itself, the depth would reach 2.
        if (ticks == 1) {
            host.setClock(rt.now() + 200);  // time passes while the handler waits
            rt.runDueTimers(rt.now());
        }
        --depth;
    };
    form.load();
    advance(60);
    EXPECT_EQ(maxDepth, 1);
}
