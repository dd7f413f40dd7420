// The application object: view set-up at launch, and what happens when the
// app is hidden and shown again.
#include "app/game_app.h"

#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {

namespace {

// While loading, on the title and during the first save there is nothing to
// keep: the app only stops and restarts the animation loop.
bool outsidePlay(int state) {
    return state == STATE_LOADING || state == STATE_TITLE || state == STATE_FIRST_SAVE;
}

}  // namespace

px::ResolutionPolicy launchPolicy(px::Size screenPixels) {
    const float a = screenPixels.width / kDesignWidth;
    const float b = screenPixels.height / kDesignHeight;
    return a < b ? px::ResolutionPolicy::FixedHeight : px::ResolutionPolicy::FixedWidth;
}

std::unique_ptr<GameApp> libraryMain() {
    px::engine().log().write(px::Log::Level::Debug, "main", "native library started");
    return std::make_unique<GameApp>();
}

GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs(px::GLContextAttrs& attrs) {
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
}

bool GameApp::applicationDidFinishLaunching() {
    px::Director& director = px::engine().director();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    // Before a design resolution is set the visible size is the screen in pixels.
    const px::Size screen = director.visibleSize();
    director.setDesignResolution(px::Size{kDesignWidth, kDesignHeight}, launchPolicy(screen));
    director.runWithScene(GameLayer::createScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    px::Director& director = px::engine().director();
    if (outsidePlay(GameLayer::_gamestatus)) {
        director.stopAnimation();
        return;
    }
    GameLayer::suspend_save();
    director.stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    px::Director& director = px::engine().director();
    // A share sends the app away; coming back ends it.
    if (GameLayer::_snsstatus == 1) GameLayer::_snsstatus = 2;
    if (outsidePlay(GameLayer::_gamestatus)) {
        director.startAnimation();
        return;
    }
    GameLayer::resume_load();
    director.startAnimation();
}

void GameApp::applicationBackPressed() {
    px::Scene* scene = px::engine().director().runningScene();
    if (!scene) return;
    for (const px::NodePtr& child : scene->children()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child.get())) {
            layer->backKey();
            return;
        }
    }
}

}  // namespace purrlux
