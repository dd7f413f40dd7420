// The application object every backend drives: it sets up the view, runs the
// game's scene and reacts to the app being hidden and shown again.
#pragma once

#include <memory>

#include "px/application.h"
#include "px/director.h"
#include "px/types.h"

namespace purrlux {

// The canvas every screen is laid out on.
inline constexpr float kDesignWidth = 640.f;
inline constexpr float kDesignHeight = 1136.f;

class GameApp : public px::Application {
public:
    ~GameApp() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationBackPressed() override;
    void initGLContextAttrs(px::GLContextAttrs& attrs) override;
};

// A screen taller than 640:1136 keeps the whole design height (and shows
// less than 640 of the width); any other screen keeps the whole width.
px::ResolutionPolicy launchPolicy(px::Size screenPixels);

// What the host calls when the native library starts: one log line, then
// the single application object.
std::unique_ptr<GameApp> libraryMain();

}  // namespace purrlux
