#pragma once

namespace valdoria {
class Battle;

// Puts a new group of four monsters on the battle board.
void RollEncounter(Battle& game);
}  // namespace valdoria
