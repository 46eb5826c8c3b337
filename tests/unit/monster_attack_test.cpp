// The monsters' attacks: target roll, attack kind, each slot's damage rows, the hit, and reseeding.
#include <array>
#include <string>

#include "battle/mod_mon_attack.h"
#include "battle/mod_monsters.h"
#include "battle/monster_kinds.h"
#include "game_fixture.h"
#include "runtime/random.h"

namespace valdoria {
namespace {

constexpr float kJustBelowOne = 0.99999994f;
constexpr std::array<void (*)(Battle&), 4> kAttack{MonsterAttack1, MonsterAttack2, MonsterAttack3, MonsterAttack4};

// A battle under way: both party members standing at full life, every slot's gauge at its full value and the
// attack cases of the first monster group (Grisko, Grisko, Halberk, Halberk).
struct MonsterAttackTest : testing::GameTest {
    std::array<rt::Label*, 4> gauge{&m.lblmonAttack1, &m.lblmonAttack2, &m.lblmonAttack3, &m.lblmonAttack4};
    std::array<rt::Label*, 4> attackCase{&m.lblmon1AC, &m.lblmon2AC, &m.lblmon3AC, &m.lblmon4AC};
    static constexpr std::array<const char*, 4> kFull{"65", "60", "75", "60"};

    void SetUp() override {
        m.load();
        game.rt.rng().clearQueue();
        m.lblyourdead.setCaption("1");
        m.lbldead.setCaption("3");
        m.lbluserlife.setCaption("300");
        m.lblallylife.setCaption("150");
        m.lbluserdam.setCaption("");
        m.lblallydam.setCaption("");
        m.lblUsercheck.setCaption("5");
        m.lblAllycheck.setCaption("5");
        m.imguser.setPicture(pic(Store::User, 2));
        m.imgally.setPicture(pic(Store::Ally, 2));
        for (size_t i = 0; i < 4; ++i) gauge[i]->setCaption(kFull[i]);
        for (size_t i = 0; i < 4; ++i) attackCase[i]->setCaption(i < 2 ? "1" : "2");
    }
    void attack(int slot) { kAttack[static_cast<size_t>(slot - 1)](game); }
    void expectAllyUntouched() {
        EXPECT_EQ(m.lblallylife.caption(), "150");
        EXPECT_EQ(m.lblallydam.caption(), "");
        EXPECT_EQ(m.lblAllycheck.caption(), "5");
        EXPECT_EQ(m.imgally.picture(), pic(Store::Ally, 2));
    }
    void expectUserUntouched() {
        EXPECT_EQ(m.lbluserlife.caption(), "300");
        EXPECT_EQ(m.lbluserdam.caption(), "");
        EXPECT_EQ(m.lblUsercheck.caption(), "5");
        EXPECT_EQ(m.imguser.picture(), pic(Store::User, 2));
    }
};

TEST_F(MonsterAttackTest, SlotTwoHitsTheUserForSeven) {
    // Target 0.25 -> the user; kind 0.25 -> attack 1, Roll(8, 1); damage 0.75 -> 7. Slot 2 reseeds first, and the
    // queued values still come out in order.
    queue({0.25f, 0.25f, 0.75f});
    attack(2);
    EXPECT_EQ(m.lbluserlife.caption(), "293");
    EXPECT_EQ(m.lblmonAttack2.caption(), "-7");
    EXPECT_EQ(m.lbluserdam.caption(), "7");
    EXPECT_EQ(m.lblUsercheck.caption(), "0");
    EXPECT_EQ(m.imguser.picture(), pic(Store::User, 3));
    expectAllyUntouched();
    EXPECT_EQ(m.lblmonAttack1.caption(), "65");
    EXPECT_EQ(game.monAttack.targetRange, 2);
    EXPECT_EQ(game.monAttack.monTarget[1], 1);
    EXPECT_EQ(game.monAttack.attackKind, 1);
    EXPECT_EQ(game.monAttack.monsterDamage, 7);
    EXPECT_EQ(game.rt.rng().queued(), 0u);
}

TEST_F(MonsterAttackTest, EachSlotRollsItsOwnRowsAtBothEnds) {
    struct Row {
        int slot;
        const char* attackCase;
        int kind;
        int low, high;
    };
    const Row rows[] = {
        {1, "1", 1, 1, 6},  {1, "1", 2, 5, 9},   {1, "3", 1, 6, 11}, {1, "3", 2, 15, 19},
        {2, "1", 1, 1, 8},  {2, "1", 2, 5, 12},  {2, "3", 1, 6, 11}, {2, "3", 2, 15, 19},
        {3, "2", 1, 5, 11}, {3, "2", 2, 10, 14}, {4, "2", 1, 5, 9},  {4, "2", 2, 10, 14},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("slot " + std::to_string(row.slot) + " case " + row.attackCase + " kind " + std::to_string(row.kind));
        const size_t i = static_cast<size_t>(row.slot - 1);
        const float kindDraw = row.kind == 1 ? 0.25f : 0.75f;
        attackCase[i]->setCaption(row.attackCase);

        // The low end on the user...
        gauge[i]->setCaption(kFull[i]);
        m.lbluserlife.setCaption("300");
        queue({0.25f, kindDraw, 0.0f});
        attack(row.slot);
        EXPECT_EQ(game.monAttack.attackKind, row.kind);
        EXPECT_EQ(m.lbluserlife.caption(), rt::NumText(300 - row.low));
        EXPECT_EQ(m.lbluserdam.caption(), rt::NumText(row.low));
        EXPECT_EQ(gauge[i]->caption(), rt::NumText(-row.low));

        // ...and the high end on the ally, with the ally's own cells and hit picture.
        gauge[i]->setCaption(kFull[i]);
        m.lblallylife.setCaption("150");
        queue({0.5f, kindDraw, kJustBelowOne});
        attack(row.slot);
        EXPECT_EQ(m.lblallylife.caption(), rt::NumText(150 - row.high));
        EXPECT_EQ(m.lblallydam.caption(), rt::NumText(row.high));
        EXPECT_EQ(m.lblAllycheck.caption(), "0");
        EXPECT_EQ(m.imgally.picture(), pic(Store::Ally, 4));
        EXPECT_EQ(gauge[i]->caption(), rt::NumText(-row.high));
        EXPECT_EQ(game.rt.rng().queued(), 0u);
    }
}

// The encounter writes each monster's attack case onto the board, and the slot it stands in must know that case:
// a monster whose slot has no row for it would stand there for the whole battle and never attack.
TEST_F(MonsterAttackTest, EveryMonsterAnEncounterPlacesAttacksFromItsSlot) {
    const double groups = static_cast<double>(kMonsterGroups.size());
    for (size_t g = 0; g < kMonsterGroups.size(); ++g) {
        SetUp();
        // The group draw, the four lives, experience and gold.
        queue({static_cast<float>((static_cast<double>(g) + 0.5) / groups), 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
        RollEncounter(game);
        for (size_t i = 0; i < 4; ++i) {
            const MonsterKind& kind = *kMonsterGroups[g][i];
            SCOPED_TRACE(std::string(kind.name) + " in slot " + std::to_string(i + 1));
            // The user, attack 2, the top of its roll.
            const DamageRoll roll = kind.slotRows[i]->kind2;
            const int damage = roll.k + roll.n - 1;
            m.lbluserlife.setCaption("300");
            queue({0.25f, 0.75f, kJustBelowOne});
            attack(static_cast<int>(i + 1));
            EXPECT_EQ(m.lbluserlife.caption(), rt::NumText(300 - damage));
            EXPECT_EQ(gauge[i]->caption(), rt::NumText(-damage));
            EXPECT_EQ(game.rt.rng().queued(), 0u);
        }
    }
}

TEST_F(MonsterAttackTest, ACaseTheSlotDoesNotKnowNeverHitsAndTriesEveryTick) {
    struct Row {
        int slot;
        const char* attackCase;
    };
    // Slots 1 and 2 know cases 1 and 3 only; slots 3 and 4 case 2 only; nobody knows "0".
    const Row rows[] = {{1, "2"}, {2, "2"}, {3, "1"}, {4, "3"}, {1, "0"}, {3, "0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE("slot " + std::to_string(row.slot) + " case " + row.attackCase);
        const size_t i = static_cast<size_t>(row.slot - 1);
        attackCase[i]->setCaption(row.attackCase);
        queue({0.25f, 0.25f, 0.25f});
        for (int tick = 0; tick < 3; ++tick) m.monsterGaugeTick(row.slot);
        // Three runs, each drawing its target and nothing more; the gauge stays full.
        EXPECT_EQ(game.rt.rng().queued(), 0u);
        EXPECT_EQ(game.monAttack.monTarget[i], 1);
        EXPECT_EQ(gauge[i]->caption(), kFull[i]);
        expectUserUntouched();
        expectAllyUntouched();
        attackCase[i]->setCaption(i < 2 ? "1" : "2");
    }
}

TEST_F(MonsterAttackTest, OnlySlotsOneAndTwoReseedAndTheyDoSoOnEveryRun) {
    struct Row {
        int slot;
        const char* attackCase;
        int draws;  // the target, then the kind and the damage on a known case
        bool reseeds;
    };
    const Row rows[] = {{1, "0", 1, true},  {1, "1", 3, true},  {2, "2", 1, true},  {2, "3", 3, true},
                        {3, "2", 3, false}, {3, "0", 1, false}, {4, "2", 3, false}, {4, "1", 1, false}};
    constexpr uint32_t kSeed = 4242;
    constexpr int64_t kClock = 777;
    for (const Row& row : rows) {
        SCOPED_TRACE("slot " + std::to_string(row.slot) + " case " + row.attackCase);
        attackCase[static_cast<size_t>(row.slot - 1)]->setCaption(row.attackCase);
        host.setClock(kClock);
        game.rt.rng().seed(kSeed);
        attack(row.slot);
        const float next = game.rt.Rnd();

        rt::Random reseeded(kSeed), plain(kSeed);
        reseeded.reseed(kClock);
        for (int d = 0; d < row.draws; ++d) {
            reseeded.next();
            plain.next();
        }
        const float reseededNext = reseeded.next(), plainNext = plain.next();
        ASSERT_NE(reseededNext, plainNext);
        EXPECT_EQ(next, row.reseeds ? reseededNext : plainNext);
        SetUp();
    }
}

TEST_F(MonsterAttackTest, TheTargetRollFollowsTheFallenCounters) {
    enum class Hit { User, Ally, Nobody };
    struct Row {
        const char* dead;
        const char* yourDead;
        float draw;
        int range, target;
        Hit hit;
    };
    const Row rows[] = {
        {"3", "1", 0.25f, 2, 1, Hit::User},         {"3", "1", 0.5f, 2, 2, Hit::Ally},
        {"2", "1", kJustBelowOne, 1, 1, Hit::User},  // the ally has fallen: every attack goes to the user
        {"3", "0", 0.5f, 3, 2, Hit::Ally},          {"3", "0", kJustBelowOne, 3, 3, Hit::Nobody},
        {"2", "0", 0.25f, 2, 1, Hit::User},         {"2", "-1", 0.75f, 3, 3, Hit::Nobody},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("lbldead ") + row.dead + " lblyourdead " + row.yourDead);
        SetUp();
        m.lbldead.setCaption(row.dead);
        m.lblyourdead.setCaption(row.yourDead);
        m.lbluserlife.setCaption("4");
        // Slot 3, kind 1: Roll(7, 5) with 0.5 deals 8, more than the user's 4 left: nothing is clamped.
        queue({row.draw, 0.25f, 0.5f});
        attack(3);
        EXPECT_EQ(game.monAttack.targetRange, row.range);
        EXPECT_EQ(game.monAttack.monTarget[2], row.target);
        EXPECT_EQ(m.lbluserlife.caption(), row.hit == Hit::User ? "-4" : "4");
        EXPECT_EQ(m.lblallylife.caption(), row.hit == Hit::Ally ? "142" : "150");
        EXPECT_EQ(m.lblmonAttack3.caption(), row.hit == Hit::Nobody ? "75" : "-8");
        // Nobody hit: the kind is still drawn, the damage is not.
        EXPECT_EQ(game.rt.rng().queued(), row.hit == Hit::Nobody ? 1u : 0u);
        game.rt.rng().clearQueue();
    }
}

}  // namespace
}  // namespace valdoria
