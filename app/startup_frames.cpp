// Start-up frame times (see startup_frames.h).
#include "app/startup_frames.h"

#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {

namespace {

// The sequences whose steps say where a long frame went.
bool hasSteps(int state) {
    // State 0 counts as loading here and in stateName, so the two must change together.
    return state == 0 || state == STATE_LOADING || state == STATE_FIRST_SAVE;
}

// Returns nullptr for a state without a name; phaseName then falls back to the number, so 42 reads
// "state 42".
const char* stateName(int state) {
    switch (state) {
        case 0:
        case STATE_LOADING:
            return "loading";
        case STATE_TITLE:
            return "title";
        case STATE_FIRST_SAVE:
            return "first save";
        case STATE_MAIN:
            return "main";
        default:
            return nullptr;
    }
}

// Compares the texts, not the phases: going from state 0 to STATE_LOADING at the same step prints
// one name, while a step from 1 to 2 prints "loading step 1 -> loading step 2".
std::string transition(FramePhase before, FramePhase after) {
    const std::string from = phaseName(before);
    const std::string to = phaseName(after);
    return from == to ? from : from + " -> " + to;
}

}  // namespace

std::string phaseName(FramePhase phase) {
    const char* name = stateName(phase.state);
    std::string text = name ? name : "state " + std::to_string(phase.state);
    if (hasSteps(phase.state)) text += " step " + std::to_string(phase.loadStep);
    return text;
}

FramePhase currentPhase() {
    FramePhase phase;
    // The state is a static, readable before any layer exists; loadStep stays 0 unless a GameLayer
    // is a direct child of the running scene.
    phase.state = GameLayer::_gamestatus;
    px::Scene* scene = px::engine().director().runningScene();
    if (!scene) return phase;
    for (const px::NodePtr& child : scene->children()) {
        if (const auto* layer = dynamic_cast<const GameLayer*>(child.get())) {
            phase.loadStep = layer->loadStep;
            break;
        }
    }
    return phase;
}

void StartupFrames::launched(double seconds) {
    launchSeconds_ = seconds;
    if (trace_) std::fprintf(trace_, "launch %.3f ms\n", seconds * 1000.0);
}

void StartupFrames::frame(double seconds, FramePhase before, FramePhase after, double swapSeconds) {
    // The flag is set at the end of this method, so the first frame that begins on the main screen
    // is still counted and traced; later ones change nothing.
    if (reachedMain_) return;
    ++frames_;
    if (seconds > kBudgetSeconds) ++overBudget_;
    // The first frame is taken even at 0 seconds, so worst_ has a real index once a frame has run.
    // On a tie the earlier frame stays.
    if (frames_ == 1 || seconds > worst_.seconds) worst_ = Frame{frames_, seconds, before, after};
    if (trace_ && swapSeconds > 0) {
        std::fprintf(trace_, "frame %llu %.3f ms (swap %.3f ms) %s\n",
                     static_cast<unsigned long long>(frames_), seconds * 1000.0, swapSeconds * 1000.0,
                     transition(before, after).c_str());
    } else if (trace_) {
        std::fprintf(trace_, "frame %llu %.3f ms %s\n", static_cast<unsigned long long>(frames_),
                     seconds * 1000.0, transition(before, after).c_str());
    }
    // The first frame that starts on the main screen shows it settled: its
    // pictures were drawn the frame before.
    if (before.state == STATE_MAIN) reachedMain_ = true;
}

std::string StartupFrames::summary() const {
    char line[256];
    // Without a frame worst_ still has index 0 and no meaningful phase, so it is left out.
    if (frames_ == 0) {
        std::snprintf(line, sizeof line, "launch %.3f ms; no frame ran", launchSeconds_ * 1000.0);
        return line;
    }
    // snprintf cuts a longer text to 255 characters; the temporary string from transition lives
    // until the call ends.
    std::snprintf(line, sizeof line,
                  "%llu frames%s; worst %.3f ms at frame %llu (%s); %llu over %.0f ms; launch %.3f ms",
                  static_cast<unsigned long long>(frames_), reachedMain_ ? "" : " (main screen not reached)",
                  worst_.seconds * 1000.0, static_cast<unsigned long long>(worst_.index),
                  transition(worst_.before, worst_.after).c_str(),
                  static_cast<unsigned long long>(overBudget_), kBudgetSeconds * 1000.0,
                  launchSeconds_ * 1000.0);
    return line;
}

}  // namespace purrlux
