// The vertical scrolling list.
//
// Items are children of one inner node that moves up by the scroll offset, so
// scrolling changes one position, not one per item. Clipping is by item: an
// item entirely outside the viewport is hidden; one that straddles an edge is
// drawn whole (the renderers have no scissor), which is why the game frames
// its lists with covers above and below.
//
// Motion is in design units per second and framerate independent: the speed
// left by a drag decays by 10 % per 1/60 s; past an end (bounce on) it brakes
// harder and the overshoot springs back, losing 20 % per 1/60 s.
#include <algorithm>
#include <cmath>

#include "px/widgets.h"

namespace px {

namespace {

constexpr float kFriction = 0.9f;            // speed kept per 1/60 s while coasting
constexpr float kEdgeBraking = 0.5f;         // extra speed kept per 1/60 s past an end
constexpr float kSpringBack = 0.8f;          // overshoot kept per 1/60 s
constexpr float kDragResistance = 0.5f;      // how far the list follows the finger past an end
constexpr float kMaxOverscrollShare = 0.5f;  // of the viewport height
constexpr float kStopSpeed = 2.f;            // design units per second
constexpr float kSnapDistance = 0.5f;        // design units

float perFrames(float factor, float dt) {
    return std::pow(factor, dt * 60.f);
}

}  // namespace

std::shared_ptr<ListView> ListView::create(Size viewport) {
    auto list = std::make_shared<ListView>();
    list->setContentSize(viewport);
    return list;
}

ListView::ListView() : inner_(Node::create()) {
    addChild(inner_);
    setWantsAnimationStep(true);
    auto listener = std::make_shared<TouchListener>();
    listener->needsVisible = true;
    listener->onBegan = [this](const Touch& t) { return onBegan(t); };
    listener->onMoved = [this](const Touch& t) { onMoved(t); };
    listener->onEnded = [this](const Touch& t) { onEnded(t); };
    listener->onCancelled = [this](const Touch& t) { onEnded(t); };
    setTouchListener(std::move(listener));
}

// ---- items ----------------------------------------------------------------------

void ListView::pushBackItem(const NodePtr& item) {
    if (!item || item->parent()) return;
    items_.push_back(item);
    clipped_.push_back(false);
    inner_->addChild(item);
    layoutItems();
}

void ListView::removeAllItems() {
    inner_->removeAllChildren();
    items_.clear();
    clipped_.clear();
    velocity_ = 0;
    pendingDrag_ = 0;
    applyOffset(0);
}

void ListView::setItemsMargin(float m) {
    margin_ = m;
    layoutItems();
}

float ListView::innerHeight() const {
    float height = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        height += items_[i]->contentSize().height + (i ? margin_ : 0);
    return height;
}

float ListView::maxScroll() const {
    return std::max(0.f, innerHeight() - contentSize().height);
}

// The first item's top edge sits on the viewport's top edge at offset 0.
void ListView::layoutItems() {
    float top = contentSize().height;
    for (const NodePtr& item : items_) {
        const Size size = item->contentSize();
        const Vec2 anchor = item->anchorPoint();
        item->setPosition(anchor.x * size.width, top - size.height + anchor.y * size.height);
        top -= size.height + margin_;
    }
    applyOffset(bounce_ ? offset_ : std::clamp(offset_, 0.f, maxScroll()));
}

void ListView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (inner_) layoutItems();  // the base constructor runs before inner_ exists
}

// ---- scrolling --------------------------------------------------------------------

void ListView::setScrollOffset(float offset) {
    velocity_ = 0;
    pendingDrag_ = 0;
    applyOffset(std::clamp(offset, 0.f, maxScroll()));
}

void ListView::applyOffset(float offset) {
    offset_ = offset;
    inner_->setPosition(0, offset_);
    clipItems();
}

void ListView::clipItems() {
    const float viewportTop = contentSize().height;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Node& item = *items_[i];
        const Rect box = item.boundingBox();  // inner space
        const bool inView = box.maxY() + offset_ > 0 && box.minY() + offset_ < viewportTop;
        if (!inView && item.isVisible()) {
            item.setVisible(false);
            clipped_[i] = true;
        } else if (inView && clipped_[i]) {
            item.setVisible(true);
            clipped_[i] = false;
        }
    }
}

Node* ListView::itemAt(Vec2 local) const {
    if (!Rect(Vec2{}, contentSize()).contains(local)) return nullptr;
    const Vec2 inInner{local.x, local.y - offset_};
    for (const NodePtr& item : items_)
        if (item->boundingBox().contains(inInner)) return item.get();
    return nullptr;
}

void ListView::stepAnimation(float dt) {
    if (dt <= 0) return;
    if (movedSinceStep_) {
        // The finger moved the list itself this frame; coasting starts next frame.
        velocity_ = pendingDrag_ / dt;
        pendingDrag_ = 0;
        movedSinceStep_ = false;
        return;
    }
    if (dragging_) {
        velocity_ = 0;  // held still: no fling when it lets go
        return;
    }
    const float top = maxScroll();
    const bool outside = offset_ < 0 || offset_ > top;
    if (velocity_ == 0 && !outside) return;

    // The speed decays exponentially in time; the distance is its integral
    // over the step, so a fling ends at the same offset at any frame rate.
    const float decay = perFrames(kFriction, dt);
    const float rate = -std::log(kFriction) * 60.f;
    float offset = offset_ + velocity_ * (1 - decay) / rate;
    velocity_ *= decay;
    if (!bounce_) {
        const float clamped = std::clamp(offset, 0.f, top);
        if (clamped != offset) velocity_ = 0;
        offset = clamped;
    } else if (offset < 0 || offset > top) {
        const float limit = contentSize().height * kMaxOverscrollShare;
        offset = std::clamp(offset, -limit, top + limit);
        // Past an end: a speed still carrying it outwards brakes hard, and the
        // overshoot shrinks towards the end.
        const float edge = offset < 0 ? 0.f : top;
        const bool outwards = offset < 0 ? velocity_ < 0 : velocity_ > 0;
        if (outwards) velocity_ *= perFrames(kEdgeBraking, dt);
        const float overshoot = (offset - edge) * perFrames(kSpringBack, dt);
        offset = std::abs(overshoot) < kSnapDistance ? edge : edge + overshoot;
        if (offset == edge && outwards) velocity_ = 0;
    }
    if (std::abs(velocity_) < kStopSpeed) velocity_ = 0;
    applyOffset(offset);
}

// ---- touches ----------------------------------------------------------------------

bool ListView::onBegan(const Touch& t) {
    if (!Rect(Vec2{}, contentSize()).contains(convertToNodeSpace(t.location))) return false;
    dragging_ = true;
    velocity_ = 0;
    pendingDrag_ = 0;
    movedSinceStep_ = false;
    return true;
}

// Past an end the list follows the finger only part of the way: offsets are
// mapped to "finger space", where an overshoot counts 1 / resistance times.
namespace {
float offsetToFinger(float offset, float top) {
    if (offset < 0) return offset / kDragResistance;
    if (offset > top) return top + (offset - top) / kDragResistance;
    return offset;
}
float fingerToOffset(float finger, float top) {
    if (finger < 0) return finger * kDragResistance;
    if (finger > top) return top + (finger - top) * kDragResistance;
    return finger;
}
}  // namespace

void ListView::onMoved(const Touch& t) {
    if (!dragging_) return;
    const float dy = convertToNodeSpace(t.location).y - convertToNodeSpace(t.previousLocation).y;
    const float top = maxScroll();
    float offset = 0;
    if (bounce_) {
        const float limit = contentSize().height * kMaxOverscrollShare;
        offset = std::clamp(fingerToOffset(offsetToFinger(offset_, top) + dy, top), -limit, top + limit);
    } else {
        offset = std::clamp(offset_ + dy, 0.f, top);
    }
    pendingDrag_ += offset - offset_;
    movedSinceStep_ = true;
    applyOffset(offset);
}

void ListView::onEnded(const Touch&) {
    dragging_ = false;
}

// ---- drawing and dumps --------------------------------------------------------------

// The list has no picture of its own: its items draw themselves (see clipItems).
void ListView::draw(DrawList&, const Affine&, std::uint8_t, Color3B) const {}

void ListView::inspect(Inspector& out) const {
    out.field("items", static_cast<double>(items_.size()));
    out.field("scroll", static_cast<double>(offset_));
    out.field("maxScroll", static_cast<double>(maxScroll()));
    out.field("bounce", bounce_);
    out.field("dragging", dragging_);
}

}  // namespace px
