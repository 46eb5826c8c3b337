#pragma once

namespace valdoria {
class Battle;

// What a monster does when its slot's gauge is full: one hit on the user or the ally.
void MonsterAttack1(Battle& game);
void MonsterAttack2(Battle& game);
void MonsterAttack3(Battle& game);
void MonsterAttack4(Battle& game);
}  // namespace valdoria
