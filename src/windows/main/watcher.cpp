#include "windows/game.h"

namespace valdoria {

void FrmMain::battleWatcherTick() {}

}  // namespace valdoria
