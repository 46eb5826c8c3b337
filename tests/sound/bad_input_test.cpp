// Whatever the game hands the player, it answers at once and stays silent when it cannot play.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include "sound/fluid_midi.h"
#include "sound/pulse_stream.h"
#include "sound_fixture.h"

namespace valdoria::sound {
namespace {

using fixture::pieceBytes;
using fixture::renderRms;
using fixture::scratchDir;
using fixture::writeBytes;

using Clock = std::chrono::steady_clock;

// The processor time this thread has used. A command must not do the player's work on the game's thread;
// unlike the wall clock, this does not count the time a busy machine gives to other programs.
std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
constexpr auto kCommandLimit = std::chrono::milliseconds(3);

// Runs the game's whole sequence of commands (title start, stop, battle start twice) and times each one.
void driveLikeTheGame(rt::MidiDevice& device, const std::string& file) {
    const std::function<void()> steps[] = {
        [&] { device.open(file); }, [&] { device.play(); }, [&] { device.stop(); },
        [&] { device.open(file); }, [&] { device.play(); }, [&] { device.stop(); }, [&] { device.play(); },
    };
    for (const auto& step : steps) {
        const auto start = threadCpuTime();
        step();
        EXPECT_LT(threadCpuTime() - start, kCommandLimit) << "step " << (&step - steps);
    }
}

struct BadFile {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& dir)> make;
};
// Names the case in test listings (CTest's test names) instead of its bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

std::filesystem::path fileWith(const std::filesystem::path& dir, const char* name, std::vector<std::uint8_t> bytes) {
    writeBytes(dir / name, bytes);
    return dir / name;
}

const BadFile kBadFiles[] = {
    {"Missing", [](const auto& dir) { return dir / "Battle.mid"; }},
    {"Empty", [](const auto& dir) { return fileWith(dir, "Battle.mid", {}); }},
    {"Truncated",
     [](const auto& dir) {
         auto bytes = pieceBytes("Battle.mid");
         bytes.resize(30);
         return fileWith(dir, "Battle.mid", bytes);
     }},
    {"Garbage",
     [](const auto& dir) {
         std::vector<std::uint8_t> bytes(4096);
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7919 + 13);
         return fileWith(dir, "Battle.mid", bytes);
     }},
    {"GarbageAfterAHeader",
     [](const auto& dir) {
         std::vector<std::uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 9, 1, 0xE0, 'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xF0};
         for (int i = 0; i < 512; ++i) bytes.push_back(static_cast<std::uint8_t>(0x80 + i % 0x7F));
         return fileWith(dir, "Battle.mid", bytes);
     }},
    {"Directory",
     [](const auto& dir) {
         std::filesystem::create_directories(dir / "Battle.mid");
         return dir / "Battle.mid";
     }},
};

class UnplayableFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnplayableFile, CommandsReturnAtOnceAndStaySilent) {
    const auto dir = scratchDir(GetParam().name);
    const auto file = GetParam().make(dir);
    auto engine = MidiEngine::create(Output::Manual);
    {
        auto device = engine->makeDevice();
        driveLikeTheGame(*device, file.string());
        engine->waitIdle();
        EXPECT_TRUE(engine->ready());
        EXPECT_LT(renderRms(*engine, 1.0), 1e-6);

        // The same control still plays a good file afterwards.
        const auto good = dir / "good.mid";
        writeBytes(good, pieceBytes("Battle.mid"));
        device->open(good.string());
        device->play();
        engine->waitIdle();
        EXPECT_GT(renderRms(*engine, 1.0), 0.01);
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Music, UnplayableFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(NoSoundFont, CommandsReturnAtOnceAndStaySilent) {
    const auto dir = scratchDir("no-soundfont");
    writeBytes(dir / "Battle.mid", pieceBytes("Battle.mid"));
    const std::string pointsNowhere = (dir / "missing.sf2").string();
    ScopedEnv soundFont("VALDORIA_SOUNDFONT", pointsNowhere.c_str());
    auto engine = MidiEngine::create(Output::Manual);
    auto device = engine->makeDevice();
    driveLikeTheGame(*device, (dir / "Battle.mid").string());
    engine->waitIdle();
    EXPECT_FALSE(engine->ready());
    EXPECT_EQ(device->position(), -1);
    EXPECT_EQ(renderRms(*engine, 0.5), 0.0);
    std::filesystem::remove_all(dir);
}

// A file that is no SoundFont at all, and one with a SoundFont's header over a broken body (which FluidSynth hands
// on to another library's loader after its own refuses it).
TEST(NoSoundFont, AFileThatIsNoSoundFontIsRefusedQuietly) {
    std::vector<std::uint8_t> brokenBody{'R', 'I', 'F', 'F', 0x04, 0x10, 0, 0, 's', 'f', 'b', 'k'};
    for (int i = 0; i < 4096; ++i) brokenBody.push_back(static_cast<std::uint8_t>(i * 7919 + 13));
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {{"a MIDI file", pieceBytes("Battle.mid")},
                                                                       {"a broken body", brokenBody}};
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const auto dir = scratchDir("not-a-soundfont");
        writeBytes(dir / "Battle.mid", pieceBytes("Battle.mid"));
        writeBytes(dir / "fake.sf2", bytes);
        const std::string fake = (dir / "fake.sf2").string();
        ScopedEnv soundFont("VALDORIA_SOUNDFONT", fake.c_str());
        ::testing::internal::CaptureStderr();
        auto engine = MidiEngine::create(Output::Manual);
        auto device = engine->makeDevice();
        driveLikeTheGame(*device, (dir / "Battle.mid").string());
        engine->waitIdle();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(engine->ready());
        EXPECT_EQ(renderRms(*engine, 0.5), 0.0);
        std::filesystem::remove_all(dir);
    }
}

// The SoundFont is a pipe that nobody writes to yet, so the worker cannot get past loading it: every
// command must still come back, since none of them may wait for the worker.
TEST(NoSoundFont, CommandsDoNotWaitForTheSoundFontToLoad) {
    const auto dir = scratchDir("slow-soundfont");
    writeBytes(dir / "Battle.mid", pieceBytes("Battle.mid"));
    const auto pipe = dir / "slow.sf2";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ScopedEnv soundFont("VALDORIA_SOUNDFONT", pipe.c_str());
    auto engine = MidiEngine::create(Output::Manual);
    auto device = engine->makeDevice();
    driveLikeTheGame(*device, (dir / "Battle.mid").string());
    EXPECT_FALSE(engine->ready());

    // Let the worker go: an empty stream is no SoundFont, so the music stays silent.
    const int writer = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    engine->waitIdle();
    EXPECT_FALSE(engine->ready());
    EXPECT_EQ(renderRms(*engine, 0.5), 0.0);
    std::filesystem::remove_all(dir);
}

// The game's own path: the system's sound output, which a test machine may well not have. Whatever
// happens, the commands return at once, nothing is printed and the program's end does not wait.
TEST(SoundDevice, CommandsAnswerAtOnceNothingIsPrintedAndTheEndIsPrompt) {
    const auto dir = scratchDir("sound-device");
    writeBytes(dir / "VAVAZOVO.MID", pieceBytes("VAVAZOVO.MID"));
    writeBytes(dir / "Battle.mid", pieceBytes("Battle.mid"));
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    auto engine = MidiEngine::create(Output::SoundDevice);
    auto title = engine->makeDevice();
    auto battle = engine->makeDevice();
    driveLikeTheGame(*title, (dir / "VAVAZOVO.MID").string());
    driveLikeTheGame(*battle, (dir / "Battle.mid").string());
    engine->waitIdle();  // the sound output has been tried (and on a machine without one, given up)
    const auto start = Clock::now();
    title.reset();
    battle.reset();
    engine.reset();
    const auto ending = Clock::now() - start;
    const std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_LT(ending, std::chrono::milliseconds(500));
    EXPECT_EQ(printed, "");
    std::filesystem::remove_all(dir);
}

TEST(SoundDevice, EndingRightAfterTheFirstCommandDoesNotHang) {
    const auto dir = scratchDir("early-end");
    writeBytes(dir / "VAVAZOVO.MID", pieceBytes("VAVAZOVO.MID"));
    // The worker may still be loading the SoundFont or opening the sound output when the game ends.
    const auto start = Clock::now();
    {
        auto title = makeMidiDevice();
        auto battle = makeMidiDevice();
        title->open((dir / "VAVAZOVO.MID").string());
        title->play();
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    std::filesystem::remove_all(dir);
}

// A PULSE_SERVER the sound server's client library cannot use: no stream, no crash, and an answer within moments
// (an address that drops every packet would keep the library trying until its own connection timeout).
TEST(SoundDevice, ABadPulseServerIsNoStream) {
    for (const char* server : {"unix:", "unix:/nowhere/native", "tcp:192.0.2.1:9", "{no-such-machine}unix:/x",
                               "tcp:[::1"}) {
        SCOPED_TRACE(server);
        ScopedEnv named("PULSE_SERVER", server);
        const auto start = Clock::now();
        auto stream = PulseStream::open(44100, 1024, 4, [](int frames, float* samples) {
            std::fill(samples, samples + 2 * frames, 0.0f);
        });
        EXPECT_EQ(stream, nullptr);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(15));
    }
}

// Which PULSE_SERVER values say for sure that no server is there, so that the client library is not even loaded:
// local sockets only, none of them present. Anything the library would have to try stays the library's to decide.
TEST(SoundDevice, AGivenServerIsSurelyAbsentOnlyWhenNoSocketItNamesIsThere) {
    const auto dir = scratchDir("pulse-sockets");
    std::filesystem::create_directories(dir);
    const std::string socketPath = (dir / "native").string();
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string file = (dir / "file").string();
    writeBytes(dir / "file", {1});
    const std::string missing = (dir / "missing").string();
    const struct {
        std::string servers;
        bool absent;
    } cases[] = {
        {"unix:" + missing, true},
        {missing, true},
        {"{some-machine}unix:" + missing, true},
        {"unix:" + missing + "  " + missing + "\t", true},
        {"unix:" + file, true},  // not a socket: nothing to connect to
        {"unix:", true},
        {"unix:" + socketPath, false},
        {socketPath, false},
        {"{some-machine}" + socketPath, false},
        {"unix:" + missing + " unix:" + socketPath, false},
        {"unix:" + missing + " tcp:localhost", false},
        {"localhost", false},
        {"tcp:192.0.2.1:9", false},
        {"{unclosed unix:" + missing, false},
        {"", false},
        {"   ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.servers);
        EXPECT_EQ(PulseStream::givenServersSurelyAbsent(c.servers), c.absent);
    }
    ::close(listening);
    std::filesystem::remove_all(dir);
}

struct SoundFontCase {
    const char* name;
    std::vector<const char*> present;  // "sf2/..." and "sf3/...", the two folders looked in
    const char* fluidDefault;          // FluidSynth's own default, under the same folder; null for none
    const char* overridePath;
    const char* chosen;  // empty when there is none
};
// Names the case in test listings (CTest's test names) instead of its bytes.
void PrintTo(const SoundFontCase& c, std::ostream* os) { *os << c.name; }

class SoundFontChoice : public ::testing::TestWithParam<SoundFontCase> {};

TEST_P(SoundFontChoice, PicksTheSoundFontFluidSynthWould) {
    const auto& param = GetParam();
    const auto dir = scratchDir(std::string("soundfonts-") + param.name);
    std::filesystem::create_directories(dir / "sf2");
    std::filesystem::create_directories(dir / "sf3");
    for (const char* file : param.present) writeBytes(dir / file, {1});
    const auto chosen = chooseSoundFont(param.overridePath, param.fluidDefault ? dir / param.fluidDefault : "",
                                        {dir / "sf2", dir / "sf3"});
    const std::string expected = param.chosen;
    if (expected.empty()) {
        EXPECT_TRUE(chosen.empty());
    } else if (param.overridePath && expected == param.overridePath) {
        EXPECT_EQ(chosen, expected);
    } else {
        EXPECT_EQ(chosen, dir / expected);
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Music, SoundFontChoice,
    ::testing::Values(
        SoundFontCase{"DefaultFirst", {"sf2/TimGM6mb.sf2", "sf2/FluidR3_GM.sf2", "sf2/default-GM.sf2"}, nullptr,
                      nullptr, "sf2/default-GM.sf2"},
        SoundFontCase{"FluidBeforeTim", {"sf2/TimGM6mb.sf2", "sf2/FluidR3_GM.sf2"}, nullptr, nullptr,
                      "sf2/FluidR3_GM.sf2"},
        SoundFontCase{"TimBeforeOthers", {"sf2/Another.sf2", "sf2/TimGM6mb.sf2"}, nullptr, nullptr,
                      "sf2/TimGM6mb.sf2"},
        SoundFontCase{"AnyOtherInNameOrder", {"sf2/Zither.sf2", "sf2/Bells.sf2", "sf2/notes.txt"}, nullptr, nullptr,
                      "sf2/Bells.sf2"},
        SoundFontCase{"NoneAtAll", {"sf2/notes.txt", "sf3/notes.sf"}, nullptr, nullptr, ""},
        SoundFontCase{"EmptyOverrideIsUnset", {"sf2/TimGM6mb.sf2"}, nullptr, "", "sf2/TimGM6mb.sf2"},
        SoundFontCase{"OverrideWinsEvenIfMissing", {"sf2/default-GM.sf2"}, "sf3/default-GM.sf3", "/nowhere/x.sf2",
                      "/nowhere/x.sf2"},
        // FluidSynth's own default goes before the folders' usual names, when it is there.
        SoundFontCase{"FluidDefaultFirst", {"sf2/default-GM.sf2", "sf3/default-GM.sf3"}, "sf3/default-GM.sf3",
                      nullptr, "sf3/default-GM.sf3"},
        SoundFontCase{"MissingFluidDefaultPasses", {"sf2/TimGM6mb.sf2"}, "sf3/default-GM.sf3", nullptr,
                      "sf2/TimGM6mb.sf2"},
        // A system with only an SF3 SoundFont (compressed samples) installed.
        SoundFontCase{"OnlySf3", {"sf3/MuseScore_General_Full.sf3"}, "sf3/default-GM.sf3", nullptr,
                      "sf3/MuseScore_General_Full.sf3"},
        SoundFontCase{"Sf3DefaultBeforeTim", {"sf2/TimGM6mb.sf2", "sf3/default-GM.sf3"}, nullptr, nullptr,
                      "sf3/default-GM.sf3"},
        SoundFontCase{"Sf2FolderFirstForOthers", {"sf3/A.sf3", "sf2/B.sf2"}, nullptr, nullptr, "sf2/B.sf2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace valdoria::sound
