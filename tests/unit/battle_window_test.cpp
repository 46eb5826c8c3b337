// The battle window's life: its load, the name clicks, New Game, Exit, the Sound menu and a close request.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"

using namespace valdoria;
using Texts = std::vector<std::string>;

namespace {

struct BattleWindowTest : valdoria::testing::GameTest {
    std::vector<std::string> music;  // every command that reached a music device, in order

    void SetUp() override {
        // Set before a test starts the game, so the devices made from then on, the title's and the
        // battle's, report to one list.
        game.rt.midiFactory = [this] { return std::make_unique<valdoria::testing::RecordingDevice>(music); };
    }

    // The title window's "Battle": the battle window shows, its load running inside.
    void openBattle() {
        game.start();
        event([&] { m.show(); });
    }
    // Goes through the menu item inside an event, the way a player starts a new game, so the tests
    // cover the handler as well.
    void newGame() { event([&] { m.mnuNew.click(); }); }

    // Reads the entries in list order, so comparisons also notice a wrong order or a missing
    // duplicate.
    std::vector<std::string> bag() {
        std::vector<std::string> items;
        for (int i = 0; i < a.cmbitems.listCount(); ++i) items.push_back(a.cmbitems.list(i));
        return items;
    }
    // Puts exactly these items in the bag; `selected` -1 leaves none selected.
    void setBag(const std::vector<std::string>& items, int selected) {
        while (a.cmbitems.listCount() > 0) a.cmbitems.removeItem(0);
        for (const auto& item : items) a.cmbitems.addItem(item);
        if (selected >= 0) a.cmbitems.setListIndex(selected);
        // A failed ASSERT leaves only this helper, not the test that called it; the test then runs
        // on with the failure recorded.
        ASSERT_EQ(a.cmbitems.listIndex(), selected);
    }
    // Seven draws for the next encounter: group 2, and every other roll at one half.
    void queueGroupTwo() { queue({0.75f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}); }

    // All seven targets: four monsters, the user, the ally and none. A test that walks the list
    // can see that exactly one is chosen.
    std::vector<rt::OptionButton*> selector() {
        return {&m.optmon1, &m.optmon2, &m.optmon3, &m.optmon4, &m.optzuser, &m.optzally, &m.optnone};
    }
};

// The ten battle timers with the intervals the load and New Game give them.
const std::vector<std::pair<std::string, int>> kIntervals{
    {"timUserAttacks", 60}, {"timallyattacks", 60}, {"timCheck", 60}, {"timwinlose", 60}, {"timhand", 60},
    {"timdamageset", 99},   {"timMon1", 60},        {"timMon2", 60},  {"timMon3", 60},    {"timMon4", 60}};

}  // namespace

TEST_F(BattleWindowTest, LoadPreparesTheBoardForTheFirstBattle) {
    openBattle();

    EXPECT_TRUE(m.visible());
    EXPECT_FALSE(game.frmBegin.visible());
    EXPECT_TRUE(a.loaded());
    EXPECT_FALSE(a.visible());
    // The design is wider, 9765; the load brings the window to its playing size.
    EXPECT_EQ(m.width(), 7155);
    EXPECT_EQ(m.height(), 7770);
    for (rt::Label* popup : {&m.lblmon1dam, &m.lblmon2dam, &m.lblmon3dam, &m.lblmon4dam})
        EXPECT_EQ(popup->backStyle(), 0) << popup->name();

    EXPECT_EQ(m.lblstatus.caption(), "Valdoria RPG");
    EXPECT_EQ(m.lblmon1dam.caption(), "");
    EXPECT_EQ(m.mbluserMP.caption(), "50");
    EXPECT_EQ(m.mblallymp.caption(), "30");
    EXPECT_EQ(m.lblalldead.caption(), "4");
    EXPECT_EQ(m.lbldmagecount.caption(), "0");
    for (rt::Label* gauge : {&m.lblmonAttack1, &m.lblmonAttack2, &m.lblmonAttack3, &m.lblmonAttack4})
        EXPECT_EQ(gauge->caption(), "0") << gauge->name();
    EXPECT_NE(m.lblmon1N.caption(), "Monster #1");  // a rolled monster's name

    EXPECT_EQ(m.imguser.picture().name, "imguser(2)");
    EXPECT_EQ(m.imguser.left(), 5520);
    EXPECT_EQ(m.imgally.picture().name, "Image2(2)");
    EXPECT_EQ(m.imgally.left(), 5640);

    // The party's gauges are emptied by the command window's load, which runs each party action once.
    EXPECT_EQ(m.lblUserAttack.caption(), "0");
    EXPECT_EQ(m.lblAllyAttack.caption(), "0");
    // An empty gauge is 15 wide, not 0, and goes with a caption of 0.
    EXPECT_EQ(m.shpUA.width(), 15);
    EXPECT_EQ(m.shpAA.width(), 15);
}

TEST_F(BattleWindowTest, LoadGivesEveryBattleTimerItsInterval) {
    openBattle();
    for (const auto& [name, ms] : kIntervals) {
        // The cast gives null both for a missing control and for one that is not a timer, and the
        // ASSERT stops before it is used.
        auto* timer = dynamic_cast<rt::Timer*>(m.findControl(name));
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), ms) << name;
        EXPECT_TRUE(timer->enabled()) << name;
    }
}

TEST_F(BattleWindowTest, LoadStopsTheTitleMusicAndPlaysTheBattleMusicFromTheGameFolder) {
    openBattle();
    EXPECT_EQ(game.frmBegin.MMControl1.getProperty("Command"), "Stop");
    EXPECT_NE(game.frmBegin.MMControl1.mode(), rt::MidiMode::Playing);
    EXPECT_EQ(m.MMControl1.getProperty("FileName"), "/opt/valdoria/Battle.mid");
    EXPECT_EQ(m.MMControl1.mode(), rt::MidiMode::Playing);
    // Guards the index below: with fewer than two entries the unsigned subtraction would wrap
    // round to a huge number.
    ASSERT_GE(music.size(), 2u);
    // Only the last two commands are compared, since the title window's own commands may stand
    // before them.
    EXPECT_EQ(music[music.size() - 2], "open /opt/valdoria/Battle.mid");
    EXPECT_EQ(music.back(), "play");
}

TEST_F(BattleWindowTest, ANameClickSelectsItsTargetAndClearsTheOthers) {
    openBattle();
    const std::vector<std::pair<rt::Label*, rt::OptionButton*>> clicks{
        {&m.lblmon1N, &m.optmon1}, {&m.lblmon2N, &m.optmon2},    {&m.lblmon3N, &m.optmon3},
        {&m.lblmon4N, &m.optmon4}, {&m.lblUserName, &m.optzuser}, {&m.lblallyname, &m.optzally}};
    for (auto [name, option] : clicks) {
        // Every round starts from "None", so the expected choice can only come from the click and
        // not from the round before.
        m.optnone.setValue(true);
        ASSERT_TRUE(name->userCanReach()) << name->name();
        event([&] { name->click(); });
        // Checks all seven buttons each time: the clicked target must be on and the other six off,
        // "None" included.
        for (rt::OptionButton* opt : selector())
            EXPECT_EQ(opt->value(), opt == option) << name->name() << " -> " << opt->name();
    }
    // The choice holds while time passes with the command window hidden.
    event([&] { m.lblmon3N.click(); });
    EXPECT_TRUE(m.optmon3.value());
}

TEST_F(BattleWindowTest, AFallenMonstersHiddenNameCannotBeClicked) {
    openBattle();
    // Hiding the label alone must put it out of the player's reach, while its visible neighbour
    // stays clickable.
    m.lblmon2N.setVisible(false);
    EXPECT_FALSE(m.lblmon2N.userCanReach());
    EXPECT_TRUE(m.lblmon3N.userCanReach());
}

// Every value is first moved away from what New Game should write, so a reset that does nothing
// shows up. The checks then fall into two groups: what is written anew and what must survive.
TEST_F(BattleWindowTest, NewGameAfterFallsBringsBackMonstersAndPartyAndKeepsTotals) {
    openBattle();
    // A battle well under way: monster 2 fell, the ally lies fallen, the target went to "None".
    m.optmon2.setVisible(false);
    m.imgmon2.setVisible(false);
    m.lblmon2N.setVisible(false);
    m.timMon2.setEnabled(false);
    m.optnone.setValue(true);
    m.lblalldead.setCaption("3");
    m.lblallylife.setCaption("0");
    m.lbldead.setCaption("2");
    m.timallyattacks.setEnabled(false);
    m.lblAllyAttack.setCaption("2");
    // Picture 3 at 5760 differs from the load's picture 2 at 5640, so both must come back; the
    // changed Top is expected to stay.
    m.imgally.setPicture(pic(Store::Ally, 3));
    m.imgally.setLeft(5760);
    m.imgally.setTop(4440);
    m.lbluserlife.setCaption("41");
    // Above the starting 300, so New Game has to bring the maximum down as well as fill up the
    // life.
    m.lblUMaxLife.setCaption("310");
    m.lblAMaxlife.setCaption("160");
    m.mbluserMP.setCaption("8");
    m.mblallymp.setCaption("1");
    m.lblUserAttack.setCaption("33");
    m.shpUA.setWidth(807);
    m.shpAA.setWidth(300);
    m.imguser.setPicture(pic(Store::User, 7));
    m.imguser.setLeft(5280);
    m.lblstatus.setCaption("?????? attacks!");
    m.lblmon1dam.setCaption("12");
    m.lblmon3dam.setCaption("9");
    m.lbluserdam.setCaption("6");
    m.lblmon3check.setCaption("5");
    m.lblyourdead.setCaption("1");
    m.lblUexp.setCaption("674");
    m.lblAexp.setCaption("274");
    m.lblgroupgold.setCaption("579");
    m.timwinlose.setEnabled(false);
    // These two intervals differ from the load's 60 and 99, so the checks below prove that New
    // Game sets them again.
    m.timCheck.setInterval(30);
    m.timdamageset.setInterval(1);

    // The draws must be queued before the click, because the encounter is rolled while New Game
    // runs.
    queueGroupTwo();
    newGame();

    // Written: the encounter, then the party over it, then the staggered monster gauges.
    EXPECT_EQ(m.lblmon1N.caption(), "Tuskodon");
    EXPECT_EQ(m.lblmonhp.caption(), "100");
    EXPECT_EQ(m.lblmon3hp.caption(), "45");
    EXPECT_EQ(m.lblexp.caption(), "174");
    EXPECT_EQ(m.lblgold.caption(), "254");
    EXPECT_EQ(m.lblalldead.caption(), "4");
    for (rt::Control* c : std::vector<rt::Control*>{&m.optmon2, &m.imgmon2, &m.lblmon2N}) EXPECT_TRUE(c->visible()) << c->name();
    EXPECT_TRUE(m.lblmon2N.userCanReach());
    // The fallen monster's timer is switched on again, unlike the ally's and the win check's,
    // which are expected to stay off at the end of this test.
    EXPECT_TRUE(m.timMon2.enabled());
    EXPECT_EQ(m.lblmonAttack1.caption(), "2");
    // Gauges may start below zero: the stagger gives the monsters 2, -7, -2 and 0, so they do not
    // all act together.
    EXPECT_EQ(m.lblmonAttack2.caption(), "-7");
    EXPECT_EQ(m.lblmonAttack3.caption(), "-2");
    EXPECT_EQ(m.lblmonAttack4.caption(), "0");
    EXPECT_EQ(m.lblstatus.caption(), "Valdoria RPG");
    EXPECT_EQ(m.lblmon1dam.caption(), "");
    EXPECT_EQ(m.mbluserMP.caption(), "50");
    EXPECT_EQ(m.mblallymp.caption(), "30");
    EXPECT_EQ(m.lbluserlife.caption(), "300");
    EXPECT_EQ(m.lblallylife.caption(), "150");
    // Up from the 2 set above, just as the monsters' count goes from 3 back to 4.
    EXPECT_EQ(m.lbldead.caption(), "3");
    EXPECT_EQ(m.lblUMaxLife.caption(), "300");
    EXPECT_EQ(m.lblAMaxlife.caption(), "150");
    EXPECT_EQ(m.lblUserAttack.caption(), "0");
    EXPECT_EQ(m.lblAllyAttack.caption(), "0");
    EXPECT_EQ(m.shpUA.width(), 15);
    EXPECT_EQ(m.shpAA.width(), 15);
    EXPECT_EQ(m.imguser.picture().name, "imguser(2)");
    EXPECT_EQ(m.imguser.left(), 5520);
    EXPECT_EQ(m.imgally.picture().name, "Image2(2)");
    EXPECT_EQ(m.imgally.left(), 5640);
    EXPECT_EQ(m.timCheck.interval(), 60);
    EXPECT_EQ(m.timdamageset.interval(), 99);

    // Kept: the ally's lowered Top, the target, the other popups and their ages, the totals, the timers'
    // running state (the fallen ally's gauge stays off: New Game does not switch it back on).
    EXPECT_EQ(m.imgally.top(), 4440);
    EXPECT_TRUE(m.optnone.value());
    EXPECT_EQ(m.lblmon3dam.caption(), "9");
    EXPECT_EQ(m.lbluserdam.caption(), "6");
    EXPECT_EQ(m.lblmon3check.caption(), "5");
    EXPECT_EQ(m.lblyourdead.caption(), "1");
    EXPECT_EQ(m.lblUexp.caption(), "674");
    EXPECT_EQ(m.lblAexp.caption(), "274");
    EXPECT_EQ(m.lblgroupgold.caption(), "579");
    EXPECT_FALSE(m.timallyattacks.enabled());
    EXPECT_FALSE(m.timwinlose.enabled());
}

TEST_F(BattleWindowTest, NewGameReplacesThePickedItemAndAppendsFourFresh) {
    openBattle();
    // One bag before New Game, the picked index or -1, and the bag expected afterwards.
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int selected;
        std::vector<std::string> after;
    };
    // The picked entry is removed first, then three Mendrel and one Mindsalt are appended. In the
    // first case index 1 takes out Wakeplume, leaving 2 entries, and the four make 6.
    const std::vector<Case> cases{
        {"the picked entry goes", {"Mendrel", "Wakeplume", "Mindsalt"}, 1,
         {"Mendrel", "Mindsalt", "Mendrel", "Mendrel", "Mendrel", "Mindsalt"}},
        {"nothing picked: nothing goes", {"Mendrel", "Mindsalt"}, -1,
         {"Mendrel", "Mindsalt", "Mendrel", "Mendrel", "Mendrel", "Mindsalt"}},
        {"an empty bag gets the four", {}, -1, {"Mendrel", "Mendrel", "Mendrel", "Mindsalt"}},
        {"the last entry picked", {"Wakeplume", "Mendrel"}, 1,
         {"Wakeplume", "Mendrel", "Mendrel", "Mendrel", "Mindsalt"}},
    };
    // The cases share one battle window, so each fills the bag and sets the target itself instead
    // of relying on the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.optmon1.setValue(true);  // a monster as target: selecting entry 0 uses nothing
        setBag(c.before, c.selected);
        newGame();
        EXPECT_EQ(bag(), c.after);
        // New Game ends by selecting the first entry, whatever was picked before.
        EXPECT_EQ(a.cmbitems.listIndex(), 0);
    }
}

TEST_F(BattleWindowTest, NewGameAtTheStartOfARunRemovesTheFirstMendrel) {
    // The command window's load leaves its first "Mendrel" selected.
    openBattle();
    newGame();
    // The load's four entries lose the selected first one, leaving Mendrel, Mendrel and Mindsalt;
    // four more make seven.
    EXPECT_EQ(bag(), (Texts{"Mendrel", "Mendrel", "Mindsalt", "Mendrel", "Mendrel", "Mendrel", "Mindsalt"}));
    EXPECT_EQ(a.cmbitems.listIndex(), 0);
}

TEST_F(BattleWindowTest, NewGameWithTheUserAsTargetUsesTheFirstItemAtOnce) {
    openBattle();
    // With nothing picked no entry is removed, so the bag grows from 2 to 6 before the first
    // Mendrel is used up, which leaves 5.
    setBag({"Mendrel", "Mindsalt"}, -1);
    event([&] { m.lblUserName.click(); });
    newGame();
    EXPECT_EQ(m.lbluserlife.caption(), "300");
    // Picture 0 instead of the resting picture 2, and the item's name instead of "Valdoria RPG" in
    // the status, show that the item is used after the party and the status were reset.
    EXPECT_EQ(m.imguser.picture().name, "imguser(0)");
    EXPECT_EQ(m.lblstatus.caption(), "Mendrel");
    EXPECT_EQ(bag(), (Texts{"Mindsalt", "Mendrel", "Mendrel", "Mendrel", "Mindsalt"}));
    // Using the item takes its entry away and leaves nothing selected, unlike New Game with a
    // monster as target.
    EXPECT_EQ(a.cmbitems.listIndex(), -1);
}

TEST_F(BattleWindowTest, NewGameRestartsTheMusicEvenWithTheSoundOff) {
    openBattle();
    event([&] { m.mnuOff.click(); });
    // Drops the commands of the load and of "Off", so the list compared below holds New Game's
    // alone.
    music.clear();
    newGame();
    EXPECT_EQ(music, (Texts{"open /opt/valdoria/Battle.mid", "play"}));
    EXPECT_EQ(m.MMControl1.mode(), rt::MidiMode::Playing);
    // The menu's check is left as it was, so after New Game it says "Off" although the music
    // plays.
    EXPECT_TRUE(m.mnuOff.checked());
    EXPECT_FALSE(m.mnuOn.checked());
}

TEST_F(BattleWindowTest, SoundMenuMovesTheCheckAndStopsOrPlaysTheMusic) {
    openBattle();
    EXPECT_TRUE(m.mnuOn.checked());
    EXPECT_FALSE(m.mnuOff.checked());
    music.clear();

    event([&] { m.mnuOff.click(); });
    EXPECT_FALSE(m.mnuOn.checked());
    EXPECT_TRUE(m.mnuOff.checked());
    EXPECT_EQ(m.MMControl1.mode(), rt::MidiMode::Stopped);

    event([&] { m.mnuOn.click(); });
    EXPECT_TRUE(m.mnuOn.checked());
    EXPECT_FALSE(m.mnuOff.checked());
    EXPECT_EQ(m.MMControl1.mode(), rt::MidiMode::Playing);

    // "On" while playing: it goes on playing, nothing reopens.
    event([&] { m.mnuOn.click(); });
    EXPECT_TRUE(m.mnuOn.checked());
    // One entry for each of the three clicks: the second "On" sends another "play" but no "open",
    // so the piece is not loaded again.
    EXPECT_EQ(music, (Texts{"stop", "play", "play"}));
}

TEST_F(BattleWindowTest, TheMusicStandsWhileTheGameIsPausedAndGoesOnFromThere) {
    openBattle();
    music.clear();

    // Paused and going on: the device pauses and plays on; the control still says it plays.
    game.rt.holdMusic(true);
    EXPECT_EQ(music, (Texts{"stop"}));
    EXPECT_EQ(m.MMControl1.mode(), rt::MidiMode::Playing);
    game.rt.holdMusic(true);  // held twice is held once
    game.rt.holdMusic(false);
    EXPECT_EQ(music, (Texts{"stop", "play"}));

    // The Sound menu worked in the pause: "Off" stops it and it stays stopped; "On" plays only once going on.
    music.clear();
    game.rt.holdMusic(true);
    event([&] { m.mnuOff.click(); });
    game.rt.holdMusic(false);
    EXPECT_EQ(m.MMControl1.mode(), rt::MidiMode::Stopped);
    game.rt.holdMusic(true);
    event([&] { m.mnuOn.click(); });
    EXPECT_EQ(m.MMControl1.mode(), rt::MidiMode::Playing);
    EXPECT_EQ(music, (Texts{"stop", "stop"}));
    game.rt.holdMusic(false);
    EXPECT_EQ(music, (Texts{"stop", "stop", "play"}));
}

TEST_F(BattleWindowTest, ExitEndsTheProgramAtOnce) {
    openBattle();
    // The click must not come back to this block. If it did, the caption would change and the last
    // check would fail.
    event([&] {
        m.mnuExit.click();
        m.lblstatus.setCaption("after the end");  // never reached
    });
    EXPECT_TRUE(game.rt.ended());
    EXPECT_EQ(m.lblstatus.caption(), "Valdoria RPG");
}

TEST_F(BattleWindowTest, ACloseRequestEndsTheProgramInsteadOfLeavingItWindowless) {
    openBattle();
    event([&] { m.requestClose(); });
    EXPECT_TRUE(game.rt.ended());
    // The program is over while the window is still loaded, so the close request ends the run and
    // does not unload the window first.
    EXPECT_TRUE(m.loaded());
}
