#include <array>

#include "battle/mod_mon_attack.h"
#include "battle/party_figures.h"
#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// What differs between the user's gauge and the ally's.
struct PartyGauge {
    const PartyMemberCells* own;
    double full;
    int poseResetCount;
    std::array<double, 4> poseResets;          // gauge values at which the member is put back standing
    Store store;
    int standingPose, turnPose;
    double standingLeft;
    double barStep;                            // twips a counted tick adds to the bar
    const PartyMemberCells* partner;           // whose gauge is held while this one is full
    bool userLists;                            // the pair of lists the command window shows on the full tick
};

// The user's bar reaches exactly its outline (15 + 60 x 24 = 1455); the ally's stops 15 twips short.
constexpr PartyGauge kUserGauge{&kUserCells, kUserFullGauge, 3, {15, 30, 45}, Store::User, 2, 1, 5520, 24, &kAllyCells, true};
constexpr PartyGauge kAllyGauge{&kAllyCells, kAllyFullGauge, 4, {15, 30, 45, 60}, Store::Ally, 2, 0, 5640, 19, &kUserCells, false};

void partyGaugeTick(Game& game, const PartyGauge& p) {
    FrmMain& m = game.frmMain;
    const PartyMemberCells& own = *p.own;
    rt::Timer& partnerTimer = m.*p.partner->timer;
    const double g = rt::ReadNum((m.*own.gauge).caption());

    // The pose test uses the value read before counting: a gauge counting 14 -> 15 resets on the next tick.
    for (int i = 0; i < p.poseResetCount; ++i) {
        if (g != p.poseResets[static_cast<size_t>(i)]) continue;
        (m.*own.image).setPicture(game.picture(p.store, p.standingPose));
        (m.*own.image).setLeft(p.standingLeft);
    }

    if (g != p.full) {
        (m.*own.gauge).setCaption(rt::NumText(g + 1));
        (m.*own.bar).setWidth((m.*own.bar).width() + p.barStep);
        (m.*own.turnHand).setVisible(false);
        partnerTimer.setEnabled(true);  // an enabled timer keeps its countdown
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
    (m.*own.image).setPicture(game.picture(p.store, p.turnPose));
    (m.*own.turnHand).setVisible(true);
    a.setVisible(true);
    partnerTimer.setEnabled(false);
}

// Each slot's full value belongs to the slot, not to the monster standing in it.
struct MonsterGauge {
    double full;
    void (*attack)(Battle&);
};

// Slot 1 to slot 4.
constexpr std::array<MonsterGauge, 4> kMonsterGauges{{
    {65, MonsterAttack1},
    {60, MonsterAttack2},
    {75, MonsterAttack3},
    {60, MonsterAttack4},
}};

}  // namespace

void FrmMain::userGaugeTick() { partyGaugeTick(game_, kUserGauge); }
void FrmMain::allyGaugeTick() { partyGaugeTick(game_, kAllyGauge); }

void FrmMain::monsterGaugeTick(int slot) {
    const auto index = static_cast<size_t>(slot - 1);
    const MonsterGauge& gauge = kMonsterGauges[index];
    rt::Label& cell = this->*kMonsterSlots[index].gauge;
    const double g = rt::ReadNum(cell.caption());
    // A full gauge is left to the attack: a hit writes minus the damage, a miss leaves it full to try again.
    if (g != gauge.full) cell.setCaption(rt::NumText(g + 1));
    else gauge.attack(game_);
}

}  // namespace valdoria
