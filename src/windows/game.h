#pragma once
#include "battle/battle.h"
#include "board/frm_pic.h"
#include "board/picture_store.h"
#include "runtime/runtime.h"
#include "windows/attack/frm_attack.h"
#include "windows/battlewin/frm_battle_win.h"
#include "windows/begin/frm_begin.h"
#include "windows/info/frm_info.h"
#include "windows/main/frm_main.h"

namespace valdoria {

class Game;

// The runtime and every window, built before the battle state that refers to them.
struct GameWindows {
    GameWindows(rt::Host& host, Game& game);

    rt::Runtime rt;
    FrmPic frmPic{rt};
    FrmMain frmMain;
    FrmAttack frmAttack;
    FrmBattleWin frmBattleWin;
    FrmBegin frmBegin;
    FrmInfo frmInfo{rt};
};

// The whole game: the runtime, every window, and the values the modules keep for the whole run. Through the game
// a window is seen with its handlers; through its Battle part, as the battle routines see it, by its design.
class Game : public GameWindows, public Battle {
public:
    explicit Game(rt::Host& host);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    using GameWindows::rt;
    using GameWindows::frmPic;
    using GameWindows::frmMain;
    using GameWindows::frmAttack;
    using GameWindows::frmBattleWin;

    // The program starts: the title window loads and shows.
    void start();
};

}  // namespace valdoria
