// The real game's screens, reached headless as the simulator reaches them,
// for the screen benchmark and the steady-frame allocation test.
//
// Each screen is a simulator script from its start (docs/simulator.md),
// an optional condition the game must reach after it, warm-up frames that
// let every reusable buffer reach its size, and what a steady frame of it
// feeds the game (a finger dragging a list, a count-up kept going).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "px/render.h"
#include "px/texture.h"

namespace purrlux {
class GameLayer;
}
namespace purrlux::sim {
class HeadlessTarget;
}

namespace purrlux::bench {

class ScreenRun;

// Where a screen's script starts: the title as a fresh game shows it, or
// the main screen of a player past the tutorial earning 12.5 W a second
// with every achievement cleared (an unlock is an event with its popup,
// not a steady frame), or the same with the achievements still to come.
enum class Start { Title, Main, MainWithAchievementsToCome };

struct Screen {
    std::string_view name = {};
    Start start = Start::Title;
    std::string_view script = {};
    // After the script, frames run until this holds (at most kMaxReadyFrames).
    bool (*ready)(const GameLayer&) = nullptr;
    // Frames of an animation that ends: the benchmark runs exactly this
    // many, the test counts them; 0 = the screen stays as it is for ever.
    int windowFrames = 0;
    // Called before each steady frame with its number (0, 1, ...).
    void (*drive)(ScreenRun&, std::uint64_t frame) = nullptr;
};

inline constexpr int kWarmUpFrames = 120;
inline constexpr int kMaxReadyFrames = 60 * 60;
// Frames the test counts on a screen that stays: over two one-second ticks.
inline constexpr int kSteadyFrames = 150;

std::span<const Screen> screens();
const Screen* findScreen(std::string_view name);

// The asset pack: $PURRLUX_ASSETS, else the release build's pack, else "".
std::string screenAssetsDir();

// One game brought to a screen and warmed up.
class ScreenRun {
public:
    // Null with a message when the script fails or the screen is not reached.
    static std::unique_ptr<ScreenRun> start(const Screen& screen, std::string& error);
    ~ScreenRun();
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

    // One steady frame of 1/60 s: the screen's input, then Director::frame.
    void frame();
    // The same frame and its draw list: what a drawing backend's CPU does
    // before it hands the list to the GPU.
    void frameAndList();
    // The same frame, then the draw list and the software renderer.
    void frameAndRender();

    GameLayer& game();
    sim::HeadlessTarget& target() { return *target_; }
    const px::DrawList& drawList() const { return drawList_; }

private:
    ScreenRun(const Screen& screen, std::unique_ptr<sim::HeadlessTarget> target);

    const Screen& screen_;
    std::unique_ptr<sim::HeadlessTarget> target_;
    std::uint64_t steadyFrame_ = 0;
    px::DrawList drawList_;
    px::Image picture_;
};

}  // namespace purrlux::bench
