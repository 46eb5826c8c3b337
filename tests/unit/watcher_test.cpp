// The battle watcher (`timCheck`): falls, damage numbers, the party's low-life and fallen poses.
#include <string>
#include <vector>

#include "game_fixture.h"

using namespace valdoria;

namespace {

// A battle in progress with four monsters standing and the party at full life; one watcher tick at a time.
struct WatcherTest : valdoria::testing::GameTest {
    void SetUp() override {
        m.load();
        // Four lives of 40 match the standing count "4" set next; the tests read falls off that
        // count, so "2" means two monsters fell.
        for (rt::Label* life : {&m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp}) life->setCaption("40");
        m.lblalldead.setCaption("4");
        m.lbluserlife.setCaption("300");
        m.lblallylife.setCaption("150");
        m.lblyourdead.setCaption("1");
        m.lbldead.setCaption("3");
        for (rt::Timer* t : {&m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4, &m.timallyattacks}) t->setEnabled(true);
        m.optmon1.setValue(true);
    }
    // Calls the watcher's handler directly instead of letting time pass, so the gauges' timers do
    // not run along and the tick counts in the tests are exact.
    void tick() { event([&] { m.battleWatcherTick(); }); }
};

TEST_F(WatcherTest, AMonsterBelowZeroLeavesTheFieldOnce) {
    m.imgmonhand2.setVisible(true);
    m.lblmon2hp.setCaption("-3");
    tick();
    EXPECT_FALSE(m.lblmon2N.visible());
    EXPECT_FALSE(m.imgmon2.visible());
    EXPECT_FALSE(m.optmon2.visible());
    EXPECT_EQ(m.lblmon2hp.caption(), "0");
    EXPECT_EQ(m.lblalldead.caption(), "3");
    EXPECT_FALSE(m.timMon2.enabled());
    EXPECT_TRUE(m.optnone.value());
    EXPECT_FALSE(m.optmon1.value());
    // The pointers are hidden before the fall selects "None": they go on the tick after.
    EXPECT_TRUE(m.imgmonhand2.visible());
    EXPECT_TRUE(m.lblmon1N.visible());
    EXPECT_TRUE(m.timMon1.enabled());

    // The fall moved the selection to "None", so the first monster is selected again: if the next
    // tick took slot 2 for a new fall, the count would drop to "2" and the selection would jump
    // away.
    m.optmon1.setValue(true);
    tick();
    EXPECT_EQ(m.lblalldead.caption(), "3");
    EXPECT_TRUE(m.optmon1.value()) << "a fallen monster is not counted or deselected again";
    m.optnone.setValue(true);
    tick();
    EXPECT_FALSE(m.imgmonhand2.visible());
}

TEST_F(WatcherTest, OnlyLifeBelowZeroCountsAsAFall) {
    struct Case {
        std::vector<std::string> lives;
        std::string standing;
        std::vector<bool> shown;
        bool noneSelected;
    };
    const std::vector<Case> cases = {
        {{"0", "40", "40", "40"}, "4", {true, true, true, true}, false},   // exactly 0 still stands
        {{"40", "-1", "40", "-30"}, "2", {true, false, true, false}, true},  // two on one tick
        {{"-1", "-2", "-3", "-4"}, "0", {false, false, false, false}, true},
    };
    // Pointers to members let one index pick the same slot in both tables: i = 1 gives lblmon2hp
    // and lblmon2N.
    rt::Label FrmMain::*lives[] = {&FrmMain::lblmonhp, &FrmMain::lblmon2hp, &FrmMain::lblmon3hp, &FrmMain::lblmon4hp};
    rt::Label FrmMain::*names[] = {&FrmMain::lblmon1N, &FrmMain::lblmon2N, &FrmMain::lblmon3N, &FrmMain::lblmon4N};
    for (const Case& c : cases) {
        // Called by hand to undo the case before: lives, standing count and selection return to
        // their start values. It does not show the names that a fall hid, so the next line does.
        SetUp();
        for (rt::Label* name : {&m.lblmon1N, &m.lblmon2N, &m.lblmon3N, &m.lblmon4N}) name->setVisible(true);
        for (int i = 0; i < 4; ++i) (m.*lives[i]).setCaption(c.lives[i]);
        tick();
        SCOPED_TRACE(c.lives[0] + " " + c.lives[1] + " " + c.lives[2] + " " + c.lives[3]);
        EXPECT_EQ(m.lblalldead.caption(), c.standing);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ((m.*names[i]).visible(), c.shown[i]) << "slot " << i + 1;
            if (!c.shown[i]) {
                EXPECT_EQ((m.*lives[i]).caption(), "0");
            }
        }
        EXPECT_EQ(m.optnone.value(), c.noneSelected);
    }
}

TEST_F(WatcherTest, DamageNumbersEmptyWhenTheirCounterComesRound) {
    // A row sets one counter and its damage label; `after` is the counter expected one tick later.
    // The counter runs from 0 to 15: "14" becomes "15" and the number stays, "15" returns to "0"
    // and the number is emptied.
    struct Case {
        rt::Label FrmMain::*counter;
        rt::Label FrmMain::*damage;
        std::string start, after;
        bool emptied, statusEmptied;
    };
    // The status line is emptied along with the user's and the ally's numbers but not with a
    // monster's: compare the three rows that start at "15".
    const Case cases[] = {
        {&FrmMain::lblmon3check, &FrmMain::lblmon3dam, "15", "0", true, false},
        {&FrmMain::lblmon3check, &FrmMain::lblmon3dam, "7", "8", false, false},
        {&FrmMain::lblmon1check, &FrmMain::lblmon1dam, "14", "15", false, false},
        {&FrmMain::lblUsercheck, &FrmMain::lbluserdam, "15", "0", true, true},
        {&FrmMain::lblUsercheck, &FrmMain::lbluserdam, "7", "8", false, false},
        {&FrmMain::lblAllycheck, &FrmMain::lblallydam, "15", "0", true, true},
        {&FrmMain::lblAllycheck, &FrmMain::lblallydam, "14", "15", false, false},
    };
    for (const Case& c : cases) {
        // Puts all six counters at 3, far from 15, so that none but the tested one can come round.
        // A "15" left in the user's or the ally's counter would empty the status line and spoil
        // another row.
        for (rt::Label* counter : {&m.lblmon1check, &m.lblmon2check, &m.lblmon3check, &m.lblmon4check,
                                   &m.lblUsercheck, &m.lblAllycheck}) {
            counter->setCaption("3");
        }
        (m.*c.counter).setCaption(c.start);
        (m.*c.damage).setCaption("57");
        m.lblstatus.setCaption("?????? attacks!");
        tick();
        SCOPED_TRACE((m.*c.counter).name() + " at " + c.start);
        EXPECT_EQ((m.*c.counter).caption(), c.after);
        EXPECT_EQ((m.*c.damage).caption(), c.emptied ? "" : "57");
        EXPECT_EQ(m.lblstatus.caption(), c.statusEmptied ? "" : "?????? attacks!");
    }
}

TEST_F(WatcherTest, ADamageNumberWrittenAtZeroStaysSixteenTicks) {
    m.lblmon2dam.setCaption("57");
    m.lblmon2check.setCaption("0");
    for (int i = 0; i < 15; ++i) tick();
    EXPECT_EQ(m.lblmon2dam.caption(), "57");
    EXPECT_EQ(m.lblmon2check.caption(), "15");
    tick();
    EXPECT_EQ(m.lblmon2dam.caption(), "");
    EXPECT_EQ(m.lblmon2check.caption(), "0");
}

TEST_F(WatcherTest, UserPosesByLife) {
    struct Case {
        std::string life, picture, yourdead;
    };
    // The limits lie between 46 and 45 for the low-life pose and between 1 and 0 for the fallen
    // one.
    const Case cases[] = {
        {"46", "imguser(2)", "1"},
        {"45", "imguser(4)", "1"},
        {"1", "imguser(4)", "1"},
        {"0", "imguser(5)", "0"},
        {"-4", "imguser(5)", "0"},
    };
    for (const Case& c : cases) {
        // Picture and count are put back for each row; otherwise the row for -4 would start from
        // the "0" left by the row before it and count down to "-1".
        m.imguser.setPicture(pic(Store::User, 2));
        m.lblyourdead.setCaption("1");
        m.lbluserlife.setCaption(c.life);
        tick();
        SCOPED_TRACE("life " + c.life);
        EXPECT_EQ(m.imguser.picture().name, c.picture);
        EXPECT_EQ(m.lblyourdead.caption(), c.yourdead);
        EXPECT_EQ(m.lbluserlife.caption(), c.life) << "the user's life is never clamped";
    }
}

TEST_F(WatcherTest, AFallenUserIsMarkedAgainOnEveryTick) {
    m.lbluserlife.setCaption("0");
    tick();
    EXPECT_EQ(m.lblyourdead.caption(), "0");
    // Another picture stands in for a pose set between ticks; the next tick must replace it, and
    // it lowers the count once more, from 0 to -1.
    m.imguser.setPicture(pic(Store::User, 3));
    tick();
    EXPECT_EQ(m.lblyourdead.caption(), "-1");
    EXPECT_EQ(m.imguser.picture().name, "imguser(5)");
}

TEST_F(WatcherTest, AFallenAllyIsHeldDownOnEveryTick) {
    m.lblallylife.setCaption("-5");
    m.lblAllyAttack.setCaption("40");
    m.shpAA.setWidth(975);
    tick();
    // Round 0 checks the fall itself, then disturbs the timer and the gauge and ticks again; round
    // 1 checks that tick. The count lbldead stays at 2 both times, unlike the user's, which drops
    // again on the second tick.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(m.lblallylife.caption(), "0");
        EXPECT_EQ(m.lbldead.caption(), "2");
        EXPECT_EQ(m.lblAllyAttack.caption(), "2");
        EXPECT_EQ(m.shpAA.width(), 15);
        EXPECT_FALSE(m.timallyattacks.enabled());
        EXPECT_EQ(m.imgally.picture().name, "Image2(3)");
        // What the user's gauge does in between: switch the ally's timer on, count its gauge.
        m.timallyattacks.setEnabled(true);
        m.lblAllyAttack.setCaption("3");
        m.shpAA.setWidth(39);
        tick();
    }
}

// The ally's full tick stops the user's gauge, and only the ally's counted ticks start it again. An ally that falls
// on its turn never counts again: the fallen ally hands the turn back, or the user would never act again.
TEST_F(WatcherTest, AnAllyFallenOnItsTurnHandsTheTurnBackToTheUser) {
    m.lblmonhp.setCaption("500");
    m.lblUserAttack.setCaption("10");
    // At 75 the ally's gauge is about to fill, so the next 60 ms open the ally's turn and stop the
    // user's timer; the assertions confirm this before the fall is staged.
    m.lblAllyAttack.setCaption("75");
    advance(60);
    ASSERT_TRUE(a.visible());
    ASSERT_TRUE(a.cmbAattacks.visible());
    ASSERT_FALSE(m.timUserAttacks.enabled());

    m.lblallylife.setCaption("-5");  // a monster's hit while the ally's turn is open
    advance(60);
    EXPECT_EQ(m.lbldead.caption(), "2");
    EXPECT_TRUE(m.timUserAttacks.enabled());
    a.cmbAattacks.userPick(0);  // the window is still up with the ally's list

    // Long enough for the user's gauge to fill once its timer runs again; with that timer still
    // off, the user's list would not open.
    advance(3720);
    EXPECT_TRUE(a.visible());
    EXPECT_TRUE(a.cmbUAttacks.visible()) << "the user's turn comes";
    EXPECT_EQ(m.lblAllyAttack.caption(), "2");
}

TEST_F(WatcherTest, TheAllysLowLifePoseMovesItDownForGood) {
    // Low but above zero: the ally changes its pose and place, yet lbldead stays at 3 because it
    // has not fallen.
    m.lblallylife.setCaption("30");
    tick();
    EXPECT_EQ(m.imgally.left(), 5760);
    EXPECT_EQ(m.imgally.top(), 4440);
    EXPECT_EQ(m.imgally.picture().name, "Image2(5)");
    EXPECT_EQ(m.lbldead.caption(), "3");

    // Healed: other handlers set the standing pose and the Left back, never the Top.
    m.lblallylife.setCaption("130");
    m.imgally.setPicture(pic(Store::Ally, 2));
    m.imgally.setLeft(5640);
    tick();
    EXPECT_EQ(m.imgally.left(), 5640);
    EXPECT_EQ(m.imgally.top(), 4440);
    EXPECT_EQ(m.imgally.picture().name, "Image2(2)");
}

TEST_F(WatcherTest, WithNoTargetEveryPointerIsHidden) {
    rt::Image* hands[] = {&m.imgmonhand1, &m.imgmonhand2, &m.imgmonhand3, &m.imgmonhand4, &m.imghandBattle};
    for (rt::Image* hand : hands) hand->setVisible(true);
    tick();
    for (rt::Image* hand : hands) EXPECT_TRUE(hand->visible()) << hand->name() << " with a target chosen";
    m.optnone.setValue(true);
    // The pointers are shown again at the end of a pass, so the second pass proves that the
    // watcher hides them on later ticks too, and not just on the first one after the selection
    // changed.
    for (int i = 0; i < 2; ++i) {
        tick();
        for (rt::Image* hand : hands) EXPECT_FALSE(hand->visible()) << hand->name();
        for (rt::Image* hand : hands) hand->setVisible(true);
    }
}

}  // namespace
