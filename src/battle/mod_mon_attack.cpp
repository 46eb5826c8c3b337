#include "battle/mod_mon_attack.h"

#include <array>
#include <cmath>
#include <optional>

#include "battle/battle.h"
#include "battle/monster_kinds.h"
#include "board/picture_store.h"
#include "board/slot_cells.h"
#include "runtime/convert.h"

namespace valdoria {

namespace {

// Slot 1 to slot 4: slots 1 and 2 reseed the generator from the clock on every run. The damage rows belong to the
// monster kinds, one per slot a kind stands in.
constexpr std::array<bool, 4> kSlotReseeds{true, true, false, false};

// The party member a monster hits and the picture the hit shows.
struct HitTarget {
    const PartyMemberCells* cells;
    Store store;
    int hitPose;
};

constexpr HitTarget kHitUser{&kUserCells, Store::User, 3};
constexpr HitTarget kHitAlly{&kAllyCells, Store::Ally, 4};

// Nothing is clamped: life may go below 0, and falls are the battle watcher's business.
void hit(Battle& game, const MonsterSlotCells& slot, const HitTarget& target, int16_t d) {
    MainBoard& m = game.frmMain;
    const PartyMemberCells& member = *target.cells;
    (m.*member.life).setCaption(rt::NumText(rt::ReadNum((m.*member.life).caption()) - d));
    (m.*slot.gauge).setCaption(rt::NumText(-d));  // the slot's gauge starts again d ticks below zero
    (m.*member.damage).setCaption(rt::NumText(d));
    (m.*member.image).setPicture(game.picture(target.store, target.hitPose));
    (m.*member.counter).setCaption("0");
}

void monsterAttack(Battle& game, int slotNumber) {
    const auto index = static_cast<size_t>(slotNumber - 1);
    const MonsterSlotCells& cells = kMonsterSlots[index];
    MainBoard& m = game.frmMain;
    MonsterAttackValues& v = game.monAttack;
    int16_t& monTarget = v.monTarget[index];

    const int16_t yourDead = rt::ReadInt(m.lblyourdead.caption());
    const int16_t dead = rt::ReadInt(m.lbldead.caption());
    if (kSlotReseeds[index]) game.rt.Randomize();
    v.targetRange = static_cast<int16_t>(dead - yourDead);
    // 1 the user, 2 the ally; once the user has fallen the range grows and 3 and up hit nobody.
    monTarget = static_cast<int16_t>(std::floor(static_cast<double>(game.rt.Rnd()) * v.targetRange) + 1);

    // The slot knows the attack case of every kind that has a row for it.
    const double attackCase = rt::ReadNum((m.*cells.attackCase).caption());
    for (const MonsterKind* kind : kMonsterKinds) {
        const std::optional<AttackRows>& rows = kind->slotRows[index];
        if (!rows || attackCase != static_cast<int>(kind->attackCase)) continue;
        v.attackKind = static_cast<int16_t>(std::floor(static_cast<double>(game.rt.Rnd()) * 2 + 1));
        const DamageRoll roll = v.attackKind == 1 ? rows->kind1 : rows->kind2;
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

void MonsterAttack1(Battle& game) { monsterAttack(game, 1); }
void MonsterAttack2(Battle& game) { monsterAttack(game, 2); }
void MonsterAttack3(Battle& game) { monsterAttack(game, 3); }
void MonsterAttack4(Battle& game) { monsterAttack(game, 4); }

}  // namespace valdoria
