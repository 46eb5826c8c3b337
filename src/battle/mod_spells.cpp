#include "battle/mod_spells.h"

#include "windows/game.h"

namespace valdoria {

void UserCast(Game&) {}
void AllyCast(Game&) {}

}  // namespace valdoria
