// The application object a backend drives: launch, background, foreground.
//
// A backend (the simulator, the desktop window, the browser page) creates the
// Engine, then the game's Application, calls launch() once, runs
// Director::frame every frame, and calls enteredBackground() /
// willEnterForeground() when the app is hidden and shown again.
#pragma once

namespace px {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    virtual ~Application() = default;
    // Asked before the view exists; GPU backends honour what they can.
    virtual void initGLContextAttrs(GLContextAttrs& attrs) { (void)attrs; }
    // Set up the view and run the first scene. Returns true on success.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The platform's back action (Esc on desktop, the Back key where there is
    // one). The game decides what it means; by default nothing.
    virtual void applicationBackPressed() {}
};

}  // namespace px
