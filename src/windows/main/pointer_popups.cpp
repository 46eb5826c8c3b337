#include <array>

#include "board/slot_cells.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// A target the battle hand can point at: its option, its image and, for a monster, the hand beside its name.
struct PointerTarget {
    BoardCell<rt::OptionButton> option;
    BoardCell<rt::Image> image;
    BoardCell<rt::Image> nameHand;  // nullptr for the user and the ally
};

constexpr PointerTarget pointerTarget(const PartyMemberCells& member) { return {member.option, member.image, nullptr}; }
constexpr PointerTarget pointerTarget(const MonsterSlotCells& slot) { return {slot.option, slot.image, slot.nameHand}; }

// In the order the options are tested. "None" has no row: while it is selected the pointer is left alone and
// the battle watcher hides the hands.
constexpr std::array<PointerTarget, 6> kPointerTargets{
    pointerTarget(kUserCells),       pointerTarget(kAllyCells),       pointerTarget(kMonsterSlots[0]),
    pointerTarget(kMonsterSlots[1]), pointerTarget(kMonsterSlots[2]), pointerTarget(kMonsterSlots[3]),
};

// Placements made after each encounter before the timer switches itself off.
constexpr double kPopupPlacements = 5;

}  // namespace

// timhand: puts the battle hand on the right edge of the selected target, half way down (halves kept), and marks
// a selected monster's name with its own hand. Recomputed from the target's geometry on every tick, so the hand
// follows a member stepping forward or a picture changing size.
void FrmMain::targetPointerTick() {
    for (const PointerTarget& t : kPointerTargets) {
        if (!(this->*t.option).value()) continue;
        rt::Image& target = this->*t.image;
        imghandBattle.setLeft(target.left() + target.width());
        imghandBattle.setTop(target.top() + target.height() / 2);
        imghandBattle.setVisible(true);
        for (const MonsterSlotCells& slot : kMonsterSlots)
            (this->*slot.nameHand).setVisible(slot.nameHand == t.nameHand);
    }
}

// timdamageset: five times after each encounter, puts every monster's damage label with its top-left corner at the
// centre of the monster's image (halves kept), then switches itself off on the sixth tick.
void FrmMain::damagePopupTick() {
    if (rt::ReadNum(lbldmagecount.caption()) == kPopupPlacements) {
        timdamageset.setEnabled(false);
        return;
    }
    for (const MonsterSlotCells& slot : kMonsterSlots) {
        rt::Image& image = this->*slot.image;
        (this->*slot.damage).setLeft(image.left() + image.width() / 2);
        (this->*slot.damage).setTop(image.top() + image.height() / 2);
    }
    lbldmagecount.setCaption(rt::NumText(rt::ReadNum(lbldmagecount.caption()) + 1));
}

}  // namespace valdoria
