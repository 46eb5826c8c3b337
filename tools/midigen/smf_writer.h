#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace valdoria::midigen {

constexpr int kTicksPerBeat = 480;

// One track of a Standard MIDI File: timed events on a single channel (0-based; 9 is General MIDI's drums).
class Track {
public:
    Track(std::string name, int channel);

    // Times and lengths are in beats (quarter notes) from the start of the piece.
    void program(int gmProgram);                      // 0-based General MIDI program, at the start
    void controller(double beat, int number, int value);
    void mix(int volume, int pan, int reverb);        // the track's level, place and reverb, at the start
    void note(double beat, double length, int key, int velocity);

    const std::string& name() const { return name_; }
    int channel() const { return channel_; }

    struct Event {
        std::uint32_t tick;
        int order;  // at the same tick: note-offs first, then controllers, then note-ons
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Event>& events() const { return events_; }

private:
    std::string name_;
    int channel_;
    std::vector<Event> events_;
};

struct Meter {
    int beatsPerBar;
    int beatUnit;  // 4 for quarter notes
};

// A whole piece: a conductor track (name, tempo, meter, key) followed by the instrument tracks, as format 1.
std::vector<std::uint8_t> writeSmf(std::string_view title, double beatsPerMinute, Meter meter, int keySharps,
                                   bool minorKey, const std::vector<Track>& tracks);

std::uint32_t ticksOf(double beats);

}  // namespace valdoria::midigen
