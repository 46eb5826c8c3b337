// "Fight": the user's and the ally's physical attacks on the selected target.
#include <string>

#include "battle/mod_attacks.h"
#include "game_fixture.h"

namespace valdoria {
namespace {

// The largest float below 1, which takes a roll to its top figure: Roll(10, 55) gives 64, never
// 65.
constexpr float kJustBelowOne = 0.99999994f;

// Both members' gauges full, standing in their turn poses, the command window up, everyone at known life.
struct FightTest : testing::GameTest {
    // Also called by hand inside the table tests, so it must put back everything an attack changes
    // and not rely on a fresh game.
    void SetUp() override {
        m.load();
        // Drops any values still queued, so the next draw an attack takes is the one its test
        // queues.
        game.rt.rng().clearQueue();
        m.lblUserAttack.setCaption("60");
        m.lblAllyAttack.setCaption("75");
        // The bar widths match the full gauges: 15 + 60 * 24 = 1455 for the user and 15 + 75 * 19
        // = 1440 for the ally.
        m.shpUA.setWidth(1455);
        m.shpAA.setWidth(1440);
        m.imguser.setPicture(pic(Store::User, 1));
        m.imgally.setPicture(pic(Store::Ally, 0));
        // Both stand 240 to the right of where an attack leaves them, so a step forward shows as
        // 5280 for the user and 5400 for the ally.
        m.imguser.setLeft(5520);
        m.imgally.setLeft(5640);
        m.lbluserlife.setCaption("300");
        m.lblallylife.setCaption("150");
        for (rt::Label* life : {&m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp}) life->setCaption("40");
        // A hit sets its target's check to 0. Starting from 9 makes that reset visible and shows
        // which checks were left alone.
        for (rt::Label* check : {&m.lblUsercheck, &m.lblAllycheck, &m.lblmon1check, &m.lblmon2check, &m.lblmon3check,
                                 &m.lblmon4check})
            check->setCaption("9");
        m.lblstatus.setCaption("");
        a.show();
    }
};

TEST_F(FightTest, TheUserHitsMonsterTwo) {
    m.optmon2.setValue(true);
    queue({0.25f});  // Roll(10, 55): 57
    UserFight(game);
    // Life is not held at zero: 40 - 57 leaves -17.
    EXPECT_EQ(m.lblmon2hp.caption(), "-17");
    EXPECT_EQ(m.lblmon2dam.caption(), "57");
    EXPECT_EQ(m.lblmon2check.caption(), "0");
    EXPECT_EQ(m.lblUserAttack.caption(), "0");
    EXPECT_EQ(m.shpUA.width(), 15);
    EXPECT_EQ(m.imguser.left(), 5280);
    EXPECT_EQ(m.lblstatus.caption(), "?????? attacks!");
    EXPECT_FALSE(a.visible());
    // A monster's picture does not change, and nobody else is touched.
    EXPECT_EQ(m.imguser.picture(), pic(Store::User, 1));
    EXPECT_EQ(m.lblmonhp.caption(), "40");
    EXPECT_EQ(m.lblmon1check.caption(), "9");
    // An attack empties only the attacker's gauge; the partner keeps a full one and so keeps the
    // next turn.
    EXPECT_EQ(m.lblAllyAttack.caption(), "75");
    EXPECT_EQ(game.actionDamage, 57);
}

TEST_F(FightTest, TheAllyHitsTheUser) {
    m.optzuser.setValue(true);
    // Half of 5 is 2.5, cut to 2, so the hit is 37 and the user's 300 falls to 263.
    queue({0.5f});  // Roll(5, 35): 37
    AllyFight(game);
    EXPECT_EQ(m.lbluserlife.caption(), "263");
    EXPECT_EQ(m.lbluserdam.caption(), "37");
    EXPECT_EQ(m.lblUsercheck.caption(), "0");
    // The member who is hit changes picture, while the attacker keeps the turn pose, as the check
    // on the ally's picture below shows.
    EXPECT_EQ(m.imguser.picture(), pic(Store::User, 3));
    EXPECT_EQ(m.lblstatus.caption(), "Soldier attacks!");
    EXPECT_EQ(m.lblAllyAttack.caption(), "0");
    EXPECT_EQ(m.shpAA.width(), 15);
    EXPECT_EQ(m.imgally.left(), 5400);
    EXPECT_EQ(m.imgally.picture(), pic(Store::Ally, 0));
    EXPECT_EQ(m.lblUserAttack.caption(), "60");
    EXPECT_FALSE(a.visible());
}

TEST_F(FightTest, HittingThePartnerOrOneself) {
    struct Row {
        const char* what;
        void (*fight)(Battle&);
        // The cells are pointers to members of the board, so the table names them without binding
        // to an object; each is applied to m when its row runs.
        rt::OptionButton MainBoard::*target;
        float draw;
        int dealt;
        const char* status;
        rt::Label MainBoard::*life;
        const char* lifeAfter;
        rt::Label MainBoard::*damage;
        rt::Label MainBoard::*check;
        rt::Image MainBoard::*image;
        Store store;
        int pose;
    };
    // The lives follow from the starting 300 and 150: 150 - 35 = 115, 300 - 64 = 236 and 150 - 60
    // = 90. Pose 6 marks a self-inflicted hit for either member, while the ally struck by the user
    // shows pose 4.
    const Row rows[] = {
        {"the ally hits himself", AllyFight, &MainBoard::optzally, 0.0f, 35, "Soldier hit himself!", &MainBoard::lblallylife,
         "115", &MainBoard::lblallydam, &MainBoard::lblAllycheck, &MainBoard::imgally, Store::Ally, 6},
        // The user's self-hit text has no exclamation mark.
        {"the user hits himself", UserFight, &MainBoard::optzuser, kJustBelowOne, 64, "?????? hits himself",
         &MainBoard::lbluserlife, "236", &MainBoard::lbluserdam, &MainBoard::lblUsercheck, &MainBoard::imguser,
         Store::User, 6},
        {"the user hits the ally", UserFight, &MainBoard::optzally, 0.5f, 60, "?????? attacks!", &MainBoard::lblallylife,
         "90", &MainBoard::lblallydam, &MainBoard::lblAllycheck, &MainBoard::imgally, Store::Ally, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // All rows share one game, and the row before has emptied a gauge, lowered a life and
        // hidden the window.
        SetUp();
        (m.*row.target).setValue(true);
        queue({row.draw});
        row.fight(game);
        EXPECT_EQ(m.lblstatus.caption(), row.status);
        EXPECT_EQ((m.*row.life).caption(), row.lifeAfter);
        EXPECT_EQ((m.*row.damage).caption(), rt::NumText(row.dealt));
        EXPECT_EQ((m.*row.check).caption(), "0");
        EXPECT_EQ((m.*row.image).picture(), pic(row.store, row.pose));
        // The gauge to check belongs to the attacker, not the target, so it is chosen by the
        // function the row calls.
        EXPECT_EQ(row.fight == AllyFight ? m.lblAllyAttack.caption() : m.lblUserAttack.caption(), "0");
        EXPECT_FALSE(a.visible());
    }
}

TEST_F(FightTest, WithNobodyTargetedBothRefuseInTheAllysName) {
    for (void (*fight)(Battle&) : {UserFight, AllyFight}) {
        // Besides restoring the board, this clears the draw the first refusal left queued; without
        // it the second pass would count two at the end.
        SetUp();
        m.optnone.setValue(true);
        game.userActorName = "??????";
        game.allyActorName = "Soldier";
        queue({0.5f});
        fight(game);
        // UserFight gives this message with the ally's name too, which is why both names are set
        // to different texts beforehand.
        EXPECT_EQ(m.lblstatus.caption(), "Soldier Attack Someone!");
        EXPECT_EQ(m.lblUserAttack.caption(), "60");
        EXPECT_EQ(m.lblAllyAttack.caption(), "75");
        EXPECT_EQ(m.imguser.left(), 5520);
        EXPECT_EQ(m.imgally.left(), 5640);
        EXPECT_EQ(m.lbluserlife.caption(), "300");
        EXPECT_EQ(m.lblallylife.caption(), "150");
        EXPECT_EQ(m.lblmonhp.caption(), "40");
        // A refusal costs no turn: the gauges stay full and the window stays up for another pick.
        EXPECT_TRUE(a.visible());
        EXPECT_EQ(game.rt.rng().queued(), 1u);  // nothing rolled
    }
}

TEST_F(FightTest, AListTextOtherThanFightOnlyTakesTheName) {
    // Cleared first, so the name found afterwards can only have been written by UserFight.
    game.userActorName.clear();
    a.cmbUAttacks.setText("Kick");
    queue({0.5f});
    UserFight(game);
    EXPECT_EQ(game.userActorName, "??????");
    EXPECT_EQ(m.lblUserAttack.caption(), "60");
    EXPECT_EQ(m.lblmonhp.caption(), "40");
    EXPECT_EQ(m.lblstatus.caption(), "");
    EXPECT_TRUE(a.visible());
    // The queued draw is still there, so the attack stopped before rolling any damage.
    EXPECT_EQ(game.rt.rng().queued(), 1u);
}

TEST_F(FightTest, DamageStaysWithinEachAttackersBounds) {
    struct Row {
        void (*fight)(Battle&);
        float draw;
        int dealt;
    };
    // The user rolls ten values from 55 and the ally five from 35, so the highest draw gives 55 +
    // 9 = 64 and 35 + 4 = 39.
    const Row rows[] = {{UserFight, 0.0f, 55}, {UserFight, kJustBelowOne, 64}, {AllyFight, 0.0f, 35},
                        {AllyFight, kJustBelowOne, 39}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dealt);
        SetUp();
        // A monster at exactly 0 still stands and is hit all the same.
        m.lblmon3hp.setCaption("0");
        m.optmon3.setValue(true);
        queue({row.draw});
        row.fight(game);
        // Starting from 0, the life left is exactly the damage with its sign turned, such as -55
        // for the user's lowest hit.
        EXPECT_EQ(m.lblmon3hp.caption(), rt::NumText(-row.dealt));
        EXPECT_EQ(m.lblmon3dam.caption(), rt::NumText(row.dealt));
    }
}

}  // namespace
}  // namespace valdoria
