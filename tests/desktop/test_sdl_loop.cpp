// The desktop loop with real SDL events (pushed into SDL's queue): mouse and
// fingers become one touch in design space, window states become the
// application's background and foreground calls, and closing the window
// runs the background save before the loop ends. Needs a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "px/engine.h"
#include "sdl/sdl_loop.h"
#include "sdl/sdl_window.h"

namespace {

struct CountingApp : px::Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    void applicationBackPressed() override { ++backs; }
    int background = 0;
    int foreground = 0;
    int backs = 0;
};

struct SeenTouch {
    px::TouchPhase phase;
    px::Vec2 at;
};

class SdlLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        px::sdl::WindowOptions options;
        options.width = 320;
        options.height = 568;
        options.vsync = false;
        options.highDpi = false;
        window_ = px::sdl::Window::create(options, error);
        if (!window_) GTEST_SKIP() << "no GL window: " << error;
        engine_.emplace();
        engine_->log().setEchoToStderr(false);
        loop_.emplace(*window_, *engine_, app_);
        loop_->setResizeRule([this](px::Size pixels) {
            ++resizes_;
            engine_->director().setDesignResolution({640, 1136}, px::ResolutionPolicy::FixedWidth);
            lastResize_ = pixels;
        });
        loop_->applyFrameSize();
        // Drop whatever the window system said while the window opened.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        auto scene = px::Scene::create();
        auto layer = px::Layer::create();
        auto listener = std::make_shared<px::TouchListener>();
        listener->onBegan = [this](const px::Touch& t) {
            seen_.push_back({px::TouchPhase::Began, t.location});
            return true;
        };
        listener->onMoved = [this](const px::Touch& t) {
            seen_.push_back({px::TouchPhase::Moved, t.location});
        };
        listener->onEnded = [this](const px::Touch& t) {
            seen_.push_back({px::TouchPhase::Ended, t.location});
        };
        listener->onCancelled = [this](const px::Touch& t) {
            seen_.push_back({px::TouchPhase::Cancelled, t.location});
        };
        layer->setTouchListener(listener);
        scene->addChild(layer);
        engine_->director().runWithScene(scene);
    }
    void TearDown() override {
        loop_.reset();
        engine_.reset();
        window_.reset();
    }

    static void pushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        SDL_PushEvent(&e);
    }
    static void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void pushWindow(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    }
    static void pushKey(SDL_Keycode key, Uint16 mods = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mods;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    bool pumpAndFrame() {
        const bool open = loop_->pumpEvents();
        loop_->frame(1.0 / 60.0);
        return open;
    }

    std::unique_ptr<px::sdl::Window> window_;
    std::optional<px::Engine> engine_;
    CountingApp app_;
    std::optional<px::sdl::Loop> loop_;
    std::vector<SeenTouch> seen_;
    int resizes_ = 0;
    px::Size lastResize_;
};

TEST_F(SdlLoopTest, TheWindowsPixelsFeedTheDesignResolution) {
    EXPECT_EQ(resizes_, 1);
    EXPECT_EQ(lastResize_, (px::Size{320, 568}));
    EXPECT_EQ(engine_->director().frameSize(), (px::Size{320, 568}));
    EXPECT_FLOAT_EQ(engine_->director().contentScale(), 0.5f);
}

TEST_F(SdlLoopTest, TheMouseIsOneTouchInDesignSpace) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 284);
    pushMouse(SDL_MOUSEMOTION, 200, 142);
    pushMouse(SDL_MOUSEBUTTONUP, 200, 142);
    // Touch screens send mouse events too; only their finger events count.
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    ASSERT_TRUE(pumpAndFrame());
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0].phase, px::TouchPhase::Began);
    // Window (160, 284) of 320 x 568, y down, is the middle of the 640 x 1136 canvas.
    EXPECT_EQ(seen_[0].at, (px::Vec2{320, 568}));
    EXPECT_EQ(seen_[1].phase, px::TouchPhase::Moved);
    EXPECT_EQ(seen_[1].at, (px::Vec2{400, 852}));
    EXPECT_EQ(seen_[2].phase, px::TouchPhase::Ended);
}

TEST_F(SdlLoopTest, TheFirstFingerIsTheTouchAndOthersWaitTillItLifts) {
    pushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 8, 0.75f, 0.5f);  // a second finger
    pushFinger(SDL_FINGERMOTION, 8, 0.8f, 0.5f);
    pushMouse(SDL_MOUSEBUTTONDOWN, 5, 5);  // and the mouse
    pushFinger(SDL_FINGERUP, 7, 0.25f, 0.25f);
    ASSERT_TRUE(pumpAndFrame());
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].phase, px::TouchPhase::Began);
    EXPECT_EQ(seen_[0].at, (px::Vec2{160, 568}));
    EXPECT_EQ(seen_[1].phase, px::TouchPhase::Ended);
    EXPECT_EQ(seen_[1].at, (px::Vec2{160, 852}));
}

TEST_F(SdlLoopTest, WindowStatesSendTheAppAwayAndBackOnce) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 284);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(loop_->pumpEvents());
    EXPECT_EQ(app_.background, 1);
    EXPECT_TRUE(loop_->inBackground());
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(app_.foreground, 1);
    EXPECT_FALSE(loop_->inBackground());
    // The touch that was down when the app went away was cancelled.
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[1].phase, px::TouchPhase::Cancelled);

    // A moment without focus (another window clicked) keeps the game running.
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(loop_->pumpEvents());
    EXPECT_EQ(app_.background, 1);
}

TEST_F(SdlLoopTest, AShareCycleRunsBackgroundThenForegroundAfterTheFrame) {
    loop_->requestForegroundCycle();
    EXPECT_EQ(app_.background, 0);
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(app_.background, 1);
    EXPECT_EQ(app_.foreground, 1);
    EXPECT_FALSE(loop_->inBackground());
}

TEST_F(SdlLoopTest, ClosingTheWindowSavesFirstThenEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop_->pumpEvents());
    EXPECT_EQ(app_.background, 1);
    EXPECT_EQ(loop_->run(), 0) << "a stopped loop returns at once";
}

TEST_F(SdlLoopTest, DrawCallsAndCpuTimeAreCountedPerFrame) {
    auto sprite = px::Sprite::create("missing.png");  // a visible placeholder
    sprite->setPosition(320, 568);
    engine_->director().runningScene()->addChild(sprite);
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(loop_->stats().frames, 1u);
    EXPECT_EQ(loop_->stats().lastDrawCalls, 1u);
    EXPECT_EQ(loop_->stats().lastQuads, 1u);
    EXPECT_GT(loop_->stats().cpuSeconds, 0.0);
}

TEST_F(SdlLoopTest, EscAndTheBackKeyAreTheAppsBackActionOncePerPress) {
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_ESCAPE, KMOD_NONE, true);  // held down: repeats do nothing
    pushKey(SDLK_AC_BACK);
    pushKey(SDLK_q);  // a plain letter is no command
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(app_.backs, 2);

    // Not in the middle of a drag: the tap would land under the finger's touch.
    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 284);
    pushKey(SDLK_ESCAPE);
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(app_.backs, 2);
}

TEST_F(SdlLoopTest, F11AndAltEnterToggleFullscreenAndReapplyTheDesignRule) {
    ASSERT_FALSE(window_->isFullscreen());
    const int before = resizes_;
    pushKey(SDLK_F11);
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_TRUE(window_->isFullscreen());
    EXPECT_GT(resizes_, before);
    EXPECT_EQ(lastResize_, window_->drawableSize());

    pushKey(SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_FALSE(window_->isFullscreen());
    pushKey(SDLK_RETURN);  // Enter alone is no toggle
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_FALSE(window_->isFullscreen());
    EXPECT_EQ(app_.backs, 0);
}

TEST_F(SdlLoopTest, CtrlQSavesFirstThenEndsTheLoop) {
    pushKey(SDLK_q, KMOD_LCTRL);
    EXPECT_FALSE(loop_->pumpEvents());
    EXPECT_EQ(app_.background, 1);
}

TEST_F(SdlLoopTest, AScriptedRunIgnoresTheKeyboard) {
    px::sdl::LoopOptions options;
    options.acceptInput = false;
    px::sdl::Loop scripted(*window_, *engine_, app_, options);
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_F11);
    pushKey(SDLK_q, KMOD_LCTRL);
    EXPECT_TRUE(scripted.pumpEvents());
    EXPECT_EQ(app_.backs, 0);
    EXPECT_FALSE(window_->isFullscreen());
}

}  // namespace
