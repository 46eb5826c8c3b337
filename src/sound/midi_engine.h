#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/midi_device.h"

namespace valdoria::sound {

// Where the synthesizer's samples go: to the system's sound device, or only to whoever calls renderFrames()
// (used to check the music without a sound card).
enum class Output { SoundDevice, Manual };

class MidiEngine;

// One MIDI control's player. Every command is queued for the engine's worker and returns at once.
class FluidMidiDevice final : public valdoria::rt::MidiDevice {
public:
    FluidMidiDevice(std::shared_ptr<MidiEngine> engine, int id);
    ~FluidMidiDevice() override;
    void open(const std::string& fileName) override;
    void play() override;
    void stop() override;
    // The current position of the open piece in MIDI ticks, or -1 when no piece is open.
    int position() const;

private:
    std::shared_ptr<MidiEngine> engine_;
    int id_;
};

// The synthesizer and its worker thread. The worker is started by the first command; once a sound output answers
// (a PulseAudio or PipeWire server, else an ALSA device) it loads FluidSynth, opens the output and loads the
// SoundFont, and then carries out the queued commands in order. Before that only the sound server's client library
// is loaded, to ask for a server: the commands are remembered, and music that waits looks for an output again
// every few seconds and at each piece's start. While no piece plays, the sound output is closed after the notes'
// release; an output that fails (its server gone) is closed and opened again the same way. Nothing here ever
// blocks the caller on the synthesizer, and every failure ends in silence.
class MidiEngine : public std::enable_shared_from_this<MidiEngine> {
public:
    static std::shared_ptr<MidiEngine> create(Output output);
    ~MidiEngine();
    MidiEngine(const MidiEngine&) = delete;
    MidiEngine& operator=(const MidiEngine&) = delete;

    std::unique_ptr<FluidMidiDevice> makeDevice();

    // While held, commands only queue up and the worker does not start (the program's first window comes
    // first); release() starts it on whatever was queued meanwhile.
    void hold();
    void release();

    // Blocks until the worker has carried out every command queued so far (checks and tools only).
    void waitIdle();
    // True once the SoundFont is loaded and the output is open.
    bool ready() const;
    // Manual output only: runs the synthesizer (and so the players' clocks) for n frames of stereo samples.
    // Without a synthesizer the buffers are filled with silence.
    void renderFrames(int n, float* left, float* right);
    int sampleRate() const;

private:
    friend class FluidMidiDevice;
    struct State;
    explicit MidiEngine(Output output);
    void post(int device, int kind, std::string file = {});
    void startWorker();
    int position(int device) const;

    std::shared_ptr<State> state_;
};

// The SoundFont to load, as FluidSynth would find one: the override when one is given (even if it does not exist),
// else FluidSynth's own default when that file is there, else the first of default-GM.sf2, default-GM.sf3,
// FluidR3_GM.sf2, TimGM6mb.sf2 and MuseScore_General.sf3 found in the folders, else the first other *.sf2 or *.sf3
// by name, folder by folder. Empty when there is none.
std::filesystem::path chooseSoundFont(const char* overridePath, const std::filesystem::path& fluidDefault,
                                      const std::vector<std::filesystem::path>& folders);

}  // namespace valdoria::sound
