#pragma once

namespace valdoria {
class Battle;

// "Fight": the party's physical attacks on the selected target.
void UserFight(Battle& game);
void AllyFight(Battle& game);
}  // namespace valdoria
