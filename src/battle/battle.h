#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace valdoria {

// The designs of the windows the battle routines touch; a routine reaches a window through its design only.
class MainBoard;
class AttackDesign;
class BattleWinDesign;
class FrmPic;
struct MonsterSlot;
enum class Store;

// The working values of the monsters' attacks, kept between runs as the game keeps them.
struct MonsterAttackValues {
    int16_t targetRange = 0;
    std::array<int16_t, 4> monTarget{};  // per slot: 1 the user, 2 the ally, anything else nobody
    int16_t attackKind = 0;
    int16_t monsterDamage = 0;
};

// What the battle routines work on: the runtime, the windows they write, and the values the modules keep for the
// whole run. The game's windows own it; it refers to them.
class Battle {
public:
    Battle(rt::Runtime& rt, FrmPic& frmPic, MainBoard& frmMain, AttackDesign& frmAttack,
           BattleWinDesign& frmBattleWin);
    ~Battle();
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    rt::Runtime& rt;
    FrmPic& frmPic;
    MainBoard& frmMain;
    AttackDesign& frmAttack;
    BattleWinDesign& frmBattleWin;

    // modMonsters: slot 1 to slot 4 (always four). Held apart so that a change to the record rebuilds only the
    // routines that read it.
    std::vector<MonsterSlot> monsterSlots;
    int16_t encounterGroup = 0;
    // modattacks
    std::string allyActorName;
    std::string userActorName;
    int16_t actionDamage = 0;
    // modMonAttack
    MonsterAttackValues monAttack{};

    // A picture of the picture store, read from its hidden window (which loads it when first read).
    const rt::Picture& picture(Store store, int index);
};

}  // namespace valdoria
