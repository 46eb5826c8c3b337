#pragma once

namespace valdoria {
class Game;

// "Fight": the party's physical attacks on the selected target.
void UserFight(Game& game);
void AllyFight(Game& game);
}  // namespace valdoria
