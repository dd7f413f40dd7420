// The browser main loop: one frame per requestAnimationFrame on a WebGL 1
// canvas, drawn by the shared GL renderer.
//
// Input: touches and the mouse on the canvas are one touch (id 0): the first
// finger down is the touch, other fingers wait until it lifts, as on the
// desktop. Canvas size: its CSS size times devicePixelRatio, re-applied
// (with the game's design-resolution rule) on every resize and rotation.
// Lifecycle: the page hidden or closed (visibilitychange, pagehide) runs the
// background save and applicationDidEnterBackground and stops the frames;
// shown again, applicationWillEnterForeground and the frames restart. The
// browser itself stops animation frames in hidden tabs, and the loop asks
// for none while the app is in the background, so nothing spins.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gl/gl_renderer.h"
#include "px/application.h"
#include "px/engine.h"
#include "px/render.h"

namespace px::web {

struct LoopStats {
    std::uint64_t frames = 0;
    double cpuSeconds = 0;  // update + draw list + render submit, every frame
    double lastCpuSeconds = 0;
    std::uint32_t lastDrawCalls = 0;
    double firstFrameAt = -1;  // ms since navigation (performance.now) of the first drawn frame
    // Time from the previous animation frame to this one, as the player
    // sees it (the frame's own work, the browser's and the page's tasks
    // between frames); -1 on the first frame.
    double lastIntervalMs = -1;
};

class Loop {
public:
    // The first frames run no prefetch decode, and later a frame runs one
    // only while less than this has passed since the animation frame's time
    // (its own work and however late the browser called it).
    static constexpr std::uint64_t kFramesBeforeDecodes = 3;
    static constexpr double kDecodeWithinMs = 6.0;

    // The canvas is a CSS selector ("#canvas").
    Loop(Engine& engine, Application& app, std::string canvas);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // A WebGL 1 context on the canvas and the renderer on it.
    bool createContext(std::string& error);
    // What the first frame would otherwise pay for, off screen: the GL
    // pipelines built (started before the game's launch, so the browser
    // builds them meanwhile), then, once the game has launched, the first
    // picture it shows decoded and uploaded and the first full read of a
    // frame. Both before start.
    void startWarmUp();
    void finishWarmUp();
    // Sizes the canvas, registers the input, resize and lifecycle handlers
    // and asks for frames.
    void start();

    void setResizeRule(std::function<void(Size pixels)> rule) { resizeRule_ = std::move(rule); }
    // Measures the canvas and sets the frame size (and the design rule)
    // without touching the page: what the launch lays the screen out for.
    void measureFrameSize();
    // measureFrameSize, and the canvas gets that many pixels.
    void applyFrameSize();
    // Called after every frame (figures, the game's once-per-frame hooks).
    void setAfterFrame(std::function<void(Loop&)> hook) { afterFrame_ = std::move(hook); }
    // Asked at every touch-down: false holds that touch back, to its end.
    void setInputGate(std::function<bool()> gate) { inputGate_ = std::move(gate); }

    void enterBackground();
    void enterForeground();
    // The app goes through background and foreground after this frame
    // (the desktop host's share ends the game's wait that way).
    void requestForegroundCycle() { cyclePending_ = true; }

    bool background() const { return background_; }
    const LoopStats& stats() const { return stats_; }
    gl::Renderer& renderer() { return renderer_; }
    Viewport viewport() const;
    // Canvas pixels per CSS pixel.
    double cssToPixel() const { return cssToPixel_; }
    // Draws the current scene again without advancing a frame.
    void redraw();

    // Event entry points (public for the C callbacks).
    bool onAnimationFrame(double nowMs);
    void touch(TouchPhase phase, float cssX, float cssY);
    void cancelTouch();
    bool fingerDown() const { return fingerDown_; }
    long finger() const { return finger_; }
    void setFinger(bool down, long id) {
        fingerDown_ = down;
        finger_ = id;
    }
    bool mouseDown() const { return mouseDown_; }
    void setMouseDown(bool down) { mouseDown_ = down; }

private:
    bool measureFrame(int& width, int& height);
    void requestFrames();
    void frame(double dt);

    Engine& engine_;
    Application& app_;
    std::string canvas_;
    gl::Renderer renderer_;
    DrawList list_;
    gl::Renderer::Offscreen warmTarget_;
    std::function<void(Size)> resizeRule_;
    std::function<void(Loop&)> afterFrame_;
    std::function<bool()> inputGate_;
    bool holdingTouch_ = false;
    std::intptr_t context_ = 0;
    bool framesRequested_ = false;
    bool background_ = false;
    bool cyclePending_ = false;
    bool fingerDown_ = false;
    bool mouseDown_ = false;
    long finger_ = 0;
    double lastFrameMs_ = -1;
    double cssToPixel_ = 1;
    Vec2 lastTouch_{0, 0};
    LoopStats stats_;
};

}  // namespace px::web
