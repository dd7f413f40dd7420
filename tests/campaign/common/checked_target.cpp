/*
 * Forwards each frame and restart to the wrapped target, advances its own counters and only then
 * checks, so that when a Broken is thrown the counters already include the step that failed.
 */
#include "tests/campaign/common/checked_target.h"

#include <vector>

#include "game/data/save_check.h"
#include "tests/campaign/common/save_legality.h"
#include "tests/campaign/common/state_invariants.h"

namespace purrlux::campaign {

void CheckedTarget::frame(double dt) {
    inner_->frame(dt);
    gameSeconds_ += dt;
    ++frames_;
    checkState();
}

bool CheckedTarget::restart(std::string& error) {
    if (!inner_->restart(error)) return false;
    ++restarts_;
    checkStore("after a restart");
    return true;
}

void CheckedTarget::checkStore(const std::string& when) {
    std::vector<SaveProblem> problems = checkSave(inner_->engine().store());
    // Drops only the output mismatches; a problem of another sort still throws.
    if (allowStaleOutputs_) std::erase_if(problems, isStaleOutput);
    if (!problems.empty()) throw Broken{"save checker " + when + ": " + describeProblems(problems)};
}

void CheckedTarget::checkState() {
    const GameLayer* layer = sim::findGameLayer(inner_->engine());
    // With no game layer there is no state to check, so the frame passes.
    if (!layer) return;
    const std::vector<std::string> problems = stateProblems(*layer);
    if (!problems.empty())
        throw Broken{"after frame " + std::to_string(frames_) + ": " + joinProblems(problems)};
}

}  // namespace purrlux::campaign
