// One-finger touch input.
//
// Backends (or the simulator) queue touch events with the Director; they are
// dispatched at the start of the next frame, in design space (y up).
// A listener claims a touch by returning true from onBegan; it then receives
// that touch's moves and its end. With `swallow` set, a claimed touch is not
// offered to listeners further down. Listeners are asked topmost node first
// (reverse draw order); a listener on a node that is not running, or hidden
// in the tree when `needsVisible` is set, is skipped.
#pragma once

#include <functional>

#include "px/types.h"

namespace px {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;          // design space, y up
    Vec2 previousLocation;  // location of the previous event of this touch
    Vec2 startLocation;     // location at Began
};

struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallow = true;
    bool needsVisible = false;
    bool enabled = true;
};

}  // namespace px
