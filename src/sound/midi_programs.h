#pragma once
#include <set>
#include <utility>
#include <vector>

namespace valdoria::sound {

// The instruments a Standard MIDI File plays: each (bank, program) its notes sound with, the percussion channel's
// kits as bank 128 (as SoundFonts keep them), a channel's notes before its first program change with program 0.
// A bank is the bank select's coarse value. What cannot be read (a broken track) ends the reading of that track.
std::set<std::pair<int, int>> instrumentsPlayed(const std::vector<char>& midiFile);

}  // namespace valdoria::sound
