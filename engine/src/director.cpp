#include "px/director.h"

#include <algorithm>
#include <cmath>

#include "node_internals.h"
#include "px/render.h"

namespace px {

namespace {
// Nodes a frame may remove before its graveyard first grows: removing a
// screen's worth of nodes in a steady frame allocates nothing.
constexpr std::size_t kGraveyardReserve = 256;
// Nodes with actions or animations at once before the registry first grows.
constexpr std::size_t kActiveReserve = 256;
}  // namespace

Director::Director() {
    graveyard_.reserve(kGraveyardReserve);
    sweepWork_.reserve(kGraveyardReserve);
    active_.reserve(kActiveReserve);
}

Director::~Director() {
    // Tear the scene down while the rest of the engine is still there: nodes
    // leaving may still look things up in their onExit.
    runWithScene(nullptr);
    while (!graveyard_.empty()) sweep();
    for (Node* node : scheduled_) node->internals().director = nullptr;
    for (Node* node : intervalNodes_) node->internals().director = nullptr;
    for (Node* node : active_)
        if (node) node->internals().activeDirector = nullptr;
    scheduled_.clear();
    intervalNodes_.clear();
    active_.clear();
}

// ---- view ------------------------------------------------------------------------

void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    applyPolicy();
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
    designSize_ = design;
    policy_ = policy;
    applyPolicy();
}

void Director::applyPolicy() {
    const bool haveDesign = designSize_.width > 0 && designSize_.height > 0;
    if (!haveDesign || frameSize_.width <= 0 || frameSize_.height <= 0) {
        visibleSize_ = frameSize_;
        visibleOrigin_ = {0, 0};
        scale_ = 1.f;
        return;
    }
    if (policy_ == ResolutionPolicy::FixedHeight) {
        scale_ = frameSize_.height / designSize_.height;
        visibleSize_ = {frameSize_.width / scale_, designSize_.height};
    } else {
        scale_ = frameSize_.width / designSize_.width;
        visibleSize_ = {designSize_.width, frameSize_.height / scale_};
    }
    // The visible part is centred on the design canvas.
    visibleOrigin_ = {(designSize_.width - visibleSize_.width) / 2,
                      (designSize_.height - visibleSize_.height) / 2};
}

Vec2 Director::pixelToDesign(Vec2 pixel) const {
    return {visibleOrigin_.x + pixel.x / scale_, visibleOrigin_.y + (frameSize_.height - pixel.y) / scale_};
}

Vec2 Director::designToPixel(Vec2 design) const {
    return {(design.x - visibleOrigin_.x) * scale_,
            frameSize_.height - (design.y - visibleOrigin_.y) * scale_};
}

// ---- loop ------------------------------------------------------------------------

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (scene == scene_) return;
    std::shared_ptr<Scene> old = std::move(scene_);
    scene_ = std::move(scene);
    if (old) {
        Node::Internals::setRunning(*old, false);
        Node::Internals::cleanup(*old);
        retire(std::move(old));
    }
    if (scene_) Node::Internals::setRunning(*scene_, true);
}

void Director::frame(double requestedDt) {
    if (!animating_) return;
    const double dt = std::isnan(requestedDt) ? 0.0 : std::clamp(requestedDt, 0.0, kMaxFrameSeconds);
    ++frames_;
    inFrame_ = true;
    dispatchTouches();
    advanceActions(dt);
    runUpdates(dt);
    runIntervals(dt);
    sweep();
    // Deferred work queued while it runs waits for the next frame.
    deferredWork_.swap(deferred_);
    for (auto& fn : deferredWork_)
        if (fn) fn();
    deferredWork_.clear();
    sweep();  // what the deferred work removed
    totalTime_ += dt;
    inFrame_ = false;
}

void Director::advanceActions(double dt) {
    // Nodes listed meanwhile land past `count` and start next frame; nodes
    // removed meanwhile are parked, and destroyed ones leave an empty slot.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node* node = active_[i];
        if (node && node->isRunning() && !node->isRemoved()) Node::Internals::stepActions(*node, dt);
    }
    for (std::size_t i = 0; i < count; ++i) {
        Node* node = active_[i];
        if (node && node->wantsAnimationStep() && node->isRunning() && !node->isRemoved())
            node->stepAnimation(static_cast<float>(dt));
    }
    dropIdleActive();
}

std::size_t Director::activeNodeCount() const {
    return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), [](Node* n) { return n; }));
}

void Director::listActive(Node* node) {
    Node::Internals& in = node->internals();
    in.activeDirector = this;
    in.activeSlot = active_.size();
    active_.push_back(node);
}

void Director::unlistActive(Node* node) {
    Node::Internals& in = node->internals();
    if (in.activeSlot < active_.size() && active_[in.activeSlot] == node) active_[in.activeSlot] = nullptr;
    in.activeDirector = nullptr;
}

void Director::dropIdleActive() {
    // Keeps the order of the others, so nodes step in the order they were listed.
    std::size_t kept = 0;
    for (Node* node : active_) {
        if (!node) continue;
        Node::Internals& in = node->internals();
        const bool idle = in.actions.empty() && !node->wantsAnimationStep();
        if (idle || !node->isRunning() || node->isRemoved()) {
            in.activeDirector = nullptr;
            continue;
        }
        in.activeSlot = kept;
        active_[kept++] = node;
    }
    active_.resize(kept);
}

void Director::runUpdates(double dt) {
    callWork_.assign(scheduled_.begin(), scheduled_.end());
    for (Node* node : callWork_)  // entries of nodes destroyed meanwhile are nulled
        if (node && node->isRunning() && !node->isRemoved())
            Node::Internals::runUpdate(*node, static_cast<float>(dt));
    callWork_.clear();
}

void Director::runIntervals(double dt) {
    callWork_.assign(intervalNodes_.begin(), intervalNodes_.end());
    for (Node* node : callWork_)
        if (node && node->isRunning() && !node->isRemoved()) Node::Internals::fireIntervals(*node, dt);
    callWork_.clear();
}

void Director::sweep() {
    // Destroying nodes may retire more (a destructor dropping a subtree).
    while (!graveyard_.empty()) {
        sweepWork_.swap(graveyard_);
        sweepWork_.clear();
    }
}

void Director::retire(NodePtr node) {
    if (!node) return;
    if (inFrame_) graveyard_.push_back(std::move(node));
    // Between frames nothing of the node is running: `node` goes out of scope here.
}

void Director::defer(std::function<void()> fn) {
    if (fn) deferred_.push_back(std::move(fn));
}

// ---- schedules ---------------------------------------------------------------------

void Director::forget(std::vector<Node*>& list, Node* node) {
    std::erase(list, node);
}

void Director::registerScheduled(Node* node) {
    Node::Internals& in = node->internals();
    in.director = this;
    const bool listedUpdate = std::find(scheduled_.begin(), scheduled_.end(), node) != scheduled_.end();
    if (in.update && !listedUpdate) scheduled_.push_back(node);
    if (!in.update && listedUpdate) forget(scheduled_, node);
    const bool listedInterval =
        std::find(intervalNodes_.begin(), intervalNodes_.end(), node) != intervalNodes_.end();
    const bool hasIntervals = in.hasIntervals();
    if (hasIntervals && !listedInterval) intervalNodes_.push_back(node);
    if (!hasIntervals && listedInterval) forget(intervalNodes_, node);
    // Only listed nodes are told when the Director goes; others must not keep a pointer to it.
    if (!in.update && !hasIntervals) in.director = nullptr;
}

void Director::unregisterScheduled(Node* node) {
    forget(scheduled_, node);
    forget(intervalNodes_, node);
    // A node destroyed while its list is being run: skip it, keep the others.
    std::replace(callWork_.begin(), callWork_.end(), node, static_cast<Node*>(nullptr));
    node->internals().director = nullptr;
}

// ---- touches -----------------------------------------------------------------------

void Director::queueTouch(TouchPhase phase, Vec2 designLocation, int id) {
    const auto bounded = [](float v) {
        return std::isnan(v) ? 0.0f : std::clamp(v, -kMaxTouchCoordinate, kMaxTouchCoordinate);
    };
    touchQueue_.push_back({phase, {bounded(designLocation.x), bounded(designLocation.y)}, id});
}

void Director::dispatchTouches() {
    // Touches queued by the handlers themselves wait for the next frame.
    touchWork_.swap(touchQueue_);
    for (const QueuedTouch& t : touchWork_) dispatchTouch(t);
    touchWork_.clear();
}

void Director::dispatchTouch(const QueuedTouch& queued) {
    auto active = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                               [&](const ActiveTouch& a) { return a.id == queued.id; });
    if (queued.phase == TouchPhase::Began) {
        if (active != activeTouches_.end()) {
            // A new press on a finger we never saw lift: end the old one first.
            const Touch stale{queued.id, active->previous, active->previous, active->start};
            deliverToClaims(TouchPhase::Cancelled, stale);
            activeTouches_.erase(active);
        }
        activeTouches_.push_back({queued.id, queued.location, queued.location});
        offerBegan(Touch{queued.id, queued.location, queued.location, queued.location});
        return;
    }
    if (active == activeTouches_.end()) return;  // moves or ends of a touch that never began
    const Touch touch{queued.id, queued.location, active->previous, active->start};
    active->previous = queued.location;
    if (queued.phase != TouchPhase::Moved) activeTouches_.erase(active);
    deliverToClaims(queued.phase, touch);
}

void Director::collectListeners(Node* node) {
    // Draw order: negative z children, the node, then the rest.
    const auto& children = node->children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) collectListeners(children[i].get());
    if (node->touchListener()) listenerWalk_.push_back(node);
    for (; i < children.size(); ++i) collectListeners(children[i].get());
}

void Director::offerBegan(const Touch& touch) {
    if (!scene_) return;
    listenerWalk_.clear();
    collectListeners(scene_.get());
    // Topmost first: the reverse of draw order. Handlers may change the tree;
    // removed nodes are parked, so the collected pointers stay valid.
    for (auto it = listenerWalk_.rbegin(); it != listenerWalk_.rend(); ++it) {
        Node* node = *it;
        if (node->isRemoved() || !node->isRunning()) continue;
        const std::shared_ptr<TouchListener> listener = Node::Internals::listenerOf(*node);
        if (!listener || !listener->enabled || !listener->onBegan) continue;
        if (listener->needsVisible && !node->isVisibleInTree()) continue;
        if (!listener->onBegan(touch)) continue;
        claims_.push_back({touch.id, listener, node->weak_from_this()});
        if (listener->swallow) break;
    }
    listenerWalk_.clear();
}

void Director::deliverToClaims(TouchPhase phase, const Touch& touch) {
    const bool finishes = phase != TouchPhase::Moved;
    // Handlers cannot reach claims_, so the indices stay valid across calls.
    for (std::size_t i = 0; i < claims_.size();) {
        if (claims_[i].id != touch.id) {
            ++i;
            continue;
        }
        const Claim claim = claims_[i];
        const NodePtr node = claim.node.lock();
        const bool gone = !node || node->isRemoved() || !node->isRunning();  // the claim leaves with its node
        if (finishes || gone)
            claims_.erase(claims_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
        if (gone || !claim.listener->enabled) continue;
        const auto& handler = phase == TouchPhase::Moved   ? claim.listener->onMoved
                              : phase == TouchPhase::Ended ? claim.listener->onEnded
                                                           : claim.listener->onCancelled;
        if (handler) handler(touch);
    }
}

// ---- drawing -------------------------------------------------------------------------

namespace {

void drawTree(const Node& node, const Affine& parentWorld, std::uint8_t parentOpacity, Color3B parentColor,
              DrawList& out) {
    if (!node.isVisible()) return;
    const Affine world = parentWorld * node.nodeToParentTransform();
    const auto opacity = static_cast<std::uint8_t>(node.opacity() * parentOpacity / 255);
    const Color3B own = node.color();
    const Color3B color{static_cast<std::uint8_t>(own.r * parentColor.r / 255),
                        static_cast<std::uint8_t>(own.g * parentColor.g / 255),
                        static_cast<std::uint8_t>(own.b * parentColor.b / 255)};
    const auto& children = node.children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
        drawTree(*children[i], world, opacity, color, out);
    node.draw(out, world, opacity, color);
    for (; i < children.size(); ++i) drawTree(*children[i], world, opacity, color, out);
}

}  // namespace

Viewport Director::viewport() const {
    Viewport v;
    v.pixelWidth = static_cast<int>(std::lround(frameSize_.width));
    v.pixelHeight = static_cast<int>(std::lround(frameSize_.height));
    v.visibleOrigin = visibleOrigin_;
    v.scale = scale_;
    return v;
}

void Director::buildDrawList(DrawList& out) const {
    out.clear();
    if (scene_) drawTree(*scene_, Affine::identity(), 255, Color3B::white(), out);
}

}  // namespace px
