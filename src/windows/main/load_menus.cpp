#include "windows/game.h"

namespace valdoria {

void FrmMain::onLoad() {}
void FrmMain::onCloseRequest() {}
void FrmMain::newGame() {}
void FrmMain::exitGame() {}
void FrmMain::soundOff() {}
void FrmMain::soundOn() {}

}  // namespace valdoria
