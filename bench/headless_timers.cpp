// How fast the headless host lets battle time pass: virtual seconds per wall-clock second with the timers of a
// battle (ten 60 ms timers and one 1 ms timer) on a loaded window.
#include <benchmark/benchmark.h>

#include "runtime/headless_host.h"
#include "runtime/runtime.h"
#include "timer_window.h"

namespace {

void VirtualSecondsPerWallSecond(benchmark::State& state) {
    valdoria::rt::HeadlessHost host;
    valdoria::rt::Runtime runtime(host);
    valdoria::bench::TimerWindow window(runtime, true);
    runtime.dispatch([&] { window.load(); });
    for (auto _ : state) host.advance(runtime, 1000);  // one virtual second
    // Iterations are virtual seconds: as a rate they are virtual seconds per wall second.
    state.counters["virtual_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ticks_per_virtual_s"] =
        static_cast<double>(window.gaugeTicks + window.fastTicks) / static_cast<double>(state.iterations());
}
BENCHMARK(VirtualSecondsPerWallSecond)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
