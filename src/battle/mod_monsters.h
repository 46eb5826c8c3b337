#pragma once

namespace valdoria {
class Game;

// Puts a new group of four monsters on the battle board.
void RollEncounter(Game& game);
}  // namespace valdoria
