// The desktop main loop: SDL events to touches and application callbacks,
// one Director frame, the draw list to the GL renderer, frame pacing.
//
// Input: the mouse and the first finger down are one touch (id 0) in design
// space; other fingers are ignored until it lifts. Lifecycle: minimising or
// hiding the window, or leaving it unfocused for kUnfocusedSeconds, sends
// the app to the background; showing, restoring or focusing it brings it
// back. Closing the window (or Ctrl+Q) sends the app to the background (its
// save) and ends the loop.
//
// Keys: Esc and the Back key are the application's back action; F11 and
// Alt+Enter toggle fullscreen, after which the resize rule runs again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "px/application.h"
#include "px/engine.h"
#include "sdl/sdl_window.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace px::sdl {

struct LoopOptions {
    bool acceptInput = true;    // false: the window's own input is ignored (scripted runs)
    bool autoLifecycle = true;  // false: window state does not send the app to the background
    Color4B clear{0, 0, 0, 255};
};

// Per-frame measurements, for the stats line and the report.
struct LoopStats {
    std::uint64_t frames = 0;
    double playSeconds = 0;  // game time advanced by the frames, summed
    double cpuSeconds = 0;   // update + draw-list build + render submit, summed
    double worstCpuSeconds = 0;
    double lastCpuSeconds = 0;
    double lastSwapSeconds = 0;  // the swap after it, where a software GL draws
    std::uint32_t lastDrawCalls = 0;
    std::uint32_t lastQuads = 0;
    double averageCpuMs() const { return frames ? cpuSeconds * 1000.0 / static_cast<double>(frames) : 0; }
};

class Loop {
public:
    // Seconds without focus after which the app counts as sent away.
    static constexpr double kUnfocusedSeconds = 30.0;
    // Frame rate of a visible window without focus (a hidden one draws none).
    static constexpr double kUnfocusedFramesPerSecond = 30.0;
    // Longest frame step: the Director's own cap.
    static constexpr double kMaxFrameSeconds = Director::kMaxFrameSeconds;

    Loop(Window& window, Engine& engine, Application& app, LoopOptions options = {});

    // The game's design-resolution rule, re-applied when the window is resized.
    void setResizeRule(std::function<void(Size pixels)> rule) { resizeRule_ = std::move(rule); }
    // Runs after every frame (the stats, a --frames limit).
    void setAfterFrame(std::function<void(Loop&)> fn) { afterFrame_ = std::move(fn); }

    // The window's size to the Director (and the resize rule).
    void applyFrameSize();
    // Handles every pending event. False once the window was closed.
    bool pumpEvents();
    // One frame of dt seconds: Director::frame, then draw and show it.
    void frame(double dt);
    // Draws the current scene again without advancing it.
    void redraw();
    // Runs until the window is closed or stop() is called; returns 0.
    int run();
    void stop() { running_ = false; }

    // The lifecycle, also used by scripts and the share cycle.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }
    // Background then foreground, after the current frame.
    void requestForegroundCycle() { cyclePending_ = true; }
    // Runs a pending cycle now (the loop does it after each frame).
    void runPendingCycle();

    // Where the design canvas lands in the window, from the Director's view.
    Viewport viewport() const;
    const LoopStats& stats() const { return stats_; }
    bool vsyncWorking() const { return vsyncWorking_; }
    Window& window() { return window_; }
    Engine& engine() { return *engine_; }
    void setEngine(Engine& engine) { engine_ = &engine; }  // after a scripted restart
    void setApplication(Application& app) { app_ = &app; }

private:
    void handle(const SDL_Event& event);
    void key(const SDL_KeyboardEvent& event);
    void toggleFullscreen();
    void quit();
    void touch(TouchPhase phase, Vec2 windowPoint);
    void fingerTouch(TouchPhase phase, float nx, float ny);
    void cancelTouch();
    void checkFocusTimeout();
    void pace(std::chrono::steady_clock::time_point frameStart);

    Window& window_;
    Engine* engine_;
    Application* app_;
    LoopOptions options_;
    std::function<void(Size)> resizeRule_;
    std::function<void(Loop&)> afterFrame_;
    DrawList list_;
    LoopStats stats_;
    bool running_ = true;
    bool background_ = false;
    bool cyclePending_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    std::int64_t finger_ = 0;
    Vec2 lastTouch_;
    bool unfocused_ = false;
    std::chrono::steady_clock::time_point unfocusedSince_;
    // Vsync is trusted until frames turn out to come much faster than 60 Hz.
    bool vsyncWorking_ = false;
    int pacingSamples_ = 0;
    double pacingSum_ = 0;
};

}  // namespace px::sdl
