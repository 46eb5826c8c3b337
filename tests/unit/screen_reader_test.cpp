/*
 * Checks what the game's screen reader says: how readOut names and describes single controls, what
 * news() reports between two calls, and how the party is summed up. The battle tests start from a
 * helper that opens a battle and uses up the news that makes, so that the news a test sees comes
 * from its own changes. Those changes go straight into captions and option values, and advance()
 * lets the game's timers react where a test needs that. The last test looks only at the input map,
 * which ties reading the party to a key and a button.
 */
#include <string>
#include <vector>

#include "game_fixture.h"
#include "runtime/input_map.h"
#include "windows/screen_reader.h"

using valdoria::testing::GameTest;
using namespace valdoria;
using rt::ReadAs;

namespace {

struct ScreenReaderTest : GameTest {
    // Built with the fixture, thus before SetUp starts the game, so the reader has to cope with a
    // game that has not started yet.
    GameScreenReader reader{game};
    void SetUp() override { game.start(); }
    // Brings up the battle with known monster names and no news waiting. The renaming must stand
    // between the two calls to news(): the second call uses up whatever the new names cause.
    void startBattle() {
        event([&] { game.frmBegin.lblBattle.click(); });
        reader.news();  // what a reader finds when it starts: no news
        // Monsters 1 and 3 share a name, which the twin test depends on. The first entry spells
        // out std::pair because the bare braces after it give no type to deduce.
        for (auto [label, name] : {std::pair{&m.lblmon1N, "Grisko"}, {&m.lblmon2N, "Halberk"}, {&m.lblmon3N, "Grisko"},
                                   {&m.lblmon4N, "Tuskodon"}}) {
            label->setCaption(name);
        }
        reader.news();
    }
    rt::ReadOut read(const rt::Control& c) {
        auto out = reader.readOut(c);
        // This fails the test without stopping it, and the blank ReadOut returned below keeps the
        // caller off an empty optional. For a control that must not be read, call reader.readOut
        // directly.
        EXPECT_TRUE(out) << c.fullName();
        return out.value_or(rt::ReadOut{});
    }
};

}  // namespace

TEST_F(ScreenReaderTest, TheTitlesChoicesAreButtonsTheGreyedOnesUnavailable) {
    FrmBegin& t = game.frmBegin;
    struct Case {
        const rt::Label& choice;
        const char* name;
        bool available;
    };
    for (const Case& c : {Case{t.lblNew, "New Game", false}, Case{t.Label2, "Load Game", false},
                          Case{t.lblBattle, "Battle", true}, Case{t.lblInfo, "Information", true},
                          Case{t.lblEnd, "Quit", true}}) {
        rt::ReadOut out = read(c.choice);
        EXPECT_EQ(out.as, ReadAs::Button) << c.name;
        EXPECT_EQ(out.name, c.name);
        EXPECT_EQ(out.available, c.available) << c.name;
        // Greyed choices stay pressable: New Game is expected with available false and pressable
        // true.
        EXPECT_TRUE(out.pressable) << c.name;
    }
    EXPECT_EQ(read(t.lblNAme).as, ReadAs::Text);
    // The pointer's frames are no control a reader reads.
    EXPECT_FALSE(reader.readOut(t.img1));
    // The credits' two-row line reads as one.
    EXPECT_EQ(read(game.frmInfo.Label3).name, "A Valdoria battle game made by the Valdoria team");
}

TEST_F(ScreenReaderTest, TheBattleReadsFromTheBoardAsItStands) {
    startBattle();
    m.lbluserlife.setCaption("282");
    m.mblallymp.setCaption("12");
    m.lblUserAttack.setCaption("30");
    m.lblAllyAttack.setCaption("-7");  // a gauge below empty reads empty
    // Only current values were set above; the maxima 300, 50, 150 and 30 are those the battle
    // begins with.
    EXPECT_EQ(read(m.lbluserlife).name, "282 of 300 life, 50 of 50 magic");
    EXPECT_EQ(read(m.lblallylife).name, "150 of 150 life, 12 of 30 magic");
    rt::ReadOut userGauge = read(m.shpUA), allyGauge = read(m.shpAA);
    EXPECT_EQ(userGauge.as, ReadAs::ProgressBar);
    EXPECT_EQ(userGauge.name, "?????? gauge");
    EXPECT_EQ(userGauge.value, 30);
    EXPECT_EQ(userGauge.maximum, 60);
    EXPECT_EQ(allyGauge.value, 0);
    EXPECT_EQ(allyGauge.maximum, 75);
    EXPECT_EQ(read(m.lblstatus).as, ReadAs::StatusBar);
    EXPECT_EQ(read(m.lblstatus).name, "Valdoria RPG");
    // The names aim: the target is the selected one.
    rt::ReadOut first = read(m.lblmon1N), ally = read(m.lblallyname);
    // No target has been chosen here, so the battle itself begins with monster 1 selected.
    EXPECT_EQ(first.as, ReadAs::Button);
    EXPECT_TRUE(first.pressable && first.selectable && first.selected);
    EXPECT_EQ(first.description, "monster 1");
    EXPECT_FALSE(ally.selected);
    EXPECT_EQ(read(m.imgmon2).name, "Halberk");
    // A damage number reads only while it shows; the separators and the full values never do on their own.
    EXPECT_FALSE(reader.readOut(m.lblmon2dam));
    m.lblmon2dam.setCaption("25");
    EXPECT_EQ(read(m.lblmon2dam).name, "25");
    EXPECT_EQ(read(m.lblmon2dam).description, "damage to Halberk");
    EXPECT_FALSE(reader.readOut(m.lblUMaxLife));
    EXPECT_FALSE(reader.readOut(m.infoCase[5]));
    EXPECT_FALSE(reader.readOut(m.lblmonhp));
}

TEST_F(ScreenReaderTest, WhatHappensIsNewsOnceInTheOrderAPlayerNeedsIt) {
    startBattle();
    EXPECT_EQ(reader.news(), std::vector<std::string>{});
    m.lblstatus.setCaption("?????? attacks!");
    // Life below zero is not news by itself: the fall is told only after the watcher's tick, so
    // the first batch lacks it.
    m.lblmon2hp.setCaption("-3");
    m.lblmon2dam.setCaption("25");
    m.optmon2.setValue(true);
    EXPECT_EQ(reader.news(), (std::vector<std::string>{"?????? attacks!", "Halberk takes 25", "Target: Halberk"}));
    advance(60);  // the watcher's tick: Halberk falls, and the target goes
    EXPECT_EQ(reader.news(), (std::vector<std::string>{"Halberk falls", "Target: none"}));
    advance(60);
    EXPECT_EQ(reader.news(), std::vector<std::string>{}) << "a fall is news once";
    // An emptied status line is no news.
    m.lblstatus.setCaption("");
    EXPECT_EQ(reader.news(), std::vector<std::string>{});
}

TEST_F(ScreenReaderTest, TwinMonstersAreToldApartInTheTarget) {
    startBattle();
    m.optmon3.setValue(true);
    EXPECT_EQ(reader.news(), std::vector<std::string>{"Target: Grisko, monster 3"});
    m.lblmon1N.setVisible(false);  // the other Grisko fell: no twin left
    reader.news();
    // Monster 3 is chosen last and is the target again. With the other Grisko hidden, it now reads
    // without its number.
    m.optmon1.setValue(true);
    m.optmon3.setValue(true);
    EXPECT_EQ(reader.partyState(), "??????: 300 of 300 life, 50 of 50 magic. Soldier: 150 of 150 life, 30 of 30 "
                                   "magic. Target: Grisko");
}

TEST_F(ScreenReaderTest, ATurnAndAVictoryAreNews) {
    startBattle();
    m.lblUserAttack.setCaption("60");
    advance(60);  // the full tick opens the command window; its timer names the member
    advance(10);
    std::vector<std::string> said = reader.news();
    // front() and back() on an empty vector are undefined, so the assertion leaves the test first.
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "?????\?'s turn");
    EXPECT_EQ(reader.paneName(a), "??????");
    m.lblexp.setCaption("150");
    m.lblgold.setCaption("200");
    for (rt::Label* life : {&m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp}) life->setCaption("-1");
    advance(120);
    said = reader.news();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "You've Won!");
    // rfind from position 0 tests the beginning only, so the item won is left open.
    EXPECT_TRUE(said.back().rfind("You Won! Exp: 150. Gold: 200. Recived a ", 0) == 0) << said.back();
}

TEST_F(ScreenReaderTest, F2AndTheControllersYReadThePartyInEveryBattleWindowAndNowhereElse) {
    const rt::InputMap& map = game.rt.inputMap;
    for (rt::Input read : {rt::key(rt::Key::F2), rt::button(rt::Button::Y)}) {
        // The element type is spelled out so that addresses of different window classes convert to
        // one base pointer.
        for (const rt::Form* battle : std::initializer_list<const rt::Form*>{&m, &a, &game.frmBattleWin}) {
            rt::InputMap::Found found = map.find(*battle, read);
            // This has to be an ASSERT, as found.binding is followed on the next line.
            ASSERT_TRUE(found) << battle->name();
            EXPECT_EQ(found.binding->action, rt::Action::ReadParty);
        }
        EXPECT_FALSE(map.find(game.frmBegin, read));
        EXPECT_FALSE(map.find(game.frmInfo, read));
    }
}
