#include <array>

#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

namespace {

// A target the battle hand can point at: its option, its image and, for a monster, the hand beside its name.
struct PointerTarget {
    rt::OptionButton MainBoard::*option;
    rt::Image MainBoard::*image;
    rt::Image MainBoard::*nameHand;  // nullptr for the user and the ally
};

// In the order the options are tested. "None" has no row: while it is selected the pointer is left alone and
// the battle watcher hides the hands.
constexpr std::array<PointerTarget, 6> kPointerTargets{{
    {&MainBoard::optzuser, &MainBoard::imguser, nullptr},
    {&MainBoard::optzally, &MainBoard::imgally, nullptr},
    {&MainBoard::optmon1, &MainBoard::imgmon1, &MainBoard::imgmonhand1},
    {&MainBoard::optmon2, &MainBoard::imgmon2, &MainBoard::imgmonhand2},
    {&MainBoard::optmon3, &MainBoard::imgmon3, &MainBoard::imgmonhand3},
    {&MainBoard::optmon4, &MainBoard::imgmon4, &MainBoard::imgmonhand4},
}};

constexpr std::array<rt::Image MainBoard::*, 4> kNameHands{&MainBoard::imgmonhand1, &MainBoard::imgmonhand2,
                                                          &MainBoard::imgmonhand3, &MainBoard::imgmonhand4};

// Each monster's damage label and the image it is centred on.
struct PopupSlot {
    rt::Label MainBoard::*damage;
    rt::Image MainBoard::*image;
};

constexpr std::array<PopupSlot, 4> kPopupSlots{{
    {&MainBoard::lblmon1dam, &MainBoard::imgmon1},
    {&MainBoard::lblmon2dam, &MainBoard::imgmon2},
    {&MainBoard::lblmon3dam, &MainBoard::imgmon3},
    {&MainBoard::lblmon4dam, &MainBoard::imgmon4},
}};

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
        for (auto hand : kNameHands) (this->*hand).setVisible(hand == t.nameHand);
    }
}

// timdamageset: five times after each encounter, puts every monster's damage label with its top-left corner at the
// centre of the monster's image (halves kept), then switches itself off on the sixth tick.
void FrmMain::damagePopupTick() {
    if (rt::ReadNum(lbldmagecount.caption()) == kPopupPlacements) {
        timdamageset.setEnabled(false);
        return;
    }
    for (const PopupSlot& p : kPopupSlots) {
        rt::Image& image = this->*p.image;
        (this->*p.damage).setLeft(image.left() + image.width() / 2);
        (this->*p.damage).setTop(image.top() + image.height() / 2);
    }
    lbldmagecount.setCaption(rt::NumText(rt::ReadNum(lbldmagecount.caption()) + 1));
}

}  // namespace valdoria
