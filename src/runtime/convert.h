#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace valdoria::rt {

class Random;

// Reading and writing the board's numeric cells. Every numeric caption holds the decimal text of an integer.

// The number a caption spells. Text that spells no number reads as 0, so a stray caption can never stop the game.
double ReadNum(std::string_view text);

// ReadNum rounded to a 16-bit signed integer, halves to even, held inside -32768..32767.
int16_t ReadInt(std::string_view text);

// Shortest decimal text of x: "27", "-7", "0", "472.5". No blanks, no decimal point when x is whole.
std::string NumText(double x);

// Int(r * n + k) for a fresh draw r of the generator, formed in double precision: k .. k + n - 1.
int Roll(Random& rng, double n, double k);

}  // namespace valdoria::rt
