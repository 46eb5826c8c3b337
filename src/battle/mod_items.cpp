#include "battle/mod_items.h"

#include "windows/game.h"

namespace valdoria {

void UseItem(Game&) {}
void AwardItem(Game&) {}

}  // namespace valdoria
