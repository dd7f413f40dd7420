// Timed actions run on nodes.
//
// Timing is exact: time is kept in double seconds. An action of duration d
// finishes on the frame where its accumulated frame time reaches d (within
// 1e-6 s); the time left over carries into the next action of a sequence in
// the same frame. Instant actions (call back, show, hide, place, remove self,
// toggle visibility) and zero-length ones finish on their first step.
//
// Actions are made with the free functions below and started with
// Node::runAction. A running action belongs to its node; stopping the node's
// actions (or removing it with cleanup) drops them.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "px/types.h"

namespace px {

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action {
public:
    virtual ~Action() = default;

    // Duration in seconds (0 for instant actions).
    double duration() const { return duration_; }
    // Sets how long this action takes, at once (not a number or negative: 0).
    // For running a kept action again with another length; a sequence,
    // spawn or repeat already holding it keeps the length it had when built.
    void setDuration(double seconds) { duration_ = seconds > 0 ? seconds : 0; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Node* target() const { return target_; }

    // Begin acting on `target` (records start values).
    virtual void start(Node* target);
    // Advance by dt seconds. Returns the time not used because the action
    // finished part-way through (0 while still running).
    virtual double step(double dt);
    bool isDone() const { return done_; }
    // A fresh, unstarted copy (sequences and spawns may hold clones).
    virtual ActionPtr clone() const = 0;
    // Stop acting at once: marks this action and every action it holds done,
    // so a sequence being stepped when its node stops its actions (say, from
    // one of its own call-backs) runs nothing further. Node::stopAction uses it.
    virtual void cancel() { done_ = true; }

protected:
    explicit Action(double duration) : duration_(duration < 0 ? 0 : duration) {}
    // t in [0, 1]: apply the action at that fraction of its duration.
    virtual void update(double t);
    void finish() { done_ = true; }

    double duration_ = 0;
    double elapsed_ = 0;
    Node* target_ = nullptr;
    int tag_ = -1;
    bool started_ = false;
    bool done_ = false;
};

// ---- interval actions --------------------------------------------------
ActionPtr moveTo(double seconds, Vec2 position);
ActionPtr moveBy(double seconds, Vec2 delta);
ActionPtr jumpTo(double seconds, Vec2 position, float height, int jumps);
ActionPtr jumpBy(double seconds, Vec2 delta, float height, int jumps);
// Cubic Bezier from the current position through control points c1, c2 to end.
ActionPtr bezierTo(double seconds, Vec2 control1, Vec2 control2, Vec2 end);
ActionPtr scaleTo(double seconds, float scale);
ActionPtr scaleTo(double seconds, float scaleX, float scaleY);
ActionPtr scaleBy(double seconds, float factor);
ActionPtr scaleBy(double seconds, float factorX, float factorY);
ActionPtr rotateTo(double seconds, float degrees);  // clockwise, shortest way
ActionPtr rotateBy(double seconds, float degrees);
ActionPtr tintTo(double seconds, Color3B color);
ActionPtr fadeIn(double seconds);   // to opacity 255
ActionPtr fadeOut(double seconds);  // to opacity 0
ActionPtr fadeTo(double seconds, std::uint8_t opacity);
ActionPtr delay(double seconds);

// ---- instant actions ---------------------------------------------------
ActionPtr callFunc(std::function<void()> fn);
ActionPtr show();
ActionPtr hide();
ActionPtr toggleVisibility();
ActionPtr place(Vec2 position);
// Removes the target from its parent with cleanup.
ActionPtr removeSelf();

// ---- composition -------------------------------------------------------
ActionPtr sequence(std::initializer_list<ActionPtr> actions);
ActionPtr sequence(std::vector<ActionPtr> actions);
// All at once; lasts as long as the longest.
ActionPtr spawn(std::initializer_list<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);
// Repeat `times` times (repeatForever never finishes).
ActionPtr repeat(ActionPtr action, int times);
ActionPtr repeatForever(ActionPtr action);

}  // namespace px
