#include "windows/game.h"

namespace valdoria {

void FrmMain::outcomeWatcherTick() {}
void FrmMain::playAgainReset() {}

}  // namespace valdoria
