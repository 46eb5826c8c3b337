#include "windows/battlewin/frm_battle_win.h"

#include "windows/game.h"

namespace valdoria {

FrmBattleWin::FrmBattleWin(rt::Runtime& runtime, Game& game) : BattleWinDesign(runtime), game_(game) {}
void FrmBattleWin::onLoad() {}
void FrmBattleWin::onCloseRequest() {}
void FrmBattleWin::ResetBattle() {}

}  // namespace valdoria
