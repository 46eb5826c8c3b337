#pragma once

namespace valdoria {

// The party's fixed figures, named once for every rule that uses them.

// An action gauge is full, and its member's turn has come, when it reads this many counted ticks.
inline constexpr int kUserFullGauge = 60;
inline constexpr int kAllyFullGauge = 75;

// The MP each spell takes; a caster with exactly this much may still cast.
inline constexpr int kUserSpellCost = 7;
inline constexpr int kAllySpellCost = 5;

}  // namespace valdoria
