#include "windows/begin/frm_begin.h"

#include "windows/game.h"

namespace valdoria {

FrmBegin::FrmBegin(rt::Runtime& runtime, Game& game) : BeginDesign(runtime), game_(game) {}
void FrmBegin::onLoad() {}
void FrmBegin::pointerTick() {}

}  // namespace valdoria
