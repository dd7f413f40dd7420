// The desktop window: an SDL2 window with an OpenGL context and the GL
// renderer on it.
//
// The context is OpenGL ES 2.0 where the driver offers one (through EGL on
// X11 when SDL_VIDEO_X11_FORCE_EGL=1, which is how Mesa serves it under
// Xvfb); otherwise an OpenGL 3.3 core context with the same shaders adapted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gl/gl_renderer.h"
#include "px/application.h"
#include "px/render.h"
#include "px/types.h"

struct SDL_Window;

namespace px::sdl {

struct WindowOptions {
    std::string title = "Purrlux";
    int width = 450;  // window size in screen points (portrait)
    int height = 800;
    bool resizable = true;
    bool highDpi = true;
    bool hidden = false;
    bool vsync = true;
    // false: skip the ES 2 context and ask for 3.3 core at once (tests of the fallback).
    bool tryEs2 = true;
    GLContextAttrs attrs;
};

class Window {
public:
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    // The drawable in device pixels (larger than the window size on high-DPI screens).
    Size drawableSize() const;
    // A point in window coordinates (SDL's mouse coordinates) to a drawable pixel.
    Vec2 windowToPixel(float x, float y) const;
    bool isHidden() const;
    // Desktop-sized fullscreen (no mode change), or back to the window.
    bool isFullscreen() const;
    void setFullscreen(bool on);

    gl::Renderer& renderer() { return renderer_; }
    // What the context turned out to be, e.g. "OpenGL ES 3.2 Mesa 22.3.6 / llvmpipe".
    const std::string& description() const { return description_; }
    // True when SDL accepted a swap interval of 1; whether swaps really wait
    // is measured by the loop.
    bool vsyncRequested() const { return vsync_; }

    // Draws the list to the back buffer and shows it.
    void present(const DrawList& list, const Viewport& viewport, Color4B clear);
    void swap();

private:
    Window() = default;
    bool open(const WindowOptions& options, std::string& error);
    bool openContext(const WindowOptions& options, std::uint32_t flags, std::string& error);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    gl::Renderer renderer_;
    std::string description_;
    bool vsync_ = false;
    bool ownsVideo_ = false;
};

}  // namespace px::sdl
