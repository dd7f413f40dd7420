// The SDL2 window and its GL context (see sdl_window.h).
#include "sdl/sdl_window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <vector>

namespace px::sdl {

namespace {

// Opens an SDL window with a GL context and a working renderer, or reports why it could not.
// Window::create() calls open(), which starts SDL's video system once per EGL choice, and
// openContext() tries ES 2 and then 3.3 core within each. An attempt counts only when window,
// context and renderer all work. Teardown runs in reverse: renderer, context, window, video
// system.
void setContextAttributes(const GLContextAttrs& attrs, bool es) {
    // SDL keeps these attributes globally and reads them when the window is created, so they are
    // set before SDL_CreateWindow; the reset drops what the previous attempt left.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
}

std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString returns null on an error, and a std::string must not be built from null.
    return text ? text : "?";
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string& error) {
    std::unique_ptr<Window> window(new Window());
    // On failure the unique_ptr destroys the half-opened Window, so the destructor has to cope
    // with a null context or window.
    if (!window->open(options, error)) return nullptr;
    return window;
}

bool Window::open(const WindowOptions& options, std::string& error) {
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // On X11 an ES context comes most reliably through EGL (Mesa under Xvfb
    // offers it no other way); GLX is the second try. A choice made in the
    // environment is kept.
    const char* chosen = SDL_getenv("SDL_VIDEO_X11_FORCE_EGL");
    const std::vector<const char*> eglChoices =
        chosen ? std::vector<const char*>{chosen} : std::vector<const char*>{"1", "0"};
    // With no choice in the environment and tryEs2 on, the order is EGL with ES 2, EGL with core,
    // then the same two without EGL. The error kept is that of the last failure.
    for (const char* egl : eglChoices) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        if (openContext(options, flags, error)) {
            ownsVideo_ = true;
            // Needs the current context that openContext() left behind. vsync_ stays false when
            // vsync was not asked for or SDL refused the interval.
            vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
            if (!options.vsync) SDL_GL_SetSwapInterval(0);
            // An earlier attempt may have left its message although this one succeeded.
            error.clear();
            return true;
        }
        // Balances the init above, so the next round sets its hint before video starts again.
        // ownsVideo_ is still false here, which keeps the destructor from quitting a second time.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    return false;
}

bool Window::openContext(const WindowOptions& options, Uint32 flags, std::string& error) {
    // ES 2 first (the renderer's own dialect), then a core context.
    for (const bool es : {true, false}) {
        if (es && !options.tryEs2) continue;
        setContextAttributes(options.attrs, es);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags);
        if (!window_) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string(es ? "no OpenGL ES 2 context: " : "no OpenGL 3.3 context: ") + SDL_GetError();
            // The next flavor needs other attributes, hence a new window. Nulling the pointer
            // keeps the destructor from destroying it twice.
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            continue;
        }
        SDL_GL_MakeCurrent(window_, context_);
        std::string why;
        if (!renderer_.init(es ? gl::Flavor::Es2 : gl::Flavor::Core33, why)) {
            error = "the GL renderer does not run on this context: " + why;
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            continue;
        }
        description_ = glString(GL_VERSION) + " / " + glString(GL_RENDERER);
        return true;
    }
    return false;
}

Window::~Window() {
    if (context_) {
        // The renderer's GL objects can only be released while their context is current.
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.shutdown();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Size Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::windowToPixel(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size drawable = drawableSize();
    // A 450-point-wide window with a 900-pixel drawable gives sx = 2, so x = 100 becomes 200. A
    // zero-sized window falls back to a scale of 1 instead of dividing by zero.
    const float sx = ww > 0 ? drawable.width / static_cast<float>(ww) : 1.f;
    const float sy = wh > 0 ? drawable.height / static_cast<float>(wh) : 1.f;
    return {x * sx, y * sy};
}

bool Window::isFullscreen() const {
    // The desktop flag has several bits and includes the plain fullscreen bit, so the whole mask
    // is compared; a nonzero test would also match ordinary fullscreen.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::isHidden() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void Window::present(const DrawList& list, const Viewport& viewport, Color4B clear) {
    renderer_.render(list, viewport, clear);
    swap();
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace px::sdl
