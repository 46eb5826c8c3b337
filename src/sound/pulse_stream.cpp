#include "sound/pulse_stream.h"

#include <dlfcn.h>
#include <pulse/simple.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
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

bool PulseStream::givenServersSurelyAbsent(std::string_view servers) {
    bool named = false;
    while (!servers.empty()) {
        const std::size_t start = servers.find_first_not_of(" \t\n");
        if (start == std::string_view::npos) break;
        servers.remove_prefix(start);
        std::string_view address = servers.substr(0, servers.find_first_of(" \t\n"));
        servers.remove_prefix(address.size());
        // "{machine-id}" before an address limits it to that machine; either way it is looked at here.
        if (address.front() == '{') {
            const std::size_t close = address.find('}');
            if (close == std::string_view::npos) return false;
            address.remove_prefix(close + 1);
        }
        if (address.starts_with("unix:")) {
            address.remove_prefix(5);
        } else if (!address.starts_with('/')) {
            return false;  // a host's name or a network address: only a connection would tell
        }
        struct stat found {};
        if (::stat(std::string(address).c_str(), &found) == 0 && S_ISSOCK(found.st_mode)) return false;
        named = true;
    }
    return named;
}

std::unique_ptr<PulseStream> PulseStream::open(int rate, int periodFrames, int periods, Render render) {
    if (const char* servers = std::getenv("PULSE_SERVER"); servers && givenServersSurelyAbsent(servers)) return nullptr;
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
