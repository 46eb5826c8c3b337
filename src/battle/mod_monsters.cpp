#include "battle/mod_monsters.h"

#include <array>
#include <cstdint>

#include "battle/battle.h"
#include "battle/monster_kinds.h"
#include "board/monster_slot.h"
#include "board/picture_store.h"
#include "board/slot_cells.h"
#include "runtime/convert.h"

namespace valdoria {

namespace {

// The name line of the hidden panel puts two blanks between the colon and the name.
constexpr const char* kNameLinePrefix = "Name:  ";

}  // namespace

// Draws one of the groups and puts its four monsters on the board with fresh life, then rolls what the
// encounter pays. After the reseed the draws come in a fixed order: the group, the four lives, experience, gold.
void RollEncounter(Battle& game) {
    MainBoard& board = game.frmMain;
    rt::Random& rng = game.rt.rng();

    for (const MonsterSlotCells& slot : kMonsterSlots) (board.*slot.timer).setEnabled(true);
    board.timdamageset.setEnabled(true);

    board.lbldmagecount.setCaption("0");
    for (const MonsterSlotCells& slot : kMonsterSlots) (board.*slot.gauge).setCaption("0");

    game.rt.Randomize();
    game.encounterGroup = static_cast<int16_t>(rt::Roll(rng, static_cast<double>(kMonsterGroups.size()), 1));

    for (std::size_t i = 0; i < kMonsterSlots.size(); ++i) {
        const MonsterSlotCells& cells = kMonsterSlots[i];
        const MonsterKind& kind = *kMonsterGroups[game.encounterGroup - 1][i];
        MonsterSlot& record = game.monsterSlots[i];

        record.name = kind.name;
        (board.*cells.nameLine).setCaption(kNameLinePrefix + record.name);
        (board.*cells.life).setCaption(rt::NumText(rt::Roll(rng, kind.lifeSpan, kind.lifeBase)));
        (board.*cells.magicPoints).setCaption(rt::NumText(kind.magicPoints));
        (board.*cells.attackCase).setCaption(rt::NumText(static_cast<int>(kind.attackCase)));
        (board.*cells.image).setPicture(game.picture(Store::Monster, kind.picture));
        (board.*cells.magicCase).setCaption(rt::NumText(kind.magicCase));
        record.boltSpread = kind.boltSpread;
        record.fireSpread = kind.fireSpread;
        record.iceSpread = kind.iceSpread;
        (board.*cells.nameLabel).setCaption(record.name);
    }

    board.lblalldead.setCaption("4");
    board.lblexp.setCaption(rt::NumText(rt::Roll(rng, 56, 146)));
    board.lblgold.setCaption(rt::NumText(rt::Roll(rng, 300, 104)));
}

}  // namespace valdoria
