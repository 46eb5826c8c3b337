#pragma once
#include <memory>

#include "runtime/midi_device.h"

namespace valdoria::sound {

// A music player for one MIDI control (`MMControl1`), played by FluidSynth with the system's General MIDI
// SoundFont. All devices of the program share one synthesizer and sound output, started on first use.
std::unique_ptr<valdoria::rt::MidiDevice> makeMidiDevice();

// Until startMusic(), the music's commands wait and the synthesizer is not started, so that it does not compete
// with the program's start-up for the processor.
void holdMusic();
void startMusic();

// Gives the game's sound stream on a PulseAudio (or PipeWire) server the game's icon and the role "game", so that
// the desktop's volume controls show it as the game's (the stream names itself "Valdoria"). They go into the
// environment, where the server's client library reads them, unless the user set them there already; call before
// any other thread starts.
void nameSoundStream();

}  // namespace valdoria::sound
