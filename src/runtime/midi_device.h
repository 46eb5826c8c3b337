#pragma once
#include <string>

namespace valdoria::rt {

// What plays the music behind a MIDI control (`MMControl1`). The game thread only sends commands; none of them
// waits for the device, reports an error or throws. A missing sound device, SoundFont or file leaves it silent.
class MidiDevice {
public:
    virtual ~MidiDevice() = default;
    // Makes the file ready to play from its start; a file already open (and maybe playing) is made ready again.
    virtual void open(const std::string& fileName) = 0;
    // Plays from the current position and returns at once.
    virtual void play() = 0;
    // Pauses at once; a later play() goes on from here.
    virtual void stop() = 0;
};

}  // namespace valdoria::rt
