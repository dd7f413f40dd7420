// One frame of the engine as the game drives it: 300 sprites, 20 labels and
// 50 running actions, a per-frame update and a one-second tick; then the
// software renderer draws the scene at 640 x 1136.
//
// Besides time per frame this reports what a steady-state frame allocates,
// counted by the shared counter of bench/support (a replaced operator new).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/support/alloc_counter.h"
#include "px/engine.h"

namespace {

px::Image solid(int w, int h, px::Color4B c) {
    px::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.set(x, y, c);
    return image;
}

// The scene of the benchmark, built on a fresh engine.
struct BenchScene {
    px::Engine engine;
    std::shared_ptr<px::Scene> scene = px::Scene::create();
    double watts = 0;
    int ticks = 0;

    BenchScene() : engine(parts()) {
        engine.log().setEchoToStderr(false);
        engine.director().setFrameSize({640, 1136});
        engine.director().setDesignResolution({640, 1136}, px::ResolutionPolicy::FixedWidth);
        engine.textures().add("bench/cat.png", solid(48, 48, {240, 180, 60, 255}));
        engine.textures().add("bench/digits.png", solid(16 * 10, 24, {255, 255, 255, 255}));

        auto layer = px::Layer::create();
        scene->addChild(layer);
        for (int i = 0; i < 300; ++i) {
            auto sprite = px::Sprite::create("bench/cat.png");
            const int row = i / 20;
            sprite->setPosition(static_cast<float>(20 + (i % 20) * 30), static_cast<float>(40 + row * 70));
            sprite->setOpacity(static_cast<std::uint8_t>(128 + i % 128));
            layer->addChild(sprite, i % 7);
            if (i % 6 == 0) {  // 50 sprites bob forever
                sprite->runAction(
                    px::repeatForever(px::sequence({px::moveBy(0.5, {0, 12}), px::moveBy(0.5, {0, -12})})));
            }
        }
        for (int i = 0; i < 20; ++i) {
            auto label =
                px::Label::createWithCharMap("bench/digits.png", 16, 24, U'0', std::to_string(1000 * i + 7));
            label->setPosition(320, static_cast<float>(60 + i * 50));
            layer->addChild(label, 10);
        }
        layer->scheduleUpdate([this](float dt) { watts += dt * 10.0; });
        layer->schedule([this](float) { ++ticks; }, 1.0, "tick");
        engine.director().runWithScene(scene);
    }

    static px::EngineParts parts() {
        px::EngineParts p;
        p.platform = std::make_unique<px::ScriptedPlatform>();
        p.writableDir = "/tmp/purrlux-bench";
        return p;
    }
};

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120;  // let every reusable buffer reach its size

void reportAllocations(benchmark::State& state, const purrlux::bench::AllocationCount& count) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(count.allocations) / frames);
    state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(count.bytes) / frames);
}

// Director::frame alone: touches, actions, updates, ticks, sweep.
void BM_FrameUpdate(benchmark::State& state) {
    BenchScene bench;
    for (int i = 0; i < kWarmUpFrames; ++i) bench.engine.director().frame(kFrame);
    const purrlux::bench::AllocationCount before = purrlux::bench::allocationsOnThisThread();
    for (auto _ : state) bench.engine.director().frame(kFrame);
    reportAllocations(state, purrlux::bench::allocationsOnThisThread() - before);
    benchmark::DoNotOptimize(bench.watts);
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

// A whole frame as a backend runs it, reusing its draw list and picture.
void BM_FrameUpdateAndSoftwareRender(benchmark::State& state) {
    BenchScene bench;
    px::DrawList list;
    px::Image target;
    px::Viewport viewport;
    viewport.pixelWidth = 640;
    viewport.pixelHeight = 1136;
    const px::SoftwareRenderer renderer;
    auto oneFrame = [&] {
        bench.engine.director().frame(kFrame);
        bench.engine.director().buildDrawList(list);
        renderer.render(list, viewport, {0, 0, 0, 255}, target);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) oneFrame();
    const purrlux::bench::AllocationCount before = purrlux::bench::allocationsOnThisThread();
    for (auto _ : state) oneFrame();
    reportAllocations(state, purrlux::bench::allocationsOnThisThread() - before);
    state.counters["quads"] = benchmark::Counter(static_cast<double>(list.quadCount()));
    benchmark::DoNotOptimize(target.rgba.data());
}
BENCHMARK(BM_FrameUpdateAndSoftwareRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
