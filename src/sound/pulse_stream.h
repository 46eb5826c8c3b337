#pragma once
#include <functional>
#include <memory>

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

private:
    struct Impl;
    explicit PulseStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace valdoria::sound
