// The generated music must be Standard MIDI Files that any player reads, of the length the game wants.
#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <map>
#include <set>

#include "notation.h"
#include "sound_fixture.h"

namespace valdoria::midigen {
namespace {

using sound::fixture::scratchDir;
using sound::fixture::writeBytes;

// What a strict reading of a file found.
struct SmfSummary {
    // Stays -1 when the header is rejected, so the check for format 1 fails as well.
    int format = -1;
    int declaredTracks = 0;
    int tracks = 0;
    int ticksPerBeat = 0;
    double seconds = 0.0;
    std::set<int> channels;
    // Channels that got a program change, compared with every channel used to find one that plays
    // without an instrument.
    std::set<int> programmedChannels;
    int notes = 0;
    // Note-ons minus note-offs, summed over the tracks; zero when every note is let go.
    int unmatchedNotes = 0;
};

// Most significant byte first, so 0x01 0xE0 gives 1 * 256 + 224 = 480. Reading past the end throws
// through at() instead of returning rubbish.
std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + i);
    return v;
}

// Each byte gives seven bits, and its high bit says that another follows: 0x83 0x60 is 3 * 128 +
// 96 = 480. `at` is left on the first byte after the number.
std::uint32_t varLen(const std::vector<std::uint8_t>& b, std::size_t& at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = b.at(at++);
        v = (v << 7) | (byte & 0x7F);
        if (!(byte & 0x80)) return v;
    }
    throw std::runtime_error("variable-length number longer than four bytes");
}

// Reads every chunk and event, failing the test on anything out of place.
SmfSummary readSmf(const std::vector<std::uint8_t>& b) {
    SmfSummary s;
    // The size test comes first because the reads after it need those bytes to exist.
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || bigEndian(b, 4, 4) != 6) {
        ADD_FAILURE() << "no MThd header of length 6";
        return s;
    }
    s.format = static_cast<int>(bigEndian(b, 8, 2));
    s.declaredTracks = static_cast<int>(bigEndian(b, 10, 2));
    s.ticksPerBeat = static_cast<int>(bigEndian(b, 12, 2));
    // Ordered by tick and shared by all tracks, since a tempo set in one track governs the others
    // too.
    std::map<std::uint32_t, std::uint32_t> tempoAt;  // tick -> microseconds per beat
    std::uint32_t lastTick = 0;
    std::size_t at = 14;
    while (at < b.size()) {
        EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "MTrk");
        const std::uint32_t length = bigEndian(b, at + 4, 4);
        const std::size_t end = at + 8 + length;
        EXPECT_LE(end, b.size()) << "track " << s.tracks << " runs past the file's end";
        at += 8;
        ++s.tracks;
        // Delta times add up from zero again in each track, because the tracks of a format 1 file
        // run side by side.
        std::uint32_t tick = 0;
        bool ended = false;
        // Counts per channel and key, so a repeated key needs as many note-offs as note-ons,
        // within the same track.
        std::map<std::pair<int, int>, int> sounding;
        while (at < end && !ended) {
            tick += varLen(b, at);
            const auto status = b.at(at++);
            // MIDI lets a repeated status byte be left out, but this reader does not follow that
            // form, so every event must carry its own.
            EXPECT_TRUE(status & 0x80) << "running status or a stray data byte at " << at - 1;
            if (status == 0xFF) {
                const auto type = b.at(at++);
                const auto len = varLen(b, at);
                // Reading the tempo does not move `at`; the skip by `len` below serves every meta
                // event, known or not.
                if (type == 0x51) tempoAt[tick] = bigEndian(b, at, 3);
                if (type == 0x2F) ended = true;
                at += len;
            } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
                // Program change and channel pressure have one data byte, where the branch below
                // steps over two.
                s.channels.insert(status & 0x0F);
                if ((status & 0xF0) == 0xC0) s.programmedChannels.insert(status & 0x0F);
                at += 1;
            } else {
                const int channel = status & 0x0F;
                const int key = b.at(at);
                const int velocity = b.at(at + 1);
                s.channels.insert(channel);
                // A note-on with velocity 0 means note-off in MIDI, so it falls through to the
                // next branch.
                if ((status & 0xF0) == 0x90 && velocity > 0) {
                    ++s.notes;
                    ++sounding[{channel, key}];
                } else if ((status & 0xF0) == 0x80 || (status & 0xF0) == 0x90) {
                    // The inner parentheses keep the comma in the braces from splitting the
                    // macro's arguments.
                    EXPECT_GT((sounding[{channel, key}]), 0) << "note-off without a note at tick " << tick;
                    --sounding[{channel, key}];
                }
                at += 2;
            }
        }
        EXPECT_TRUE(ended) << "track " << s.tracks << " has no end-of-track event";
        EXPECT_EQ(at, end) << "track " << s.tracks << ": its length does not match its events";
        for (const auto& [note, count] : sounding) s.unmatchedNotes += count;
        lastTick = std::max(lastTick, tick);
        // Go on from the declared end, so a track whose events do not fit its length cannot shift
        // the reading of the next chunk.
        at = end;
    }
    // Seconds from the tempo map, 120 a minute until the first tempo.
    double seconds = 0.0;
    std::uint32_t from = 0, micros = 500000;
    for (const auto& [changeTick, tempo] : tempoAt) {
        // Each stretch is timed with the tempo in force before the change: 480 ticks at 480 a beat
        // and 500000 microseconds last 0.5 seconds.
        seconds += double(changeTick - from) * micros / s.ticksPerBeat / 1e6;
        from = changeTick;
        micros = tempo;
    }
    s.seconds = seconds + double(lastTick - from) * micros / s.ticksPerBeat / 1e6;
    return s;
}

struct PieceExpectation {
    const char* fileName;
    bool drums;
};
// Names the case in test listings (CTest's test names) instead of its bytes.
void PrintTo(const PieceExpectation& c, std::ostream* os) { *os << c.fileName; }

class GeneratedPiece : public ::testing::TestWithParam<PieceExpectation> {};

TEST_P(GeneratedPiece, IsAWellFormedMultiTrackFileOfAboutAMinute) {
    const auto bytes = sound::fixture::pieceBytes(GetParam().fileName);
    const SmfSummary s = readSmf(bytes);
    EXPECT_EQ(s.format, 1);
    EXPECT_EQ(s.tracks, s.declaredTracks);
    EXPECT_GE(s.tracks, 5);
    EXPECT_EQ(s.ticksPerBeat, kTicksPerBeat);
    EXPECT_GE(s.seconds, 60.0);
    EXPECT_LE(s.seconds, 90.0);
    EXPECT_GT(s.notes, 300);
    EXPECT_EQ(s.unmatchedNotes, 0);
    // Channel 9, counted from zero, is General MIDI's percussion channel; it is also excused from
    // the instrument check below.
    EXPECT_EQ(s.channels.count(9) == 1, GetParam().drums);
    for (const int channel : s.channels) {
        if (channel != 9) {
            EXPECT_TRUE(s.programmedChannels.count(channel)) << "channel " << channel << " has no instrument";
        }
    }
}

TEST_P(GeneratedPiece, FluidSynthTakesTheWrittenFile) {
    const auto dir = scratchDir(std::string("smf-") + (GetParam().drums ? "battle" : "title"));
    const auto path = dir / GetParam().fileName;
    writeBytes(path, sound::fixture::pieceBytes(GetParam().fileName));
    EXPECT_TRUE(fluid_is_midifile(path.c_str()));
    std::filesystem::remove_all(dir);
}

// The cases are named by hand because a test name may not contain the dot of a file name.
INSTANTIATE_TEST_SUITE_P(Music, GeneratedPiece,
                         ::testing::Values(PieceExpectation{"VAVAZOVO.MID", false}, PieceExpectation{"Battle.mid", true}),
                         [](const auto& info) { return std::string(info.param.drums ? "Battle" : "Title"); });

// The bar holds three beats: 2 + 1 passes, while a bar line after only 2 throws, as does the
// unknown note letter H.
TEST(Score, ABarLineInTheMiddleOfABarStopsTheGenerator) {
    Track track("Test", 0);
    EXPECT_NO_THROW(melody(track, 0, 3, "C5:2 D5:1 | E5:3 |", 80));
    EXPECT_THROW(melody(track, 0, 3, "C5:2 | D5:1", 80), std::invalid_argument);
    EXPECT_THROW(melody(track, 0, 3, "H5:3", 80), std::invalid_argument);
}

// Twelve keys an octave from C-1 = 0, so F#5 is 6 * 12 + 6 = 78.
TEST(Score, NoteNames) {
    const std::pair<const char*, int> cases[] = {{"C4", 60}, {"F#5", 78}, {"Bb3", 58}, {"E1", 28}, {"C-1", 0}};
    for (const auto& [name, key] : cases) EXPECT_EQ(keyNumber(name), key) << name;
}

}  // namespace
}  // namespace valdoria::midigen
