#include "windows/game.h"

namespace valdoria {

void FrmMain::userGaugeTick() {}
void FrmMain::allyGaugeTick() {}
void FrmMain::monsterGaugeTick(int) {}

}  // namespace valdoria
