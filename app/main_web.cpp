// The game in the browser: WebGL, Web Audio, the save in the browser's
// storage and the desktop's host (the in-game video overlay; sharing through
// the page's Web Share). The page (web/index.html) has put the pack's files
// the title and the main screen need into /assets before main runs, and
// brings the cats in behind the game, the main screen's own cat first
// (web/page.js).
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/startup_frames.h"
#include "game/data/game_layer.h"
#include "game/draw/cat_animation.h"
#include "platform/desktop_host.h"
#include "px/engine.h"
#include "web/web_audio.h"
#include "web/web_loop.h"
#include "web/web_store.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssetsDir = "/assets";
constexpr const char* kStoreKey = "purrlux.save";

// Figures the page's benchmark reads (purrlux_stats_json).
struct Figures {
    double titleAt = -1;  // performance.now() at the first title frame
    std::uint64_t mainFrames = 0;
    double mainCpuSeconds = 0;
};

// The frames from launch to the main screen, twice: as the player sees them
// (the time from one animation frame to the next, with whatever the browser
// and the page ran in between) and as the game's own work in each frame.
// The seen frames are also written to kStartupTrace, one line each.
constexpr const char* kStartupTrace = "/data/startup-frames.txt";

struct StartupWatch {
    purrlux::StartupFrames seen;
    purrlux::StartupFrames work;
    std::FILE* trace = nullptr;
    // The frame before the current one: its time is known only once the
    // next one begins.
    bool havePrevious = false;
    purrlux::FramePhase previousBefore, previousAfter;
    purrlux::FramePhase lastAfter;
};

struct WebGame {
    std::unique_ptr<px::Engine> engine;
    std::unique_ptr<purrlux::DesktopHost> host;
    std::unique_ptr<purrlux::GameApp> app;
    std::unique_ptr<px::web::Loop> loop;
    Figures figures;
    StartupWatch startup;
};

// Lives as long as the page: the browser calls into it after main returns.
WebGame* gGame = nullptr;

EM_JS(int, px_web_open_url, (const char* url), { return Module.purrlux.openUrl(UTF8ToString(url)) ? 1 : 0; });
EM_JS(void, px_web_share, (const char* url, const char* text, const std::uint8_t* jpeg, int size), {
    Module.purrlux.share(UTF8ToString(url), size > 0 ? HEAPU8.slice(jpeg, jpeg + size) : null,
                         UTF8ToString(text));
});
EM_JS(void, px_web_show_page, (const char* assetPath), { Module.purrlux.showPage(UTF8ToString(assetPath)); });
EM_JS(void, px_web_fatal, (const char* text), { Module.purrlux.fatal(UTF8ToString(text)); });
EM_JS(double, px_web_now_ms, (), { return performance.now(); });
// The page brings the cats' files in behind the game: first the folder of
// the cat the main screen shows, then the rest.
EM_JS(void, px_web_cats_first, (const char* folder), { Module.purrlux.catsFirst(UTF8ToString(folder)); });
// True while the main screen's cat is still on its way (the page says so).
EM_JS(int, px_web_centre_cat_pending, (), { return Module.purrlux.centreCatPending() ? 1 : 0; });
// How much of all the cats' files is in, 0..100.
EM_JS(int, px_web_cat_percent, (), { return Module.purrlux.catsPercent(); });

void designRule(px::Director& director, px::Size pixels) {
    if (director.designSize().width <= 0) return;
    director.setDesignResolution({purrlux::kDesignWidth, purrlux::kDesignHeight},
                                 purrlux::launchPolicy(pixels));
}

void watchStartup(const px::web::LoopStats& s) {
    StartupWatch& w = gGame->startup;
    if (w.seen.reachedMain() && w.work.reachedMain()) {
        if (w.trace) {
            std::fclose(w.trace);
            w.trace = nullptr;
        }
        return;
    }
    const purrlux::FramePhase before = w.lastAfter;
    const purrlux::FramePhase after = purrlux::currentPhase();
    w.work.frame(s.lastCpuSeconds, before, after);
    if (w.havePrevious && s.lastIntervalMs >= 0)
        w.seen.frame(s.lastIntervalMs / 1000.0, w.previousBefore, w.previousAfter);
    w.havePrevious = true;
    w.previousBefore = before;
    w.previousAfter = after;
    w.lastAfter = after;
}

void afterFrame(px::web::Loop& loop) {
    watchStartup(loop.stats());
    Figures& f = gGame->figures;
    if (purrlux::GameLayer::_gamestatus == purrlux::STATE_TITLE && f.titleAt < 0) f.titleAt = px_web_now_ms();
    if (purrlux::GameLayer::_gamestatus == purrlux::STATE_MAIN) {
        ++f.mainFrames;
        f.mainCpuSeconds += loop.stats().lastCpuSeconds;
    }
}

purrlux::GameLayer* gameLayer() {
    px::Scene* scene = gGame && gGame->engine ? gGame->engine->director().runningScene() : nullptr;
    if (!scene) return nullptr;
    for (const px::NodePtr& child : scene->children()) {
        if (auto* layer = dynamic_cast<purrlux::GameLayer*>(child.get())) return layer;
    }
    return nullptr;
}

// The folder of the cat the main screen will show ("neko/Neko_CHR042/"), or
// empty when it shows none: the page fetches it before the other cats, and
// the title waits for it.
std::string centreCatFolder() {
    const purrlux::GameLayer* layer = gameLayer();
    if (!layer || layer->centerNeko < 0 || layer->centerNeko >= purrlux::kNekoCount) return "";
    const std::string base = purrlux::catAnimationBase(layer->nekoNumbers[layer->centerNeko]);
    return base.substr(0, base.rfind('/') + 1);
}

std::unique_ptr<purrlux::DesktopHost> makeHost() {
    purrlux::DesktopHostOptions options;
    // The browser shares the picture itself; nothing is kept in a folder.
    options.picturesDir = "";
    purrlux::DesktopHostHooks hooks;
    hooks.openUrl = [](const std::string& url) { return px_web_open_url(url.c_str()) == 1; };
    hooks.sharePicture = [](const std::string& url, const std::string& text, const std::string& imagePath) {
        std::ifstream in(imagePath, std::ios::binary);
        const std::vector<std::uint8_t> jpeg((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        if (jpeg.empty())
            px::engine().log().warn("share", "no picture at " + imagePath + "; sharing the text only");
        px_web_share(url.c_str(), text.c_str(), jpeg.data(), static_cast<int>(jpeg.size()));
    };
    hooks.catDataPercent = [] { return px_web_cat_percent(); };
    hooks.cycleForeground = [] {
        if (gGame && gGame->loop) gGame->loop->requestForegroundCycle();
    };
    return std::make_unique<purrlux::DesktopHost>(options, hooks);
}

// The topmost enabled, visible menu item of that name, as a finger would hit it.
void collectPressable(const px::Node& node, const std::string& name, std::vector<const px::MenuItem*>& out) {
    const auto* menu = dynamic_cast<const px::Menu*>(&node);
    for (const px::NodePtr& child : node.children()) {
        const auto* item = dynamic_cast<const px::MenuItem*>(child.get());
        if (item && item->name() == name && item->isEnabled() && item->isRunning() &&
            item->isVisibleInTree() && (!menu || menu->isEnabled()))
            out.push_back(item);
        collectPressable(*child, name, out);
    }
}

std::string cssPoint(px::Vec2 design) {
    const px::Vec2 pixel = gGame->engine->director().designToPixel(design);
    const double ratio = gGame->loop->cssToPixel();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "[%.2f,%.2f]", pixel.x / ratio, pixel.y / ratio);
    return buffer;
}

}  // namespace

extern "C" {

// Where on the page (CSS pixels) a design point is: the browser tests touch
// the game where a finger would.
EMSCRIPTEN_KEEPALIVE const char* purrlux_design_to_css(double x, double y) {
    static std::string text;
    text = gGame && gGame->loop ? cssPoint({static_cast<float>(x), static_cast<float>(y)}) : "null";
    return text.c_str();
}

// The centre of the menu item of that name on the page, or null.
EMSCRIPTEN_KEEPALIVE const char* purrlux_locate(const char* name) {
    static std::string text;
    text = "null";
    px::Scene* scene = gGame && gGame->loop ? gGame->engine->director().runningScene() : nullptr;
    std::vector<const px::MenuItem*> found;
    if (scene) collectPressable(*scene, name, found);
    if (found.empty()) return text.c_str();
    const px::MenuItem* item = found.back();
    const px::Rect box = item->boundingBox();
    const px::Vec2 centre{box.midX(), box.midY()};
    text = cssPoint(item->parent() ? item->parent()->convertToWorldSpace(centre) : centre);
    return text.c_str();
}

// The text of the game layer's label with that tag, or empty: what a
// player reads there, for the browser tests.
EMSCRIPTEN_KEEPALIVE const char* purrlux_label_text(int tag) {
    static std::string text;
    const purrlux::GameLayer* layer = gameLayer();
    const px::Label* label = layer ? layer->childByTagAs<px::Label>(tag) : nullptr;
    text = label ? label->string() : "";
    return text.c_str();
}

// The page's 閉じる closed the notice page it showed over the game: the
// game's own notice page (its cover, band and back button) closes with it,
// as its back button would, so one tap is enough.
EMSCRIPTEN_KEEPALIVE void purrlux_page_closed() {
    purrlux::GameLayer* layer = gameLayer();
    if (layer && layer->webView) layer->webview_end();
}

// Draws the current scene on the canvas and, from the same draw list, with
// the software renderer, and writes both pictures: what the player sees
// against the reference picture.
EMSCRIPTEN_KEEPALIVE int purrlux_render_pair(const char* canvasPath, const char* softwarePath) {
    if (!gGame || !gGame->loop) return 0;
    px::Image canvas;
    gGame->loop->redraw();
    const px::Size frame = gGame->engine->director().frameSize();
    gGame->loop->renderer().readPixels(static_cast<int>(frame.width), static_cast<int>(frame.height), canvas);
    px::Image software;
    gGame->engine->renderScene(software);
    return px::writePng(canvasPath, canvas) && px::writePng(softwarePath, software) ? 1 : 0;
}

// The start-up frames: how many, the worst and its phase, how many over
// 50 ms, both as seen and as the game's own work; the trace is kStartupTrace.
EMSCRIPTEN_KEEPALIVE const char* purrlux_startup_json() {
    static std::string text;
    if (!gGame) return "{}";
    const auto part = [](const purrlux::StartupFrames& f) {
        char buffer[320];
        std::snprintf(buffer, sizeof buffer,
                      "{\"frames\":%llu,\"reachedMain\":%s,\"worstMs\":%.3f,\"worstFrame\":%llu,"
                      "\"worstPhase\":\"%s\",\"over50\":%llu}",
                      static_cast<unsigned long long>(f.frames()), f.reachedMain() ? "true" : "false",
                      f.worst().seconds * 1000.0, static_cast<unsigned long long>(f.worst().index),
                      purrlux::phaseName(f.worst().before).c_str(),
                      static_cast<unsigned long long>(f.framesOverBudget()));
        return std::string(buffer);
    };
    const StartupWatch& w = gGame->startup;
    char launch[64];
    std::snprintf(launch, sizeof launch, "%.3f", w.work.launchSeconds() * 1000.0);
    text = std::string("{\"launchMs\":") + launch + ",\"seen\":" + part(w.seen) +
           ",\"work\":" + part(w.work) + ",\"trace\":\"" + kStartupTrace + "\"}";
    return text.c_str();
}

// One line of JSON with the running figures, for the page's tests and benchmark.
EMSCRIPTEN_KEEPALIVE const char* purrlux_stats_json() {
    static std::string text;
    if (!gGame || !gGame->loop) return "{}";
    const px::web::LoopStats& s = gGame->loop->stats();
    const Figures& f = gGame->figures;
    char buffer[512];
    std::snprintf(
        buffer, sizeof buffer,
        "{\"frames\":%llu,\"cpuMs\":%.4f,\"firstFrameAt\":%.1f,\"titleAt\":%.1f,\"mainFrames\":%llu,"
        "\"mainCpuMs\":%.4f,\"drawCalls\":%u,\"state\":%d,\"watts\":%.3f,\"plussec\":%.3f,"
        "\"background\":%s,\"storeWritable\":%s}",
        static_cast<unsigned long long>(s.frames), s.frames ? s.cpuSeconds * 1000.0 / s.frames : 0.0,
        s.firstFrameAt, f.titleAt, static_cast<unsigned long long>(f.mainFrames),
        f.mainFrames ? f.mainCpuSeconds * 1000.0 / f.mainFrames : 0.0, s.lastDrawCalls,
        purrlux::GameLayer::_gamestatus, purrlux::GameLayer::_watnow, purrlux::GameLayer::_plussec,
        gGame->loop->background() ? "true" : "false",
        static_cast<px::web::BrowserStore&>(gGame->engine->store()).writable() ? "true" : "false");
    text = buffer;
    return text.c_str();
}

}  // extern "C"

int main() {
    gGame = new WebGame();
    px::EngineParts parts;
    parts.platform = std::make_unique<px::SystemPlatform>();
    parts.audio = std::make_unique<px::web::WebAudio>();
    parts.assetPaths.push_back(kAssetsDir);
    // The game's writable folder (its screenshot.jpg) is in memory.
    parts.writableDir = "/data/";
    gGame->engine = std::make_unique<px::Engine>(std::move(parts));
    px::Engine& engine = *gGame->engine;
    engine.textures().setPrefetchMode(px::PrefetchMode::EachFrame);
    engine.setStore(px::web::BrowserStore::open(kStoreKey, engine.log()));
    engine.setWebViewHook([](const std::string& fullPath) {
        // The page shows the pack's own copy, served beside the game.
        const std::string prefix = std::string(kAssetsDir) + "/";
        const std::string name = fullPath.rfind(prefix, 0) == 0 ? fullPath.substr(prefix.size()) : fullPath;
        px_web_show_page(name.c_str());
    });

    gGame->host = makeHost();
    purrlux::setHost(&gGame->host->registry());
    gGame->app = purrlux::libraryMain();

    gGame->loop = std::make_unique<px::web::Loop>(engine, *gGame->app, kCanvas);
    std::string error;
    if (!gGame->loop->createContext(error)) {
        engine.log().error("main", error);
        px_web_fatal(error.c_str());
        return 1;
    }
    gGame->loop->setResizeRule([](px::Size pixels) { designRule(gGame->engine->director(), pixels); });
    gGame->loop->measureFrameSize();
    gGame->startup.trace = std::fopen(kStartupTrace, "w");
    gGame->startup.seen.setTrace(gGame->startup.trace);
    // The warm-up is counted with the launch: without it the first frame
    // does this work.
    const double launchStart = px_web_now_ms();
    gGame->loop->startWarmUp();
    gGame->app->applicationDidFinishLaunching();
    gGame->loop->finishWarmUp();
    gGame->startup.work.launched((px_web_now_ms() - launchStart) / 1000.0);
    gGame->startup.seen.launched((px_web_now_ms() - launchStart) / 1000.0);
    gGame->startup.lastAfter = purrlux::currentPhase();
    gGame->loop->setAfterFrame(afterFrame);
    // The main screen shows its cat at once: the title waits for that one.
    // Every other screen that shows a cat asks the host first (catsStillComing).
    px_web_cats_first(centreCatFolder().c_str());
    gGame->loop->setInputGate([] {
        return purrlux::GameLayer::_gamestatus != purrlux::STATE_TITLE || px_web_centre_cat_pending() == 0;
    });
    gGame->loop->start();
    // The runtime stays: the browser calls the loop from here on.
    return 0;
}
