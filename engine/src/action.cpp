/*
 * Changes a node's position, scale, rotation, colour, opacity or visibility over time, and
 * combines such changes into sequences, spawns and repeats. The factories at the end build an
 * action; start() binds it to a node and records the values it begins from, and step() then
 * advances it by each frame's time. A step returns the time it did not use, which sequences and
 * repeats hand to whatever runs next, so chained actions do not drift by a part of a frame at each
 * join. start() must come before step(), and starting again rewinds the action. An action holds
 * its own run state, so clone() gives a separate copy to run elsewhere.
 */
#include "px/action.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "px/node.h"

namespace px {

namespace {

// Frame times are summed in double; an action counts as finished when its
// accumulated time is within this of its duration, so 24 frames of 1/60 s
// finish a 0.4 s fade although the sum lands a hair short of 0.4.
constexpr double kTimeEpsilon = 1e-6;

// The sum is done in double and narrowed once. At t = 1 rounding may still miss `to` slightly,
// which is why the callers set their end value directly.
float lerp(float from, float to, double t) {
    return static_cast<float>(from + (to - from) * t);
}

// Rounds to the nearest step instead of truncating: 255 to 0 at t = 0.5 gives 127.5, stored as
// 128. The L suffixes match the long that lround returns, which std::clamp needs to deduce one
// type.
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, double t) {
    const double v = from + (static_cast<double>(to) - from) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

Vec2 lerp(Vec2 from, Vec2 to, double t) {
    return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}

}  // namespace

// ---- base --------------------------------------------------------------------

void Action::start(Node* target) {
    // Clears what an earlier run left behind, so a repeat can start the same object again for each
    // lap.
    target_ = target;
    started_ = true;
    done_ = false;
    elapsed_ = 0;
}

// Returns the part of dt left after the end, or 0 while still running. With a duration of 0.3, a
// first step of 0.5 finishes the action and returns 0.2.
double Action::step(double dt) {
    // A finished action uses no time, so the whole frame passes through it.
    if (done_) return dt;
    elapsed_ += dt;
    // A duration of zero ends on the first step and also keeps the division below from being
    // reached with a zero divisor.
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        // Finish exactly at the end value, once; report what this frame had left.
        update(1.0);
        finish();
        // Finishing within the epsilon can leave elapsed_ just short of duration_; the max keeps
        // that from handing on negative time.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(elapsed_ / duration_);
    return 0.0;
}

// Does nothing by default, which is all a delay needs; the groups and repeats override step()
// instead.
void Action::update(double) {}

namespace {

// CRTP helper: clone() for actions whose copy constructor makes a fresh copy.
template <class Derived>
class Cloneable : public Action {
public:
    using Action::Action;
    // The copy constructor carries over the parameters, duration and tag, but also the run state,
    // which is then cleared so the copy can be started on another node.
    ActionPtr clone() const override {
        auto copy = std::make_shared<Derived>(static_cast<const Derived&>(*this));
        copy->resetForClone();
        return copy;
    }
    void resetForClone() {
        elapsed_ = 0;
        target_ = nullptr;
        started_ = false;
        done_ = false;
    }
};

// ---- interval actions -------------------------------------------------------

class MoveAction : public Cloneable<MoveAction> {
public:
    MoveAction(double seconds, Vec2 value, bool relative)
        : Cloneable(seconds), value_(value), relative_(relative) {}
    // The starting point is read here and not at construction, so a move inside a sequence begins
    // where the previous action left the node. Repeating a relative move of 10 three times
    // therefore travels 30.
    void start(Node* target) override {
        Action::start(target);
        from_ = target->position();
        to_ = relative_ ? from_ + value_ : value_;
    }

protected:
    // The last update sets to_ itself, free of interpolation rounding.
    void update(double t) override { target_->setPosition(t >= 1.0 ? to_ : lerp(from_, to_, t)); }

private:
    Vec2 value_, from_, to_;
    bool relative_;
};

// Moves in a straight line with a number of hops added to y. A negative jump count becomes 0,
// which leaves the plain line.
class JumpAction : public Cloneable<JumpAction> {
public:
    JumpAction(double seconds, Vec2 value, float height, int jumps, bool relative)
        : Cloneable(seconds),
          value_(value),
          height_(height),
          jumps_(std::max(jumps, 0)),
          relative_(relative) {}
    void start(Node* target) override {
        Action::start(target);
        from_ = target->position();
        // Both forms are reduced to an offset from the start, so update() needs no case for them.
        delta_ = relative_ ? value_ : value_ - from_;
    }

protected:
    void update(double t) override {
        if (t >= 1.0) return target_->setPosition(from_ + delta_);
        // Each jump is a parabola over its share of the time, peaking at `height`.
        const double frac = std::fmod(t * jumps_, 1.0);
        // 4f(1 - f) is 0 at both ends of a hop and 1 in its middle. With 2 jumps of height 50, t =
        // 0.25 gives frac = 0.5 and a lift of 50.
        const double lift = height_ * 4.0 * frac * (1.0 - frac);
        target_->setPosition(from_.x + static_cast<float>(delta_.x * t),
                             from_.y + static_cast<float>(delta_.y * t + lift));
    }

private:
    Vec2 value_, from_, delta_;
    float height_;
    int jumps_;
    bool relative_;
};

// Follows a cubic Bezier curve from the node's position at start. The control points and the end
// are absolute positions, not offsets from the start.
class BezierAction : public Cloneable<BezierAction> {
public:
    BezierAction(double seconds, Vec2 c1, Vec2 c2, Vec2 end)
        : Cloneable(seconds), c1_(c1), c2_(c2), end_(end) {}
    void start(Node* target) override {
        Action::start(target);
        from_ = target->position();
    }

protected:
    void update(double t) override {
        if (t >= 1.0) return target_->setPosition(end_);
        const double u = 1.0 - t;
        // The weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        target_->setPosition(static_cast<float>(w0 * from_.x + w1 * c1_.x + w2 * c2_.x + w3 * end_.x),
                             static_cast<float>(w0 * from_.y + w1 * c1_.y + w2 * c2_.y + w3 * end_.y));
    }

private:
    Vec2 c1_, c2_, end_, from_;
};

class ScaleAction : public Cloneable<ScaleAction> {
public:
    ScaleAction(double seconds, float sx, float sy, bool relative)
        : Cloneable(seconds), sx_(sx), sy_(sy), relative_(relative) {}
    void start(Node* target) override {
        Action::start(target);
        fromX_ = target->scaleX();
        fromY_ = target->scaleY();
        // Relative scaling multiplies: a node at 2 scaled by 1.5 ends at 3.
        toX_ = relative_ ? fromX_ * sx_ : sx_;
        toY_ = relative_ ? fromY_ * sy_ : sy_;
    }

protected:
    void update(double t) override {
        if (t >= 1.0) return target_->setScale(toX_, toY_);
        target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
    }

private:
    float sx_, sy_, fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
    bool relative_;
};

class RotateAction : public Cloneable<RotateAction> {
public:
    RotateAction(double seconds, float degrees, bool relative)
        : Cloneable(seconds), degrees_(degrees), relative_(relative) {}
    void start(Node* target) override {
        Action::start(target);
        const float current = target->rotation();
        if (relative_) {
            from_ = current;
            to_ = current + degrees_;
        } else {
            // Turn the short way round and land exactly on the asked angle:
            // start from the equivalent of the current angle nearest to it.
            double diff = std::fmod(static_cast<double>(degrees_) - current, 360.0);
            // Brings the difference into -180..180. From 350 to 10, fmod gives -340, which becomes
            // 20.
            if (diff > 180.0) diff -= 360.0;
            if (diff < -180.0) diff += 360.0;
            to_ = degrees_;
            // Continuing that example, from_ is -10, the same direction as 350, so the node turns
            // 20 degrees forward and ends at exactly 10.
            from_ = static_cast<float>(degrees_ - diff);
        }
    }

protected:
    void update(double t) override { target_->setRotation(t >= 1.0 ? to_ : lerp(from_, to_, t)); }

private:
    float degrees_, from_ = 0, to_ = 0;
    bool relative_;
};

class TintAction : public Cloneable<TintAction> {
public:
    TintAction(double seconds, Color3B to) : Cloneable(seconds), to_(to) {}
    void start(Node* target) override {
        Action::start(target);
        from_ = target->color();
    }

protected:
    // No special case for the end is needed: at t = 1 lerpByte gives the target byte exactly.
    void update(double t) override {
        target_->setColor(
            {lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
    }

private:
    Color3B to_, from_;
};

class FadeAction : public Cloneable<FadeAction> {
public:
    FadeAction(double seconds, std::uint8_t to) : Cloneable(seconds), to_(to) {}
    void start(Node* target) override {
        Action::start(target);
        // Fades run from the opacity the node has now, so fadeIn on a half-visible node does not
        // first drop to 0.
        from_ = target->opacity();
    }

protected:
    void update(double t) override { target_->setOpacity(lerpByte(from_, to_, t)); }

private:
    std::uint8_t to_, from_ = 255;
};

class DelayAction : public Cloneable<DelayAction> {
public:
    explicit DelayAction(double seconds) : Cloneable(seconds) {}
};

// ---- instant actions ----------------------------------------------------------

// Runs `effect` on its target once, on its first step.
class InstantAction : public Cloneable<InstantAction> {
public:
    using Effect = std::function<void(Node&)>;
    // With duration 0 the first step calls update() once and returns the full dt, so instant
    // actions take no time in a sequence.
    explicit InstantAction(Effect effect) : Cloneable(0), effect_(std::move(effect)) {}

protected:
    void update(double) override {
        if (effect_ && target_) effect_(*target_);
    }

private:
    Effect effect_;
};

ActionPtr instant(InstantAction::Effect effect) {
    return std::make_shared<InstantAction>(std::move(effect));
}

// ---- composition --------------------------------------------------------------

// What sequences and spawns share: the children they hold (empty entries
// dropped), copying them, and cancelling them with the group.
class GroupAction : public Action {
protected:
    explicit GroupAction(double duration) : Action(duration) {}
    // Dropping null entries here lets the group loops and clone() use each child without checking
    // it.
    void adopt(std::vector<ActionPtr> actions) {
        for (auto& a : actions)
            if (a) actions_.push_back(std::move(a));
    }
    template <class Group>
    ActionPtr cloneAs() const {
        // Children carry run state, so the copy needs its own clones; sharing them would let two
        // running groups disturb each other.
        std::vector<ActionPtr> copies;
        copies.reserve(actions_.size());
        for (const auto& a : actions_) copies.push_back(a->clone());
        auto copy = std::make_shared<Group>(std::move(copies));
        // The new group is built from its children, not copied, so the tag has to be carried over
        // by hand.
        copy->setTag(tag_);
        return copy;
    }

public:
    // The group is cancelled before its children, and step() looks at done_ after each child step
    // to notice a cancel made from inside that child.
    void cancel() override {
        Action::cancel();
        for (const auto& a : actions_) a->cancel();
    }

protected:
    std::vector<ActionPtr> actions_;
};

class SequenceAction : public GroupAction {
public:
    // The base is initialised first, so the durations are summed before adopt() moves the pointers
    // away.
    explicit SequenceAction(std::vector<ActionPtr> actions) : GroupAction(totalDuration(actions)) {
        adopt(std::move(actions));
    }
    ActionPtr clone() const override { return cloneAs<SequenceAction>(); }
    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        childStarted_ = false;
    }
    // Runs children one after another within a frame as long as they finish. Two moves of 0.3 with
    // dt = 0.5: the first returns 0.2 and the second starts and advances by it. Even with 0 left
    // the next child is started and stepped, so a callFunc after a move runs in the frame the move
    // ends. An empty sequence finishes at once and returns dt.
    double step(double dt) override {
        if (done_) return dt;
        double left = dt;
        while (index_ < actions_.size()) {
            Action& current = *actions_[index_];
            if (!childStarted_) {
                current.start(target_);
                childStarted_ = true;
            }
            left = current.step(left);
            if (done_) return 0;  // cancelled from inside the child (its node stopped its actions)
            if (!current.isDone()) return 0;
            ++index_;
            childStarted_ = false;
        }
        finish();
        return left;
    }

private:
    static double totalDuration(const std::vector<ActionPtr>& actions) {
        double sum = 0;
        for (const auto& a : actions)
            if (a) sum += a->duration();
        return sum;
    }
    std::size_t index_ = 0;
    bool childStarted_ = false;
};

// Runs its children side by side: they start together and each is given the same dt.
class SpawnAction : public GroupAction {
public:
    explicit SpawnAction(std::vector<ActionPtr> actions) : GroupAction(longest(actions)) {
        adopt(std::move(actions));
    }
    ActionPtr clone() const override { return cloneAs<SpawnAction>(); }
    void start(Node* target) override {
        Action::start(target);
        for (const auto& a : actions_) a->start(target);
    }
    double step(double dt) override {
        if (done_) return dt;
        // What is left once the longest child has finished.
        double left = dt;
        bool allDone = true;
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            Action& child = *actions_[i];
            // Children that ended in an earlier frame are skipped, so they have no say in the time
            // left over now.
            if (child.isDone()) continue;
            // The smallest remainder among those finishing now belongs to the last to end: with dt
            // = 0.5, children of 0.1 and 0.3 leave 0.4 and 0.2, and the spawn returns 0.2.
            const double childLeft = child.step(dt);
            if (done_) return 0;
            if (child.isDone())
                left = std::min(left, childLeft);
            else
                allDone = false;
        }
        if (!allDone) return 0;
        finish();
        return left;
    }

private:
    static double longest(const std::vector<ActionPtr>& actions) {
        double most = 0;
        for (const auto& a : actions)
            if (a) most = std::max(most, a->duration());
        return most;
    }
};

// Restarts one inner action for each lap. An endless repeat reports an infinite duration, which
// also makes the total of a sequence holding it infinite.
class RepeatAction : public Action {
public:
    // times < 0: forever.
    RepeatAction(ActionPtr inner, int times)
        : Action(times < 0 ? std::numeric_limits<double>::infinity()
                           : (inner ? inner->duration() * std::max(times, 0) : 0)),
          inner_(std::move(inner)),
          times_(times) {}
    ActionPtr clone() const override {
        auto copy = std::make_shared<RepeatAction>(inner_ ? inner_->clone() : nullptr, times_);
        copy->setTag(tag_);
        return copy;
    }
    void start(Node* target) override {
        Action::start(target);
        laps_ = 0;
        innerStarted_ = false;
    }
    double step(double dt) override {
        if (done_) return dt;
        if (!inner_ || times_ == 0) {
            finish();
            return dt;
        }
        // Time left from one lap goes into the next: an inner action of 0.3 with dt = 0.5
        // completes a lap and is 0.2 into the second.
        double left = dt;
        while (true) {
            if (!innerStarted_) {
                // Starting again makes the inner action read the node's present values, so
                // relative actions build up lap by lap.
                inner_->start(target_);
                innerStarted_ = true;
            }
            left = inner_->step(left);
            if (done_) return 0;
            if (!inner_->isDone()) return 0;
            ++laps_;
            innerStarted_ = false;
            if (times_ > 0 && laps_ >= times_) {
                finish();
                return left;
            }
            // A lap that takes no time would spin forever: one lap per frame then.
            if (times_ < 0 && inner_->duration() <= kTimeEpsilon) return 0;
        }
    }
    void cancel() override {
        Action::cancel();
        if (inner_) inner_->cancel();
    }

private:
    ActionPtr inner_;
    int times_;
    int laps_ = 0;
    bool innerStarted_ = false;
};

}  // namespace

// ---- factories ----------------------------------------------------------------

ActionPtr moveTo(double seconds, Vec2 position) {
    return std::make_shared<MoveAction>(seconds, position, false);
}
ActionPtr moveBy(double seconds, Vec2 delta) {
    return std::make_shared<MoveAction>(seconds, delta, true);
}
ActionPtr jumpTo(double seconds, Vec2 position, float height, int jumps) {
    return std::make_shared<JumpAction>(seconds, position, height, jumps, false);
}
ActionPtr jumpBy(double seconds, Vec2 delta, float height, int jumps) {
    return std::make_shared<JumpAction>(seconds, delta, height, jumps, true);
}
// All three points are absolute, in the same space as the node's position.
ActionPtr bezierTo(double seconds, Vec2 control1, Vec2 control2, Vec2 end) {
    return std::make_shared<BezierAction>(seconds, control1, control2, end);
}
ActionPtr scaleTo(double seconds, float scale) {
    return std::make_shared<ScaleAction>(seconds, scale, scale, false);
}
ActionPtr scaleTo(double seconds, float scaleX, float scaleY) {
    return std::make_shared<ScaleAction>(seconds, scaleX, scaleY, false);
}
ActionPtr scaleBy(double seconds, float factor) {
    return std::make_shared<ScaleAction>(seconds, factor, factor, true);
}
ActionPtr scaleBy(double seconds, float factorX, float factorY) {
    return std::make_shared<ScaleAction>(seconds, factorX, factorY, true);
}
ActionPtr rotateTo(double seconds, float degrees) {
    return std::make_shared<RotateAction>(seconds, degrees, false);
}
ActionPtr rotateBy(double seconds, float degrees) {
    return std::make_shared<RotateAction>(seconds, degrees, true);
}
ActionPtr tintTo(double seconds, Color3B color) {
    return std::make_shared<TintAction>(seconds, color);
}
ActionPtr fadeIn(double seconds) {
    return std::make_shared<FadeAction>(seconds, 255);
}
ActionPtr fadeOut(double seconds) {
    return std::make_shared<FadeAction>(seconds, 0);
}
ActionPtr fadeTo(double seconds, std::uint8_t opacity) {
    return std::make_shared<FadeAction>(seconds, opacity);
}
ActionPtr delay(double seconds) {
    return std::make_shared<DelayAction>(seconds);
}

ActionPtr callFunc(std::function<void()> fn) {
    // Calling an empty std::function throws, hence the check.
    return instant([fn = std::move(fn)](Node&) {
        if (fn) fn();
    });
}
ActionPtr show() {
    return instant([](Node& n) { n.setVisible(true); });
}
ActionPtr hide() {
    return instant([](Node& n) { n.setVisible(false); });
}
ActionPtr toggleVisibility() {
    // The visibility is read when the action runs, not when it is built.
    return instant([](Node& n) { n.setVisible(!n.isVisible()); });
}
ActionPtr place(Vec2 position) {
    return instant([position](Node& n) { n.setPosition(position); });
}
ActionPtr removeSelf() {
    return instant([](Node& n) { n.removeFromParent(true); });
}

ActionPtr sequence(std::initializer_list<ActionPtr> actions) {
    // The elements of an initializer list are const, so the pointers are copied into a vector that
    // can then be moved from.
    return sequence(std::vector<ActionPtr>(actions));
}
ActionPtr sequence(std::vector<ActionPtr> actions) {
    return std::make_shared<SequenceAction>(std::move(actions));
}
ActionPtr spawn(std::initializer_list<ActionPtr> actions) {
    return spawn(std::vector<ActionPtr>(actions));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
    return std::make_shared<SpawnAction>(std::move(actions));
}
ActionPtr repeat(ActionPtr action, int times) {
    // A negative count would mean forever to RepeatAction; here it is raised to 0, which finishes
    // at once.
    return std::make_shared<RepeatAction>(std::move(action), std::max(times, 0));
}
ActionPtr repeatForever(ActionPtr action) {
    return std::make_shared<RepeatAction>(std::move(action), -1);
}

}  // namespace px
