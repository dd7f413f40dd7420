// Launch and start-up: the aspect rule of the view, the GL attributes, the
// application callbacks outside play, the logo made once, the start-up volume.
#include <gtest/gtest.h>

#include <memory>

#include "app/game_app.h"
#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {
namespace {

struct Game {
    std::unique_ptr<px::Engine> engine;
    std::unique_ptr<GameApp> app;
    GameLayer* layer = nullptr;
};

// A fresh engine on a memory store (optionally pre-filled) and the game launched on it.
Game launch(px::Size screen, const std::function<void(px::KeyValueStore&)>& prepare = {}) {
    Game game;
    px::EngineParts parts;
    parts.platform = std::make_unique<px::ScriptedPlatform>();
    parts.store = std::make_unique<px::MemoryStore>();
    parts.audio = std::make_unique<px::RecordingAudio>();
    game.engine = std::make_unique<px::Engine>(std::move(parts));
    game.engine->log().setEchoToStderr(false);
    if (prepare) {
        prepare(game.engine->store());
        game.engine->store().flush();
    }
    game.engine->director().setFrameSize(screen);
    game.app = libraryMain();
    EXPECT_TRUE(game.app->applicationDidFinishLaunching());
    px::Scene* scene = game.engine->director().runningScene();
    EXPECT_NE(scene, nullptr);
    if (scene && !scene->children().empty())
        game.layer = dynamic_cast<GameLayer*>(scene->children()[0].get());
    EXPECT_NE(game.layer, nullptr);
    return game;
}

int childrenWithTag(const px::Node& node, int tag) {
    int count = 0;
    for (const px::NodePtr& child : node.children()) count += child->tag() == tag ? 1 : 0;
    return count;
}

TEST(Launch, AspectRuleChoosesThePolicyAndTheVisibleArea) {
    struct Case {
        float width, height;
        px::ResolutionPolicy policy;
        float visibleWidth, visibleHeight;
    };
    const Case cases[] = {
        {640, 1136, px::ResolutionPolicy::FixedWidth, 640, 1136},   // exactly the design ratio
        {1280, 2272, px::ResolutionPolicy::FixedWidth, 640, 1136},  // the same ratio, scaled
        // 9:16 is a little wider than 640:1136: a = 1.6875 < b = 1.6901.
        {1080, 1920, px::ResolutionPolicy::FixedHeight, 639, 1136},
        {1080, 2160, px::ResolutionPolicy::FixedHeight, 568, 1136},
        {1536, 2048, px::ResolutionPolicy::FixedWidth, 640, 2048.f * 640 / 1536},  // about 853
        {768, 1024, px::ResolutionPolicy::FixedWidth, 640, 1024.f * 640 / 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(launchPolicy({c.width, c.height}), c.policy);
        Game game = launch({c.width, c.height});
        const px::Director& director = game.engine->director();
        EXPECT_EQ(director.resolutionPolicy(), c.policy);
        EXPECT_EQ(director.designSize(), (px::Size{640, 1136}));
        EXPECT_NEAR(director.visibleSize().width, c.visibleWidth, 0.01);
        EXPECT_NEAR(director.visibleSize().height, c.visibleHeight, 0.01);
        // Every screen lays itself out from the layer's copy of the visible area.
        EXPECT_EQ(game.layer->visibleSize, director.visibleSize());
        EXPECT_EQ(game.layer->visibleOrigin, director.visibleOrigin());
        // The layer starts at the visible area's corner, so (W / 2, H / 2) in
        // the layer is the middle of the screen whatever the policy cut off.
        EXPECT_EQ(game.layer->position(), director.visibleOrigin());
        EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60.0);
        EXPECT_FALSE(director.displayStats());
    }
}

TEST(Launch, AsksForTheGlAttributesOfTheGame) {
    px::GLContextAttrs attrs{0, 0, 0, 0, 0, 0};
    GameApp().initGLContextAttrs(attrs);
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
}

TEST(Startup, TheLogoIsMadeOnceWhileItFadesIn) {
    Game game = launch({640, 1136});
    px::Director& director = game.engine->director();
    for (int frame = 0; frame < 20; ++frame) {
        director.frame(1.0 / 60.0);
        ASSERT_EQ(childrenWithTag(*game.layer, 6), 1) << "frame " << frame;
    }
    EXPECT_EQ(GameLayer::_gamestatus, STATE_LOADING);
    EXPECT_EQ(game.layer->loadStep, 0);
    EXPECT_GT(game.layer->childByTag(6)->opacity(), 0);
}

TEST(Startup, VolumeStartsJustUnderTheSavedOneAndNeverBelowSilence) {
    {
        Game game = launch({640, 1136});
        EXPECT_NEAR(game.engine->audio().musicVolume(), 0.69, 1e-6);
        EXPECT_NEAR(game.engine->audio().effectsVolume(), 0.69, 1e-6);
    }
    // A player who muted the game: 0 - 0.01 is no volume an audio device takes.
    Game muted = launch({640, 1136}, [](px::KeyValueStore& store) {
        store.setString("Version", "001");
        store.setDouble("SOU0", 0.0);
    });
    EXPECT_FALSE(muted.layer->noSaveData);
    EXPECT_EQ(muted.engine->audio().musicVolume(), 0.f);
    EXPECT_EQ(muted.engine->audio().effectsVolume(), 0.f);
}

TEST(Startup, BackgroundOutsidePlayOnlyStopsAndRestartsTheLoop) {
    Game game = launch({640, 1136});
    px::Director& director = game.engine->director();
    for (const int state : {STATE_LOADING, STATE_TITLE, STATE_FIRST_SAVE}) {
        SCOPED_TRACE(state);
        GameLayer::_gamestatus = state;
        const auto keysBefore = game.engine->store().all().size();
        game.app->applicationDidEnterBackground();
        EXPECT_FALSE(director.isAnimating());
        EXPECT_FALSE(game.engine->store().has("saveTime"));
        EXPECT_EQ(game.engine->store().all().size(), keysBefore);
        EXPECT_EQ(GameLayer::_interstatus, 0);
        // A stopped loop runs no frames.
        const auto frames = director.frameCount();
        director.frame(1.0 / 60.0);
        EXPECT_EQ(director.frameCount(), frames);
        game.app->applicationWillEnterForeground();
        EXPECT_TRUE(director.isAnimating());
    }
}

TEST(Startup, ComingBackFromAShareEndsIt) {
    Game game = launch({640, 1136});
    GameLayer::_gamestatus = STATE_TITLE;
    GameLayer::_snsstatus = 1;
    game.app->applicationDidEnterBackground();
    game.app->applicationWillEnterForeground();
    EXPECT_EQ(GameLayer::_snsstatus, 2);
    // Only a share in progress changes.
    GameLayer::_snsstatus = 0;
    game.app->applicationWillEnterForeground();
    EXPECT_EQ(GameLayer::_snsstatus, 0);
}

}  // namespace
}  // namespace purrlux
