// An animation that a screen plays again and again (the shop's ticker, the
// pages of the limited-cats board, the peeking cat) built once and run again
// each time, so repeating it allocates nothing.
#pragma once

#include <utility>

#include "px/action.h"
#include "px/node.h"

namespace purrlux {

class ReusedAction {
public:
    // Runs the action on `node`; `make` builds its two copies on the first
    // run. The copies take turns: the next run often starts from the
    // previous run's own last call-back, in the frame that run ends in, and
    // the node may just have stopped it (a stopped action counts as done
    // while it is still being stepped), so the copy run last is never the
    // next. Should the other copy still run, a fresh action runs instead, so
    // the animation is right whatever happens.
    // `adjust` may change the copy about to run (its length) before it starts.
    template <class Make, class Adjust>
    void runOn(px::Node& node, Make&& make, Adjust&& adjust) {
        if (!turns_[0]) {  // both at once: the screen's first run pays for every later one
            turns_[0] = make();
            turns_[1] = make();
        }
        const int turn = 1 - last_;
        px::ActionPtr copy = turns_[turn];
        if (isFree(*copy)) {
            last_ = turn;
        } else {
            copy = make();
        }
        adjust(*copy);
        node.runAction(std::move(copy));
    }
    template <class Make>
    void runOn(px::Node& node, Make&& make) {
        runOn(node, std::forward<Make>(make), [](px::Action&) {});
    }

    // How many of the copies run now (0..2), for the simulator's dump.
    int running() const {
        int count = 0;
        for (const px::ActionPtr& copy : turns_) count += copy && !isFree(*copy) ? 1 : 0;
        return count;
    }

private:
    // Done (finished, or stopped with its node), or never run.
    static bool isFree(const px::Action& action) { return action.isDone() || action.target() == nullptr; }

    px::ActionPtr turns_[2];
    int last_ = 1;  // the copy run last
};

}  // namespace purrlux
