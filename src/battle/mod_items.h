#pragma once

namespace valdoria {
class Battle;

// Uses the item picked in the item bag on the selected party member.
void UseItem(Battle& game);
// Gives the party one random item after a victory and names it in the victory window.
void AwardItem(Battle& game);
}  // namespace valdoria
