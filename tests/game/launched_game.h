// A test fixture with the real game launched headless: an engine on a
// scripted clock, a memory store and recording audio, GameApp's launch, and
// the one GameLayer it put on the running scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/game_app.h"
#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {

class LaunchedGameTest : public ::testing::Test {
protected:
    LaunchedGameTest() {
        px::EngineParts parts;
        parts.platform = std::make_unique<px::ScriptedPlatform>();
        parts.store = std::make_unique<px::MemoryStore>();
        parts.audio = std::make_unique<px::RecordingAudio>();
        engine_ = std::make_unique<px::Engine>(std::move(parts));
        engine_->log().setEchoToStderr(false);
        app_ = libraryMain();
        app_->applicationDidFinishLaunching();
        layer_ = dynamic_cast<GameLayer*>(engine_->director().runningScene()->children()[0].get());
    }

    px::RecordingAudio& audio() { return static_cast<px::RecordingAudio&>(engine_->audio()); }
    void frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) engine_->director().frame(dt);
    }

    std::unique_ptr<px::Engine> engine_;
    std::unique_ptr<GameApp> app_;
    GameLayer* layer_ = nullptr;
};

}  // namespace purrlux
