// The victory window `frmBattleWin`: names the rewards when it opens; a click or a close brings the next battle.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"

using namespace valdoria;

namespace {

struct VictoryWindowTest : valdoria::testing::GameTest {
    FrmBattleWin& w = game.frmBattleWin;

    void SetUp() override {
        m.load();
        // The victory window takes its rewards from these two captions of the battle window, so
        // "150" here becomes "Exp: 150" there.
        m.lblexp.setCaption("150");
        m.lblgold.setCaption("200");
    }
    // The board as the outcome watcher leaves it at a victory: every monster fallen, the watcher off, the
    // monster numbers hidden, "None" selected; then the window opens.
    void win() {
        for (rt::Control* c : std::initializer_list<rt::Control*>{&m.optmon1, &m.optmon2, &m.optmon3, &m.optmon4,
                                                                  &m.imgmon1, &m.imgmon2, &m.imgmon3, &m.imgmon4,
                                                                  &m.lblmon1N, &m.lblmon2N, &m.lblmon3N, &m.lblmon4N,
                                                                  &m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam,
                                                                  &m.lblmon4dam}) {
            c->setVisible(false);
        }
        for (rt::Label* life : {&m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp}) life->setCaption("0");
        // The reset has to bring this back to "4"; starting from "0" makes that change visible.
        m.lblalldead.setCaption("0");
        m.timwinlose.setEnabled(false);
        m.optnone.setValue(true);
        // Opening the window already fills its labels and puts the item in the bag, so whatever a
        // test sets or queues has to come before win().
        w.show();
    }
};

TEST_F(VictoryWindowTest, OpeningNamesTheRewardsOfTheBattleJustWon) {
    win();
    EXPECT_EQ(w.lblexp.caption(), "Exp: 150");
    EXPECT_EQ(w.lblgold.caption(), "Gold: 200");
    EXPECT_EQ(w.lblName.caption(), "Valdora RPG");
    EXPECT_EQ(m.lblstatus.caption(), "You've Won!");
    EXPECT_EQ(w.caption(), "You Won!");
}

TEST_F(VictoryWindowTest, TheRewardItemIsInTheBagAsSoonAsTheWindowOpens) {
    // The bag may hold items already. List indexes start at 0, so the old count is also the index
    // of the added entry: with 3 held, the new one is list(3).
    int held = a.cmbitems.listCount();
    queue({0.5f});  // Roll(3, 1) = 2
    win();
    ASSERT_EQ(a.cmbitems.listCount(), held + 1);
    EXPECT_EQ(a.cmbitems.list(held), "Mindsalt");
    EXPECT_EQ(w.lblitem.caption(), "Recived a Mindsalt");
}

// A click on the background or on any label, and the window manager's close, all run the same reset.
TEST_F(VictoryWindowTest, EveryClickAndACloseBringTheNextEncounter) {
    const std::vector<std::pair<std::string, std::function<void()>>> ways = {
        {"window", [&] { w.onClick(); }},
        {"lblName", [&] { w.lblName.click(); }},
        {"lblexp", [&] { w.lblexp.click(); }},
        {"lblgold", [&] { w.lblgold.click(); }},
        {"lblitem", [&] { w.lblitem.click(); }},
        {"close", [&] { w.requestClose(); }},
    };
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        // Needed for each way, because the way before has closed the window and restored the
        // board.
        win();
        event(act);
        EXPECT_FALSE(w.loaded());
        EXPECT_FALSE(game.rt.ended());
        // The same sixteen controls that win() hides, so one left out of the reset is reported by
        // its name.
        for (rt::Control* c : std::initializer_list<rt::Control*>{
                 &m.optmon1, &m.optmon2, &m.optmon3, &m.optmon4, &m.imgmon1, &m.imgmon2, &m.imgmon3, &m.imgmon4,
                 &m.lblmon1N, &m.lblmon2N, &m.lblmon3N, &m.lblmon4N, &m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam,
                 &m.lblmon4dam}) {
            EXPECT_TRUE(c->visible()) << c->name();
        }
        EXPECT_TRUE(m.optmon1.value());
        EXPECT_FALSE(m.optnone.value());
        EXPECT_TRUE(m.timwinlose.enabled());
        EXPECT_EQ(m.lblalldead.caption(), "4") << "a new encounter stands";
    }
}

TEST_F(VictoryWindowTest, ClosingAWindowThatIsNotOpenDoesNothing) {
    // The watcher off and "None" selected are the state a victory leaves. A reset would switch the
    // timer on and clear the option, so finding both untouched shows that none ran.
    m.timwinlose.setEnabled(false);
    m.optnone.setValue(true);
    event([&] { w.requestClose(); });
    EXPECT_FALSE(w.loaded());
    EXPECT_FALSE(m.timwinlose.enabled());
    EXPECT_TRUE(m.optnone.value());
}

TEST_F(VictoryWindowTest, EachVictoryOpensTheWindowAfresh) {
    win();
    event([&] { w.lblName.click(); });
    // Changed after the first window has closed: captions kept from the first opening would still
    // read 150 and 200.
    m.lblexp.setCaption("187");
    m.lblgold.setCaption("104");
    win();
    EXPECT_EQ(w.lblexp.caption(), "Exp: 187");
    EXPECT_EQ(w.lblgold.caption(), "Gold: 104");
}

}  // namespace
