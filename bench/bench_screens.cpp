// Every real screen of the game, headless, on the release build's asset pack
// with a scripted clock and seed: time per frame of the game's logic alone
// (touch dispatch, actions, the frame update, the one-second tick: one
// Director::frame), the same with its draw list (a drawing backend's CPU
// side), the same with the software renderer, and what a steady frame
// allocates (allocs_per_frame, bytes_per_frame).
//
//   build/release/bench/bench_screens --benchmark_filter=logic/main
//   PURRLUX_ALLOC_TRAP=5 build/release/bench/bench_screens --benchmark_filter=logic/results$
// The second prints the backtraces of the first five allocations of the
// steady frames (docs/benchmarks.md).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/support/alloc_counter.h"
#include "bench/support/screens.h"
#include "px/engine.h"

namespace {

using purrlux::bench::AllocationCount;
using purrlux::bench::Screen;
using purrlux::bench::ScreenRun;

// A screen that stays is reached once and reused by every run of its
// benchmarks; one that ends is reached again for each run.
std::unique_ptr<ScreenRun> reach(const Screen& screen, benchmark::State& state) {
    std::string error;
    std::unique_ptr<ScreenRun> run = ScreenRun::start(screen, error);
    if (!run) state.SkipWithError(error.c_str());
    return run;
}

ScreenRun* cachedRun(const Screen& screen, benchmark::State& state) {
    static std::map<std::string, std::unique_ptr<ScreenRun>> runs;
    std::unique_ptr<ScreenRun>& run = runs[std::string(screen.name)];
    if (!run) run = reach(screen, state);
    return run.get();
}

void report(benchmark::State& state, const AllocationCount& allocated) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocated.allocations) / frames);
    state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(allocated.bytes) / frames);
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

template <void (ScreenRun::*Step)()>
void measure(benchmark::State& state, const Screen& screen) {
    std::unique_ptr<ScreenRun> own;
    ScreenRun* run = nullptr;
    if (screen.windowFrames > 0) {
        own = reach(screen, state);
        run = own.get();
    } else {
        run = cachedRun(screen, state);
    }
    if (!run) return;
    // The draw list and the picture reach their sizes in the first frames drawn.
    for (int i = 0; i < 3; ++i) (run->*Step)();
    const AllocationCount before = purrlux::bench::allocationsOnThisThread();
    {
        const purrlux::bench::ArmedTrap trap;
        for (auto _ : state) (run->*Step)();
    }
    report(state, purrlux::bench::allocationsOnThisThread() - before);
    if constexpr (Step != &ScreenRun::frame)
        state.counters["quads"] = benchmark::Counter(static_cast<double>(run->drawList().quadCount()));
}

void registerScreens() {
    for (const Screen& screen : purrlux::bench::screens()) {
        const std::string name(screen.name);
        auto* logic =
            benchmark::RegisterBenchmark(("logic/" + name).c_str(), measure<&ScreenRun::frame>, screen);
        auto* listed = benchmark::RegisterBenchmark(("listed/" + name).c_str(),
                                                    measure<&ScreenRun::frameAndList>, screen);
        auto* drawn = benchmark::RegisterBenchmark(("rendered/" + name).c_str(),
                                                   measure<&ScreenRun::frameAndRender>, screen);
        for (auto* entry : {logic, listed, drawn}) {
            entry->Unit(benchmark::kMicrosecond);
            if (screen.windowFrames > 0) entry->Iterations(screen.windowFrames);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerScreens();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
