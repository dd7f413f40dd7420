// Frame times from launch until the main screen is up, each with the phase
// of the game it ran in, so a start-up stall can be found and named by one
// command (`purrlux --stats`, `purrlux-sim --stats`, `--frame-trace FILE`).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace purrlux {

// Where the game was when a frame began: the screen state and, while the
// logo or the first save runs, the step of that sequence.
struct FramePhase {
    int state = 0;
    int loadStep = 0;
};

// "loading step 1", "title", "first save step 0", "main", "state 42".
std::string phaseName(FramePhase phase);

// The running game's phase (state 0 before the layer exists).
FramePhase currentPhase();

class StartupFrames {
public:
    // A frame slower than this is a visible stall.
    static constexpr double kBudgetSeconds = 0.050;

    struct Frame {
        std::uint64_t index = 0;  // 1 = the first frame after launch
        double seconds = 0;
        FramePhase before, after;
    };

    // Every frame is also written to `trace` ("frame ms phase"), until the
    // main screen is reached. The file stays the caller's.
    void setTrace(std::FILE* trace) { trace_ = trace; }
    // The time the launch itself took (scene, layer, load of the save).
    void launched(double seconds);
    // One frame: its time and the phase before and after it; `swapSeconds`
    // is the part of it spent presenting (traced apart; 0 without a window).
    // Frames after the first one that began on the main screen are not counted.
    void frame(double seconds, FramePhase before, FramePhase after, double swapSeconds = 0);

    bool reachedMain() const { return reachedMain_; }
    std::uint64_t frames() const { return frames_; }
    double launchSeconds() const { return launchSeconds_; }
    const Frame& worst() const { return worst_; }
    std::uint64_t framesOverBudget() const { return overBudget_; }
    // One line: frames, worst frame with its index and phase, launch time.
    std::string summary() const;

private:
    std::FILE* trace_ = nullptr;
    bool reachedMain_ = false;
    std::uint64_t frames_ = 0;
    std::uint64_t overBudget_ = 0;
    double launchSeconds_ = 0;
    Frame worst_;
};

}  // namespace purrlux
