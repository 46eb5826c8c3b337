#include "battle/mod_mon_attack.h"

#include "windows/game.h"

namespace valdoria {

void MonsterAttack1(Game&) {}
void MonsterAttack2(Game&) {}
void MonsterAttack3(Game&) {}
void MonsterAttack4(Game&) {}

}  // namespace valdoria
