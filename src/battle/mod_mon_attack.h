#pragma once

namespace valdoria {
class Game;

// What a monster does when its slot's gauge is full: one hit on the user or the ally.
void MonsterAttack1(Game& game);
void MonsterAttack2(Game& game);
void MonsterAttack3(Game& game);
void MonsterAttack4(Game& game);
}  // namespace valdoria
