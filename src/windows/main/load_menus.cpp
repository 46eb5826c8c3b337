// The battle window's life: its load, the File menu (New Game, Exit), the Sound menu and a close request.
#include <array>

#include "battle/item_catalogue.h"
#include "battle/mod_monsters.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// Size of the window once loaded: the status strip, the battlefield and the command panel. The hidden panels lie
// outside it.
constexpr double kShownWidth = 7155;
constexpr double kShownHeight = 7770;

// Where the party stands at rest.
constexpr double kUserRestLeft = 5520;
constexpr double kAllyRestLeft = 5640;
constexpr int kUserStanding = 2;  // imguser(2)
constexpr int kAllyStanding = 2;  // Image2(2)

// The battle clock, in the order the intervals are given.
struct TimerInterval {
    rt::Timer MainBoard::*timer;
    int ms;
};
constexpr std::array<TimerInterval, 10> kIntervals{{
    {&MainBoard::timUserAttacks, 60},
    {&MainBoard::timallyattacks, 60},
    {&MainBoard::timCheck, 60},
    {&MainBoard::timwinlose, 60},
    {&MainBoard::timhand, 60},
    {&MainBoard::timdamageset, 99},
    {&MainBoard::timMon1, 60},
    {&MainBoard::timMon2, 60},
    {&MainBoard::timMon3, 60},
    {&MainBoard::timMon4, 60},
}};

// The battle music lies beside the executable.
constexpr const char* kBattleMusic = "/Battle.mid";

void setIntervals(MainBoard& board) {
    for (const TimerInterval& t : kIntervals) (board.*t.timer).setInterval(t.ms);
}

void startBattleMusic(Game& game) {
    rt::MidiControl& music = game.frmMain.MMControl1;
    music.setFileName(game.rt.appPath() + kBattleMusic);
    music.setCommand("Open");
    music.setCommand("Play");
}

void standPartyAtRest(Game& game) {
    FrmMain& board = game.frmMain;
    board.imguser.setPicture(game.picture(Store::User, kUserStanding));
    board.imgally.setPicture(game.picture(Store::Ally, kAllyStanding));
    board.imguser.setLeft(kUserRestLeft);
    board.imgally.setLeft(kAllyRestLeft);
}

}  // namespace

// Prepares the board for the first battle; runs inside the call that first shows the window.
void FrmMain::onLoad() {
    game_.frmBegin.setVisible(false);
    game_.frmBegin.MMControl1.setCommand("Stop");
    // Loads the command window hidden. Its own load picks the first entry of each list, which runs each party
    // action once on the unrolled board; the steps below write over all of it except the two emptied gauges.
    game_.frmAttack.setVisible(false);

    setWidth(kShownWidth);
    setHeight(kShownHeight);

    lblmon1dam.setBackStyle(0);
    lblmon2dam.setBackStyle(0);
    lblmon3dam.setBackStyle(0);
    lblmon4dam.setBackStyle(0);

    setIntervals(*this);

    RollEncounter(game_);

    lblstatus.setCaption("Valdoria RPG");
    lblmon1dam.setCaption("");
    mbluserMP.setCaption("50");
    mblallymp.setCaption("30");

    standPartyAtRest(game_);

    startBattleMusic(game_);
}

// File > New Game: a fresh party against a fresh encounter. The experience and gold totals, the target, the
// user's fallen mark and the running state of the party's timers are kept.
void FrmMain::newGame() {
    setIntervals(*this);

    optmon1.setVisible(true);
    optmon2.setVisible(true);
    optmon3.setVisible(true);
    optmon4.setVisible(true);
    imgmon1.setVisible(true);
    imgmon2.setVisible(true);
    imgmon3.setVisible(true);
    imgmon4.setVisible(true);
    lblmon1N.setVisible(true);
    lblmon2N.setVisible(true);
    lblmon3N.setVisible(true);
    lblmon4N.setVisible(true);

    RollEncounter(game_);

    lblstatus.setCaption("Valdoria RPG");
    lblmon1dam.setCaption("");
    mbluserMP.setCaption("50");
    mblallymp.setCaption("30");
    lbluserlife.setCaption("300");
    lblallylife.setCaption("150");
    lbldead.setCaption("3");
    lblAMaxlife.setCaption("150");
    lblUMaxLife.setCaption("300");
    lblUserAttack.setCaption("0");
    lblAllyAttack.setCaption("0");
    shpAA.setWidth(15);
    shpUA.setWidth(15);
    // The new game's monsters start their gauges staggered, overwriting the encounter's zeros: slot 4 acts
    // first, then slots 1, 2 and 3.
    lblmonAttack1.setCaption("2");
    lblmonAttack2.setCaption("-7");
    lblmonAttack3.setCaption("-2");
    lblmonAttack4.setCaption("0");

    standPartyAtRest(game_);

    // The item bag: the entry picked last goes (when one is still selected), four fresh items join the end, and
    // entry 0 is selected. Selecting it raises the list's Click, which uses that item at once if the party's
    // target is the user or the ally.
    rt::ComboBox& bag = game_.frmAttack.cmbitems;
    if (bag.listIndex() >= 0) bag.removeItem(bag.listIndex());
    for (const Item* item : kNewGameRefill) bag.addItem(std::string(item->name));
    bag.setListIndex(0);

    // The music starts again whatever the Sound menu shows; its check marks stay.
    startBattleMusic(game_);
}

// File > Exit.
void FrmMain::exitGame() { game_.rt.end(); }

// The window has no close box, but a window manager can still ask it to close (Alt+F4). Unloaded, it would leave
// the game running with no window shown, so a close request ends the program as Exit does.
void FrmMain::onCloseRequest() { game_.rt.end(); }

void FrmMain::soundOff() {
    mnuOn.setChecked(false);
    mnuOff.setChecked(true);
    MMControl1.setCommand("Stop");
}

void FrmMain::soundOn() {
    mnuOn.setChecked(true);
    mnuOff.setChecked(false);
    MMControl1.setCommand("Play");
}

}  // namespace valdoria
