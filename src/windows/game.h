#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "board/monster_slot.h"
#include "board/picture_store.h"
#include "runtime/runtime.h"
#include "windows/attack/frm_attack.h"
#include "windows/battlewin/frm_battle_win.h"
#include "windows/begin/frm_begin.h"
#include "windows/info/frm_info.h"
#include "windows/main/frm_main.h"

namespace valdoria {

// The working values of the monsters' attacks, kept between runs as the game keeps them.
struct MonsterAttackValues {
    int16_t targetRange = 0;
    std::array<int16_t, 4> monTarget{};  // per slot: 1 the user, 2 the ally, anything else nobody
    int16_t attackKind = 0;
    int16_t monsterDamage = 0;
};

// The whole game: the runtime, every window, and the values the modules keep for the whole run.
class Game {
public:
    explicit Game(rt::Host& host);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The program starts: the title window loads and shows.
    void start();

    rt::Runtime rt;
    FrmPic frmPic{rt};
    FrmMain frmMain{rt, *this};
    FrmAttack frmAttack{rt, *this};
    FrmBattleWin frmBattleWin{rt, *this};
    FrmBegin frmBegin{rt, *this};
    FrmInfo frmInfo{rt};

    // modMonsters
    std::array<MonsterSlot, 4> monsterSlots{};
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
