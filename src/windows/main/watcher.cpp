// The battle watcher: the tick of `timCheck`. Actions only write numbers onto the board; this tick is what turns
// them into falls, low-life and fallen poses, and clears damage numbers and the status line after a while.
#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// A damage number lives until its counter has reached this many watcher ticks; the next tick empties it.
constexpr double kDamageNumberTicks = 15;

// Low life runs from 1 to this; 0 and below is fallen.
constexpr double kLowLife = 45;

// Ages a damage number by one tick. On the tick that finds the counter at its end, the number is emptied and the
// counter starts again at "0"; returns whether that happened. The counters keep cycling with no number shown.
bool ageDamageNumber(rt::Label& counter, rt::Label& damage) {
    double n = rt::ReadNum(counter.caption());
    if (n != kDamageNumberTicks) {
        counter.setCaption(rt::NumText(n + 1));
        return false;
    }
    damage.setCaption("");
    counter.setCaption("0");
    return true;
}

// Only the ally's counted ticks switch the user's gauge back on after the ally's full tick stopped it. An ally that
// falls on its turn, or between acting and its next tick, never counts again, and the user would wait for a turn
// until the monsters had finished the party. The fallen ally hands the turn back instead. Switching on a running
// timer changes nothing, and a fallen ally's gauge never fills, so nothing else can have stopped it here.
void handTurnBackToUser(MainBoard& board) { board.timUserAttacks.setEnabled(true); }

}  // namespace

void FrmMain::battleWatcherTick() {
    // No target chosen: no pointer anywhere.
    if (optnone.value()) {
        for (const MonsterSlotCells& slot : kMonsterSlots) (this->*slot.nameHand).setVisible(false);
        imghandBattle.setVisible(false);
    }

    // A monster below 0 leaves the field. Its life goes back to "0", so the fall is counted only once; a monster
    // at exactly 0 still stands.
    for (const MonsterSlotCells& slot : kMonsterSlots) {
        if (rt::ReadNum((this->*slot.life).caption()) < 0) {
            (this->*slot.nameLabel).setVisible(false);
            (this->*slot.image).setVisible(false);
            (this->*slot.life).setCaption("0");
            (this->*slot.option).setVisible(false);
            lblalldead.setCaption(rt::NumText(rt::ReadNum(lblalldead.caption()) - 1));
            (this->*slot.timer).setEnabled(false);
            optnone.setFocus();
        }
    }

    for (const MonsterSlotCells& slot : kMonsterSlots) ageDamageNumber(this->*slot.counter, this->*slot.damage);

    // The party's numbers take the status line with them when they go.
    if (ageDamageNumber(lblUsercheck, lbluserdam)) lblstatus.setCaption("");

    // The user's poses. A fallen user lowers lblyourdead again on every tick, until the outcome watcher stops
    // this timer.
    double userLife = rt::ReadNum(lbluserlife.caption());
    if (userLife >= 1 && userLife <= kLowLife) imguser.setPicture(game_.picture(Store::User, 4));
    if (userLife <= 0) {
        imguser.setPicture(game_.picture(Store::User, 5));
        lblyourdead.setCaption(rt::NumText(rt::ReadNum(lblyourdead.caption()) - 1));
    }

    if (ageDamageNumber(lblAllycheck, lblallydam)) lblstatus.setCaption("");

    // The ally's poses. The low-life pose moves the ally down to 4440; nothing ever sets its Top back, so the
    // ally keeps standing there for the rest of the run (kept as the game does it).
    double allyLife = rt::ReadNum(lblallylife.caption());
    if (allyLife >= 1 && allyLife <= kLowLife) {
        imgally.setLeft(5760);
        imgally.setTop(4440);
        imgally.setPicture(game_.picture(Store::Ally, 5));
    }
    // A fallen ally is held down on every tick: its gauge is set back and its timer stopped again, undoing the
    // user's gauge ticks that switch it back on.
    if (allyLife <= 0) {
        lblallylife.setCaption("0");
        lbldead.setCaption("2");
        timallyattacks.setEnabled(false);
        shpAA.setWidth(15);
        lblAllyAttack.setCaption("2");
        imgally.setPicture(game_.picture(Store::Ally, 3));
        handTurnBackToUser(*this);
    }
}

}  // namespace valdoria
