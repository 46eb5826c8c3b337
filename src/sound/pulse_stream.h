#pragma once
#include <functional>
#include <memory>
#include <string_view>

namespace valdoria::sound {

// The game's own playback stream on a PulseAudio (or PipeWire) server, fed by a thread of its own. FluidSynth's
// driver would name its client after itself; this one is the game's: "Valdoria", its stream "Music" (the icon and
// the role come from the environment, see nameSoundStream()). The client library is loaded when a stream opens.
class PulseStream {
public:
    // Fills `frames` frames of interleaved stereo samples.
    using Render = std::function<void(int frames, float* samples)>;

    // A stereo stream of 32-bit float samples at `rate`, asking for `periodFrames` at a time with `periods` of them
    // buffered; null when the client library is missing or finds no server that takes the stream. The stream's
    // thread calls `render` until the stream goes, or until the server does (a failed write ends the thread).
    static std::unique_ptr<PulseStream> open(int rate, int periodFrames, int periods, Render render);
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Whether `servers`, a PULSE_SERVER value (which the client library takes instead of any other address), names
    // only local sockets and none of them is there: then no server can take a stream, and the library is not
    // loaded to find that out (once loaded it cannot be let go, and its code and its codecs' would stay in
    // memory for nothing). False when it names anything else, a network address or nothing at all: the library
    // decides.
    static bool givenServersSurelyAbsent(std::string_view servers);

private:
    struct Impl;
    explicit PulseStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace valdoria::sound
