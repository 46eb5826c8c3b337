#include "windows/game.h"

namespace valdoria {

void FrmMain::targetPointerTick() {}
void FrmMain::damagePopupTick() {}

}  // namespace valdoria
