// The frame that shows a cat for the first time: its export registered
// (which loads the export and its sprite sheet), the armature created and
// the frame drawn by the software renderer, on the baked asset pack. Each
// iteration takes the next of the 271 cats and releases the one before, as
// the detail view does when the player flicks through the book.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "px/armature.h"
#include "px/engine.h"
#include "px/render.h"

namespace {

constexpr int kCats = 271;
constexpr double kFrame = 1.0 / 60.0;

std::string assetPack() {
    if (const char* env = std::getenv("PURRLUX_ASSETS")) return env;
    return PURRLUX_BENCH_ASSETS;
}

std::string catNumber(int cat) {
    char n[8];
    std::snprintf(n, sizeof n, "%03d", cat + 1);
    return n;
}

void BM_CatFirstFrame(benchmark::State& state) {
    px::EngineParts parts;
    parts.platform = std::make_unique<px::ScriptedPlatform>();
    parts.assetPaths.push_back(assetPack());
    parts.writableDir = "/tmp/purrlux-bench";
    px::Engine engine(std::move(parts));
    engine.log().setEchoToStderr(false);
    engine.director().setFrameSize({640, 1136});
    engine.director().setDesignResolution({640, 1136}, px::ResolutionPolicy::FixedWidth);
    auto scene = px::Scene::create();
    auto layer = px::Layer::create();
    scene->addChild(layer);
    engine.director().runWithScene(scene);

    px::DrawList list;
    px::Image target;
    px::Viewport viewport;
    viewport.pixelWidth = 640;
    viewport.pixelHeight = 1136;
    const px::SoftwareRenderer renderer;
    int cat = 0;
    std::shared_ptr<px::Armature> shown;
    std::string shownBase;
    for (auto _ : state) {
        const std::string n = catNumber(cat);
        const std::string base = "neko/Neko_CHR" + n + "/Neko_CHR" + n;
        engine.armatures().addArmatureFileInfo(base + ".ExportJson");
        auto armature = px::Armature::create("Neko_CHR" + n);
        armature->setPosition(320, 397);
        armature->play("Stand");
        layer->addChild(armature, 24);
        engine.director().frame(kFrame);
        engine.director().buildDrawList(list);
        renderer.render(list, viewport, {0, 0, 0, 255}, target);
        benchmark::DoNotOptimize(target.rgba.data());

        state.PauseTiming();
        if (shown) {
            shown->removeFromParent(true);
            engine.armatures().removeArmatureFileInfo(shownBase + ".ExportJson");
            engine.spriteFrames().removeSpriteFramesFromFile(shownBase + "0.plist");
            engine.textures().remove(shownBase + "0.png");
        }
        shown = armature;
        shownBase = base;
        if (armature->isEmpty()) state.SkipWithError(("no armature for cat " + n).c_str());
        cat = (cat + 1) % kCats;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CatFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(kCats);

}  // namespace

BENCHMARK_MAIN();
