#include "windows/attack/frm_attack.h"

#include "windows/game.h"

namespace valdoria {

FrmAttack::FrmAttack(rt::Runtime& runtime, Game& game) : AttackDesign(runtime), game_(game) {}
void FrmAttack::onLoad() {}
void FrmAttack::onCloseRequest() {}
void FrmAttack::nameTick() {}

}  // namespace valdoria
