// The title theme: a gentle waltz in D major, 92 beats a minute, about 74 seconds.
// Form: two bars of harp, the theme on the flute (A), the theme on the oboe with a closing cadence (A'),
// a singing middle part on the violins (B), the theme once more on flute and oboe an octave apart, and a
// short plagal ending.
#include <string>

#include "notation.h"
#include "score.h"

namespace valdoria::midigen {

namespace {

constexpr int kBar = 3;

// Melodies, one bar between bar lines; lengths in beats.
constexpr const char* kThemeOpening = "F#5:2 A5:1 | E5:1.5 F#5:0.5 E5:1 | D5:2 F#5:1 | B4:3 |";
constexpr const char* kThemeHalfClose = "A4:1 D5:1 F#5:1 | G5:1.5 F#5:0.5 E5:1 | C#5:1 E5:1 A5:1 | G5:2 E5:1 |";
constexpr const char* kThemeFullClose = "G5:2 B5:1 | A5:1.5 G5:0.5 E5:1 | F#5:3 | D5:2 r:1 |";
constexpr const char* kMiddle =
    "B5:2 A5:1 | A5:2 E5:1 | A5:1 C#6:1 A5:1 | B5:3 | G5:1 F#5:1 E5:1 | F#5:1 E5:1 C#5:1 | D5:1 E5:1 G5:1 | A5:2 r:1 |";
constexpr const char* kEnding = "B4:1.5 A4:1.5 | C#5:1.5 E5:1.5 | D5:6";

// One chord per bar, intro to ending.
constexpr const char* kHarmony =
    "D A "
    "D A Bm G D Em A A7 "
    "D A Bm G Em A D D "
    "G A F#m Bm Em F#m G A7 "
    "D A Bm G Em A D D "
    "G A7 D D";

constexpr int kIntroBars = 2;
constexpr int kSectionBars = 8;

}  // namespace

std::vector<std::uint8_t> titleTheme() {
    Track flute("Flute", 0);
    Track oboe("Oboe", 1);
    Track violins("Violins", 2);
    Track harp("Harp", 3);
    Track strings("Strings", 4);
    Track cello("Cello", 5);
    Track pizzicato("Pizzicato", 6);
    flute.program(73);
    oboe.program(68);
    violins.program(40);
    harp.program(46);
    strings.program(48);
    cello.program(42);
    pizzicato.program(45);
    flute.mix(100, 72, 70);
    oboe.mix(96, 84, 70);
    violins.mix(100, 58, 80);
    harp.mix(92, 40, 70);
    strings.mix(78, 64, 90);
    cello.mix(88, 50, 70);
    pizzicato.mix(76, 90, 60);

    const std::string themeA = std::string(kThemeOpening) + kThemeHalfClose;
    const std::string themeA2 = std::string(kThemeOpening) + kThemeFullClose;

    double at = kIntroBars * kBar;
    melody(flute, at, kBar, themeA, 78);
    at += kSectionBars * kBar;
    melody(oboe, at, kBar, themeA2, 76);
    at += kSectionBars * kBar;
    melody(violins, at, kBar, kMiddle, 76);
    at += kSectionBars * kBar;
    melody(flute, at, kBar, themeA2, 82);
    melody(oboe, at, kBar, themeA2, 60, 0.95, -12);
    at += kSectionBars * kBar;
    melody(flute, at, kBar, kEnding, 72);

    const auto harmony = progression(kHarmony);
    const int bars = static_cast<int>(harmony.size());
    const int secondTheme = kIntroBars + kSectionBars;
    const int middle = secondTheme + kSectionBars;
    const int reprise = middle + kSectionBars;
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = harmony[bar];
        const double start = bar * kBar;
        const bool closingChord = bar == bars - 2;  // held through the last bar
        if (bar == bars - 1) break;
        const double hold = closingChord ? 2 * kBar : kBar;

        // Harp: a rising and falling arpeggio in eighths; the closing chord is rolled and left to ring.
        const int root = keyAtOrAbove(chord.root, 48);
        const int third = chord.intervals[1];
        const int upper = chord.intervals.size() > 3 ? 12 + chord.intervals[3] : 19;
        if (closingChord) {
            const int roll[] = {root - 12, root - 5, root, root + 4, root + 7, root + 12, root + 16, root + 19, root + 24};
            for (int i = 0; i < 9; ++i) harp.note(start + i * 0.15, hold - i * 0.15, roll[i], 58 + i);
        } else {
            const int figure[] = {root, root + 7, root + 12, root + 12 + third, root + upper, root + 12 + third};
            for (int i = 0; i < 6; ++i) harp.note(start + i * 0.5, 1.2, figure[i], i == 0 ? 62 : 52);
        }

        // Strings: the chord held through the bar, a little fuller in the middle part.
        const int padVelocity = bar >= middle && bar < reprise ? 58 : 48;
        for (const int interval : chord.intervals) {
            strings.note(start, hold - 0.05, keyAtOrAbove((chord.root + interval) % 12, 55), padVelocity);
        }

        // Cello: the root on the downbeat.
        cello.note(start, hold - 0.1, keyAtOrAbove(chord.root, 36), 64);

        // Pizzicato on beats two and three while the theme comes back, for a lighter waltz step.
        const bool waltzStep = (bar >= secondTheme && bar < middle) || (bar >= reprise && bar < reprise + kSectionBars);
        if (waltzStep && !closingChord) {
            for (const double beat : {1.0, 2.0}) {
                pizzicato.note(start + beat, 0.3, keyAtOrAbove((chord.root + third) % 12, 57), 52);
                pizzicato.note(start + beat, 0.3, keyAtOrAbove((chord.root + 7) % 12, 57), 50);
            }
        }
    }

    return writeSmf("Valdoria - Title", 92.0, Meter{3, 4}, 2, false,
                    {flute, oboe, violins, harp, strings, cello, pizzicato});
}

}  // namespace valdoria::midigen
