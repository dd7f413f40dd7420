// The browser main loop (see web_loop.h).
#include "web/web_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace px::web {

namespace {

Loop& loopOf(void* user) {
    return *static_cast<Loop*>(user);
}

EM_BOOL onFrame(double nowMs, void* user) {
    return loopOf(user).onAnimationFrame(nowMs) ? EM_TRUE : EM_FALSE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    Loop& loop = loopOf(user);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged) continue;
        const auto x = static_cast<float>(t.targetX);
        const auto y = static_cast<float>(t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                if (loop.fingerDown() || loop.mouseDown()) break;
                loop.setFinger(true, t.identifier);
                loop.touch(TouchPhase::Began, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                if (loop.fingerDown() && t.identifier == loop.finger()) loop.touch(TouchPhase::Moved, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                if (!loop.fingerDown() || t.identifier != loop.finger()) break;
                loop.setFinger(false, 0);
                loop.touch(TouchPhase::Ended, x, y);
                break;
            default:  // cancelled: the browser took the gesture
                if (loop.fingerDown() && t.identifier == loop.finger()) loop.cancelTouch();
                break;
        }
    }
    // Handled here: the browser sends no emulated mouse events and does not scroll.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    Loop& loop = loopOf(user);
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const auto x = static_cast<float>(event->targetX);
    const auto y = static_cast<float>(event->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (loop.fingerDown() || loop.mouseDown()) return EM_TRUE;
            loop.setMouseDown(true);
            loop.touch(TouchPhase::Began, x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (loop.mouseDown()) loop.touch(TouchPhase::Moved, x, y);
            return EM_FALSE;
        default:
            if (!loop.mouseDown()) return EM_FALSE;
            loop.setMouseDown(false);
            loop.touch(TouchPhase::Ended, x, y);
            return EM_TRUE;
    }
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
    loopOf(user).applyFrameSize();
    return EM_FALSE;
}

EM_BOOL onOrientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
    loopOf(user).applyFrameSize();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    if (event->hidden) {
        loopOf(user).enterBackground();
    } else {
        loopOf(user).enterForeground();
    }
    return EM_FALSE;
}

// pagehide has no html5.h callback: the page's script calls this export.
Loop* gPageHideTarget = nullptr;

}  // namespace

Loop::Loop(Engine& engine, Application& app, std::string canvas)
    : engine_(engine), app_(app), canvas_(std::move(canvas)) {}

Loop::~Loop() {
    if (gPageHideTarget == this) gPageHideTarget = nullptr;
    emscripten_html5_remove_all_event_listeners();
    renderer_.shutdown();
    if (context_) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

bool Loop::createContext(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // Kept so the page (and its tests) can read the last frame back.
    attrs.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas_.c_str(), &attrs);
    if (context <= 0) {
        error = "this browser gives no WebGL 1 context";
        return false;
    }
    context_ = context;
    emscripten_webgl_make_context_current(context);
    return renderer_.init(gl::Flavor::Es2, error);
}

void Loop::startWarmUp() {
    // An invisible quad of each blend, of each kind of texture the game
    // draws (a picture, a bitmap font's grey-and-alpha page) and untextured:
    // the browser builds a program's pipeline, and its software GL the code
    // that reads a texture format, at the first draw that needs them.
    Image pixel;
    pixel.width = pixel.height = 1;
    pixel.rgba.assign(4, 255);
    const Texture picture("px-web-warm-up", std::move(pixel), false);
    Image coverage;
    coverage.width = coverage.height = 1;
    coverage.format = PixelFormat::GreyAlpha8;
    coverage.rgba.assign(2, 255);
    Texture fontPage("px-web-warm-up-font", std::move(coverage), false);
    fontPage.setTwoTone({0, 0, 0});
    const Vertex quad[4] = {{0, 0, 0, 1, {255, 255, 255, 0}},
                            {1, 0, 1, 1, {255, 255, 255, 0}},
                            {1, 1, 1, 0, {255, 255, 255, 0}},
                            {0, 1, 0, 0, {255, 255, 255, 0}}};
    list_.clear();
    for (const Texture* texture : {&picture, static_cast<const Texture*>(&fontPage)}) {
        list_.addQuad(texture, BlendMode::Alpha, quad);
        list_.addQuad(texture, BlendMode::Additive, quad);
    }
    list_.addQuad(nullptr, BlendMode::Alpha, quad);
    // Off screen, at the canvas's size and without alpha as the canvas is
    // (with alpha it builds other pipelines: the first frame's composite
    // took 5 ms longer), so the page has nothing new to show and asks for
    // no frame yet. The browser's GL builds the pipelines (30-40 ms in
    // Chromium's software GL) while the launch runs.
    renderer_.renderOffscreen(list_, viewport(), {0, 0, 0, 255}, gl::Renderer::Target::Rgb, warmTarget_);
    list_.clear();
}

void Loop::finishWarmUp() {
    // The first picture the game shows (the first one it asked to have
    // decoded ahead), decoded and uploaded now rather than by frame 1.
    if (engine_.textures().decodePrefetched()) {
        if (const TexturePtr ready = engine_.textures().takeDecodedPrefetch()) renderer_.preload(*ready);
    }
    // Read back whole, as the browser reads every frame back when it
    // composites in software: its first read (buffers, copy routines) is
    // paid here.
    Image back;
    renderer_.readOffscreen(warmTarget_, back);
}

Viewport Loop::viewport() const {
    return engine_.director().viewport();
}

bool Loop::measureFrame(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth <= 0 || cssHeight <= 0)
        return false;
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    width = static_cast<int>(std::lround(cssWidth * ratio));
    height = static_cast<int>(std::lround(cssHeight * ratio));
    cssToPixel_ = static_cast<double>(width) / cssWidth;
    const Size pixels{static_cast<float>(width), static_cast<float>(height)};
    engine_.director().setFrameSize(pixels);
    if (resizeRule_) resizeRule_(pixels);
    return true;
}

void Loop::measureFrameSize() {
    int width = 0, height = 0;
    measureFrame(width, height);
}

void Loop::applyFrameSize() {
    int width = 0, height = 0;
    if (measureFrame(width, height)) emscripten_set_canvas_element_size(canvas_.c_str(), width, height);
}

void Loop::start() {
    // The canvas takes its size only now: a change to the page asks the
    // browser for a frame, and that frame's time is the one the first
    // animation frame reports, however long the launch goes on after it.
    applyFrameSize();
    const char* c = canvas_.c_str();
    emscripten_set_touchstart_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, onMouse);
    // Moves and releases outside the canvas still belong to the press.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onResize);
    emscripten_set_orientationchange_callback(this, EM_TRUE, onOrientation);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    gPageHideTarget = this;
    requestFrames();
}

void Loop::requestFrames() {
    if (framesRequested_) return;
    framesRequested_ = true;
    lastFrameMs_ = -1;
    emscripten_request_animation_frame_loop(onFrame, this);
}

bool Loop::onAnimationFrame(double nowMs) {
    if (background_) {
        // The loop ends here; enterForeground asks for frames again.
        framesRequested_ = false;
        return false;
    }
    const double dt = lastFrameMs_ < 0
                          ? 1.0 / 60.0
                          : std::clamp((nowMs - lastFrameMs_) / 1000.0, 0.0, Director::kMaxFrameSeconds);
    stats_.lastIntervalMs = lastFrameMs_ < 0 ? -1 : nowMs - lastFrameMs_;
    lastFrameMs_ = nowMs;
    frame(dt);
    return true;
}

void Loop::frame(double dt) {
    const double start = emscripten_get_now();
    engine_.director().frame(dt);
    engine_.director().buildDrawList(list_);
    renderer_.render(list_, viewport(), {0, 0, 0, 255});
    // No threads here: a frame decodes one prefetched picture or uploads one
    // decoded before, so a screen's first frame finds its pictures ready.
    // A decode (a big picture takes 20-35 ms in Chromium) waits for a frame
    // with little work of its own, never the very first ones, whose GL work
    // (shader compiles, the first uploads) the browser finishes after them:
    // the two together made the longest frames of the start. "Little" counts
    // from the animation frame's own time, not from this call: the page's
    // tasks (the cats' files arriving) can start the call 10 ms late, and
    // a decode on top of that made the frame miss two screen refreshes.
    if (const TexturePtr ready = engine_.textures().takeDecodedPrefetch()) {
        renderer_.preload(*ready);
    } else if (stats_.frames >= kFramesBeforeDecodes &&
               emscripten_get_now() - lastFrameMs_ < kDecodeWithinMs) {
        engine_.textures().decodePrefetched();
    }
    const double cpu = (emscripten_get_now() - start) / 1000.0;
    if (stats_.firstFrameAt < 0) stats_.firstFrameAt = start;
    ++stats_.frames;
    stats_.cpuSeconds += cpu;
    stats_.lastCpuSeconds = cpu;
    stats_.lastDrawCalls = renderer_.lastFrame().drawCalls;
    if (cyclePending_) {
        cyclePending_ = false;
        enterBackground();
        enterForeground();
    }
    if (afterFrame_) afterFrame_(*this);
}

void Loop::redraw() {
    engine_.director().buildDrawList(list_);
    renderer_.render(list_, viewport(), {0, 0, 0, 255});
}

void Loop::touch(TouchPhase phase, float cssX, float cssY) {
    if (phase == TouchPhase::Began) holdingTouch_ = inputGate_ && !inputGate_();
    if (holdingTouch_) {
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) holdingTouch_ = false;
        return;
    }
    const Vec2 pixel{static_cast<float>(cssX * cssToPixel_), static_cast<float>(cssY * cssToPixel_)};
    lastTouch_ = engine_.director().pixelToDesign(pixel);
    engine_.director().queueTouch(phase, lastTouch_, 0);
}

void Loop::cancelTouch() {
    if (!mouseDown_ && !fingerDown_) return;
    mouseDown_ = fingerDown_ = false;
    if (holdingTouch_) {
        holdingTouch_ = false;
        return;
    }
    engine_.director().queueTouch(TouchPhase::Cancelled, lastTouch_, 0);
}

void Loop::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouch();
    app_.applicationDidEnterBackground();
    engine_.audio().pauseAll();
}

void Loop::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine_.audio().resumeAll();
    app_.applicationWillEnterForeground();
    requestFrames();
}

}  // namespace px::web

// Called by the page on pagehide (the tab closes, navigates away or goes
// into the back-forward cache): the same background save as when hidden.
extern "C" EMSCRIPTEN_KEEPALIVE void purrlux_page_hide() {
    if (px::web::gPageHideTarget) px::web::gPageHideTarget->enterBackground();
}

// Called by the page on pageshow of a page restored from the back-forward cache.
extern "C" EMSCRIPTEN_KEEPALIVE void purrlux_page_show() {
    if (px::web::gPageHideTarget) px::web::gPageHideTarget->enterForeground();
}
