#include "battle/mod_monsters.h"

#include "windows/game.h"

namespace valdoria {

void RollEncounter(Game&) {}

}  // namespace valdoria
