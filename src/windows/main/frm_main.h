#pragma once
#include "board/main_board.h"

namespace valdoria {

class Game;

// The battle window's code: its load, menus and name clicks, the six action gauges, the battle watcher, the
// target pointer and the damage popups, and the outcome watcher. Each concern lives in a file named for it.
class FrmMain : public MainBoard {
public:
    FrmMain(rt::Runtime& runtime, Game& game);

    // load_menus.cpp
    void newGame();    // File > New Game
    void exitGame();   // File > Exit
    void soundOff();   // Sound > Off
    void soundOn();    // Sound > On
    // gauges.cpp
    void userGaugeTick();               // timUserAttacks
    void allyGaugeTick();               // timallyattacks
    void monsterGaugeTick(int slot);    // timMon1 .. timMon4
    // watcher.cpp
    void battleWatcherTick();           // timCheck
    // pointer_popups.cpp
    void targetPointerTick();           // timhand
    void damagePopupTick();             // timdamageset
    // outcome.cpp
    void outcomeWatcherTick();          // timwinlose
    void playAgainReset();              // after Yes to the defeat question

protected:
    void onLoad() override;             // load_menus.cpp
    void onCloseRequest() override;     // load_menus.cpp

private:
    Game& game_;
};

}  // namespace valdoria
