#pragma once

namespace valdoria {
class Game;

// Uses the item picked in the item bag on the selected party member.
void UseItem(Game& game);
// Gives the party one random item after a victory and names it in the victory window.
void AwardItem(Game& game);
}  // namespace valdoria
