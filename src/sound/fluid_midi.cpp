#include "sound/fluid_midi.h"

#include <cstdlib>
#include <mutex>

#include "sound/midi_engine.h"

namespace valdoria::sound {

namespace {

// Every MIDI control shares one engine; it lives as long as any device does, so the program's end (when the
// windows and their controls go) also closes the sound output.
std::mutex mutex;
std::weak_ptr<MidiEngine> shared;
bool holding = false;

}  // namespace

std::unique_ptr<valdoria::rt::MidiDevice> makeMidiDevice() {
    std::lock_guard lock(mutex);
    auto engine = shared.lock();
    if (!engine) {
        engine = MidiEngine::create(Output::SoundDevice);
        if (holding) engine->hold();
        shared = engine;
    }
    return engine->makeDevice();
}

void holdMusic() {
    std::lock_guard lock(mutex);
    holding = true;
    if (auto engine = shared.lock()) engine->hold();
}

void startMusic() {
    std::lock_guard lock(mutex);
    holding = false;
    if (auto engine = shared.lock()) engine->release();
}

void nameSoundStream() {
    ::setenv("PULSE_PROP_application.icon_name", "valdoria", 0);
    ::setenv("PULSE_PROP_media.role", "game", 0);
}

}  // namespace valdoria::sound
