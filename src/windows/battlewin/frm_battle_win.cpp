#include "windows/battlewin/frm_battle_win.h"

#include <cstdint>

#include "battle/mod_items.h"
#include "battle/mod_monsters.h"
#include "runtime/convert.h"
#include "windows/game.h"

namespace valdoria {

// A click anywhere on the window, its background or any of its four labels, brings the next encounter.
FrmBattleWin::FrmBattleWin(rt::Runtime& runtime, Game& game) : BattleWinDesign(runtime), game_(game) {
    onClick = [this] { ResetBattle(); };
    for (rt::Label* label : {&lblName, &lblexp, &lblgold, &lblitem}) label->onClick = [this] { ResetBattle(); };
}

// Names what the victory brought: the item first (it is added to the bag at once), then the rewards that the
// outcome watcher has just paid, read from the same cells before the next encounter overwrites them.
void FrmBattleWin::onLoad() {
    AwardItem(game_);
    FrmMain& board = game_.frmMain;
    board.lblstatus.setCaption("You've Won!");
    int16_t experience = rt::ReadInt(board.lblexp.caption());
    lblexp.setCaption("Exp: " + rt::NumText(experience));
    int16_t gold = rt::ReadInt(board.lblgold.caption());
    lblgold.setCaption("Gold: " + rt::NumText(gold));
}

// The window has no close button, but a window manager can still close it (Alt+F4). Closed without the reset,
// the battle would stay on an empty field with the outcome watcher off for good, so closing counts as a click.
void FrmBattleWin::onCloseRequest() {
    if (!loaded()) return;
    ResetBattle();
}

void FrmBattleWin::ResetBattle() {
    FrmMain& board = game_.frmMain;
    for (rt::OptionButton* option : {&board.optmon1, &board.optmon2, &board.optmon3, &board.optmon4}) {
        option->setVisible(true);
    }
    for (rt::Image* image : {&board.imgmon1, &board.imgmon2, &board.imgmon3, &board.imgmon4}) image->setVisible(true);
    for (rt::Label* name : {&board.lblmon1N, &board.lblmon2N, &board.lblmon3N, &board.lblmon4N}) name->setVisible(true);
    RollEncounter(game_);  // also starts the four monster gauge timers again
    board.timwinlose.setEnabled(true);
    board.optmon1.setFocus();
    for (rt::Label* damage : {&board.lblmon1dam, &board.lblmon2dam, &board.lblmon3dam, &board.lblmon4dam}) {
        damage->setVisible(true);
    }
    unload();
}

}  // namespace valdoria
