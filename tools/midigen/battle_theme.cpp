// The battle theme: E minor, 160 beats a minute, about 65 seconds.
// Form: four bars of drums and bass ostinato, the theme on the brass (A), again with a horn counterline and
// a closing cadence (A'), a broader part in the relative major led by the strings (B), a four-bar bridge of
// drums and timpani that winds up on the dominant, the theme at full strength, and three bars of ending hits.
#include <string>

#include "notation.h"
#include "score.h"

namespace valdoria::midigen {

namespace {

constexpr int kBar = 4;

constexpr const char* kThemeOpening =
    "E5:1.5 B4:0.5 E5:1 G5:1 | F#5:1 E5:1 D5:1 B4:1 | C5:1.5 E5:0.5 G5:2 | A5:1.5 F#5:0.5 D5:2 |";
constexpr const char* kThemeHalfClose =
    "E5:1.5 B4:0.5 E5:1 G5:1 | B5:2 A5:1 G5:1 | A5:1 G5:1 E5:1 C5:1 | D#5:2 B4:2 |";
constexpr const char* kThemeFullClose =
    "A5:1.5 E5:0.5 A5:1 C6:1 | B5:2 F#5:1 D#5:1 | E5:1 G5:1 B5:1 G5:1 | E5:3 r:1 |";
constexpr const char* kMiddle =
    "E5:1 G5:1 C6:2 | D6:1.5 C6:0.5 A5:2 | B5:1 D6:1 G5:2 | E5:1 G5:1 B5:2 | "
    "C6:1.5 B5:0.5 A5:1 E5:1 | F#5:1 A5:1 D#6:2 | E6:1 B5:1 G5:1 E5:1 | F#5:1 A5:1 B5:2 |";
constexpr const char* kBridgeHorn = "C5:4 | B4:4 | C5:4 | D#5:4 |";
constexpr const char* kEnding = "E5:1 r:0.5 E5:0.5 E5:1 G5:1 | F#5:1 D#5:1 B4:2 | E5:1 r:3";

constexpr const char* kHarmony =
    "Em Em Em Em "
    "Em Em C D Em Em C B "
    "Em Em C D Am B Em Em "
    "C D G Em Am B Em B7 "
    "C B C B "
    "Em Em C D Am B Em Em "
    "Em B Em";

constexpr int kIntroBars = 4;
constexpr int kSectionBars = 8;
constexpr int kBridgeBars = 4;

// General MIDI drum keys.
constexpr int kKick = 36;
constexpr int kSnare = 38;
constexpr int kClosedHat = 42;
constexpr int kFloorTom = 41;
constexpr int kCrash = 49;
constexpr int kRide = 51;

}  // namespace

std::vector<std::uint8_t> battleTheme() {
    Track brass("Brass", 0);
    Track horn("Horn", 1);
    Track tremolo("Tremolo strings", 2);
    Track violins("Violins", 3);
    Track bass("Bass", 4);
    Track timpani("Timpani", 5);
    Track drums("Drums", 9);
    brass.program(61);
    horn.program(60);
    tremolo.program(44);
    violins.program(48);
    bass.program(33);
    timpani.program(47);
    drums.program(0);
    brass.mix(104, 60, 50);
    horn.mix(90, 40, 60);
    tremolo.mix(76, 80, 60);
    violins.mix(100, 70, 60);
    bass.mix(100, 64, 20);
    timpani.mix(96, 54, 60);
    drums.mix(100, 64, 40);

    const int themeA = kIntroBars;
    const int themeA2 = themeA + kSectionBars;
    const int middle = themeA2 + kSectionBars;
    const int bridge = middle + kSectionBars;
    const int reprise = bridge + kBridgeBars;
    const int ending = reprise + kSectionBars;

    const std::string a = std::string(kThemeOpening) + kThemeHalfClose;
    const std::string a2 = std::string(kThemeOpening) + kThemeFullClose;
    melody(brass, themeA * kBar, kBar, a, 92, 0.9);
    melody(brass, themeA2 * kBar, kBar, a2, 96, 0.9);
    melody(violins, middle * kBar, kBar, kMiddle, 90);
    melody(brass, middle * kBar, kBar, kMiddle, 78, 0.9, -12);
    melody(horn, bridge * kBar, kBar, kBridgeHorn, 88);
    melody(brass, reprise * kBar, kBar, a2, 102, 0.9);
    melody(violins, reprise * kBar, kBar, a2, 84);
    melody(brass, ending * kBar, kBar, kEnding, 108, 0.8);
    melody(violins, ending * kBar, kBar, kEnding, 90, 0.8);

    const auto harmony = progression(kHarmony);
    const int bars = static_cast<int>(harmony.size());
    const int sectionStarts[] = {themeA, themeA2, middle, bridge, reprise, ending};
    const auto startsSection = [&](int bar) {
        for (const int s : sectionStarts) {
            if (bar == s) return true;
        }
        return false;
    };

    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = harmony[bar];
        const double start = bar * kBar;
        const bool lastBar = bar == bars - 1;
        const int root = chord.root;
        const int third = chord.intervals[1];

        // Bass: the ostinato in eighths (root, octave and fifth), one hit on the final chord.
        const int low = keyAtOrAbove(root, 35);
        if (lastBar) {
            bass.note(start, 1.0, low, 110);
        } else {
            const int figure[] = {0, 0, 12, 0, 7, 0, 12, 7};
            for (int i = 0; i < 8; ++i) bass.note(start + i * 0.5, 0.42, low + figure[i], i % 2 == 0 ? 100 : 84);
        }

        // Tremolo strings: the chord through the bar once the intro has built up.
        if (bar >= 2) {
            const int velocity = bar >= middle && bar < bridge ? 68 : 58;
            for (const int interval : chord.intervals) {
                tremolo.note(start, lastBar ? 1.0 : kBar - 0.05, keyAtOrAbove((root + interval) % 12, 52), velocity);
            }
        }

        // Horn counterline under the returning theme: the chord's third, then its fifth, in half notes.
        const bool counterline = (bar >= themeA2 && bar < middle) || (bar >= reprise && bar < ending);
        if (counterline) {
            horn.note(start, 1.9, keyAtOrAbove((root + third) % 12, 55), 70);
            horn.note(start + 2, 1.9, keyAtOrAbove((root + 7) % 12, 55), 66);
        }

        // Timpani: downbeats in the intro, the middle part and the ending; a roll into the reprise.
        const int drum = keyAtOrAbove(root, 38);
        if (bar < themeA || (bar >= middle && bar < bridge) || bar >= ending) {
            timpani.note(start, 0.9, drum, 96);
            if (!lastBar) timpani.note(start + 2, 0.9, drum, 84);
        } else if (bar >= bridge && bar < reprise) {
            for (int i = 0; i < 4; ++i) timpani.note(start + i, 0.9, drum, 90);
            if (bar == reprise - 1) {
                for (int i = 0; i < 8; ++i) timpani.note(start + 2 + i * 0.25, 0.24, drum, 80 + 3 * i);
            }
        }

        // Drums.
        if (startsSection(bar) || lastBar) drums.note(start, 2.0, kCrash, 110);
        if (lastBar) {
            drums.note(start, 1.0, kKick, 120);
            continue;
        }
        const bool fillBar = startsSection(bar + 1);
        if (bar < 2) {
            for (int beat = 0; beat < 4; ++beat) drums.note(start + beat, 0.25, kKick, 100);
            for (int i = 0; i < 8; ++i) drums.note(start + i * 0.5, 0.2, kClosedHat, i % 2 == 0 ? 66 : 50);
            continue;
        }
        if (bar >= bridge && bar < reprise) {
            // Half time over the bridge: kick and snare on one and three, the ride and floor tom driving on.
            drums.note(start, 0.25, kKick, 108);
            drums.note(start + 2, 0.25, kSnare, 104);
            for (int beat = 0; beat < 4; ++beat) drums.note(start + beat, 0.5, kRide, 70);
            for (int i = 0; i < 8; ++i) drums.note(start + i * 0.5, 0.2, kFloorTom, i % 2 == 0 ? 84 : 64);
            continue;
        }
        for (const double beat : {0.0, 1.5, 2.0}) drums.note(start + beat, 0.25, kKick, 104);
        drums.note(start + 1, 0.25, kSnare, 100);
        const int hats = fillBar ? 4 : 8;
        for (int i = 0; i < hats; ++i) drums.note(start + i * 0.5, 0.2, kClosedHat, i % 2 == 0 ? 72 : 56);
        if (fillBar) {
            // A rising snare fill in sixteenths over the last two beats.
            for (int i = 0; i < 8; ++i) drums.note(start + 2 + i * 0.25, 0.2, kSnare, 70 + 5 * i);
        } else {
            drums.note(start + 3, 0.25, kSnare, 100);
        }
    }

    return writeSmf("Valdoria - Battle", 160.0, Meter{4, 4}, 1, true,
                    {brass, horn, tremolo, violins, bass, timpani, drums});
}

std::vector<Piece> allPieces() {
    return {{"VAVAZOVO.MID", titleTheme()}, {"Battle.mid", battleTheme()}};
}

}  // namespace valdoria::midigen
