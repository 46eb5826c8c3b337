#pragma once
#include <array>

#include "board/main_board.h"

namespace valdoria {

// A control of the battle board, named by its place in the board.
template <class Control>
using BoardCell = Control MainBoard::*;

// Every control that belongs to one monster slot, on the field, in the command panel and in the hidden monsters'
// panel. The slot's record beside the board (name, spell spreads) is in MonsterSlot.
struct MonsterSlotCells {
    BoardCell<rt::OptionButton> option;  // the slot's entry in the target selector
    BoardCell<rt::Label> nameLabel;      // the name in the command panel's monster list
    BoardCell<rt::Image> nameHand;       // the hand that marks the name while the slot is the target
    BoardCell<rt::Image> image;          // the monster on the field
    BoardCell<rt::Label> damage;         // the damage number over the monster
    BoardCell<rt::Label> counter;        // watcher ticks the damage number has been shown
    BoardCell<rt::Label> nameLine;       // "Name:  ..." in the hidden panel
    BoardCell<rt::Label> life;
    BoardCell<rt::Label> magicPoints;
    BoardCell<rt::Label> gauge;          // the slot's action gauge, counted by its timer
    BoardCell<rt::Label> attackCase;     // which damage table the slot's attack uses
    BoardCell<rt::Label> magicCase;
    BoardCell<rt::Timer> timer;          // the slot's gauge clock
};

// Slot 1 to slot 4.
inline constexpr std::array<MonsterSlotCells, 4> kMonsterSlots{{
    {.option = &MainBoard::optmon1, .nameLabel = &MainBoard::lblmon1N, .nameHand = &MainBoard::imgmonhand1,
     .image = &MainBoard::imgmon1, .damage = &MainBoard::lblmon1dam, .counter = &MainBoard::lblmon1check,
     .nameLine = &MainBoard::lblmonName, .life = &MainBoard::lblmonhp, .magicPoints = &MainBoard::lblmonmp,
     .gauge = &MainBoard::lblmonAttack1, .attackCase = &MainBoard::lblmon1AC, .magicCase = &MainBoard::lblmonMC,
     .timer = &MainBoard::timMon1},
    {.option = &MainBoard::optmon2, .nameLabel = &MainBoard::lblmon2N, .nameHand = &MainBoard::imgmonhand2,
     .image = &MainBoard::imgmon2, .damage = &MainBoard::lblmon2dam, .counter = &MainBoard::lblmon2check,
     .nameLine = &MainBoard::lblmon2name, .life = &MainBoard::lblmon2hp, .magicPoints = &MainBoard::lblmon2mp,
     .gauge = &MainBoard::lblmonAttack2, .attackCase = &MainBoard::lblmon2AC, .magicCase = &MainBoard::lblmonMC2,
     .timer = &MainBoard::timMon2},
    {.option = &MainBoard::optmon3, .nameLabel = &MainBoard::lblmon3N, .nameHand = &MainBoard::imgmonhand3,
     .image = &MainBoard::imgmon3, .damage = &MainBoard::lblmon3dam, .counter = &MainBoard::lblmon3check,
     .nameLine = &MainBoard::lblmon3name, .life = &MainBoard::lblmon3hp, .magicPoints = &MainBoard::lblmon3mp,
     .gauge = &MainBoard::lblmonAttack3, .attackCase = &MainBoard::lblmon3AC, .magicCase = &MainBoard::lblmonMC3,
     .timer = &MainBoard::timMon3},
    {.option = &MainBoard::optmon4, .nameLabel = &MainBoard::lblmon4N, .nameHand = &MainBoard::imgmonhand4,
     .image = &MainBoard::imgmon4, .damage = &MainBoard::lblmon4dam, .counter = &MainBoard::lblmon4check,
     .nameLine = &MainBoard::lblmon4name, .life = &MainBoard::lblmon4hp, .magicPoints = &MainBoard::lblmon4mp,
     .gauge = &MainBoard::lblmonAttack4, .attackCase = &MainBoard::lblmon4AC, .magicCase = &MainBoard::lblmonMC4,
     .timer = &MainBoard::timMon4},
}};

// The controls of one party member, the user or the ally. Where a cell has the same role as a monster slot's, it has
// the same name, so that code written for a target works on either.
struct PartyMemberCells {
    BoardCell<rt::OptionButton> option;  // the member's entry in the target selector
    BoardCell<rt::Label> nameLabel;      // the name in the command panel
    BoardCell<rt::Image> image;          // the member on the field
    BoardCell<rt::Label> damage;         // the damage number beside the member
    BoardCell<rt::Label> counter;        // watcher ticks the damage number has been shown
    BoardCell<rt::Label> life;
    BoardCell<rt::Label> maxLife;
    BoardCell<rt::Label> magicPoints;
    BoardCell<rt::Label> maxMagicPoints;
    BoardCell<rt::Label> gauge;          // the action gauge in the member's hidden panel
    BoardCell<rt::Shape> bar;            // the gauge drawn under the member's name
    BoardCell<rt::Image> turnHand;       // shown while the member's gauge is full
    BoardCell<rt::Timer> timer;          // the member's gauge clock
};

inline constexpr PartyMemberCells kUserCells{
    .option = &MainBoard::optzuser, .nameLabel = &MainBoard::lblUserName, .image = &MainBoard::imguser,
    .damage = &MainBoard::lbluserdam, .counter = &MainBoard::lblUsercheck, .life = &MainBoard::lbluserlife,
    .maxLife = &MainBoard::lblUMaxLife, .magicPoints = &MainBoard::mbluserMP,
    .maxMagicPoints = &MainBoard::mbluserMaxmp, .gauge = &MainBoard::lblUserAttack, .bar = &MainBoard::shpUA,
    .turnHand = &MainBoard::imguserhand, .timer = &MainBoard::timUserAttacks};

inline constexpr PartyMemberCells kAllyCells{
    .option = &MainBoard::optzally, .nameLabel = &MainBoard::lblallyname, .image = &MainBoard::imgally,
    .damage = &MainBoard::lblallydam, .counter = &MainBoard::lblAllycheck, .life = &MainBoard::lblallylife,
    .maxLife = &MainBoard::lblAMaxlife, .magicPoints = &MainBoard::mblallymp,
    .maxMagicPoints = &MainBoard::mblallympMax, .gauge = &MainBoard::lblAllyAttack, .bar = &MainBoard::shpAA,
    .turnHand = &MainBoard::imgallyhand, .timer = &MainBoard::timallyattacks};

}  // namespace valdoria
