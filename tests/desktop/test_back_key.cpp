// Esc in the real game: a key event in SDL's queue reaches the game's back
// rule, which taps the current screen's back button only once it is ready.
// The game runs on the headless target (the simulator's scripts move it to a
// sub-screen); the window is there for its event queue. Needs a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/game_app.h"
#include "app/script/headless.h"
#include "app/script/session.h"
#include "game/data/game_layer.h"
#include "sdl/sdl_loop.h"
#include "sdl/sdl_window.h"

namespace {

class BackKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        target_ = purrlux::sim::HeadlessTarget::create({}, error);
        ASSERT_TRUE(target_) << error;
        px::sdl::WindowOptions options;
        options.width = 320;
        options.height = 568;
        options.vsync = false;
        window_ = px::sdl::Window::create(options, error);
        if (!window_) GTEST_SKIP() << "no GL window: " << error;
        px::sdl::LoopOptions loopOptions;
        loopOptions.autoLifecycle = false;
        loop_ = std::make_unique<px::sdl::Loop>(*window_, target_->engine(), app_, loopOptions);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        loop_.reset();
        window_.reset();
        target_.reset();
    }

    void script(const std::string& text) {
        std::ostringstream out, err;
        purrlux::sim::ScriptRunner runner(*target_, out, err);
        ASSERT_EQ(runner.runText(text, "test"), purrlux::sim::kExitOk) << err.str();
    }
    void pressEsc() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
        ASSERT_TRUE(loop_->pumpEvents());
    }

    std::unique_ptr<purrlux::sim::HeadlessTarget> target_;
    std::unique_ptr<px::sdl::Window> window_;
    purrlux::GameApp app_;  // stateless: the game lives in the target's engine
    std::unique_ptr<px::sdl::Loop> loop_;
};

TEST_F(BackKeyTest, EscOnASubScreenReturnsToTheMainScreenOnceItsBackButtonIsReady) {
    script("run 2\nset tutorialStage 7\npress openAction1\nframes 14\nexpect _gamestatus == 1\n");
    pressEsc();  // the main screen has no back button: nothing happens
    script("frames 2\nexpect _gamestatus == 1\npress midAction3\nexpect _gamestatus == 4\n");

    // While the frame still fades in its back button is disabled, and so is Esc.
    pressEsc();
    script("frames 2\nexpect _gamestatus == 4\nframes 12\nexpect node:200.enabled == true\n");

    pressEsc();
    script("frames 30\nexpect _gamestatus == 1\nexpect sounds[0] == \"sound/se_ok.wav\"\n");
}

}  // namespace
