// Per-node engine state kept out of the public header: running actions and
// schedules. Shared by node.cpp and director.cpp.
//
// Callbacks may change the very lists they are called from (an action's
// call-back stops every action of its node, an update replaces itself). So
// while a list is being run, entries are only nulled or marked dead and the
// list is compacted afterwards; whatever is running is kept alive by a local
// reference for the length of the call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "px/action.h"
#include "px/node.h"
#include "px/touch.h"

namespace px {

using FrameCallback = std::function<void(float)>;

struct Node::Internals {
    struct Interval {
        std::string key;
        std::shared_ptr<FrameCallback> fn;  // null once unscheduled
        double interval = 0;
        double accumulated = 0;
        // The first frame that counts towards it: the one after it was scheduled.
        std::uint64_t firstFrame = 0;
    };

    std::vector<ActionPtr> actions;  // null entries: stopped while stepping
    // The storage stopAllActions swapped out last time, kept so that stopping
    // and restarting a node's actions reuses two buffers instead of allocating.
    std::vector<ActionPtr> spareActions;
    bool steppingActions = false;

    std::shared_ptr<FrameCallback> update;  // null when no per-frame update

    std::vector<Interval> intervals;
    int runningIntervals = 0;  // > 0 while this node's interval callbacks run

    // The director this node's schedules are registered with (null if none).
    Director* director = nullptr;
    // The director that lists this node as having actions or an engine-side
    // animation (null when not listed), and the node's slot in that list.
    Director* activeDirector = nullptr;
    std::size_t activeSlot = 0;

    bool hasIntervals() const;
    bool hasActions() const;
    // Advance every running action by dt; actions started meanwhile wait for
    // the next frame.
    static void stepActions(Node& node, double dt);
    // Fire the interval callbacks whose time has come (k times for k intervals).
    static void fireIntervals(Node& node, double dt);
    static void runUpdate(Node& node, float dt);
    // The Director switches scenes on and off with these.
    static void setRunning(Node& node, bool running);
    static void cleanup(Node& node);
    // Park a detached node with the current Director until the frame ends.
    static void retire(NodePtr node);
    // Lists a running node that has actions or an animation step with the
    // current Director, which then steps it without walking the scene.
    static void listIfActive(Node& node);
    static std::shared_ptr<TouchListener> listenerOf(const Node& node) { return node.touchListener_; }
};

}  // namespace px
