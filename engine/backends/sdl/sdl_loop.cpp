// The desktop main loop (see sdl_loop.h).
#include "sdl/sdl_loop.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

namespace px::sdl {

namespace {

using Clock = std::chrono::steady_clock;

// Drives the game on the desktop: run drains SDL events, measures the time since the last frame,
// advances and draws one frame, then paces. Mouse and finger input is reduced to a single touch
// with id 0, converted to design coordinates and queued on the director. Window events and the
// focus timeout move the loop between foreground and background through enterBackground and
// enterForeground, which keep the application and the audio in step. While background_ is set no
// frames run; run only waits for events, and redraw repaints an exposed window.
double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Frames averaged before deciding whether swaps wait for the display.
constexpr int kPacingSamples = 30;

}  // namespace

Loop::Loop(Window& window, Engine& engine, Application& app, LoopOptions options)
    : window_(window), engine_(&engine), app_(&app), options_(options) {
    // Only a starting assumption: pace measures the first frames and drops it when swaps do not
    // wait.
    vsyncWorking_ = window.vsyncRequested();
}

Viewport Loop::viewport() const {
    return engine_->director().viewport();
}

void Loop::applyFrameSize() {
    const Size pixels = window_.drawableSize();
    // A window without a drawable area keeps the last usable size.
    if (pixels.width <= 0 || pixels.height <= 0) return;
    engine_->director().setFrameSize(pixels);
    // Runs after the director has the new size, so the rule can build on it.
    if (resizeRule_) resizeRule_(pixels);
}

bool Loop::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // Checked once the queue is empty, so a focus gain already waiting there clears the timer
    // before it can expire.
    checkFocusTimeout();
    return running_;
}

void Loop::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit();
            return;
        case SDL_KEYDOWN:
            key(event.key);
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    applyFrameSize();
                    return;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (options_.autoLifecycle) enterBackground();
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (options_.autoLifecycle) enterForeground();
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    unfocusedSince_ = Clock::now();
                    // The release may go to another window, so the touch is ended here instead of
                    // staying held.
                    cancelTouch();
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    if (options_.autoLifecycle) enterForeground();
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                    // In the foreground the next frame repaints anyway; in the background no frame
                    // is coming.
                    if (background_) redraw();
                    return;
                default:
                    return;
            }
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events; the finger events count.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            // One contact at a time: a second press is ignored until the first ends, whichever
            // device it comes from.
            if (fingerDown_ || mouseDown_) return;
            mouseDown_ = true;
            touch(TouchPhase::Began,
                  {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            touch(TouchPhase::Moved,
                  {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                return;
            mouseDown_ = false;
            touch(TouchPhase::Ended,
                  {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            return;
        case SDL_FINGERDOWN:
            if (fingerDown_ || mouseDown_) return;
            fingerDown_ = true;
            finger_ = event.tfinger.fingerId;
            fingerTouch(TouchPhase::Began, event.tfinger.x, event.tfinger.y);
            return;
        case SDL_FINGERMOTION:
            // Other fingers are ignored; only the one that began the touch may move or end it.
            if (!fingerDown_ || event.tfinger.fingerId != finger_) return;
            fingerTouch(TouchPhase::Moved, event.tfinger.x, event.tfinger.y);
            return;
        case SDL_FINGERUP:
            if (!fingerDown_ || event.tfinger.fingerId != finger_) return;
            fingerDown_ = false;
            fingerTouch(TouchPhase::Ended, event.tfinger.x, event.tfinger.y);
            return;
        default:
            return;
    }
}

// Without acceptInput the shortcuts for fullscreen and quitting are off too; SDL_QUIT still works.
void Loop::key(const SDL_KeyboardEvent& event) {
    // A held key repeats; every action here is meant once per press.
    if (event.repeat || !options_.acceptInput) return;
    const SDL_Keycode code = event.keysym.sym;
    const Uint16 mods = event.keysym.mod;
    if (code == SDLK_F11 || (code == SDLK_RETURN && (mods & KMOD_ALT))) {
        toggleFullscreen();
    } else if (code == SDLK_q && (mods & KMOD_CTRL)) {
        quit();
    } else if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) {
        // A key in the middle of a drag would tap under the finger's touch id.
        if (!mouseDown_ && !fingerDown_ && !background_) app_->applicationBackPressed();
    }
}

void Loop::toggleFullscreen() {
    window_.setFullscreen(!window_.isFullscreen());
    // The size event follows later; the new shape is known now.
    applyFrameSize();
}

void Loop::quit() {
    // Quitting is going to the background for good: the save runs first.
    enterBackground();
    running_ = false;
}

void Loop::touch(TouchPhase phase, Vec2 windowPoint) {
    if (!options_.acceptInput) return;
    const Vec2 pixel = window_.windowToPixel(windowPoint.x, windowPoint.y);
    // Kept because a cancel has no position of its own and reuses this one.
    lastTouch_ = engine_->director().pixelToDesign(pixel);
    engine_->director().queueTouch(phase, lastTouch_, 0);
}

void Loop::fingerTouch(TouchPhase phase, float nx, float ny) {
    if (!options_.acceptInput) return;
    // Finger positions are fractions of the window.
    const Size drawable = window_.drawableSize();
    // On a 1920 by 1080 drawable, (0.5, 0.25) becomes pixel (960, 270).
    lastTouch_ = engine_->director().pixelToDesign({nx * drawable.width, ny * drawable.height});
    engine_->director().queueTouch(phase, lastTouch_, 0);
}

void Loop::cancelTouch() {
    if (!mouseDown_ && !fingerDown_) return;
    // With both flags clear, the button or finger release that arrives later is ignored, so the
    // touch does not end twice.
    mouseDown_ = fingerDown_ = false;
    if (options_.acceptInput) engine_->director().queueTouch(TouchPhase::Cancelled, lastTouch_, 0);
}

void Loop::checkFocusTimeout() {
    if (!options_.autoLifecycle || !unfocused_ || background_) return;
    if (secondsBetween(unfocusedSince_, Clock::now()) >= kUnfocusedSeconds) enterBackground();
}

// The flag is set first, so a repeated or nested call does nothing. The touch is cancelled before
// the application is told, and audio pauses last, which also catches sounds started by that
// callback.
void Loop::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouch();
    app_->applicationDidEnterBackground();
    engine_->audio().pauseAll();
}

// Mirrors enterBackground in reverse: audio resumes before the application is told. Does nothing
// unless the loop was in the background.
void Loop::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine_->audio().resumeAll();
    app_->applicationWillEnterForeground();
}

// Runs a requested trip to the background and back between frames. If the loop is already in the
// background it stays there, and no callback is made.
void Loop::runPendingCycle() {
    if (!cyclePending_) return;
    cyclePending_ = false;
    const bool wasBackground = background_;
    enterBackground();
    if (!wasBackground) enterForeground();
}

// Advances the game by dt seconds, draws and shows the result, then records the figures. The
// pending cycle and the afterFrame_ hook come last, so both see the statistics of this frame.
void Loop::frame(double dt) {
    const Clock::time_point start = Clock::now();
    engine_->director().frame(dt);
    engine_->director().buildDrawList(list_);
    window_.renderer().render(list_, viewport(), options_.clear);
    // A picture decoded ahead goes up now, one a frame, so its first draw only binds it.
    if (const TexturePtr ready = engine_->textures().takeDecodedPrefetch())
        window_.renderer().preload(*ready);
    // Taken before the swap, which may block on the display, so the CPU figure covers game,
    // drawing and preload but not that wait.
    const Clock::time_point submitted = Clock::now();
    const double cpu = secondsBetween(start, submitted);
    window_.swap();
    stats_.lastSwapSeconds = secondsBetween(submitted, Clock::now());
    ++stats_.frames;
    stats_.playSeconds += dt;
    stats_.cpuSeconds += cpu;
    stats_.lastCpuSeconds = cpu;
    stats_.worstCpuSeconds = std::max(stats_.worstCpuSeconds, cpu);
    stats_.lastDrawCalls = window_.renderer().lastFrame().drawCalls;
    stats_.lastQuads = window_.renderer().lastFrame().quads;
    runPendingCycle();
    if (afterFrame_) afterFrame_(*this);
}

// Draws the current state again without advancing the director or counting a frame.
void Loop::redraw() {
    engine_->director().buildDrawList(list_);
    window_.present(list_, viewport(), options_.clear);
}

void Loop::pace(Clock::time_point frameStart) {
    // A window the player looks at but is not using needs no full rate; frame
    // steps follow the real clock, so animations keep their speed.
    const double fastest = unfocused_ ? 1.0 / kUnfocusedFramesPerSecond : 1.0 / 240.0;
    // The longer interval wins: in a focused window an animation interval of 1/60 s beats the
    // 1/240 s floor, giving about 16.7 ms.
    const double interval = std::max(fastest, engine_->director().animationInterval());
    // Includes the swap, so when the display holds swaps back this is close to a full refresh.
    const double spent = secondsBetween(frameStart, Clock::now());
    if (vsyncWorking_ && pacingSamples_ < kPacingSamples) {
        pacingSum_ += spent;
        // With a 16.7 ms interval, an average under about 8.3 ms over 30 frames means that swaps
        // are not waiting. The verdict is reached once, after the last sample.
        if (++pacingSamples_ == kPacingSamples && pacingSum_ / kPacingSamples < interval * 0.5) {
            // Swaps return at once (no display to wait for): sleep instead.
            vsyncWorking_ = false;
            engine_->log().info("sdl", "vsync does not hold frames back; pacing frames by sleeping");
        }
    }
    // While vsync works in a focused window the swap does the waiting. An unfocused window sleeps
    // as well, since its rate is meant to be lower than the display's.
    if ((!vsyncWorking_ || unfocused_) && spent < interval) {
        std::this_thread::sleep_for(std::chrono::duration<double>(interval - spent));
    }
}

int Loop::run() {
    Clock::time_point last = Clock::now();
    while (running_) {
        if (background_ || window_.isHidden()) {
            // Nothing to draw: wait for the window to come back instead of spinning.
            SDL_Event event;
            // The wait takes the event off the queue, so it must be handled here; pumpEvents then
            // drains the rest. The 250 ms limit makes the loop look at its state again even when
            // no event comes.
            if (SDL_WaitEventTimeout(&event, 250)) handle(event);
            pumpEvents();
            // Restarting the clock keeps the time spent away out of the first step after
            // returning.
            last = Clock::now();
            continue;
        }
        // A quit found in the queue ends the loop before another frame is drawn.
        if (!pumpEvents()) break;
        const Clock::time_point start = Clock::now();
        // After a long stall the game advances by at most kMaxFrameSeconds instead of jumping the
        // whole gap; the excess is dropped, as last moves to the present.
        const double dt = std::clamp(secondsBetween(last, start), 0.0, kMaxFrameSeconds);
        last = start;
        frame(dt);
        pace(start);
    }
    return 0;
}

}  // namespace px::sdl
