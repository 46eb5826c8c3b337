// The command window: its load, the name of the member whose turn it is, the list picks, and the close request.
#include <functional>
#include <string>

#include "game_fixture.h"

namespace valdoria {
namespace {

using CommandWindowLoadTest = testing::GameTest;

TEST_F(CommandWindowLoadTest, TheBattleWindowsLoadLeavesBothPartyGaugesEmpty) {
    m.load();
    ASSERT_TRUE(a.loaded());
    // The design's 59 and 74 are gone: the load's Fight runs spent both gauges.
    EXPECT_EQ(m.lblUserAttack.caption(), "0");
    EXPECT_EQ(m.lblAllyAttack.caption(), "0");
    EXPECT_EQ(m.shpUA.width(), 15);
    EXPECT_EQ(m.shpAA.width(), 15);
    EXPECT_EQ(m.lblmon1check.caption(), "0");
    EXPECT_EQ(game.userActorName, "??????");
    EXPECT_EQ(game.allyActorName, "Soldier");

    EXPECT_FALSE(a.visible());
    EXPECT_EQ(a.lblNAme.caption(), "Name:");
    EXPECT_EQ(a.Timer1.interval(), 1);
    struct Row {
        rt::ComboBox* list;
        const char* entries;
    };
    const Row rows[] = {{&a.cmbUAttacks, "Fight"},
                        {&a.cmbUMagic, "Bolt2|Fire2|Ice2|Cure"},
                        {&a.cmbAattacks, "Fight"},
                        {&a.cmbAmagic, "Bolt|Fire|Ice"},
                        {&a.cmbitems, "Mendrel|Mendrel|Mendrel|Mindsalt"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list->name());
        EXPECT_EQ(row.list->getProperty("List"), row.entries);
        EXPECT_EQ(row.list->listIndex(), 0);
        EXPECT_FALSE(row.list->enabled());  // until the first full gauge
    }
}

// A battle under way, with the command window hidden and nobody's turn yet.
struct CommandWindowTest : testing::GameTest {
    void SetUp() override {
        m.load();
        game.rt.rng().clearQueue();
        m.lblUserAttack.setCaption("12");
        m.lblAllyAttack.setCaption("40");
        a.hide();
    }
};

TEST_F(CommandWindowTest, TimerOneNamesTheMemberWhoseTurnItIs) {
    struct Row {
        const char* user;
        const char* ally;
        const char* name;
        bool staysShown;
    };
    const Row rows[] = {
        {"60", "40", "??????", true},
        {"12", "75", "Soldier", true},
        {"60", "75", "Soldier", true},  // both full: the ally's name, whichever lists show
        {"59", "74", "Name:", false},   // before the first turn the window is kept hidden
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.user) + " / " + row.ally);
        a.lblNAme.setCaption("Name:");
        a.show();
        m.lblUserAttack.setCaption(row.user);
        m.lblAllyAttack.setCaption(row.ally);
        a.Timer1.tick();
        EXPECT_EQ(a.lblNAme.caption(), row.name);
        EXPECT_EQ(a.visible(), row.staysShown);
    }
}

TEST_F(CommandWindowTest, BetweenTurnsTheLastNameStays) {
    m.lblUserAttack.setCaption("60");
    a.Timer1.tick();
    m.lblUserAttack.setCaption("0");
    a.show();
    a.Timer1.tick();
    EXPECT_EQ(a.lblNAme.caption(), "??????");
    EXPECT_TRUE(a.visible());  // no longer hidden by the timer once a name was written
}

TEST_F(CommandWindowTest, EachListsPickRunsItsAction) {
    struct Row {
        const char* what;
        std::function<void()> prepare;
        rt::ComboBox* list;
        rt::Label* cell;
        const char* expected;
    };
    const Row rows[] = {
        {"Fight for the user", [&] { m.optmon2.setValue(true); }, &a.cmbUAttacks, &m.lblUserAttack, "0"},
        {"Fight for the ally", [&] { m.optmon2.setValue(true); }, &a.cmbAattacks, &m.lblAllyAttack, "0"},
        {"the user's Bolt2", [&] { m.optmon2.setValue(true); m.mbluserMP.setCaption("50"); }, &a.cmbUMagic,
         &m.mbluserMP, "43"},
        {"the ally's Bolt", [&] { m.optmon2.setValue(true); m.mblallymp.setCaption("30"); }, &a.cmbAmagic,
         &m.mblallymp, "25"},
        {"a Mendrel for the user", [&] { m.optzuser.setValue(true); m.lbluserlife.setCaption("100"); }, &a.cmbitems,
         &m.lbluserlife, "200"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m.lblUserAttack.setCaption("60");
        m.lblAllyAttack.setCaption("75");
        row.prepare();
        game.rt.rng().clearQueue();
        queue({0.0f});
        row.list->userPick(0);
        EXPECT_EQ(row.cell->caption(), row.expected);
    }
}

TEST_F(CommandWindowTest, PickingFightAgainRunsTheAttackAgain) {
    m.optmon2.setValue(true);
    m.lblmon2hp.setCaption("200");
    for (const char* expected : {"145", "90"}) {
        m.lblUserAttack.setCaption("60");
        queue({0.0f});
        a.cmbUAttacks.userPick(0);
        EXPECT_EQ(m.lblmon2hp.caption(), expected);
    }
}

TEST_F(CommandWindowTest, TheWindowSystemCannotCloseIt) {
    // Mid-battle figures that a second load of the window would overwrite.
    m.lblmonhp.setCaption("40");
    m.mbluserMP.setCaption("12");
    m.mblallymp.setCaption("9");
    m.lblstatus.setCaption("?????? attacks!");
    a.cmbitems.removeItem(0);
    m.lblUserAttack.setCaption("60");
    m.userGaugeTick();
    ASSERT_TRUE(a.visible());

    event([&] { a.requestClose(); });
    EXPECT_TRUE(a.loaded());
    EXPECT_TRUE(a.visible());
    EXPECT_FALSE(game.rt.ended());

    m.userGaugeTick();
    EXPECT_EQ(m.lblmonhp.caption(), "40");
    EXPECT_EQ(m.mbluserMP.caption(), "12");
    EXPECT_EQ(m.mblallymp.caption(), "9");
    EXPECT_EQ(m.lblstatus.caption(), "?????? attacks!");
    EXPECT_EQ(a.cmbitems.listCount(), 3);
    EXPECT_EQ(m.lblUserAttack.caption(), "60");

    // The game itself still hides it.
    m.optmon2.setValue(true);
    queue({0.0f});
    a.cmbUAttacks.userPick(0);
    EXPECT_FALSE(a.visible());
}

}  // namespace
}  // namespace valdoria
