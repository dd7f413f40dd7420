/*
 * Builds and edits the scene tree and runs what hangs on its nodes: actions, an update call-back
 * and timed call-backs. Adding or removing a child passes the running state down its subtree,
 * which lists nodes for stepping and calls the enter and exit hooks. Scheduling stores call-backs
 * in the node's Internals and registers the node with a Director when there is one; the step
 * functions here then run those lists while call-backs may still change them. Transforms and child
 * order are worked out on demand behind dirty flags. Parents own their children, while the link
 * back up is a raw pointer that detaching and the destructor must clear.
 */
#include "px/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "node_internals.h"
#include "px/action.h"
#include "px/director.h"
#include "px/engine.h"
#include "px/touch.h"

namespace px {

namespace {

// Interval timing shares the actions' tolerance: a 1 s tick over 60 frames of
// 1/60 s fires on the 60th frame although the float sum falls a hair short.
constexpr double kTimeEpsilon = 1e-6;
constexpr std::size_t kActionsReserved = 4;

// Null without an engine. The callers here test for that, so nodes can be built and edited with no
// engine present.
Director* currentDirector() {
    Engine* engine = Engine::currentOrNull();
    return engine ? &engine->director() : nullptr;
}

}  // namespace

// Hand a detached node to the Director so it outlives the frame it was
// removed in; without an engine there is no frame to protect.
void Node::Internals::retire(NodePtr node) {
    // The reference is moved only when there is a Director. Otherwise it is dropped when this
    // function returns, which may destroy the node at once.
    if (Director* director = currentDirector()) director->retire(std::move(node));
}

// A node must be running and also have something to step. These conditions can come true in any
// order, so setRunningRecursive, runAction and setWantsAnimationStep each call this after their
// own change. The activeDirector test keeps a node from being listed twice.
void Node::Internals::listIfActive(Node& node) {
    Internals& in = *node.internals_;
    if (in.activeDirector || !node.running_) return;
    if (in.actions.empty() && !node.wantsAnimationStep_) return;
    if (Director* director = currentDirector()) director->listActive(&node);
}

// ---- Internals -----------------------------------------------------------

bool Node::Internals::hasIntervals() const {
    // Entries with a null fn are unscheduled ones waiting for fireIntervals to erase them, so they
    // do not count.
    return std::any_of(intervals.begin(), intervals.end(), [](const Interval& i) { return i.fn != nullptr; });
}

bool Node::Internals::hasActions() const {
    return std::any_of(actions.begin(), actions.end(), [](const ActionPtr& a) { return a && !a->isDone(); });
}

// The node must outlive this call, because its internals are used again after each action has run
// its call-backs. While steppingActions is set, stopping an action nulls its slot instead of
// erasing it, so the index stays right.
void Node::Internals::stepActions(Node& node, double dt) {
    Internals& in = *node.internals_;
    in.steppingActions = true;
    const std::size_t count = in.actions.size();  // actions run meanwhile start next frame
    for (std::size_t i = 0; i < count && i < in.actions.size(); ++i) {
        const ActionPtr running = in.actions[i];  // keeps it alive if its own call-back stops it
        if (!running) continue;
        if (!running->isDone()) running->step(dt);
        // The action may have been stopped during its own step, so the slot is compared before it
        // is cleared.
        if (running->isDone() && in.actions[i] == running) in.actions[i] = nullptr;
    }
    in.steppingActions = false;
    // Slots are squeezed out in one go: if the second of three actions ended, [a, null, c] becomes
    // [a, c].
    std::erase(in.actions, nullptr);
}

// Adds dt to each entry and fires once per full interval, keeping the rest. With an interval of
// 0.5 and a dt of 1.2 the call-back runs twice, gets 0.5 each time, and 0.2 stays for the next
// frame.
void Node::Internals::fireIntervals(Node& node, double dt) {
    Internals& in = *node.internals_;
    // Without a Director the frame is 0, which still lets through entries scheduled without one,
    // as their firstFrame is 0 too.
    const std::uint64_t frame = in.director ? in.director->frameCount() : 0;
    // A counter rather than a flag: if a call-back leads back here for the same node, only the
    // outermost run erases entries.
    ++in.runningIntervals;
    const std::size_t count = in.intervals.size();
    for (std::size_t i = 0; i < count && i < in.intervals.size(); ++i) {
        if (!in.intervals[i].fn) continue;
        // An entry scheduled in frame 10 has firstFrame 11, so time passed in frame 10 is not
        // credited to it.
        if (frame < in.intervals[i].firstFrame) continue;
        in.intervals[i].accumulated += dt;
        // Index, not reference: a call-back may schedule more and grow the vector.
        while (in.intervals[i].fn) {
            // This copy keeps the function alive while it runs, even if it unschedules or replaces
            // itself.
            const std::shared_ptr<FrameCallback> fn = in.intervals[i].fn;
            const double interval = in.intervals[i].interval;
            if (interval <= 0) {  // no interval: every frame
                in.intervals[i].accumulated = 0;
                (*fn)(static_cast<float>(dt));
                // With no interval the accumulated time could never drop below it, so the loop has
                // to be left by hand after one call.
                break;
            }
            if (in.intervals[i].accumulated + kTimeEpsilon < interval) break;
            // Taken off before the call. The call-back may put a new entry in this slot, and
            // subtracting afterwards would take time from the new one.
            in.intervals[i].accumulated -= interval;
            (*fn)(static_cast<float>(interval));
            if (in.intervals[i].fn != fn) break;  // unscheduled or replaced by its own call
        }
    }
    if (--in.runningIntervals == 0)
        std::erase_if(in.intervals, [](const Interval& entry) { return entry.fn == nullptr; });
}

void Node::Internals::runUpdate(Node& node, float dt) {
    const std::shared_ptr<FrameCallback> fn = node.internals_->update;  // survives being replaced
    if (fn) (*fn)(dt);
}

void Node::Internals::setRunning(Node& node, bool running) {
    node.setRunningRecursive(running);
}

void Node::Internals::cleanup(Node& node) {
    node.markRemovedRecursive();
}

// ---- construction --------------------------------------------------------

std::shared_ptr<Node> Node::create() {
    return std::make_shared<Node>();
}

Node::Node() : internals_(std::make_unique<Internals>()) {}

// The Director refers to nodes by raw pointer, so both of its lists must let go first. Children
// held elsewhere can outlive this node and must not keep a dangling parent.
Node::~Node() {
    if (internals_->director) internals_->director->unregisterScheduled(this);
    if (internals_->activeDirector) internals_->activeDirector->unlistActive(this);
    for (const NodePtr& child : children_) child->parent_ = nullptr;
}

// ---- tree ------------------------------------------------------------------

void Node::addChild(const NodePtr& child) {
    // Uses the z and tag the child already carries. Detaching does not reset them, so a node taken
    // out and added again keeps both.
    if (child) addChild(child, child->z_, child->tag_);
}

void Node::addChild(const NodePtr& child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->tag_);
}

void Node::addChild(const NodePtr& child, int localZOrder, int tag) {
    if (!child || child.get() == this) return;
    if (child->parent_) {
        // Adding a node that already has a parent is a programming error; keep
        // the tree as it is rather than silently re-parenting.
        if (Engine* engine = Engine::currentOrNull())
            engine->log().error("px", "addChild: the node already has a parent; ignored");
        return;
    }
    // If the child is found on the way up to the root it is an ancestor of this node, and owning
    // it would close a ring of shared pointers.
    for (const Node* up = this; up; up = up->parent_)
        if (up == child.get()) return;  // would make a cycle

    // Equal z needs no sort, because the newcomer belongs after its equals anyway. With z values
    // 0, 0, 5, adding a 5 leaves the order valid, while adding a 3 marks it dirty.
    if (!children_.empty() && localZOrder < children_.back()->z_) childrenDirty_ = true;
    // The child goes into the list before attachTo, so an onEnter hook already finds it among the
    // parent's children.
    children_.push_back(child);
    child->attachTo(this, localZOrder, tag);
}

void Node::attachTo(Node* parent, int z, int tag) {
    parent_ = parent;
    z_ = z;
    tag_ = tag;
    // The counter belongs to the parent and rises with each attach or z change, which gives
    // siblings of equal z a fixed order.
    arrival_ = parent->nextArrival_++;
    // A node that is back in a tree is live again (it may have been removed before).
    if (removed_) {
        // Walks the whole subtree because markRemovedRecursive marked the whole subtree. Actions
        // and schedules dropped at that time do not come back.
        struct Revive {
            static void run(Node& n) {
                n.removed_ = false;
                for (const NodePtr& c : n.children_) run(*c);
            }
        };
        Revive::run(*this);
    }
    // Last, since it may call onEnter, which must find the parent, z and tag in place.
    if (parent->running_) setRunningRecursive(true);
}

// Sorting waits until someone asks, so adding many children costs one sort. The reference is to
// the live list, which changes as children are added or removed.
const std::vector<NodePtr>& Node::children() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Lower z comes first, then earlier arrival. The second test matters because std::sort does
    // not keep equal elements in order.
    std::sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

Node* Node::childByTag(int tag) const {
    // Searches in sorted order, so among children sharing a tag the one with the lowest z, then
    // the earliest arrival, is found.
    for (const NodePtr& c : children())
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::childByName(std::string_view name) const {
    for (const NodePtr& c : children())
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    // Only direct children qualify; a grandchild or a node from another parent is ignored.
    if (!child || child->parent_ != this) return;
    for (std::size_t i = children_.size(); i-- > 0;)
        if (children_[i].get() == child) return detachChild(i, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // A tag that matches no child gives null, which removeChild ignores.
    removeChild(childByTag(tag), cleanup);
}

// The size is read again on each pass because an onExit hook may change the list meanwhile.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    // `this` may be destroyed on return when no frame protects it.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // Taking over the reference keeps the child alive through its exit hooks. The slot is erased
    // before they run, so they see a tree that no longer contains it.
    NodePtr child = std::move(children_[index]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    if (child->running_) child->setRunningRecursive(false);
    // Without cleanup the actions and schedules stay on the node and are there when it is added
    // again.
    if (cleanup) child->markRemovedRecursive();
    Internals::retire(std::move(child));
}

void Node::setRunningRecursive(bool running) {
    // Also stops a double enter: a child added inside onEnter is entered by attachTo, and when the
    // loop below reaches it this line returns at once.
    if (running_ == running) return;
    running_ = running;
    // Needs running_ to be set already, since listIfActive tests it.
    if (running) Internals::listIfActive(*this);
    // Enter parent first, exit children first, as a scene is built and torn down.
    if (running) onEnter();
    // Indexed, with a local reference to each child, because the hooks may add or remove children
    // during the walk.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const NodePtr child = children_[i];
        child->setRunningRecursive(running);
    }
    if (!running) onExit();
}

void Node::markRemovedRecursive() {
    stopAllActions();
    unscheduleAll();
    removed_ = true;
    for (const NodePtr& child : children_) child->markRemovedRecursive();
}

// ---- geometry --------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

// Only this node's own flag is set. Descendants need none, because world transforms are multiplied
// out on each request and not cached.
void Node::markTransformDirty() {
    transformDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    if (!parent_) return;
    // A fresh arrival number puts the node after its equals. With A and B both at z 0, setting A
    // to 0 again moves it behind B.
    arrival_ = parent_->nextArrival_++;
    parent_->childrenDirty_ = true;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

std::uint8_t Node::displayedOpacity() const {
    if (!parent_) return opacity_;
    // The product is computed as int, so it cannot overflow a byte, and the fraction is cut off:
    // 128 under a parent showing 128 gives 16384 / 255 = 64.
    return static_cast<std::uint8_t>(opacity_ * parent_->displayedOpacity() / 255);
}

Color3B Node::displayedColor() const {
    if (!parent_) return color_;
    const Color3B p = parent_->displayedColor();
    return {static_cast<std::uint8_t>(color_.r * p.r / 255), static_cast<std::uint8_t>(color_.g * p.g / 255),
            static_cast<std::uint8_t>(color_.b * p.b / 255)};
}

const Affine& Node::nodeToParentTransform() const {
    if (!transformDirty_) return toParent_;
    // translate(position) * rotate(clockwise) * scale * translate(-anchor in points)
    // Most nodes are not turned: skip the trigonometry (exactly what it would give).
    float cosR = 1.f, sinR = 0.f;
    if (rotation_ != 0.f) {
        const double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    Affine m;
    // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so the point (1, 0) goes
    // to (0, -1): a clockwise turn with y pointing up.
    m.a = cosR * scaleX_;
    m.b = -sinR * scaleX_;
    m.c = sinR * scaleY_;
    m.d = cosR * scaleY_;
    // The anchor is a fraction of the content size: 0.5 of a width of 100 is 50 points.
    const float ax = anchor_.x * contentSize_.width;
    const float ay = anchor_.y * contentSize_.height;
    // Chosen so that the anchor point lands exactly on the position. Unturned and unscaled, a 100
    // x 40 node anchored at (0.5, 0.5) and placed at (10, 20) gets tx = -40 and ty = 0.
    m.tx = position_.x - (m.a * ax + m.c * ay);
    m.ty = position_.y - (m.b * ax + m.d * ay);
    toParent_ = m;
    transformDirty_ = false;
    return toParent_;
}

Affine Node::nodeToWorldTransform() const {
    Affine world = nodeToParentTransform();
    // Each parent is multiplied on the left, so a point goes through this node's transform first
    // and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) world = p->nodeToParentTransform() * world;
    return world;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

// The result is in the parent's coordinates and encloses all four transformed corners. A 100 x 40
// node turned by 90 degrees gives a box 40 wide and 100 high.
Rect Node::boundingBox() const {
    const Affine& m = nodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

// ---- actions ---------------------------------------------------------------

Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    action->start(this);
    // Read before the move below empties the smart pointer. The caller gets no ownership, so the
    // pointer holds only as long as something keeps the action.
    Action* raw = action.get();
    // Room for a few at once from the first: a node that later runs two or
    // three together (a fade beside a move) does not grow its list then.
    if (internals_->actions.capacity() == 0) internals_->actions.reserve(kActionsReserved);
    internals_->actions.push_back(std::move(action));
    // After the push, because an empty action list would not count as something to step.
    Internals::listIfActive(*this);
    return raw;
}

void Node::stopAction(Action* action) {
    auto& actions = internals_->actions;
    const auto it =
        std::find_if(actions.begin(), actions.end(), [&](const ActionPtr& a) { return a.get() == action; });
    if (it == actions.end()) return;
    (*it)->cancel();
    // During stepActions the slot is only nulled, as erasing would shift later actions under its
    // index.
    if (internals_->steppingActions)
        *it = nullptr;
    else
        actions.erase(it);
}

void Node::stopActionByTag(int tag) {
    // Stops the first match only. Returning straight away also matters because stopAction may
    // erase from the list this loop walks.
    for (const ActionPtr& a : internals_->actions)
        if (a && !a->isDone() && a->tag() == tag) return stopAction(a.get());
}

void Node::stopAllActions() {
    auto& actions = internals_->actions;
    if (actions.empty()) return;
    // Every action is cancelled before any reference is dropped, so none is destroyed without
    // having been told.
    for (const ActionPtr& a : actions)
        if (a) a->cancel();
    if (internals_->steppingActions) {
        std::fill(actions.begin(), actions.end(), nullptr);
    } else {
        // Destroyed after the list is consistent again, in a local so that an
        // action whose destruction stops this node's actions again is safe.
        std::vector<ActionPtr> dropped = std::move(internals_->spareActions);
        dropped.swap(actions);
        dropped.clear();
        internals_->spareActions = std::move(dropped);
    }
}

Action* Node::actionByTag(int tag) const {
    // Finished or stopped actions can still sit in the list until stepActions tidies it, hence
    // both tests.
    for (const ActionPtr& a : internals_->actions)
        if (a && !a->isDone() && a->tag() == tag) return a.get();
    return nullptr;
}

std::size_t Node::numberOfRunningActions() const {
    return static_cast<std::size_t>(std::count_if(internals_->actions.begin(), internals_->actions.end(),
                                                  [](const ActionPtr& a) { return a && !a->isDone(); }));
}

// ---- scheduling ------------------------------------------------------------

namespace {
Director* scheduleDirector(Director* own) {
    // The Director the node is already registered with takes precedence over the current one.
    return own ? own : currentDirector();
}
}  // namespace

void Node::scheduleUpdate(std::function<void(float)> fn) {
    // An empty function means stop, so the stored pointer, when set, holds something that can be
    // called.
    if (!fn) return unscheduleUpdate();
    internals_->update = std::make_shared<FrameCallback>(std::move(fn));
    if (Director* director = scheduleDirector(internals_->director)) director->registerScheduled(this);
}

void Node::unscheduleUpdate() {
    if (!internals_->update) return;
    internals_->update = nullptr;
    // Called after the field is cleared, so the Director meets the node in its new state.
    if (internals_->director) internals_->director->registerScheduled(this);
}

void Node::schedule(std::function<void(float)> fn, double intervalSeconds, std::string key) {
    if (!fn) return unschedule(key);
    Director* director = scheduleDirector(internals_->director);
    Internals::Interval entry;
    entry.key = std::move(key);
    entry.fn = std::make_shared<FrameCallback>(std::move(fn));
    entry.interval = intervalSeconds;
    // Time counts from the next frame on, whether scheduled inside a frame or between frames.
    entry.firstFrame = director ? director->frameCount() + 1 : 0;
    auto& intervals = internals_->intervals;
    // Compares with entry.key, as key itself was moved from above. Entries with a null fn are
    // skipped, so a call-back that unschedules its key and schedules it again gets a new slot.
    const auto it = std::find_if(intervals.begin(), intervals.end(),
                                 [&](const Internals::Interval& i) { return i.fn && i.key == entry.key; });
    if (it != intervals.end())
        *it = std::move(entry);  // the running call, if any, holds its own reference
    else
        intervals.push_back(std::move(entry));
    if (director) director->registerScheduled(this);
}

void Node::unschedule(const std::string& key) {
    auto& intervals = internals_->intervals;
    for (auto& entry : intervals)
        if (entry.fn && entry.key == key) entry.fn = nullptr;
    // While call-backs run, erasing would shift the entries under fireIntervals' index. It does
    // the erasing itself at the end.
    if (internals_->runningIntervals == 0)
        std::erase_if(intervals, [](const Internals::Interval& i) { return i.fn == nullptr; });
    if (internals_->director) internals_->director->registerScheduled(this);
}

void Node::unscheduleAll() {
    Internals& in = *internals_;
    in.update = nullptr;
    for (auto& entry : in.intervals) entry.fn = nullptr;
    if (in.runningIntervals == 0) in.intervals.clear();
    if (in.director) in.director->registerScheduled(this);
}

// ---- touch and hooks -------------------------------------------------------

void Node::setTouchListener(std::shared_ptr<TouchListener> listener) {
    touchListener_ = std::move(listener);
}

void Node::setWantsAnimationStep(bool on) {
    wantsAnimationStep_ = on;
    // The flag has to be set first, since listIfActive reads it.
    if (on) Internals::listIfActive(*this);
}

// The default hooks do nothing, so a plain node only groups and places its children.
void Node::draw(DrawList&, const Affine&, std::uint8_t, Color3B) const {}
void Node::stepAnimation(float) {}
void Node::inspect(Inspector&) const {}
void Node::onEnter() {}
void Node::onExit() {}

std::shared_ptr<Layer> Layer::create() {
    return std::make_shared<Layer>();
}
std::shared_ptr<Scene> Scene::create() {
    return std::make_shared<Scene>();
}

}  // namespace px
