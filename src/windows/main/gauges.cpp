#include <array>

#include "battle/mod_mon_attack.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// What differs between the user's gauge and the ally's.
struct PartyGauge {
    rt::Label MainBoard::*cell;
    double full;
    int poseResetCount;
    std::array<double, 4> poseResets;          // gauge values at which the member is put back standing
    rt::Image MainBoard::*image;
    Store store;
    int standingPose, turnPose;
    double standingLeft;
    rt::Shape MainBoard::*bar;
    double barStep;                            // twips a counted tick adds to the bar
    rt::Image MainBoard::*turnHand;
    rt::Timer MainBoard::*otherTimer;          // the partner's gauge, held while this one is full
    bool userLists;                            // the pair of lists the command window shows on the full tick
};

// The user's bar reaches exactly its outline (15 + 60 x 24 = 1455); the ally's stops 15 twips short.
constexpr PartyGauge kUserGauge{&MainBoard::lblUserAttack, 60, 3, {15, 30, 45}, &MainBoard::imguser, Store::User, 2, 1,
                                5520, &MainBoard::shpUA, 24, &MainBoard::imguserhand, &MainBoard::timallyattacks, true};
constexpr PartyGauge kAllyGauge{&MainBoard::lblAllyAttack, 75, 4, {15, 30, 45, 60}, &MainBoard::imgally, Store::Ally, 2, 0,
                                5640, &MainBoard::shpAA, 19, &MainBoard::imgallyhand, &MainBoard::timUserAttacks, false};

void partyGaugeTick(Game& game, const PartyGauge& p) {
    FrmMain& m = game.frmMain;
    const double g = rt::ReadNum((m.*p.cell).caption());

    // The pose test uses the value read before counting: a gauge counting 14 -> 15 resets on the next tick.
    for (int i = 0; i < p.poseResetCount; ++i) {
        if (g != p.poseResets[static_cast<size_t>(i)]) continue;
        (m.*p.image).setPicture(game.picture(p.store, p.standingPose));
        (m.*p.image).setLeft(p.standingLeft);
    }

    if (g != p.full) {
        (m.*p.cell).setCaption(rt::NumText(g + 1));
        (m.*p.bar).setWidth((m.*p.bar).width() + p.barStep);
        (m.*p.turnHand).setVisible(false);
        (m.*p.otherTimer).setEnabled(true);  // an enabled timer keeps its countdown
        return;
    }

    // Full: this repeats on every tick until an action empties the gauge.
    FrmAttack& a = game.frmAttack;
    a.cmbitems.setEnabled(true);
    a.cmbUAttacks.setEnabled(true);
    a.cmbUMagic.setEnabled(true);
    a.cmbAattacks.setEnabled(true);
    a.cmbAmagic.setEnabled(true);
    a.cmbUAttacks.setVisible(p.userLists);
    a.cmbUMagic.setVisible(p.userLists);
    a.cmbAattacks.setVisible(!p.userLists);
    a.cmbAmagic.setVisible(!p.userLists);
    (m.*p.image).setPicture(game.picture(p.store, p.turnPose));
    (m.*p.turnHand).setVisible(true);
    a.setVisible(true);
    (m.*p.otherTimer).setEnabled(false);
}

// Each slot's full value belongs to the slot, not to the monster standing in it.
struct MonsterGauge {
    rt::Label MainBoard::*cell;
    double full;
    void (*attack)(Game&);
};

constexpr std::array<MonsterGauge, 4> kMonsterGauges{{
    {&MainBoard::lblmonAttack1, 65, MonsterAttack1},
    {&MainBoard::lblmonAttack2, 60, MonsterAttack2},
    {&MainBoard::lblmonAttack3, 75, MonsterAttack3},
    {&MainBoard::lblmonAttack4, 60, MonsterAttack4},
}};

}  // namespace

void FrmMain::userGaugeTick() { partyGaugeTick(game_, kUserGauge); }
void FrmMain::allyGaugeTick() { partyGaugeTick(game_, kAllyGauge); }

void FrmMain::monsterGaugeTick(int slot) {
    const MonsterGauge& gauge = kMonsterGauges[static_cast<size_t>(slot - 1)];
    const double g = rt::ReadNum((this->*gauge.cell).caption());
    // A full gauge is left to the attack: a hit writes minus the damage, a miss leaves it full to try again.
    if (g != gauge.full) (this->*gauge.cell).setCaption(rt::NumText(g + 1));
    else gauge.attack(game_);
}

}  // namespace valdoria
