/*
 * Builds the runtime and windows, then the battle state over them, and installs picture lookup and
 * input before start() shows the title window.
 */
#include "windows/game.h"

#include "windows/game_input.h"

namespace valdoria {

GameWindows::GameWindows(rt::Host& host, Game& game)
    : rt(host), frmMain(rt, game), frmAttack(rt, game), frmBattleWin(rt, game), frmBegin(rt, game) {}

// Battle is not built yet when the windows receive *this.
Game::Game(rt::Host& host)
    : GameWindows(host, *this), Battle(GameWindows::rt, GameWindows::frmPic, GameWindows::frmMain,
                                       GameWindows::frmAttack, GameWindows::frmBattleWin) {
    rt.pictureByName = [](std::string_view name) { return storePictureByName(name); };
    rt.inputMap = gameInputMap();
}

void Game::start() {
    rt.dispatch([this] { frmBegin.show(); });
}

}  // namespace valdoria
