#pragma once

namespace valdoria {
class Game;

// The party's magic: the spell picked in the caster's list, on the selected monster.
void UserCast(Game& game);
void AllyCast(Game& game);
}  // namespace valdoria
