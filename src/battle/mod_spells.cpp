#include "battle/mod_spells.h"

#include <array>
#include <string>
#include <string_view>

#include "battle/battle.h"
#include "battle/party_figures.h"
#include "board/monster_slot.h"
#include "board/picture_store.h"
#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "battle/designs/attack_design.h"

namespace valdoria {

namespace {

// What differs between the ally's and the user's casting.
struct Caster {
    rt::ComboBox AttackDesign::*spellList;
    const PartyMemberCells* cells;
    int cost;                        // MP a spell takes
    int base;                        // the least damage a spell of this caster deals
    Store store;                     // the caster's poses
    std::string Battle::*actorName;  // begins the cast text
};

constexpr int kCastingPose = 7;

constexpr Caster kAllyCaster{.spellList = &AttackDesign::cmbAmagic, .cells = &kAllyCells, .cost = kAllySpellCost,
                             .base = 11, .store = Store::Ally, .actorName = &Battle::allyActorName};
constexpr Caster kUserCaster{.spellList = &AttackDesign::cmbUMagic, .cells = &kUserCells, .cost = kUserSpellCost,
                             .base = 41, .store = Store::User, .actorName = &Battle::userActorName};

// One spell: its entry in the caster's list, the element the monster's spread is taken from, and the text that
// follows the caster's name on the status line.
struct Spell {
    std::string_view entry;
    const Caster* caster;
    int16_t MonsterSlot::*spread;
    std::string_view castText;
};

// "Cure" sits in the user's list with no row here: picking it does nothing.
constexpr std::array<Spell, 6> kSpells{{
    {"Bolt", &kAllyCaster, &MonsterSlot::boltSpread, " cast Bolt!"},
    {"Fire", &kAllyCaster, &MonsterSlot::fireSpread, " cast Fire!"},
    {"Ice", &kAllyCaster, &MonsterSlot::iceSpread, " cast Ice!"},
    {"Bolt2", &kUserCaster, &MonsterSlot::boltSpread, " cast Bolt2!"},
    {"Fire2", &kUserCaster, &MonsterSlot::fireSpread, " cast Fire2!"},
    {"Ice2", &kUserCaster, &MonsterSlot::iceSpread, " cast Ice2!"},
}};

// The selected monster slot (0-based), or -1 when a party member is the target.
int selectedMonster(MainBoard& m) {
    for (std::size_t i = 0; i < kMonsterSlots.size(); ++i)
        if ((m.*kMonsterSlots[i].option).value()) return static_cast<int>(i);
    return -1;
}

void cast(Battle& game, const Caster& x) {
    MainBoard& m = game.frmMain;
    const PartyMemberCells& own = *x.cells;

    // Both casters' refusal begins with the ally's name: the game's own wording, kept.
    if (m.optnone.value()) {
        m.lblstatus.setCaption(game.allyActorName + " Attack Someone!");
        return;
    }

    const std::string& picked = (game.frmAttack.*x.spellList).text();
    const Spell* spell = nullptr;
    for (const Spell& s : kSpells)
        if (s.caster == &x && s.entry == picked) { spell = &s; break; }
    if (!spell) return;

    if (rt::ReadNum((m.*own.magicPoints).caption()) < x.cost) {
        m.lblstatus.setCaption("Not Enough Magic!");
        return;
    }

    // Aimed at a party member, the spell still rolls and costs its turn and MP but strikes nobody.
    const int slot = selectedMonster(m);
    int16_t spread = 0;
    if (slot >= 0) spread = game.monsterSlots[slot].*spell->spread;

    // Int(r * spread + base) formed in double precision, so the damage stays below base + spread even for the
    // largest r below 1 (summed in single precision it would round up).
    game.actionDamage = static_cast<int16_t>(rt::Roll(game.rt.rng(), spread, x.base));

    (m.*own.gauge).setCaption("0");
    (m.*own.bar).setWidth(15);
    m.lblstatus.setCaption(game.*x.actorName + std::string(spell->castText));

    if (slot >= 0) {
        const MonsterSlotCells& t = kMonsterSlots[static_cast<std::size_t>(slot)];
        const int16_t d = game.actionDamage;
        (m.*t.life).setCaption(rt::NumText(rt::ReadNum((m.*t.life).caption()) - d));
        (m.*t.counter).setCaption("0");
        (m.*t.damage).setCaption(rt::NumText(d));
    }

    (m.*own.magicPoints).setCaption(rt::NumText(rt::ReadNum((m.*own.magicPoints).caption()) - x.cost));
    (m.*own.image).setPicture(game.picture(x.store, kCastingPose));
    game.frmAttack.setVisible(false);
}

}  // namespace

void UserCast(Battle& game) { cast(game, kUserCaster); }
void AllyCast(Battle& game) { cast(game, kAllyCaster); }

}  // namespace valdoria
