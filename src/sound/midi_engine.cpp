#include "sound/midi_engine.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <glob.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "sound/midi_programs.h"
#include "sound/pulse_stream.h"

namespace valdoria::sound {

namespace {

enum CommandKind { OpenPiece, PlayPiece, StopPiece, ClosePiece };

struct Command {
    int device;
    int kind;
    std::string file;
};

// Larger files are no music of ours; refusing them keeps a stray path from eating memory.
constexpr std::uintmax_t kMaxMidiFileSize = 16u * 1024u * 1024u;
// How long the program's end waits for the worker to close the sound output and free the synthesizer. Closing
// the output waits for the driver's thread, which may sit in a full device buffer for a tenth of a second or
// more; the program does not wait for that.
constexpr auto kShutdownWait = std::chrono::milliseconds(50);

// How long a stopped piece's notes ring on before the sound output is closed.
constexpr auto kReleaseTail = std::chrono::milliseconds(1500);
// How often the worker looks whether the music still plays while the output is open.
constexpr auto kEndCheck = std::chrono::seconds(2);
// Frames the sound output asks for at a time, and how many such periods it buffers: the synthesizer's thread
// wakes about 43 times a second instead of the 700 of FluidSynth's 64-frame default.
constexpr int kPeriodFrames = 1024;
constexpr int kPeriods = 4;
// An open output whose driver has asked for no samples this long has failed (its sound server went away, its
// device was unplugged): a period is a few hundredths of a second.
constexpr auto kOutputSilentLimit = std::chrono::milliseconds(1500);
// How often a lost or missing output is looked for again while music waits for it.
constexpr auto kOutputRetry = std::chrono::seconds(3);

void dropFluidMessage(int, const char*, void*) {}

// FluidSynth, loaded by the music worker when it starts rather than by the program's loader: the library and
// the forty-odd libraries of its drivers and file formats cost the start-up nothing, a program with no sound
// device lets them go again, and a system without FluidSynth simply has no music. The declarations come from
// its header; only their addresses are looked up here.
struct Fluid {
#define VALDORIA_FLUID_FUNCTIONS(X)                                                                            \
    X(fluid_set_log_function) X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setint)          \
    X(fluid_settings_setnum) X(fluid_settings_setstr) X(fluid_settings_copystr) X(new_fluid_synth)              \
    X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_process) X(fluid_synth_write_float)              \
    X(fluid_synth_count_midi_channels) X(fluid_synth_cc) X(fluid_synth_all_notes_off)                          \
    X(fluid_synth_all_sounds_off) X(new_fluid_audio_driver2) X(delete_fluid_audio_driver) X(new_fluid_player)  \
    X(delete_fluid_player) X(fluid_player_add_mem) X(fluid_player_play) X(fluid_player_stop)                   \
    X(fluid_player_get_status) X(fluid_player_get_current_tick)
#define VALDORIA_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    VALDORIA_FLUID_FUNCTIONS(VALDORIA_FLUID_MEMBER)
#undef VALDORIA_FLUID_MEMBER
    // Since FluidSynth 2.2; without them the samples load as the notes first ask for them.
    decltype(&::fluid_synth_pin_preset) pinPreset = nullptr;
    decltype(&::fluid_synth_unpin_preset) unpinPreset = nullptr;
    void* library = nullptr;

    Fluid() = default;
    Fluid(const Fluid&) = delete;
    Fluid& operator=(const Fluid&) = delete;
    ~Fluid() {
        if (library) ::dlclose(library);
    }

    // The library with every function, or nothing. FluidSynth reports every missing device or broken file on
    // stderr; the game stays quiet instead.
    static std::unique_ptr<Fluid> load() {
        auto fluid = std::make_unique<Fluid>();
        for (const char* name : {"libfluidsynth.so.3", "libfluidsynth.so"}) {
            if ((fluid->library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        }
        if (!fluid->library) return nullptr;
        bool complete = true;
#define VALDORIA_FLUID_LOOKUP(name)                                                            \
        fluid->name = reinterpret_cast<decltype(fluid->name)>(::dlsym(fluid->library, #name)); \
        complete = complete && fluid->name;
        VALDORIA_FLUID_FUNCTIONS(VALDORIA_FLUID_LOOKUP)
#undef VALDORIA_FLUID_LOOKUP
        if (!complete) return nullptr;
        fluid->pinPreset = reinterpret_cast<decltype(pinPreset)>(::dlsym(fluid->library, "fluid_synth_pin_preset"));
        fluid->unpinPreset =
            reinterpret_cast<decltype(unpinPreset)>(::dlsym(fluid->library, "fluid_synth_unpin_preset"));
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
            fluid->fluid_set_log_function(level, dropFluidMessage, nullptr);
        }
        return fluid;
    }
};

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own lines when there is no sound card. It is looked up among FluidSynth's own libraries,
// since the program does not link ALSA itself.
void silenceAlsa(const Fluid& fluid) {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(fluid.library, "snd_lib_error_set_handler"))) {
        set(dropAlsaMessage);
    }
}

void dropGLibMessage(const char*, int, const char*, void*) {}

// A SoundFont with a right header and a broken body: FluidSynth's own loader refuses it and then offers it to the
// instrument-patch library's loader, which trips a GLib assertion on stderr over the file it cannot read either.
// GLib's messages of the default domain (all but errors) are dropped while the SoundFont loads. GLib is looked up at
// run time, as ALSA is: it comes with FluidSynth.
int loadSoundFontQuietly(const Fluid& fluid, fluid_synth_t* synth, const char* path) {
    using Handler = void (*)(const char*, int, const char*, void*);
    using SetHandler = unsigned (*)(const char*, int, Handler, void*);
    using RemoveHandler = void (*)(const char*, unsigned);
    constexpr int kAllButErrors = 0x08 | 0x10 | 0x20 | 0x40 | 0x80;  // critical, warning, message, info, debug
    auto set = reinterpret_cast<SetHandler>(::dlsym(fluid.library, "g_log_set_handler"));
    auto remove = reinterpret_cast<RemoveHandler>(::dlsym(fluid.library, "g_log_remove_handler"));
    unsigned handler = set && remove ? set(nullptr, kAllButErrors, dropGLibMessage, nullptr) : 0;
    int result = fluid.fluid_synth_sfload(synth, path, 1);
    if (handler) remove(nullptr, handler);
    return result;
}

// Reads a file that may be a Standard MIDI File; nothing for a missing, empty, oversized or non-MIDI file.
std::optional<std::vector<char>> readMidiFile(const std::string& fileName) {
    std::error_code ec;
    const std::filesystem::path path(fileName);
    if (fileName.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size < 14 || size > kMaxMidiFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(static_cast<std::size_t>(size));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    if (!std::equal(bytes.begin(), bytes.begin() + 4, "MThd")) return std::nullopt;
    return bytes;
}

// Only SoundFont files (version 2, or 3 with compressed samples: the same RIFF form) are loaded: FluidSynth would
// hand anything else to other loaders, which complain on stderr about files they cannot read either.
bool isSoundFont(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char header[12] = {};
    if (!in.read(header, sizeof header)) return false;
    return std::equal(header, header + 4, "RIFF") && std::equal(header + 8, header + 12, "sfbk");
}

// The SoundFont FluidSynth itself would play with (its synth.default-soundfont setting), empty when it has none.
std::filesystem::path fluidDefaultSoundFont(const Fluid& fluid, fluid_settings_t* settings) {
    char path[4096] = {};
    if (fluid.fluid_settings_copystr(settings, "synth.default-soundfont", path, sizeof path) != FLUID_OK) return {};
    return path;
}

// The sound card's playback devices, for FluidSynth's ALSA driver when no sound server takes the stream.
bool alsaPlaybackDevice() {
    glob_t found{};
    const bool any = ::glob("/dev/snd/pcmC*D*p", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

int64_t steadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct MidiEngine::State {
    explicit State(Output out) : output(out) {}

    const Output output;
    std::atomic<int> nextId{1};
    std::atomic<bool> isReady{false};
    std::atomic<int> rate{44100};

    // The command queue between the game thread and the worker.
    std::mutex queueMutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::condition_variable finished;
    std::deque<Command> queue;
    bool held = false;
    bool started = false;
    bool quit = false;
    bool busy = false;
    bool abandoned = false;  // the engine is gone without waiting for the worker's end
    bool done = false;
    std::thread worker;

    // The synthesizer and the players. The sound driver's thread renders under synthMutex, so a player is
    // never created, moved or deleted while it is being played.
    mutable std::mutex synthMutex;
    std::unique_ptr<Fluid> fluid;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;    // FluidSynth's own, for ALSA
    std::unique_ptr<PulseStream> stream;       // the game's, on a PulseAudio server
    std::map<int, fluid_player_t*> players;
    int soundFontId = FLUID_FAILED;
    // The instruments each device's piece plays, and those pinned in the synthesizer (see pinInstruments()).
    std::map<int, std::set<std::pair<int, int>>> instruments;
    std::set<std::pair<int, int>> pinned;
    // When the sound output closes, now that nothing plays (the worker's own).
    std::optional<std::chrono::steady_clock::time_point> closeAt;
    // When the driver last asked for samples (steadyNow()), written by the driver's thread.
    std::atomic<int64_t> lastRender{0};
    // When a sound output was last looked for; while music waits for one, it is looked for again after kOutputRetry.
    std::optional<std::chrono::steady_clock::time_point> lastTry;

    // What each device was last asked for, kept whether or not there is a synthesizer: music that waited for a sound
    // output starts when one is found (the worker's own).
    struct Wanted {
        std::string file;
        bool playing = false;
    };
    std::map<int, Wanted> wanted;

    // Where the worker stands with the synthesizer: not yet set up (no sound output found so far), set up, or
    // never (no FluidSynth, no SoundFont: the program stays silent).
    enum class Synth { Waiting, Ready, Never };
    Synth state = Synth::Waiting;

    bool quitRequested() {
        std::lock_guard lock(queueMutex);
        return quit;
    }

    static int renderForDriver(void* data, int len, int nfx, float** fx, int nout, float** out) {
        auto* self = static_cast<State*>(data);
        self->lastRender = steadyNow();
        std::lock_guard lock(self->synthMutex);
        if (!self->synth) return FLUID_OK;
        return self->fluid->fluid_synth_process(self->synth, len, nfx, fx, nout, out);
    }

    void renderForStream(int frames, float* samples) {
        lastRender = steadyNow();
        std::lock_guard lock(synthMutex);
        if (synth) {
            fluid->fluid_synth_write_float(synth, frames, samples, 0, 2, samples, 1, 2);
        } else {
            std::fill(samples, samples + 2 * frames, 0.0f);
        }
    }

    bool outputOpen() const { return driver || stream; }

    // The game's stream on a PulseAudio (or PipeWire) server, wherever the server's client library finds one
    // (PULSE_SERVER, PULSE_RUNTIME_PATH, its client.conf, the session's): the library decides, and a server it
    // cannot reach, or a PULSE_SERVER it cannot read, is simply no stream. Needs no FluidSynth: until the
    // synthesizer is there, the stream plays silence.
    bool openPulse() {
        lastRender = steadyNow();
        stream = PulseStream::open(rate, kPeriodFrames, kPeriods,
                                   [this](int frames, float* samples) { renderForStream(frames, samples); });
        return stream != nullptr;
    }

    // FluidSynth's own driver on the sound card.
    bool openAlsa() {
        lastRender = steadyNow();
        fluid->fluid_settings_setstr(settings, "audio.driver", "alsa");
        driver = fluid->new_fluid_audio_driver2(settings, &State::renderForDriver, this);
        return driver != nullptr;
    }

    // Opens the sound output where one answers now: a sound server, else the sound card.
    bool openDriver() {
        if (outputOpen()) return true;
        lastTry = std::chrono::steady_clock::now();
        return openPulse() || (alsaPlaybackDevice() && openAlsa());
    }

    // Joins the output's thread, which takes synthMutex.
    void closeDriver() {
        stream.reset();
        if (driver) fluid->delete_fluid_audio_driver(driver);
        driver = nullptr;
    }

    // A driver whose thread has stopped asking for samples has lost its output. It is closed (its thread has
    // ended, so this does not wait) and the output is looked for again a little later.
    bool outputLost() const {
        return outputOpen() && steadyNow() - lastRender.load() > std::chrono::milliseconds(kOutputSilentLimit).count();
    }

    void configure() {
        fluid->fluid_settings_setint(settings, "synth.lock-memory", 0);
        // Samples are read from the file when a piece first asks for their instrument, not all up front.
        fluid->fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        fluid->fluid_settings_setnum(settings, "synth.gain", 0.4);
        // The synthesizer renders at the stream's rate.
        fluid->fluid_settings_setnum(settings, "synth.sample-rate", rate);
        fluid->fluid_settings_setint(settings, "audio.period-size", kPeriodFrames);
        fluid->fluid_settings_setint(settings, "audio.periods", kPeriods);
        // The players follow the samples the synthesizer renders, so their clock is the sound's own clock.
        fluid->fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid->fluid_settings_setint(settings, "player.reset-synth", 1);
    }

    enum class SetUp { Ready, NoOutput, Broken };

    SetUp setUp() {
        // Without a sound output FluidSynth is not even loaded: the program with no sound device stays as small as
        // one built without music.
        if (output == Output::SoundDevice) {
            lastTry = std::chrono::steady_clock::now();
            if (!openPulse() && !alsaPlaybackDevice()) return SetUp::NoOutput;
        }
        fluid = Fluid::load();
        if (!fluid) return SetUp::Broken;
        settings = fluid->new_fluid_settings();
        if (!settings) return SetUp::Broken;
        configure();
        const auto soundFont = chooseSoundFont(std::getenv("VALDORIA_SOUNDFONT"),
                                               fluidDefaultSoundFont(*fluid, settings),
                                               {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3"});
        if (soundFont.empty() || !isSoundFont(soundFont)) return SetUp::Broken;
        // The sound card when no server took the stream: there is nothing to load the SoundFont for without it.
        if (output == Output::SoundDevice && !stream) {
            silenceAlsa(*fluid);
            if (!openAlsa()) return SetUp::NoOutput;
        }
        fluid_synth_t* fresh = fluid->new_fluid_synth(settings);
        if (!fresh) return SetUp::Broken;
        const int id = loadSoundFontQuietly(*fluid, fresh, soundFont.c_str());
        if (id == FLUID_FAILED || quitRequested()) {
            fluid->delete_fluid_synth(fresh);
            return SetUp::Broken;
        }
        std::lock_guard lock(synthMutex);
        synth = fresh;
        soundFontId = id;
        isReady = true;
        return SetUp::Ready;
    }

    // Sets the synthesizer up if a sound output answers now, and starts what waited for it. Nothing is kept
    // while there is none; when it cannot be set up at all, the program stays silent from then on.
    void trySetUp() {
        const SetUp result = setUp();
        if (result != SetUp::Ready) {
            tearDown();
            if (result == SetUp::Broken) state = Synth::Never;
            return;
        }
        state = Synth::Ready;
        for (const auto& [device, piece] : wanted) {
            execute(Command{device, OpenPiece, piece.file});
            if (piece.playing) execute(Command{device, PlayPiece, {}});
        }
    }

    void tearDown() {
        isReady = false;
        closeDriver();
        {
            std::lock_guard lock(synthMutex);
            for (auto& [id, player] : players) fluid->delete_fluid_player(player);
            players.clear();
            instruments.clear();
            pinned.clear();
            if (synth) fluid->delete_fluid_synth(synth);
            synth = nullptr;
            if (settings) fluid->delete_fluid_settings(settings);
            settings = nullptr;
            fluid.reset();  // no driver thread is left in the library
        }
        // The SoundFont's and the drivers' memory goes back to the system, not to this thread's arena.
        ::malloc_trim(0);
    }

    // Lets go of every sounding note, held ones included, so that a stopped piece leaves only its release tail.
    void releaseNotes() {
        const int channels = fluid->fluid_synth_count_midi_channels(synth);
        for (int channel = 0; channel < channels; ++channel) {
            fluid->fluid_synth_cc(synth, channel, 64, 0);  // sustain pedal
            fluid->fluid_synth_cc(synth, channel, 66, 0);  // sostenuto pedal
        }
        fluid->fluid_synth_all_notes_off(synth, -1);
    }

    void dropPlayer(int device) {
        const auto it = players.find(device);
        if (it == players.end()) return;
        fluid->fluid_player_stop(it->second);
        fluid->delete_fluid_player(it->second);
        players.erase(it);
        instruments.erase(device);
        // The piece is gone for good (a new one follows, or the control itself goes): cut its sound short.
        fluid->fluid_synth_all_sounds_off(synth, -1);
    }

    // Pins the instruments of the piece about to play, so that their samples are read (an SF3 SoundFont's decoded)
    // here, before it plays, rather than by the sound output's thread at the piece's first notes, where a whole
    // band's samples from an SF3 file take seconds and the music would stall; lets go of the other pieces'
    // instruments, which then go once no note sounds with them. Called with synthMutex held.
    void pinInstruments(int device) {
        if (!fluid->pinPreset || !fluid->unpinPreset) return;
        const auto& wanted = instruments[device];
        for (const auto& [bank, program] : wanted) {
            if (!pinned.count({bank, program})) fluid->pinPreset(synth, soundFontId, bank, program);
        }
        for (const auto& [bank, program] : pinned) {
            if (!wanted.count({bank, program})) fluid->unpinPreset(synth, soundFontId, bank, program);
        }
        pinned = wanted;
    }

    fluid_player_t* playerOf(int device) const {
        const auto it = players.find(device);
        return it == players.end() ? nullptr : it->second;
    }

    bool anyPlaying() const {
        std::lock_guard lock(synthMutex);
        return std::any_of(players.begin(), players.end(), [this](const auto& entry) {
            return fluid->fluid_player_get_status(entry.second) == FLUID_PLAYER_PLAYING;
        });
    }

    // Music is asked for and has no sound output to go to.
    bool musicWaits() const {
        if (output != Output::SoundDevice || outputOpen()) return false;
        if (state == Synth::Ready) return anyPlaying();
        return state == Synth::Waiting &&
               std::any_of(wanted.begin(), wanted.end(), [](const auto& entry) { return entry.second.playing; });
    }

    void remember(const Command& command) {
        switch (command.kind) {
        case OpenPiece: wanted[command.device] = Wanted{command.file, false}; return;
        case PlayPiece:
            if (auto it = wanted.find(command.device); it != wanted.end()) it->second.playing = true;
            return;
        case StopPiece:
            if (auto it = wanted.find(command.device); it != wanted.end()) it->second.playing = false;
            return;
        case ClosePiece: wanted.erase(command.device); return;
        }
    }

    void execute(const Command& command) {
        switch (command.kind) {
        case OpenPiece: {
            // Opening always starts afresh: the old player goes, and a new one waits at the piece's start.
            const auto bytes = readMidiFile(command.file);
            std::lock_guard lock(synthMutex);
            dropPlayer(command.device);
            if (!bytes) return;
            fluid_player_t* player = fluid->new_fluid_player(synth);
            if (!player) return;
            if (fluid->fluid_player_add_mem(player, bytes->data(), bytes->size()) != FLUID_OK) {
                fluid->delete_fluid_player(player);
                return;
            }
            players[command.device] = player;
            instruments[command.device] = instrumentsPlayed(*bytes);
            return;
        }
        case PlayPiece: {
            // The sound output comes back for the music it was closed after, or after it was lost.
            if (output == Output::SoundDevice && playerOf(command.device)) openDriver();
            std::lock_guard lock(synthMutex);
            if (auto* player = playerOf(command.device)) {
                pinInstruments(command.device);
                fluid->fluid_player_play(player);
            }
            return;
        }
        case StopPiece: {
            // The player keeps its position, so the next play goes on from here.
            std::lock_guard lock(synthMutex);
            if (auto* player = playerOf(command.device)) {
                fluid->fluid_player_stop(player);
                releaseNotes();
            }
            return;
        }
        case ClosePiece: {
            std::lock_guard lock(synthMutex);
            dropPlayer(command.device);
            return;
        }
        }
    }

    // While no piece plays, the sound output is closed once the last notes have rung out: no stream stays
    // open on the sound server, and no thread wakes to render silence.
    void planClosing() {
        if (output != Output::SoundDevice || !outputOpen()) return;
        if (anyPlaying()) {
            closeAt.reset();
        } else if (!closeAt) {
            closeAt = std::chrono::steady_clock::now() + kReleaseTail;
        }
    }

    // When the worker next looks at the sound output by itself, if at all.
    std::optional<std::chrono::steady_clock::time_point> nextLook() const {
        if (closeAt) return closeAt;
        // A piece that ends by itself, or an output that fails, is noticed within a moment.
        if (outputOpen()) return std::chrono::steady_clock::now() + kEndCheck;
        if (musicWaits()) return (lastTry ? *lastTry : std::chrono::steady_clock::time_point{}) + kOutputRetry;
        return std::nullopt;
    }

    void look() {
        if (outputLost()) {
            closeDriver();
            closeAt.reset();
            lastTry = std::chrono::steady_clock::now();
            return;
        }
        if (closeAt && std::chrono::steady_clock::now() >= *closeAt) {
            closeAt.reset();
            if (!anyPlaying()) {
                closeDriver();
                ::malloc_trim(0);
            }
            return;
        }
        if (musicWaits() && (!lastTry || std::chrono::steady_clock::now() >= *lastTry + kOutputRetry)) {
            if (state == Synth::Waiting) {
                trySetUp();
            } else {
                openDriver();
            }
        }
        if (state == Synth::Ready) planClosing();
    }

    void run() {
        trySetUp();
        for (;;) {
            Command command;
            {
                std::unique_lock lock(queueMutex);
                busy = false;
                idle.notify_all();
                const auto ready = [this] { return quit || !queue.empty(); };
                if (const auto at = nextLook()) {
                    if (!wake.wait_until(lock, *at, ready)) {
                        lock.unlock();
                        look();
                        continue;
                    }
                } else {
                    wake.wait(lock, ready);
                }
                if (quit) break;
                command = std::move(queue.front());
                queue.pop_front();
                busy = true;
            }
            remember(command);
            // Without a synthesizer the commands are only remembered: the game goes on in silence, and music that
            // waits for a sound output starts when one answers (a piece's start looks at once).
            if (state == Synth::Waiting && command.kind == PlayPiece) trySetUp();
            if (state == Synth::Ready) {
                if (outputLost()) closeDriver();
                execute(command);
                planClosing();
            }
        }
        closeDriver();
        {
            // Once the engine has stopped waiting, the program is ending: nothing more runs in FluidSynth's code
            // (its memory goes with the process), so nothing here races with the program's exit. Otherwise the
            // engine waits for this (the lock) however long the freeing takes: no device is involved any more.
            std::lock_guard lock(queueMutex);
            if (abandoned) {
                (void)fluid.release();  // stays loaded: the process is ending, and a driver's thread may be in it
            } else {
                tearDown();
            }
            done = true;
        }
        finished.notify_all();
        idle.notify_all();
    }
};

MidiEngine::MidiEngine(Output output) : state_(std::make_shared<State>(output)) {}

std::shared_ptr<MidiEngine> MidiEngine::create(Output output) {
    return std::shared_ptr<MidiEngine>(new MidiEngine(output));
}

MidiEngine::~MidiEngine() {
    std::unique_lock lock(state_->queueMutex);
    state_->quit = true;
    state_->queue.clear();
    state_->wake.notify_all();
    if (!state_->worker.joinable()) return;
    const bool ended = state_->finished.wait_for(lock, kShutdownWait, [this] { return state_->done; });
    if (!ended) state_->abandoned = true;
    lock.unlock();
    // A worker still in a sound driver or the SoundFont loader is left to finish on its own; it holds its own
    // share of the state, and the program's end must not wait for it.
    if (ended) {
        state_->worker.join();
    } else {
        state_->worker.detach();
    }
}

std::unique_ptr<FluidMidiDevice> MidiEngine::makeDevice() {
    return std::make_unique<FluidMidiDevice>(shared_from_this(), state_->nextId++);
}

void MidiEngine::post(int device, int kind, std::string file) {
    std::lock_guard lock(state_->queueMutex);
    if (state_->quit) return;
    if (!state_->started && kind == ClosePiece) {
        // A device that never opened anything needs no synthesizer.
        std::erase_if(state_->queue, [device](const Command& c) { return c.device == device; });
        return;
    }
    state_->queue.push_back(Command{device, kind, std::move(file)});
    if (!state_->started && !state_->held) startWorker();
    state_->wake.notify_one();
}

// Called with queueMutex held.
void MidiEngine::startWorker() {
    state_->started = true;
    state_->busy = true;
    state_->worker = std::thread([state = state_] { state->run(); });
}

void MidiEngine::hold() {
    std::lock_guard lock(state_->queueMutex);
    state_->held = true;
}

void MidiEngine::release() {
    std::lock_guard lock(state_->queueMutex);
    state_->held = false;
    if (!state_->started && !state_->quit && !state_->queue.empty()) startWorker();
}

void MidiEngine::waitIdle() {
    std::unique_lock lock(state_->queueMutex);
    if (!state_->started) return;
    state_->idle.wait(lock, [this] { return state_->done || (state_->queue.empty() && !state_->busy); });
}

bool MidiEngine::ready() const { return state_->isReady; }

int MidiEngine::sampleRate() const { return state_->rate; }

void MidiEngine::renderFrames(int n, float* left, float* right) {
    std::lock_guard lock(state_->synthMutex);
    if (state_->output != Output::Manual || !state_->synth) {
        std::fill(left, left + n, 0.0f);
        std::fill(right, right + n, 0.0f);
        return;
    }
    state_->fluid->fluid_synth_write_float(state_->synth, n, left, 0, 1, right, 0, 1);
}

int MidiEngine::position(int device) const {
    std::lock_guard lock(state_->synthMutex);
    auto* player = state_->playerOf(device);
    return player ? state_->fluid->fluid_player_get_current_tick(player) : -1;
}

FluidMidiDevice::FluidMidiDevice(std::shared_ptr<MidiEngine> engine, int id) : engine_(std::move(engine)), id_(id) {}

FluidMidiDevice::~FluidMidiDevice() { engine_->post(id_, ClosePiece); }

void FluidMidiDevice::open(const std::string& fileName) { engine_->post(id_, OpenPiece, fileName); }

void FluidMidiDevice::play() { engine_->post(id_, PlayPiece); }

void FluidMidiDevice::stop() { engine_->post(id_, StopPiece); }

int FluidMidiDevice::position() const { return engine_->position(id_); }

std::filesystem::path chooseSoundFont(const char* overridePath, const std::filesystem::path& fluidDefault,
                                      const std::vector<std::filesystem::path>& folders) {
    if (overridePath && *overridePath) return overridePath;
    std::error_code ec;
    if (!fluidDefault.empty() && std::filesystem::is_regular_file(fluidDefault, ec)) return fluidDefault;
    for (const char* name : {"default-GM.sf2", "default-GM.sf3", "FluidR3_GM.sf2", "TimGM6mb.sf2",
                             "MuseScore_General.sf3"}) {
        for (const auto& folder : folders) {
            if (std::filesystem::is_regular_file(folder / name, ec)) return folder / name;
        }
    }
    for (const auto& folder : folders) {
        std::vector<std::filesystem::path> others;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const auto extension = it->path().extension();
            if ((extension == ".sf2" || extension == ".sf3") && std::filesystem::is_regular_file(it->path(), ec)) {
                others.push_back(it->path());
            }
        }
        if (!others.empty()) return *std::min_element(others.begin(), others.end());
    }
    return {};
}

}  // namespace valdoria::sound
