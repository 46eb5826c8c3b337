// The instruments a MIDI file plays, read ahead of playing so that their samples are ready before the first notes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/midi_programs.h"
#include "sound_fixture.h"

namespace valdoria::sound {
namespace {

using Instruments = std::set<std::pair<int, int>>;

// A Standard MIDI File with one track of the given events (delta times included), and its header.
std::vector<char> oneTrack(const std::vector<std::uint8_t>& events, std::uint32_t declaredLength = 0) {
    const std::uint32_t length = declaredLength ? declaredLength : static_cast<std::uint32_t>(events.size());
    std::vector<std::uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                    'M', 'T', 'r', 'k', static_cast<std::uint8_t>(length >> 24),
                                    static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length)};
    bytes.insert(bytes.end(), events.begin(), events.end());
    return {bytes.begin(), bytes.end()};
}

struct ProgramsCase {
    const char* name;
    std::vector<std::uint8_t> events;
    Instruments played;
};
void PrintTo(const ProgramsCase& c, std::ostream* os) { *os << c.name; }

class InstrumentsPlayed : public ::testing::TestWithParam<ProgramsCase> {};

TEST_P(InstrumentsPlayed, AreReadFromTheTrack) { EXPECT_EQ(instrumentsPlayed(oneTrack(GetParam().events)), GetParam().played); }

INSTANTIATE_TEST_SUITE_P(
    Music, InstrumentsPlayed,
    ::testing::Values(
        ProgramsCase{"ProgramThenNote", {0, 0xc2, 73, 0, 0x92, 60, 100}, {{0, 73}}},
        ProgramsCase{"NoteBeforeAnyProgramIsProgramZero", {0, 0x90, 60, 100, 10, 0xc0, 5}, {{0, 0}}},
        // Running status: the second note needs no status byte of its own; a note-on of velocity 0 is a note-off.
        ProgramsCase{"RunningStatus", {0, 0xc1, 40, 0, 0x91, 60, 100, 10, 62, 0, 0, 0xc1, 41, 0, 0x91, 64, 0}, {{0, 40}}},
        ProgramsCase{"BankSelect", {0, 0xb3, 0, 8, 0, 0xc3, 4, 0, 0x93, 60, 90}, {{8, 4}}},
        // The percussion channel's kits are SoundFont bank 128, whatever bank it selects.
        ProgramsCase{"PercussionKit", {0, 0xb9, 0, 1, 0, 0xc9, 16, 0, 0x99, 36, 90}, {{128, 16}}},
        ProgramsCase{"MetaAndSystemEventsAreSkipped",
                     {0, 0xff, 0x51, 3, 7, 0xa1, 0x20, 0, 0xf0, 2, 0x7e, 0xf7, 0, 0xc4, 19, 0, 0x94, 50, 80},
                     {{0, 19}}},
        ProgramsCase{"TruncatedEventEndsTheTrack", {0, 0xc5, 30, 0, 0x95, 60}, {}},
        ProgramsCase{"DataWithoutAStatusEndsTheTrack", {0, 60, 100, 0, 0xc0, 1, 0, 0x90, 60, 100}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstrumentsPlayedFromFiles, ALengthPastTheEndReadsWhatIsThere) {
    EXPECT_EQ(instrumentsPlayed(oneTrack({0, 0xc0, 9, 0, 0x90, 60, 100}, 1000)), (Instruments{{0, 9}}));
    EXPECT_TRUE(instrumentsPlayed({}).empty());
    EXPECT_TRUE(instrumentsPlayed({'M', 'T', 'h', 'd'}).empty());
}

// The game's own pieces play instruments, each one once.
TEST(InstrumentsPlayedFromFiles, TheGamesPiecesNameTheirInstruments) {
    for (const char* piece : {"VAVAZOVO.MID", "Battle.mid"}) {
        SCOPED_TRACE(piece);
        const auto bytes = fixture::pieceBytes(piece);
        EXPECT_GE(instrumentsPlayed(std::vector<char>(bytes.begin(), bytes.end())).size(), 3u);
    }
}

}  // namespace
}  // namespace valdoria::sound
