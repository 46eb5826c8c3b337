#include "battle/mod_mon_attack.h"

#include <array>
#include <cmath>

#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// A damage roll Roll(n, k): k to k + n - 1.
struct DamageRoll {
    int n, k;
};

// One attack case a slot knows: the monster kind standing there and the rolls of its two attacks.
struct KnownCase {
    int attackCase;
    DamageRoll kind1, kind2;
};

// What differs between the four monster slots. The same monster hits differently by slot (a Grisko in slot 2
// rolls wider than in slot 1, a Halberk in slot 3 harder than in slot 4): each slot keeps its own rows.
struct SlotAttack {
    bool reseeds;                      // slots 1 and 2 reseed the generator from the clock on every run
    int caseCount;
    std::array<KnownCase, 2> cases;    // compared in this order
};

// Slot 1 to slot 4.
constexpr std::array<SlotAttack, 4> kSlotAttacks{{
    {true, 2, {{{1, {6, 1}, {5, 5}}, {3, {6, 6}, {5, 15}}}}},
    {true, 2, {{{1, {8, 1}, {8, 5}}, {3, {6, 6}, {5, 15}}}}},
    {false, 1, {{{2, {7, 5}, {5, 10}}, {}}}},
    {false, 1, {{{2, {5, 5}, {5, 10}}, {}}}},
}};

// The party member a monster hits and the picture the hit shows.
struct HitTarget {
    const PartyMemberCells* cells;
    Store store;
    int hitPose;
};

constexpr HitTarget kHitUser{&kUserCells, Store::User, 3};
constexpr HitTarget kHitAlly{&kAllyCells, Store::Ally, 4};

// Nothing is clamped: life may go below 0, and falls are the battle watcher's business.
void hit(Game& game, const MonsterSlotCells& slot, const HitTarget& target, int16_t d) {
    FrmMain& m = game.frmMain;
    const PartyMemberCells& member = *target.cells;
    (m.*member.life).setCaption(rt::NumText(rt::ReadNum((m.*member.life).caption()) - d));
    (m.*slot.gauge).setCaption(rt::NumText(-d));  // the slot's gauge starts again d ticks below zero
    (m.*member.damage).setCaption(rt::NumText(d));
    (m.*member.image).setPicture(game.picture(target.store, target.hitPose));
    (m.*member.counter).setCaption("0");
}

void monsterAttack(Game& game, int slotNumber) {
    const auto index = static_cast<size_t>(slotNumber - 1);
    const SlotAttack& slot = kSlotAttacks[index];
    const MonsterSlotCells& cells = kMonsterSlots[index];
    FrmMain& m = game.frmMain;
    MonsterAttackValues& v = game.monAttack;
    int16_t& monTarget = v.monTarget[index];

    const int16_t yourDead = rt::ReadInt(m.lblyourdead.caption());
    const int16_t dead = rt::ReadInt(m.lbldead.caption());
    if (slot.reseeds) game.rt.Randomize();
    v.targetRange = static_cast<int16_t>(dead - yourDead);
    // 1 the user, 2 the ally; once the user has fallen the range grows and 3 and up hit nobody.
    monTarget = static_cast<int16_t>(std::floor(static_cast<double>(game.rt.Rnd()) * v.targetRange) + 1);

    const double attackCase = rt::ReadNum((m.*cells.attackCase).caption());
    for (int i = 0; i < slot.caseCount; ++i) {
        const KnownCase& known = slot.cases[static_cast<size_t>(i)];
        if (attackCase != known.attackCase) continue;
        v.attackKind = static_cast<int16_t>(std::floor(static_cast<double>(game.rt.Rnd()) * 2 + 1));
        const DamageRoll roll = v.attackKind == 1 ? known.kind1 : known.kind2;
        if (monTarget == 1) {
            v.monsterDamage = static_cast<int16_t>(rt::Roll(game.rt.rng(), roll.n, roll.k));
            hit(game, cells, kHitUser, v.monsterDamage);
        }
        if (monTarget == 2) {
            v.monsterDamage = static_cast<int16_t>(rt::Roll(game.rt.rng(), roll.n, roll.k));
            hit(game, cells, kHitAlly, v.monsterDamage);
        }
    }
    // No known case, or a target that is nobody: the gauge stays full and the slot tries again next tick.
}

}  // namespace

void MonsterAttack1(Game& game) { monsterAttack(game, 1); }
void MonsterAttack2(Game& game) { monsterAttack(game, 2); }
void MonsterAttack3(Game& game) { monsterAttack(game, 3); }
void MonsterAttack4(Game& game) { monsterAttack(game, 4); }

}  // namespace valdoria
