#include "sound/pulse_stream.h"

#include <dlfcn.h>
#include <pulse/simple.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace valdoria::sound {

namespace {

// The simple client library, looked up at run time as FluidSynth is, when a stream is first asked for. It stays
// loaded: the library keeps per-thread data of its own that must not outlive its code.
struct PulseSimple {
    decltype(&::pa_simple_new) simpleNew = nullptr;
    decltype(&::pa_simple_write) simpleWrite = nullptr;
    decltype(&::pa_simple_free) simpleFree = nullptr;

    static const PulseSimple* load() {
        static const std::unique_ptr<PulseSimple> loaded = [] {
            void* library = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!library) return std::unique_ptr<PulseSimple>();
            auto pulse = std::make_unique<PulseSimple>();
            pulse->simpleNew = reinterpret_cast<decltype(simpleNew)>(::dlsym(library, "pa_simple_new"));
            pulse->simpleWrite = reinterpret_cast<decltype(simpleWrite)>(::dlsym(library, "pa_simple_write"));
            pulse->simpleFree = reinterpret_cast<decltype(simpleFree)>(::dlsym(library, "pa_simple_free"));
            if (!pulse->simpleNew || !pulse->simpleWrite || !pulse->simpleFree) return std::unique_ptr<PulseSimple>();
            return pulse;
        }();
        return loaded.get();
    }
};

}  // namespace

struct PulseStream::Impl {
    const PulseSimple* pulse = nullptr;
    pa_simple* stream = nullptr;
    std::atomic<bool> running{true};
    std::thread thread;

    ~Impl() {
        running = false;
        if (thread.joinable()) thread.join();  // a write waits at most for one period's room
        if (stream) pulse->simpleFree(stream);
    }
};

PulseStream::PulseStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PulseStream::~PulseStream() = default;

std::unique_ptr<PulseStream> PulseStream::open(int rate, int periodFrames, int periods, Render render) {
    auto impl = std::make_unique<Impl>();
    impl->pulse = PulseSimple::load();
    if (!impl->pulse) return nullptr;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(rate), 2};
    const auto periodBytes = static_cast<uint32_t>(periodFrames * 2 * sizeof(float));
    // The server's defaults for the rest; the buffer is the periods asked for.
    const pa_buffer_attr buffer{static_cast<uint32_t>(-1), periodBytes * static_cast<uint32_t>(periods),
                                static_cast<uint32_t>(-1), periodBytes, static_cast<uint32_t>(-1)};
    int error = 0;
    // Server and device: wherever the client library looks by itself (PULSE_SERVER, PULSE_RUNTIME_PATH, its
    // client.conf, the session's server), and the server's default sink.
    impl->stream = impl->pulse->simpleNew(nullptr, "Valdoria", PA_STREAM_PLAYBACK, nullptr, "Music", &spec, nullptr,
                                          &buffer, &error);
    if (!impl->stream) return nullptr;
    Impl* self = impl.get();
    impl->thread = std::thread([self, periodFrames, render = std::move(render)] {
        std::vector<float> samples(static_cast<std::size_t>(periodFrames) * 2);
        while (self->running) {
            render(periodFrames, samples.data());
            int failure = 0;
            // The server went away (or the sink with it): the thread ends, and its owner notices the silence.
            if (self->pulse->simpleWrite(self->stream, samples.data(), samples.size() * sizeof(float), &failure) < 0) {
                break;
            }
        }
    });
    return std::unique_ptr<PulseStream>(new PulseStream(std::move(impl)));
}

}  // namespace valdoria::sound
