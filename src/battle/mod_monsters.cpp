#include "battle/mod_monsters.h"

#include <array>
#include <cstdint>

#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// What a kind of monster brings to the slot it stands in.
struct MonsterKind {
    const char* name;
    double lifeSpan, lifeBase;  // life = Roll(lifeSpan, lifeBase)
    const char* magicPoints;
    const char* attackCase;     // the damage table its slot's attack uses
    const char* magicCase;
    int picture;                // entry of the store's imgmonster array
    int16_t boltSpread, fireSpread, iceSpread;
};

constexpr MonsterKind kGrisko{"Grisko", 10, 25, "0", "1", "1", 5, 50, 50, 50};       // the grey wolf
constexpr MonsterKind kTuskodon{"Tuskodon", 20, 90, "30", "3", "3", 1, 50, 75, 25};  // the tusked beast
constexpr MonsterKind kHalberk{"Halberk", 20, 35, "0", "2", "2", 0, 50, 50, 50};     // the shield soldier

// The two groups, slot 1 to slot 4: two of the group's own kind in front, two soldiers behind.
constexpr std::array<std::array<const MonsterKind*, 4>, 2> kGroups{{
    {&kGrisko, &kGrisko, &kHalberk, &kHalberk},
    {&kTuskodon, &kTuskodon, &kHalberk, &kHalberk},
}};

// The name line of the hidden panel puts two blanks between the colon and the name.
constexpr const char* kNameLinePrefix = "Name:  ";

}  // namespace

// Draws one of the two groups and puts its four monsters on the board with fresh life, then rolls what the
// encounter pays. After the reseed the draws come in a fixed order: the group, the four lives, experience, gold.
void RollEncounter(Game& game) {
    MainBoard& board = game.frmMain;
    rt::Random& rng = game.rt.rng();

    for (const MonsterSlotCells& slot : kMonsterSlots) (board.*slot.timer).setEnabled(true);
    board.timdamageset.setEnabled(true);

    board.lbldmagecount.setCaption("0");
    for (const MonsterSlotCells& slot : kMonsterSlots) (board.*slot.gauge).setCaption("0");

    game.rt.Randomize();
    game.encounterGroup = static_cast<int16_t>(rt::Roll(rng, 2, 1));

    for (std::size_t i = 0; i < kMonsterSlots.size(); ++i) {
        const MonsterSlotCells& cells = kMonsterSlots[i];
        const MonsterKind& kind = *kGroups[game.encounterGroup - 1][i];
        MonsterSlot& record = game.monsterSlots[i];

        record.name = kind.name;
        (board.*cells.nameLine).setCaption(kNameLinePrefix + record.name);
        (board.*cells.life).setCaption(rt::NumText(rt::Roll(rng, kind.lifeSpan, kind.lifeBase)));
        (board.*cells.magicPoints).setCaption(kind.magicPoints);
        (board.*cells.attackCase).setCaption(kind.attackCase);
        (board.*cells.image).setPicture(game.picture(Store::Monster, kind.picture));
        (board.*cells.magicCase).setCaption(kind.magicCase);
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
