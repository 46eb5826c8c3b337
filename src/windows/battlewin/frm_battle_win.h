#pragma once
#include "battle/designs/battle_win_design.h"

namespace valdoria {

class Game;

// The victory window's code: its load names the rewards; a click anywhere brings the next encounter.
class FrmBattleWin : public BattleWinDesign {
public:
    FrmBattleWin(rt::Runtime& runtime, Game& game);
    void ResetBattle();

protected:
    void onLoad() override;
    void onCloseRequest() override;

private:
    Game& game_;
};

}  // namespace valdoria
