#include "sound/fluid_midi.h"

#include <mutex>

#include "sound/midi_engine.h"

namespace valdoria::sound {

std::unique_ptr<valdoria::rt::MidiDevice> makeMidiDevice() {
    // Every MIDI control shares one engine; it lives as long as any device does, so the program's end
    // (when the windows and their controls go) also closes the sound output.
    static std::mutex mutex;
    static std::weak_ptr<MidiEngine> shared;
    std::lock_guard lock(mutex);
    auto engine = shared.lock();
    if (!engine) {
        engine = MidiEngine::create(Output::SoundDevice);
        shared = engine;
    }
    return engine->makeDevice();
}

}  // namespace valdoria::sound
