#pragma once

namespace valdoria {
class Battle;

// The party's magic: the spell picked in the caster's list, on the selected monster.
void UserCast(Battle& game);
void AllyCast(Battle& game);
}  // namespace valdoria
