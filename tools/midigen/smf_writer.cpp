/*
 * Collects timed MIDI events per track and serialises them as a Standard MIDI File. Each Track
 * method stores finished message bytes with an absolute tick and an order number, so notes may be
 * added in whatever sequence suits the score. writeSmf() then puts a header and a conductor track
 * before the given tracks, and trackBody() sorts each track and turns its ticks into delta times.
 */
#include "smf_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace valdoria::midigen {

namespace {

// Seven bits go in each byte, the highest group first, and every byte but the last has its top bit
// set. The groups come out lowest first, hence the reversed output: 200 becomes 0x81 0x48.
void putVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// `id` must have at least four characters. The length field counts the body alone, without the id
// or itself.
void putChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    putBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> metaText(std::uint8_t type, std::string_view text) {
    std::vector<std::uint8_t> bytes{0xFF, type};
    putVarLen(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// Events sorted by time (stable, so the score's own order holds within a tick), with delta times and the
// end-of-track event after the last of them.
std::vector<std::uint8_t> trackBody(std::vector<Track::Event> events) {
    // Within one tick the order runs: track name (-2), program (-1), note-offs (0), controllers
    // (1), note-ons (2). A key repeated without a gap is therefore released before it is struck
    // again, not silenced by the earlier note's end.
    std::stable_sort(events.begin(), events.end(), [](const Track::Event& a, const Track::Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const auto& event : events) {
        // The sort keeps this unsigned difference from wrapping below zero.
        putVarLen(body, event.tick - now);
        now = event.tick;
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return body;
}

// A value above 127 would set the top bit, which marks a status byte, and a reader would lose its
// place in the stream.
std::uint8_t dataByte(int value) {
    if (value < 0 || value > 127) throw std::invalid_argument("MIDI data byte out of range");
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::uint32_t ticksOf(double beats) {
    if (beats < 0) throw std::invalid_argument("negative time in the score");
    return static_cast<std::uint32_t>(std::lround(beats * kTicksPerBeat));
}

Track::Track(std::string name, int channel) : name_(std::move(name)), channel_(channel) {
    if (channel < 0 || channel > 15) throw std::invalid_argument("MIDI channel out of range");
    events_.push_back({0, -2, metaText(0x03, name_)});
}

void Track::program(int gmProgram) {
    events_.push_back({0, -1, {static_cast<std::uint8_t>(0xC0 | channel_), dataByte(gmProgram)}});
}

void Track::controller(double beat, int number, int value) {
    events_.push_back({ticksOf(beat), 1, {static_cast<std::uint8_t>(0xB0 | channel_), dataByte(number), dataByte(value)}});
}

void Track::mix(int volume, int pan, int reverb) {
    controller(0, 7, volume);
    controller(0, 10, pan);
    controller(0, 91, reverb);
}

void Track::note(double beat, double length, int key, int velocity) {
    const std::uint32_t on = ticksOf(beat);
    // A note lasts at least one tick. With both events on the same tick, the note-off would sort
    // first and the note would keep sounding.
    const std::uint32_t off = std::max(on + 1, ticksOf(beat + length));
    events_.push_back({on, 2, {static_cast<std::uint8_t>(0x90 | channel_), dataByte(key), dataByte(velocity)}});
    events_.push_back({off, 0, {static_cast<std::uint8_t>(0x80 | channel_), dataByte(key), 0x40}});
}

std::vector<std::uint8_t> writeSmf(std::string_view title, double beatsPerMinute, Meter meter, int keySharps,
                                   bool minorKey, const std::vector<Track>& tracks) {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> header;
    putBigEndian(header, 1, 2);                                         // format 1
    // The extra one is the conductor track: seven instrument tracks give a count of 8.
    putBigEndian(header, static_cast<std::uint32_t>(tracks.size() + 1), 2);
    putBigEndian(header, kTicksPerBeat, 2);
    putChunk(file, "MThd", header);

    std::vector<Track::Event> conductor;
    conductor.push_back({0, 0, metaText(0x03, title)});
    // Tempo is stored as microseconds per beat: 160 beats a minute gives 375000, written as 05 B8
    // D8.
    const auto microsPerBeat = static_cast<std::uint32_t>(std::lround(60'000'000.0 / beatsPerMinute));
    std::vector<std::uint8_t> tempo{0xFF, 0x51, 0x03};
    putBigEndian(tempo, microsPerBeat, 3);
    conductor.push_back({0, 0, tempo});
    // The file holds the beat unit as a power of two, so a quarter note, 4, is stored as 2.
    int unitPower = 0;
    while ((1 << unitPower) < meter.beatUnit) ++unitPower;
    conductor.push_back({0, 0, {0xFF, 0x58, 0x04, dataByte(meter.beatsPerBar), static_cast<std::uint8_t>(unitPower), 24, 8}});
    // Flats are negative and stored in two's complement: one flat is 0xFF.
    conductor.push_back({0, 0, {0xFF, 0x59, 0x02, static_cast<std::uint8_t>(static_cast<std::int8_t>(keySharps)),
                                static_cast<std::uint8_t>(minorKey ? 1 : 0)}});
    putChunk(file, "MTrk", trackBody(conductor));

    // trackBody() takes its events by value, so sorting leaves the caller's tracks as they were.
    for (const auto& track : tracks) putChunk(file, "MTrk", trackBody(track.events()));
    return file;
}

}  // namespace valdoria::midigen
