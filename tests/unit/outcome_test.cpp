// The outcome watcher (`timwinlose`): victory pays and opens the victory window, defeat asks to play again.
#include <functional>
#include <map>
#include <string>

#include "game_fixture.h"

using namespace valdoria;

namespace {

// A headless host that lets a test look at the board, or run timers, while a message box is up.
struct ProbeHost : rt::HeadlessHost {
    using rt::HeadlessHost::HeadlessHost;
    std::function<void(const rt::MessageBoxRequest&)> onAsk;
    rt::MsgResult messageBox(const rt::MessageBoxRequest& request) override {
        if (onAsk) onAsk(request);
        return rt::HeadlessHost::messageBox(request);
    }
};

// Every property of every control of a window, to show that nothing changed.
std::map<std::string, std::string> snapshot(rt::Form& form) {
    std::map<std::string, std::string> all;
    for (rt::Control* control : form.controls()) {
        for (const char* prop : {"Caption", "Visible", "Enabled", "Left", "Top", "Width", "Height", "Picture",
                                 "Value", "Interval", "List", "ListIndex"}) {
            if (auto v = control->getProperty(prop)) all[control->fullName() + "." + prop] = *v;
        }
    }
    return all;
}

struct OutcomeTest : valdoria::testing::GameTest {
    ProbeHost probe{"/opt/valdoria"};
    OutcomeTest() { game.rt.setHost(probe); }

    void SetUp() override {
        m.load();
        m.lblalldead.setCaption("4");
        m.lblyourdead.setCaption("1");
        m.lblexp.setCaption("150");
        m.lblgold.setCaption("200");
        m.lblUexp.setCaption("500");
        m.lblAexp.setCaption("100");
        m.lblgroupgold.setCaption("400");
        m.timwinlose.setInterval(60);
        m.timwinlose.setEnabled(true);
    }
    void tick() { event([&] { m.outcomeWatcherTick(); }); }
    void run(int ms) { probe.advance(game.rt, ms); }
    void expectTotals(const char* user, const char* ally, const char* gold) {
        EXPECT_EQ(m.lblUexp.caption(), user);
        EXPECT_EQ(m.lblAexp.caption(), ally);
        EXPECT_EQ(m.lblgroupgold.caption(), gold);
    }
    // A lost battle: the user fallen, the ally fallen, two monsters down, numbers and poses all about.
    void loseBattle() {
        m.lbluserlife.setCaption("-4");
        m.lblyourdead.setCaption("-1");
        m.lblallylife.setCaption("0");
        m.lbldead.setCaption("2");
        m.mbluserMP.setCaption("8");
        m.mblallymp.setCaption("2");
        m.lblUserAttack.setCaption("33");
        m.shpUA.setWidth(807);
        m.lblAllyAttack.setCaption("2");
        for (rt::Label* dam : {&m.lbluserdam, &m.lblallydam, &m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam,
                               &m.lblmon4dam}) {
            dam->setCaption("21");
        }
        m.lblmon4check.setCaption("7");
        m.lblalldead.setCaption("2");
        for (rt::Control* c : std::initializer_list<rt::Control*>{&m.optmon2, &m.imgmon2, &m.lblmon2N, &m.optmon4,
                                                                  &m.imgmon4, &m.lblmon4N}) {
            c->setVisible(false);
        }
        m.optnone.setValue(true);
        m.imguser.setPicture(pic(Store::User, 5));
        m.imguser.setLeft(5000);
        m.imgally.setPicture(pic(Store::Ally, 3));
        m.imgally.setTop(4440);
        m.lblstatus.setCaption("Grisko attacks!");
    }
};

TEST_F(OutcomeTest, EachTestActsOnlyWhenItsCounterIsNotAboveZero) {
    struct Case {
        const char* alldead;
        const char* yourdead;
        bool victory, defeat;
    };
    const Case cases[] = {
        {"1", "1", false, false},
        {"0", "1", true, false},
        {"-1", "1", true, false},
        {"1", "0", false, true},
        {"1", "-3", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("lblalldead ") + c.alldead + ", lblyourdead " + c.yourdead);
        game.frmBattleWin.unload();
        SetUp();
        m.lblalldead.setCaption(c.alldead);
        m.lblyourdead.setCaption(c.yourdead);
        int asked = game.rt.messageBoxCount();
        if (c.defeat) probe.queueAnswer(rt::MsgResult::Yes);
        tick();
        EXPECT_EQ(game.frmBattleWin.loaded(), c.victory);
        EXPECT_EQ(m.timwinlose.enabled(), !c.victory);
        EXPECT_EQ(m.lblUexp.caption(), c.victory ? "650" : "500");
        EXPECT_EQ(game.rt.messageBoxCount() - asked, c.defeat ? 1 : 0);
    }
}

TEST_F(OutcomeTest, VictoryPaysBothMembersAndTheGroupOnce) {
    m.lblalldead.setCaption("0");
    tick();
    expectTotals("650", "250", "600");
    EXPECT_TRUE(game.frmBattleWin.visible());
    EXPECT_FALSE(game.frmBattleWin.isModal());
    EXPECT_EQ(game.frmBattleWin.lblexp.caption(), "Exp: 150");
    EXPECT_EQ(game.frmBattleWin.lblgold.caption(), "Gold: 200");
    EXPECT_EQ(m.lblstatus.caption(), "You've Won!");
    EXPECT_FALSE(m.timwinlose.enabled());
    for (rt::Label* dam : {&m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam, &m.lblmon4dam}) {
        EXPECT_FALSE(dam->visible()) << dam->name();
    }
    EXPECT_EQ(game.rt.messageBoxCount(), 0);

    // However long the window stays open, the watcher stays off: no second payout.
    run(1200);
    expectTotals("650", "250", "600");
    EXPECT_TRUE(game.frmBattleWin.visible());
}

TEST_F(OutcomeTest, VictoryComesThroughTheWatchersOwnTimer) {
    m.lblalldead.setCaption("0");
    run(59);
    expectTotals("500", "100", "400");
    run(1);
    expectTotals("650", "250", "600");
}

TEST_F(OutcomeTest, DefeatStopsTheBattleAndAsksOnce) {
    loseBattle();
    std::map<std::string, std::string> atQuestion;
    probe.onAsk = [&](const rt::MessageBoxRequest&) {
        EXPECT_EQ(m.lblstatus.caption(), "You have died! Game Over");
        for (rt::Timer* t : {&m.timallyattacks, &m.timUserAttacks, &m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4,
                             &m.timhand, &m.timCheck}) {
            EXPECT_FALSE(t->enabled()) << t->name() << " while the question is up";
        }
        EXPECT_TRUE(m.timwinlose.enabled()) << "the watcher's own timer stays on";
        atQuestion = snapshot(m);
    };
    probe.queueAnswer(rt::MsgResult::No);
    tick();
    EXPECT_EQ(game.rt.messageBoxCount(), 1);
    const rt::MessageBoxRequest& asked = game.rt.lastMessageBox();
    EXPECT_EQ(asked.text, "You Have Lost, Do you want to play again?");
    EXPECT_EQ(asked.title, "Game Over");
    EXPECT_EQ(asked.buttons, rt::MsgButtons::YesNo);
    EXPECT_EQ(asked.icon, rt::MsgIcon::Error);

    // No: the program ends at once, and nothing on the board changes after the answer.
    EXPECT_TRUE(game.rt.ended());
    EXPECT_EQ(snapshot(m), atQuestion);
}

TEST_F(OutcomeTest, PlayingAgainResetsThePartyAndBringsFourMonsters) {
    loseBattle();
    std::string bagBefore = *a.cmbitems.getProperty("List");
    probe.queueAnswer(rt::MsgResult::Yes);
    tick();
    EXPECT_FALSE(game.rt.ended());

    for (rt::Label* dam : {&m.lbluserdam, &m.lblallydam, &m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam,
                           &m.lblmon4dam}) {
        EXPECT_EQ(dam->caption(), "") << dam->name();
    }
    EXPECT_EQ(m.lblUserAttack.caption(), "0");
    EXPECT_EQ(m.shpUA.width(), 15);
    EXPECT_EQ(m.lblAllyAttack.caption(), "0");
    EXPECT_EQ(m.shpAA.width(), 15);
    EXPECT_EQ(m.lblyourdead.caption(), "1");
    EXPECT_EQ(m.lbldead.caption(), "3");
    EXPECT_EQ(m.lbluserlife.caption(), "300");
    EXPECT_EQ(m.lblallylife.caption(), "150");
    EXPECT_EQ(m.mbluserMP.caption(), "50");
    EXPECT_EQ(m.mblallymp.caption(), "30");
    EXPECT_EQ(m.lblstatus.caption(), "Valdoria RPG");
    for (rt::Timer* t : {&m.timallyattacks, &m.timUserAttacks, &m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4,
                         &m.timhand, &m.timCheck, &m.timwinlose}) {
        EXPECT_TRUE(t->enabled()) << t->name();
    }
    // All four monsters can be seen and chosen again, in a newly rolled encounter.
    for (rt::Control* c : std::initializer_list<rt::Control*>{&m.optmon1, &m.optmon2, &m.optmon3, &m.optmon4,
                                                              &m.imgmon1, &m.imgmon2, &m.imgmon3, &m.imgmon4,
                                                              &m.lblmon1N, &m.lblmon2N, &m.lblmon3N, &m.lblmon4N}) {
        EXPECT_TRUE(c->visible()) << c->name();
    }
    EXPECT_EQ(m.lblalldead.caption(), "4");
    EXPECT_EQ(m.imguser.picture().name, "imguser(2)");
    EXPECT_EQ(m.imgally.picture().name, "Image2(2)");
    EXPECT_EQ(m.imguser.left(), 5520);
    EXPECT_EQ(m.imgally.left(), 5640);

    // Kept: totals, items, maximum cells, the damage counters, the images' Top and the target.
    expectTotals("500", "100", "400");
    EXPECT_EQ(*a.cmbitems.getProperty("List"), bagBefore);
    EXPECT_EQ(m.lblUMaxLife.caption(), "300");
    EXPECT_EQ(m.lblmon4check.caption(), "7");
    EXPECT_EQ(m.imgally.top(), 4440);
    EXPECT_TRUE(m.optnone.value());
    EXPECT_FALSE(game.frmBattleWin.loaded());
}

TEST_F(OutcomeTest, VictoryAndDefeatInOneTickRunBothInOrder) {
    for (rt::MsgResult answer : {rt::MsgResult::Yes, rt::MsgResult::No}) {
        SCOPED_TRACE(answer == rt::MsgResult::Yes ? "Yes" : "No");
        loseBattle();
        m.lblalldead.setCaption("0");
        probe.onAsk = [&](const rt::MessageBoxRequest&) {
            // The victory ran first: paid, window open, watcher off, monster numbers hidden.
            expectTotals("650", "250", "600");
            EXPECT_TRUE(game.frmBattleWin.visible());
            EXPECT_FALSE(m.timwinlose.enabled());
            EXPECT_FALSE(m.lblmon3dam.visible());
            EXPECT_EQ(m.lblstatus.caption(), "You have died! Game Over");
        };
        int asked = game.rt.messageBoxCount();
        probe.queueAnswer(answer);
        tick();
        EXPECT_EQ(game.rt.messageBoxCount() - asked, 1);
        if (answer == rt::MsgResult::No) {
            EXPECT_TRUE(game.rt.ended());
            break;
        }
        // Yes: a new battle under the still open victory window, the watcher off until that window's click.
        EXPECT_EQ(m.lbluserlife.caption(), "300");
        EXPECT_EQ(m.lblstatus.caption(), "Valdoria RPG");
        EXPECT_TRUE(game.frmBattleWin.visible());
        EXPECT_FALSE(m.timwinlose.enabled());
        run(600);
        expectTotals("650", "250", "600");
        event([&] { game.frmBattleWin.onClick(); });
        EXPECT_FALSE(game.frmBattleWin.loaded());
        EXPECT_TRUE(m.timwinlose.enabled());
        EXPECT_TRUE(m.lblmon3dam.visible());

        // Start the No round from the same board.
        SetUp();
    }
}

// The desktop's modal box keeps the timers ticking. A watcher tick that falls due while its own question is up
// must do nothing: one question per defeat, never a second box on top.
TEST_F(OutcomeTest, TicksDuringTheDefeatQuestionAskNothingMore) {
    loseBattle();
    int watcherTicks = 0;
    auto watcher = m.timwinlose.onTick;
    m.timwinlose.onTick = [&, watcher] { ++watcherTicks; watcher(); };
    bool inQuestion = false;
    probe.onAsk = [&](const rt::MessageBoxRequest&) {
        if (inQuestion) return;  // a second box: counted below; do not nest further
        inQuestion = true;
        int64_t asked = probe.clockMs();
        game.rt.runDueTimers(asked + 600);  // the player takes 0.6 s to answer
        EXPECT_GE(probe.clockMs(), asked + 540) << "timers ran while the question was up";
        EXPECT_EQ(watcherTicks, 1);
        inQuestion = false;
    };
    probe.queueAnswer(rt::MsgResult::Yes);
    run(2000);
    EXPECT_EQ(game.rt.messageBoxCount(), 1);
    EXPECT_EQ(m.lblyourdead.caption(), "1");
    EXPECT_TRUE(m.timwinlose.enabled());
    EXPECT_GT(watcherTicks, 10) << "the watcher goes on after the answer";
}

}  // namespace
