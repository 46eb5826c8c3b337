// The party's magic: the ally's "Bolt", "Fire", "Ice" and the user's "Bolt2", "Fire2", "Ice2" (and "Cure").
#include <string>
#include <vector>

#include "board/monster_slot.h"
#include "game_fixture.h"

using namespace valdoria;

namespace {

// Just below 1: the largest single-precision draw the generator can give.
constexpr float kLargestDraw = 0.99999994f;

// A battle in progress: both gauges full, the command window up, four known monsters standing at 100.
struct SpellsTest : valdoria::testing::GameTest {
    // Also called by hand at the start of a case in the tests that loop, to put life, magic,
    // gauges and status back after the previous casts.
    void SetUp() override {
        m.load();
        a.load();
        // The three numbers are the slot's bolt, fire and ice spreads, in that order. The first
        // and fourth slots share a name but not their spreads, so the spread has to be taken from
        // the slot and not from the name.
        game.monsterSlots[0] = {"Grisko", 25, 50, 75};
        game.monsterSlots[1] = {"Halberk", 25, 50, 75};
        game.monsterSlots[2] = {"Tuskodon", 75, 25, 50};
        game.monsterSlots[3] = {"Grisko", 50, 75, 25};
        // With 100 in each slot, the life left after a strike is simply 100 minus the damage.
        for (rt::Label* life : {&m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp}) life->setCaption("100");
        // A value other than "0", so that the "0" written to a struck monster's cell can be seen,
        // and an untouched slot still shows "9".
        for (rt::Label* check : {&m.lblmon1check, &m.lblmon2check, &m.lblmon3check, &m.lblmon4check})
            check->setCaption("9");
        for (rt::Label* dam : {&m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam, &m.lblmon4dam}) dam->setCaption("");
        m.lbluserlife.setCaption("300");
        m.lblallylife.setCaption("150");
        m.mbluserMP.setCaption("50");
        m.mblallymp.setCaption("30");
        fillGauges();
        m.lblstatus.setCaption("");
        m.optmon1.setValue(true);
    }
    // Undoes what a cast does to the turn: it sets both counters and both bars to full and shows
    // the command window, which a cast hides. Tests that cast repeatedly call it before the next
    // cast.
    void fillGauges() {
        m.lblUserAttack.setCaption("60");
        m.shpUA.setWidth(1455);
        m.lblAllyAttack.setCaption("75");
        m.shpAA.setWidth(1440);
        a.setVisible(true);
    }
    // Picks a spell in a caster's list as the player does; the pick raises the list's Click.
    void pick(rt::ComboBox& list, const std::string& entry) {
        int index = -1;
        for (int i = 0; i < list.listCount(); ++i)
            if (list.list(i) == entry) index = i;
        // An entry that isn't in the list is added first, so a test can cast a spell whether or
        // not the load put it there.
        if (index < 0) {
            list.addItem(entry);
            index = list.listCount() - 1;
        }
        // Click runs inside this assignment, so the cast is finished when the helper returns and
        // its results can be read at once.
        event([&] { list.setListIndex(index); });
    }
    void allyCasts(const std::string& spell) { pick(a.cmbAmagic, spell); }
    void userCasts(const std::string& spell) { pick(a.cmbUMagic, spell); }

    // Every cell a spell could touch, to show that a refused or empty cast changes none of them.
    std::vector<std::string> snapshot() {
        // The status text goes in first. The tests of refused casts rely on that: they replace
        // `before[0]` with the expected message and require every other cell to be equal.
        std::vector<std::string> cells;
        for (rt::Label* l : {&m.lblstatus, &m.mbluserMP, &m.mblallymp, &m.lblUserAttack, &m.lblAllyAttack,
                             &m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp, &m.lblmon1dam, &m.lblmon2dam,
                             &m.lblmon3dam, &m.lblmon4dam, &m.lblmon1check, &m.lblmon2check, &m.lblmon3check,
                             &m.lblmon4check, &m.lbluserlife, &m.lblallylife, &m.lbluserdam, &m.lblallydam})
            cells.push_back(l->caption());
        cells.push_back(rt::NumText(m.shpUA.width()));
        cells.push_back(rt::NumText(m.shpAA.width()));
        cells.push_back(m.imguser.picture().name);
        cells.push_back(m.imgally.picture().name);
        cells.push_back(rt::boolText(a.visible()));
        return cells;
    }
};

// The names are read straight after the two loads, with no cast in between. The status texts
// expected further down, such as "Soldier cast Ice!", are built on them.
TEST_F(SpellsTest, TheNamesThatBeginTheTextsComeFromTheCommandWindowsLoad) {
    EXPECT_EQ(game.allyActorName, "Soldier");
    EXPECT_EQ(game.userActorName, "??????");
}

TEST_F(SpellsTest, AnAllyWithFourMagicIsRefusedAndNothingElseChanges) {
    m.mblallymp.setCaption("4");
    auto before = snapshot();
    // The draw is queued but must not be used. It is still waiting at the end, which shows that
    // the magic is tested before the damage is rolled.
    queue({0.5f});
    allyCasts("Fire");
    EXPECT_EQ(m.lblstatus.caption(), "Not Enough Magic!");
    before[0] = "Not Enough Magic!";
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(game.rt.rng().queued(), 1u) << "a refused spell rolls nothing";
}

TEST_F(SpellsTest, AnAllyWithExactlyFiveMagicCastsIceAtSlotThree) {
    // The cost itself is enough: 5 - 5 = 0 is allowed, where 4 was refused above.
    m.mblallymp.setCaption("5");
    m.optmon3.setValue(true);
    m.lblmon3hp.setCaption("10");  // nothing is clamped: the monster goes below 0
    queue({0.25f});                // slot 3's ice spread is 50: 11 + Int(12.5) = 23
    allyCasts("Ice");

    EXPECT_EQ(game.actionDamage, 23);
    // 10 - 23 = -13.
    EXPECT_EQ(m.lblmon3hp.caption(), "-13");
    EXPECT_EQ(m.lblmon3dam.caption(), "23");
    EXPECT_EQ(m.lblmon3check.caption(), "0");
    EXPECT_EQ(m.mblallymp.caption(), "0");
    EXPECT_EQ(m.lblAllyAttack.caption(), "0");
    // An empty bar is 15 wide, not 0.
    EXPECT_EQ(m.shpAA.width(), 15);
    EXPECT_EQ(m.lblstatus.caption(), "Soldier cast Ice!");
    EXPECT_EQ(m.imgally.picture().name, "Image2(7)");
    EXPECT_FALSE(a.visible());
    // The other slots and the user are untouched.
    EXPECT_EQ(m.lblmon2hp.caption(), "100");
    EXPECT_EQ(m.lblmon2check.caption(), "9");
    EXPECT_EQ(m.lblUserAttack.caption(), "60");
    EXPECT_EQ(m.mbluserMP.caption(), "50");
}

// A user's cast costs 7, so 50 goes down to 1 in seven casts; an ally's costs 5, so 30 goes down
// to 0 in six. One more cast must be refused, with the magic left as it was.
TEST_F(SpellsTest, FullMagicLastsSevenUserCastsOrSixAllyCasts) {
    struct Case {
        bool user;
        std::string spell;
        rt::Label FrmMain::*mp;
        std::vector<std::string> mpAfterEachCast;
    };
    const std::vector<Case> cases = {
        {true, "Bolt2", &FrmMain::mbluserMP, {"43", "36", "29", "22", "15", "8", "1"}},
        {false, "Bolt", &FrmMain::mblallymp, {"25", "20", "15", "10", "5", "0"}},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.spell);
        for (const std::string& left : c.mpAfterEachCast) {
            // The cast before this one emptied the caster's gauge and hid the command window, so
            // the turn has to be given back.
            fillGauges();
            queue({0.5f});
            c.user ? userCasts(c.spell) : allyCasts(c.spell);
            EXPECT_EQ((m.*c.mp).caption(), left);
            EXPECT_FALSE(a.visible());
        }
        // Filled once more so that the refusal can only be about magic. The gauges must then still
        // be full, as a refused cast doesn't spend the turn.
        fillGauges();
        c.user ? userCasts(c.spell) : allyCasts(c.spell);
        EXPECT_EQ(m.lblstatus.caption(), "Not Enough Magic!");
        EXPECT_EQ((m.*c.mp).caption(), c.mpAfterEachCast.back());
        EXPECT_TRUE(a.visible()) << "the turn stays open";
        EXPECT_EQ(m.lblUserAttack.caption(), "60");
        EXPECT_EQ(m.lblAllyAttack.caption(), "75");
    }
}

// The pick leaves every cell of the snapshot alone, the status text included, and takes no draw.
TEST_F(SpellsTest, CureDoesNothingAtAll) {
    auto before = snapshot();
    queue({0.5f});
    userCasts("Cure");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(game.rt.rng().queued(), 1u);
}

TEST_F(SpellsTest, NobodyTargetedIsRefusedWithTheAllysNameBeforeTheMagicTest) {
    // Both casters' refusal begins with the ally's name, and comes before "Not Enough Magic!".
    struct Case {
        bool user;
        std::string spell;
        std::string mp;
    };
    // "Ice2" with 1 and "Ice" with 0 would fail the magic test as well. That they get the target
    // message shows which test comes first; the other two cases have magic enough.
    for (const Case& c : std::vector<Case>{{true, "Fire2", "50"}, {true, "Ice2", "1"}, {false, "Bolt", "30"},
                                           {false, "Ice", "0"}}) {
        SetUp();
        SCOPED_TRACE(c.spell + " with " + c.mp);
        m.optnone.setValue(true);
        (c.user ? m.mbluserMP : m.mblallymp).setCaption(c.mp);
        auto before = snapshot();
        c.user ? userCasts(c.spell) : allyCasts(c.spell);
        EXPECT_EQ(m.lblstatus.caption(), "Soldier Attack Someone!");
        before[0] = "Soldier Attack Someone!";
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(SpellsTest, ASpellOnAPartyMemberSpendsTheTurnAndMagicButStrikesNobody) {
    m.optzally.setValue(true);
    queue({0.5f});
    userCasts("Bolt2");
    // The queue is empty, so the draw was taken although there is no monster to strike. Skipping
    // the roll here would shift every later draw.
    EXPECT_EQ(game.rt.rng().queued(), 0u) << "the damage is still rolled";
    EXPECT_EQ(m.mbluserMP.caption(), "43");
    EXPECT_EQ(m.lblUserAttack.caption(), "0");
    EXPECT_EQ(m.shpUA.width(), 15);
    EXPECT_EQ(m.lblstatus.caption(), "?????? cast Bolt2!");
    EXPECT_EQ(m.imguser.picture().name, "imguser(7)");
    EXPECT_FALSE(a.visible());
    EXPECT_EQ(m.lblallylife.caption(), "150");
    EXPECT_EQ(m.lbluserlife.caption(), "300");
    EXPECT_EQ(m.lblallydam.caption(), "");
    for (rt::Label* life : {&m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp}) EXPECT_EQ(life->caption(), "100");
    for (rt::Label* dam : {&m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam, &m.lblmon4dam}) EXPECT_EQ(dam->caption(), "");

    // The user's cast hid the command window, so it is shown again before the ally's turn.
    fillGauges();
    m.optzuser.setValue(true);
    queue({0.5f});
    allyCasts("Fire");
    EXPECT_EQ(m.mblallymp.caption(), "25");
    EXPECT_EQ(m.lblstatus.caption(), "Soldier cast Fire!");
    EXPECT_EQ(m.imgally.picture().name, "Image2(7)");
    EXPECT_EQ(m.lbluserlife.caption(), "300");
}

// The base is 11 for the ally and 41 for the user. "Fire2" with 0.5 gives 0.5 * 50 + 41 = 66;
// "Ice2" with 0.515625 gives 38.67 + 41 = 79.67, cut to 79. A draw of 0 gives the base itself, and
// the largest draw ends one below base + spread.
TEST_F(SpellsTest, EachSpellTakesItsElementsSpreadAndNeverReachesBasePlusSpread) {
    // Slot 2: bolt 25, fire 50, ice 75. The damage is Int(r * spread + base) formed in double precision: summed in
    // single precision, the largest draw would round up to base + spread ("Bolt" would give 36).
    struct Case {
        bool user;
        std::string spell;
        float r;
        int damage;
    };
    const std::vector<Case> cases = {
        {false, "Bolt", 0.0f, 11},          {false, "Bolt", kLargestDraw, 35},
        {false, "Fire", kLargestDraw, 60},  {false, "Ice", kLargestDraw, 85},
        {true, "Ice2", 0.0f, 41},           {true, "Bolt2", kLargestDraw, 65},
        {true, "Fire2", 0.5f, 66},          {true, "Fire2", kLargestDraw, 90},
        {true, "Ice2", kLargestDraw, 115},  {true, "Ice2", 0.5f + 1.0f / 64, 79},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.spell + " r=" + std::to_string(c.r));
        m.optmon2.setValue(true);
        queue({c.r});
        c.user ? userCasts(c.spell) : allyCasts(c.spell);
        EXPECT_EQ(m.lblmon2dam.caption(), std::to_string(c.damage));
        // The life isn't held at 0: "Ice2" with the largest draw leaves 100 - 115 = -15.
        EXPECT_EQ(m.lblmon2hp.caption(), std::to_string(100 - c.damage));
    }
}

TEST_F(SpellsTest, TheSpreadComesFromTheTargetedSlot) {
    // "Ice2" with the largest draw shows each slot's ice spread: 75, 75, 50, 25.
    const std::vector<std::pair<rt::OptionButton FrmMain::*, rt::Label FrmMain::*>> slots = {
        {&FrmMain::optmon1, &FrmMain::lblmon1dam}, {&FrmMain::optmon2, &FrmMain::lblmon2dam},
        {&FrmMain::optmon3, &FrmMain::lblmon3dam}, {&FrmMain::optmon4, &FrmMain::lblmon4dam}};
    // Each is the user's base of 41 plus the slot's spread, less 1: 41 + 75 - 1 = 115, 41 + 50 - 1
    // = 90 and 41 + 25 - 1 = 65.
    const std::vector<std::string> damage = {"115", "115", "90", "65"};
    // No `SetUp` is needed between the slots: four casts cost 28 of the 50 magic, and each strikes
    // a slot with a damage label of its own. The gauges alone must be filled again.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        fillGauges();
        (m.*slots[i].first).setValue(true);
        queue({kLargestDraw});
        userCasts("Ice2");
        EXPECT_EQ((m.*slots[i].second).caption(), damage[i]) << "slot " << i + 1;
    }
}

}  // namespace
