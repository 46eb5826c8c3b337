/*
 * Turns the score's text into keys, chords and timed notes. melody() and progression() both cut
 * their text with words(), then read each word through keyNumber() or chord(), which share
 * pitchClassOf() for the letter. Notes go straight into the caller's Track, so a line that throws
 * halfway has already added its earlier notes.
 */
#include "notation.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace valdoria::midigen {

namespace {

int pitchClassOf(char letter) {
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: throw std::invalid_argument(std::string("not a note letter: ") + letter);
    }
}

// The words are views into `text`, which must outlive them. "A5:1|E5:1" gives three words: "A5:1",
// "|" and "E5:1".
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        std::size_t end = at;
        if (end < text.size() && text[end] == '|') {
            ++end;  // a bar line is a word of its own, spaces or not
        } else {
            while (end < text.size() && text[end] != ' ' && text[end] != '|') ++end;
        }
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

}  // namespace

// The octave number changes at C, and an accidental may cross it: "F#5" is (5 + 1) * 12 + 6 = 78,
// while "Cb4" is 60 - 1 = 59.
int keyNumber(std::string_view name) {
    if (name.size() < 2) throw std::invalid_argument("bad note: " + std::string(name));
    int pitch = pitchClassOf(name[0]);
    std::size_t at = 1;
    if (name[at] == '#') { ++pitch; ++at; }
    else if (name[at] == 'b') { --pitch; ++at; }
    const int octave = std::stoi(std::string(name.substr(at)));
    return (octave + 1) * 12 + pitch;
}

double melody(Track& track, double startBeat, int beatsPerBar, std::string_view line, int velocity, double legato,
              int transpose) {
    double beat = startBeat;
    for (const auto word : words(line)) {
        if (word == "|") {
            // Bars are counted from startBeat, not from the start of the piece. Rounding can leave
            // the remainder just under a full bar, so both ends count as a bar line; in a 4-beat
            // bar, a remainder of 3 throws.
            const double intoBar = std::fmod(beat - startBeat, beatsPerBar);
            if (std::abs(intoBar) > 1e-9 && std::abs(intoBar - beatsPerBar) > 1e-9) {
                throw std::invalid_argument("bar line in the middle of a bar near: " + std::string(line));
            }
            continue;
        }
        const auto colon = word.find(':');
        if (colon == std::string_view::npos) throw std::invalid_argument("note without length: " + std::string(word));
        const double length = std::stod(std::string(word.substr(colon + 1)));
        const auto pitch = word.substr(0, colon);
        if (pitch != "r") {
            const bool downbeat = std::abs(std::fmod(beat - startBeat, beatsPerBar)) < 1e-9;
            // Only the sounding length is shortened; `beat` moves on by the written one, so the
            // gaps never shift later notes. With legato 0.9, a 1.5-beat note sounds for 1.35
            // beats.
            track.note(beat, length * legato, keyNumber(pitch) + transpose, std::min(127, velocity + (downbeat ? 8 : 0)));
        }
        beat += length;
    }
    return beat;
}

Chord chord(std::string_view symbol) {
    if (symbol.empty()) throw std::invalid_argument("empty chord symbol");
    int root = pitchClassOf(symbol[0]);
    std::size_t at = 1;
    if (at < symbol.size() && symbol[at] == '#') { ++root; ++at; }
    else if (at < symbol.size() && symbol[at] == 'b') { --root; ++at; }
    const auto quality = symbol.substr(at);
    // Accidentals can leave the octave, so the root wraps: "Cb" gives -1 and becomes 11.
    Chord result{(root + 12) % 12, {}};
    if (quality.empty()) result.intervals = {0, 4, 7};
    else if (quality == "m") result.intervals = {0, 3, 7};
    else if (quality == "7") result.intervals = {0, 4, 7, 10};
    else throw std::invalid_argument("unknown chord: " + std::string(symbol));
    return result;
}

std::vector<Chord> progression(std::string_view symbols) {
    std::vector<Chord> chords;
    for (const auto word : words(symbols)) chords.push_back(chord(word));
    return chords;
}

// `pitchClass` must be from 0 to 11, or the loop finds no match. Pitch class 4 from 35 climbs to
// 40.
int keyAtOrAbove(int pitchClass, int low) {
    int key = low;
    while (((key % 12) + 12) % 12 != pitchClass) ++key;
    return key;
}

}  // namespace valdoria::midigen
