#include "battle/mod_attacks.h"

#include "windows/game.h"

namespace valdoria {

void UserFight(Game&) {}
void AllyFight(Game&) {}

}  // namespace valdoria
