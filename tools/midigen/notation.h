#pragma once
#include <string_view>
#include <vector>

#include "smf_writer.h"

namespace valdoria::midigen {

// "C4" is middle C (key 60); sharps with '#', flats with 'b': "F#5", "Bb3".
int keyNumber(std::string_view name);

// Writes a line of melody such as "F#5:2 A5:1 | E5:1.5 r:0.5" (pitch:length in beats, "r" a rest) from
// startBeat on, and returns the beat after its last note. A "|" must fall on a bar line: a miscounted bar
// stops the generator instead of shifting the rest of the piece. Notes on a downbeat are a little louder.
double melody(Track& track, double startBeat, int beatsPerBar, std::string_view line, int velocity,
              double legato = 0.95, int transpose = 0);

struct Chord {
    int root;                    // pitch class, 0 = C
    std::vector<int> intervals;  // above the root, the root's 0 first
};

// "D", "Em", "F#m", "A7", "B7": major, minor and dominant-seventh chords.
Chord chord(std::string_view symbol);
// Space-separated chord symbols, one per bar.
std::vector<Chord> progression(std::string_view symbols);

// The lowest key at or above `low` with the given pitch class.
int keyAtOrAbove(int pitchClass, int low);

}  // namespace valdoria::midigen
