// The six action gauges: counting, bars and turn pointers, pose resets, the full ticks and turn-taking.
#include <array>
#include <string>

#include "game_fixture.h"

namespace valdoria {
namespace {

constexpr double kUserBarAt59 = 15 + 59 * 24;

// A battle under way with both party gauges low, the command window hidden and both party timers running.
struct GaugeTest : testing::GameTest {
    void SetUp() override {
        m.load();
        game.rt.rng().clearQueue();
        m.lblUserAttack.setCaption("0");
        m.lblAllyAttack.setCaption("0");
        m.shpUA.setWidth(15);
        m.shpAA.setWidth(15);
        m.lbluserlife.setCaption("300");
        m.lblallylife.setCaption("150");
        m.lblyourdead.setCaption("1");
        m.lbldead.setCaption("3");
        m.timUserAttacks.setEnabled(true);
        m.timallyattacks.setEnabled(true);
        a.hide();
    }
    void expectUserTurnShown() {
        for (rt::ComboBox* list : {&a.cmbitems, &a.cmbUAttacks, &a.cmbUMagic, &a.cmbAattacks, &a.cmbAmagic})
            EXPECT_TRUE(list->enabled()) << list->name();
        EXPECT_TRUE(a.cmbUAttacks.visible());
        EXPECT_TRUE(a.cmbUMagic.visible());
        EXPECT_FALSE(a.cmbAattacks.visible());
        EXPECT_FALSE(a.cmbAmagic.visible());
        EXPECT_EQ(m.imguser.picture(), pic(Store::User, 1));
        EXPECT_TRUE(m.imguserhand.visible());
        EXPECT_TRUE(a.visible());
        EXPECT_FALSE(m.timallyattacks.enabled());
    }
};

TEST_F(GaugeTest, TheUserGaugeCountsTo60ThenOpensTheCommandWindow) {
    m.lblUserAttack.setCaption("59");
    m.shpUA.setWidth(kUserBarAt59);
    m.imguserhand.setVisible(true);
    m.timallyattacks.setEnabled(false);

    m.userGaugeTick();
    EXPECT_EQ(m.lblUserAttack.caption(), "60");
    EXPECT_EQ(m.shpUA.width(), 1455);  // exactly the outline's width
    EXPECT_FALSE(m.imguserhand.visible());
    EXPECT_TRUE(m.timallyattacks.enabled());
    EXPECT_FALSE(a.visible());

    m.userGaugeTick();
    EXPECT_EQ(m.lblUserAttack.caption(), "60");
    EXPECT_EQ(m.shpUA.width(), 1455);
    expectUserTurnShown();
}

TEST_F(GaugeTest, TheFullTickRepeatsUntilAnActionEmptiesTheGauge) {
    m.lblUserAttack.setCaption("60");
    m.lblAllyAttack.setCaption("40");
    m.userGaugeTick();
    expectUserTurnShown();

    // Whatever happened in between, the next tick puts the turn back up.
    a.hide();
    a.cmbUAttacks.setVisible(false);
    a.cmbAattacks.setVisible(true);
    a.cmbitems.setEnabled(false);
    m.imguser.setPicture(pic(Store::User, 3));
    m.imguserhand.setVisible(false);
    m.timallyattacks.setEnabled(true);
    m.userGaugeTick();
    expectUserTurnShown();
    EXPECT_EQ(m.lblUserAttack.caption(), "60");
    EXPECT_EQ(m.lblAllyAttack.caption(), "40");
}

TEST_F(GaugeTest, TheAllyGaugeFullAt75ShowsTheAllysLists) {
    m.lblAllyAttack.setCaption("74");
    m.allyGaugeTick();
    EXPECT_EQ(m.lblAllyAttack.caption(), "75");
    EXPECT_EQ(m.shpAA.width(), 34);
    EXPECT_TRUE(m.timUserAttacks.enabled());

    m.allyGaugeTick();
    EXPECT_EQ(m.lblAllyAttack.caption(), "75");
    EXPECT_FALSE(a.cmbUAttacks.visible());
    EXPECT_FALSE(a.cmbUMagic.visible());
    EXPECT_TRUE(a.cmbAattacks.visible());
    EXPECT_TRUE(a.cmbAmagic.visible());
    EXPECT_TRUE(a.cmbitems.enabled());
    EXPECT_EQ(m.imgally.picture(), pic(Store::Ally, 0));
    EXPECT_TRUE(m.imgallyhand.visible());
    EXPECT_TRUE(a.visible());
    EXPECT_FALSE(m.timUserAttacks.enabled());
}

TEST_F(GaugeTest, PosesResetOnTheValueReadBeforeCounting) {
    struct Row {
        bool ally;
        const char* gauge;
        const char* after;
        int pose;     // the picture after the tick
        double left;  // its left edge after the tick
    };
    // Both members start the tick stepped forward and showing a hit. The user's 60 and the ally's 75 are full
    // ticks: the turn picture, no step back.
    const Row rows[] = {
        {false, "14", "15", 3, 5280}, {false, "15", "16", 2, 5520}, {false, "30", "31", 2, 5520},
        {false, "45", "46", 2, 5520}, {false, "60", "60", 1, 5280}, {true, "14", "15", 4, 5400},
        {true, "15", "16", 2, 5640},  {true, "30", "31", 2, 5640},  {true, "45", "46", 2, 5640},
        {true, "60", "61", 2, 5640},  {true, "75", "75", 0, 5400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.ally ? "ally " : "user ") + row.gauge);
        rt::Image& image = row.ally ? m.imgally : m.imguser;
        rt::Label& cell = row.ally ? m.lblAllyAttack : m.lblUserAttack;
        const Store store = row.ally ? Store::Ally : Store::User;
        image.setPicture(pic(store, row.ally ? 4 : 3));
        image.setLeft(row.ally ? 5400 : 5280);
        image.setTop(4440);
        cell.setCaption(row.gauge);
        if (row.ally) m.allyGaugeTick();
        else m.userGaugeTick();
        EXPECT_EQ(cell.caption(), row.after);
        EXPECT_EQ(image.picture(), pic(store, row.pose));
        EXPECT_EQ(image.left(), row.left);
        EXPECT_EQ(image.top(), 4440);  // only the left edge moves
    }
}

TEST_F(GaugeTest, EachMonsterSlotHasItsOwnFullValue) {
    struct Row {
        int slot;
        int full;
        const char* attackCase;
        int lowestHit;
    };
    const Row rows[] = {{1, 65, "1", 1}, {2, 60, "3", 6}, {3, 75, "2", 5}, {4, 60, "2", 5}};
    const std::array<rt::Label*, 4> gauges{&m.lblmonAttack1, &m.lblmonAttack2, &m.lblmonAttack3, &m.lblmonAttack4};
    const std::array<rt::Label*, 4> cases{&m.lblmon1AC, &m.lblmon2AC, &m.lblmon3AC, &m.lblmon4AC};
    for (const Row& row : rows) {
        SCOPED_TRACE("slot " + std::to_string(row.slot));
        rt::Label& gauge = *gauges[static_cast<size_t>(row.slot - 1)];
        cases[static_cast<size_t>(row.slot - 1)]->setCaption(row.attackCase);
        m.lbluserlife.setCaption("300");

        // Above the full value a gauge simply counts on.
        gauge.setCaption(rt::NumText(row.full + 1));
        m.monsterGaugeTick(row.slot);
        EXPECT_EQ(gauge.caption(), rt::NumText(row.full + 2));

        gauge.setCaption(rt::NumText(row.full - 1));
        queue({0.25f, 0.25f, 0.0f});
        m.monsterGaugeTick(row.slot);
        EXPECT_EQ(gauge.caption(), rt::NumText(row.full));
        EXPECT_EQ(game.rt.rng().queued(), 3u);  // a counted tick does not attack
        EXPECT_EQ(m.lbluserlife.caption(), "300");

        m.monsterGaugeTick(row.slot);
        EXPECT_EQ(m.lbluserlife.caption(), rt::NumText(300 - row.lowestHit));
        EXPECT_EQ(gauge.caption(), rt::NumText(-row.lowestHit));
    }
}

TEST_F(GaugeTest, SlotTwoFromMinusSevenAttacksOnItsSixtyEighthTick) {
    m.lblmonAttack2.setCaption("-7");
    m.lblmon2AC.setCaption("1");
    for (int tick = 0; tick < 67; ++tick) m.monsterGaugeTick(2);
    EXPECT_EQ(m.lblmonAttack2.caption(), "60");
    EXPECT_EQ(m.lbluserlife.caption(), "300");

    queue({0.25f, 0.25f, 0.75f});
    m.monsterGaugeTick(2);
    EXPECT_EQ(m.lbluserlife.caption(), "293");
    EXPECT_EQ(m.lblmonAttack2.caption(), "-7");
}

// The real clock with only the party's gauges and the command window's name running.
struct TurnTakingTest : GaugeTest {
    void SetUp() override {
        GaugeTest::SetUp();
        for (rt::Timer* t : {&m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4, &m.timCheck, &m.timhand, &m.timdamageset,
                             &m.timwinlose})
            t->setEnabled(false);
        // Both party timers fall due together from here on.
        m.timUserAttacks.setInterval(60);
        m.timallyattacks.setInterval(60);
        a.Timer1.setInterval(1);
        m.lblmon2hp.setCaption("200");
        m.optmon2.setValue(true);
    }
};

TEST_F(TurnTakingTest, BothGaugesFullAtOnceGiveOneTurnThenTheOtherAtOnce) {
    m.lblUserAttack.setCaption("59");
    m.lblAllyAttack.setCaption("74");
    advance(60);
    EXPECT_EQ(m.lblUserAttack.caption(), "60");
    EXPECT_EQ(m.lblAllyAttack.caption(), "75");

    // The user's timer goes first and holds the ally's, which stays full and still.
    advance(60);
    expectUserTurnShown();
    EXPECT_FALSE(m.imgallyhand.visible());
    EXPECT_EQ(a.lblNAme.caption(), "Soldier");  // with both full the ally's name shows
    advance(600);
    EXPECT_EQ(m.lblAllyAttack.caption(), "75");
    EXPECT_TRUE(a.cmbUAttacks.visible());

    queue({0.0f});
    a.cmbUAttacks.userPick(0);
    EXPECT_EQ(m.lblmon2hp.caption(), "145");
    EXPECT_FALSE(a.visible());

    // The user's first counted tick lets the ally's timer go; its next tick is the ally's turn.
    advance(60);
    EXPECT_EQ(m.lblUserAttack.caption(), "1");
    EXPECT_FALSE(a.visible());
    advance(60);
    EXPECT_EQ(m.lblUserAttack.caption(), "2");
    EXPECT_TRUE(a.visible());
    EXPECT_TRUE(a.cmbAattacks.visible());
    EXPECT_FALSE(a.cmbUAttacks.visible());
    EXPECT_FALSE(m.timUserAttacks.enabled());
    EXPECT_EQ(a.lblNAme.caption(), "Soldier");
}

TEST_F(TurnTakingTest, AnEmptiedUserGaugeComesRoundOnItsSixtyFirstTick) {
    advance(60 * 60);
    EXPECT_EQ(m.lblUserAttack.caption(), "60");
    EXPECT_EQ(m.shpUA.width(), 1455);
    EXPECT_FALSE(a.visible());
    advance(60);
    EXPECT_TRUE(a.visible());
    EXPECT_EQ(a.lblNAme.caption(), "??????");
    // Meanwhile the ally's gauge counted 60 and then stood still.
    EXPECT_EQ(m.lblAllyAttack.caption(), "60");
    EXPECT_EQ(m.shpAA.width(), 15 + 60 * 19);
}

}  // namespace
}  // namespace valdoria
