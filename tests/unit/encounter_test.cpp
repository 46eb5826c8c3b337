// Rolling an encounter: the two groups, the seven draws in their order, and what the roll leaves alone.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "battle/mod_monsters.h"
#include "board/monster_slot.h"
#include "game_fixture.h"

using namespace valdoria;

namespace {

// One slot's cells as the board holds them after a roll.
struct SlotView {
    std::string nameLabel, nameLine, life, magicPoints, attackCase, magicCase, picture;
    double width, height;
    bool operator==(const SlotView&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const SlotView& v) {
        return os << v.nameLabel << " | " << v.nameLine << " | life " << v.life << " | mp " << v.magicPoints
                  << " | ac " << v.attackCase << " | mc " << v.magicCase << " | " << v.picture << " " << v.width
                  << "x" << v.height;
    }
};

// The monster's spell spreads kept beside the board.
struct Spreads {
    int16_t bolt, fire, ice;
    bool operator==(const Spreads&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Spreads& v) {
        return os << v.bolt << "/" << v.fire << "/" << v.ice;
    }
};

struct EncounterTest : valdoria::testing::GameTest {
    // The battle window loaded first, so that its own load (which rolls too) has taken its draws before ours.
    void SetUp() override { m.load(); }

    void roll(std::initializer_list<float> draws) {
        queue(draws);
        RollEncounter(game);
        EXPECT_EQ(game.rt.rng().queued(), 0u) << "the roll takes exactly seven draws";
    }

    SlotView slot(int i) {
        struct Cells { rt::Label *nameLabel, *nameLine, *life, *mp, *ac, *mc; rt::Image* image; };
        const std::array<Cells, 4> cells{{
            {&m.lblmon1N, &m.lblmonName, &m.lblmonhp, &m.lblmonmp, &m.lblmon1AC, &m.lblmonMC, &m.imgmon1},
            {&m.lblmon2N, &m.lblmon2name, &m.lblmon2hp, &m.lblmon2mp, &m.lblmon2AC, &m.lblmonMC2, &m.imgmon2},
            {&m.lblmon3N, &m.lblmon3name, &m.lblmon3hp, &m.lblmon3mp, &m.lblmon3AC, &m.lblmonMC3, &m.imgmon3},
            {&m.lblmon4N, &m.lblmon4name, &m.lblmon4hp, &m.lblmon4mp, &m.lblmon4AC, &m.lblmonMC4, &m.imgmon4},
        }};
        const Cells& c = cells[i];
        return {c.nameLabel->caption(), c.nameLine->caption(), c.life->caption(), c.mp->caption(), c.ac->caption(),
                c.mc->caption(), c.image->picture().name, c.image->width(), c.image->height()};
    }

    Spreads spreads(int i) {
        const MonsterSlot& s = game.monsterSlots[i];
        return {s.boltSpread, s.fireSpread, s.iceSpread};
    }
};

// Slots 3 and 4 hold the shield soldier in both groups.
SlotView halberk(std::string life) {
    return {"Halberk", "Name:  Halberk", std::move(life), "0", "2", "2", "imgmonster(0)", 480, 720};
}

}  // namespace

TEST_F(EncounterTest, GroupOneSetsWolvesInFrontAndSoldiersBehind) {
    // group, four lives, experience, gold: each draw lands on its own figure.
    roll({0.25f, 0.0f, 0.5f, 0.25f, 0.75f, 0.125f, 0.875f});

    EXPECT_EQ(game.encounterGroup, 1);
    const SlotView wolf{"Grisko", "Name:  Grisko", "", "0", "1", "1", "imgmonster(5)", 720, 720};
    SlotView wolf1 = wolf, wolf2 = wolf;
    wolf1.life = "25";  // Roll(10, 25) with 0
    wolf2.life = "30";  // with 0.5
    EXPECT_EQ(slot(0), wolf1);
    EXPECT_EQ(slot(1), wolf2);
    EXPECT_EQ(slot(2), halberk("40"));  // Roll(20, 35) with 0.25
    EXPECT_EQ(slot(3), halberk("50"));  // with 0.75
    EXPECT_EQ(m.lblexp.caption(), "153");   // Roll(56, 146) with 0.125
    EXPECT_EQ(m.lblgold.caption(), "366");  // Roll(300, 104) with 0.875: 366.5 rounds down
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game.monsterSlots[i].name, slot(i).nameLabel);
        EXPECT_EQ(spreads(i), (Spreads{50, 50, 50})) << "slot " << i + 1;
    }
}

TEST_F(EncounterTest, GroupTwoSetsTuskedBeastsThatWidenTheirImages) {
    roll({0.75f, 0.25f, 0.5f, 0.0f, 0.96875f, 0.96875f, 0.0f});

    EXPECT_EQ(game.encounterGroup, 2);
    const SlotView beast{"Tuskodon", "Name:  Tuskodon", "", "30", "3", "3", "imgmonster(1)", 945, 720};
    SlotView beast1 = beast, beast2 = beast;
    beast1.life = "95";   // Roll(20, 90) with 0.25
    beast2.life = "100";  // with 0.5
    EXPECT_EQ(slot(0), beast1);
    EXPECT_EQ(slot(1), beast2);
    EXPECT_EQ(slot(2), halberk("35"));
    EXPECT_EQ(slot(3), halberk("54"));     // 54.375
    EXPECT_EQ(m.lblexp.caption(), "200");  // 200.25
    EXPECT_EQ(m.lblgold.caption(), "104");
    // The beasts take the widest range of fire and the narrowest of ice.
    EXPECT_EQ(spreads(0), (Spreads{50, 75, 25}));
    EXPECT_EQ(spreads(1), (Spreads{50, 75, 25}));
    EXPECT_EQ(spreads(2), (Spreads{50, 50, 50}));
    EXPECT_EQ(spreads(3), (Spreads{50, 50, 50}));
    // The image keeps its top-left corner when the wider picture comes in.
    EXPECT_EQ(m.imgmon1.left(), 1680);
    EXPECT_EQ(m.imgmon1.top(), 3480);
}

TEST_F(EncounterTest, LowestAndHighestDrawsGiveTheEndsOfEveryRange) {
    roll({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(game.encounterGroup, 1);
    EXPECT_EQ(slot(0).life, "25");
    EXPECT_EQ(slot(2).life, "35");
    EXPECT_EQ(m.lblexp.caption(), "146");
    EXPECT_EQ(m.lblgold.caption(), "104");

    const float top = 0.99999994f;  // the largest draw below 1
    roll({top, top, top, top, top, top, top});
    EXPECT_EQ(game.encounterGroup, 2);
    EXPECT_EQ(slot(0).life, "109");
    EXPECT_EQ(slot(1).life, "109");
    EXPECT_EQ(slot(3).life, "54");
    EXPECT_EQ(m.lblexp.caption(), "201");
    EXPECT_EQ(m.lblgold.caption(), "403");

    // A draw just below one half still gives group 1, and one half gives group 2.
    roll({0.49999997f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(game.encounterGroup, 1);
    roll({0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(game.encounterGroup, 2);
}

// The largest draw below 1 gives each kind its greatest life, and never one more: 34 for the wolf, 109 for the
// tusked beast, 54 for the soldier in both of its slots.
TEST_F(EncounterTest, TheLargestDrawGivesEveryKindItsGreatestLifeInEverySlot) {
    const float top = 0.99999994f;
    struct Case {
        float group;
        std::array<const char*, 4> life;
    };
    for (const Case& c : {Case{0.0f, {"34", "34", "54", "54"}}, Case{top, {"109", "109", "54", "54"}}}) {
        roll({c.group, top, top, top, top, 0.0f, 0.0f});
        for (int i = 0; i < 4; ++i) EXPECT_EQ(slot(i).life, c.life[static_cast<size_t>(i)]) << "slot " << i + 1;
        roll({c.group, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        const char* least = c.group == 0.0f ? "25" : "90";
        EXPECT_EQ(slot(0).life, least);
        EXPECT_EQ(slot(1).life, least);
        EXPECT_EQ(slot(2).life, "35");
        EXPECT_EQ(slot(3).life, "35");
    }
}

// The reseed comes before the seven draws, which come in their order: group, four lives, experience, gold.
TEST_F(EncounterTest, TheRollReseedsFirstThenDrawsSeven) {
    std::vector<rt::Draw> journal;
    game.rt.rng().record(&journal);
    roll({0.25f, 0.0f, 0.5f, 0.25f, 0.75f, 0.125f, 0.875f});
    game.rt.rng().record(nullptr);
    std::vector<rt::Draw> expected{{true, 0}};
    for (float v : {0.25f, 0.0f, 0.5f, 0.25f, 0.75f, 0.125f, 0.875f}) expected.push_back({false, v});
    EXPECT_EQ(journal, expected);
}

TEST_F(EncounterTest, EveryRollResetsTheEncounterCountersAndRestartsTheMonsterClocks) {
    m.lblalldead.setCaption("-1");
    m.lbldmagecount.setCaption("5");
    for (rt::Label* gauge : {&m.lblmonAttack1, &m.lblmonAttack2, &m.lblmonAttack3, &m.lblmonAttack4})
        gauge->setCaption("-17");
    for (rt::Timer* t : {&m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4, &m.timdamageset}) t->setEnabled(false);

    roll({0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});

    EXPECT_EQ(m.lblalldead.caption(), "4");
    EXPECT_EQ(m.lbldmagecount.caption(), "0");
    for (rt::Label* gauge : {&m.lblmonAttack1, &m.lblmonAttack2, &m.lblmonAttack3, &m.lblmonAttack4})
        EXPECT_EQ(gauge->caption(), "0") << gauge->name();
    for (rt::Timer* t : {&m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4, &m.timdamageset})
        EXPECT_TRUE(t->enabled()) << t->name();
}

TEST_F(EncounterTest, TheRollLeavesThePartyTheTargetAndFallenMonstersAsTheyAre) {
    m.imgmon2.setVisible(false);
    m.lblmon2N.setVisible(false);
    m.optmon2.setVisible(false);
    m.optnone.setValue(true);
    m.lblmon2dam.setCaption("31");
    m.lblmon2check.setCaption("4");
    m.lbluserlife.setCaption("120");
    m.timCheck.setEnabled(false);

    roll({0.75f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});

    // The callers show fallen monsters again before they roll; the roll itself does not.
    EXPECT_FALSE(m.imgmon2.visible());
    EXPECT_FALSE(m.lblmon2N.visible());
    EXPECT_FALSE(m.optmon2.visible());
    EXPECT_EQ(m.lblmon2N.caption(), "Tuskodon");
    EXPECT_TRUE(m.optnone.value());
    EXPECT_EQ(m.lblmon2dam.caption(), "31");
    EXPECT_EQ(m.lblmon2check.caption(), "4");
    EXPECT_EQ(m.lbluserlife.caption(), "120");
    EXPECT_FALSE(m.timCheck.enabled());
}

TEST_F(EncounterTest, TheRollReseedsFromTheClockBeforeItDraws) {
    // Started from the same state, two rolls differ only by the moment they are made.
    auto rollAt = [this](int64_t clock) {
        game.rt.rng().seed(7);
        host.setClock(clock);
        RollEncounter(game);
        return m.lblmonhp.caption() + "/" + m.lblmon2hp.caption() + "/" + m.lblmon3hp.caption() + "/" +
               m.lblmon4hp.caption() + "/" + m.lblexp.caption() + "/" + m.lblgold.caption();
    };
    const std::string first = rollAt(1000);
    EXPECT_EQ(rollAt(1000), first);
    EXPECT_NE(rollAt(98765), first);
}
