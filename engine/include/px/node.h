// The scene graph: Node, Layer and Scene.
//
// Ownership: a parent owns its children (shared_ptr); game code keeps
// Handle<T>s. Removing a node detaches it at once, marks it removed (handles
// read empty) and parks it with the Director until the end of the frame, so a
// node is never destroyed while one of its own actions or callbacks runs.
//
// Draw order: children are kept sorted by local z-order; ties keep the order
// in which they were added (or last had their z-order changed). Children with
// a negative z-order draw before their parent, the others after it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "px/handle.h"
#include "px/touch.h"
#include "px/types.h"

namespace px {

class Action;
class DrawList;
class Director;
class Inspector;
struct TouchListener;

using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<Action>;

class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- identity -------------------------------------------------------
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    virtual const char* typeName() const { return "Node"; }

    // ---- tree -----------------------------------------------------------
    void addChild(const NodePtr& child);
    void addChild(const NodePtr& child, int localZOrder);
    void addChild(const NodePtr& child, int localZOrder, int tag);
    Node* parent() const { return parent_; }
    // Sorted by (z-order, arrival). The vector may be re-sorted lazily; do not
    // hold on to iterators across calls that add, remove or re-order children.
    const std::vector<NodePtr>& children() const;
    Node* childByTag(int tag) const;  // first match in draw order, nullptr if none
    Node* childByName(std::string_view name) const;
    template <class T>
    T* childByTagAs(int tag) const {
        return dynamic_cast<T*>(childByTag(tag));
    }

    // cleanup = true stops the node's actions and schedules, marks the whole
    // subtree removed (handles read empty) and destroys it at frame end.
    // cleanup = false only detaches (for re-parenting; keep a shared_ptr).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    bool isRemoved() const { return removed_; }
    // Attached, through its ancestors, to the scene the Director runs.
    bool isRunning() const { return running_; }
    NodePtr self() { return shared_from_this(); }

    // ---- geometry (parent space, design units, y up) ---------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float rotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(float degrees);
    int localZOrder() const { return z_; }
    void setLocalZOrder(int z);  // also re-stamps arrival: last among equals

    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Visible itself and through every ancestor.
    bool isVisibleInTree() const;

    // Opacity and colour cascade: what is drawn is own x parent's displayed / 255.
    std::uint8_t opacity() const { return opacity_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    std::uint8_t displayedOpacity() const;
    Color3B displayedColor() const;

    // Transforms are cached and recomputed only when a geometry field changed.
    const Affine& nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle as drawn (anchored, scaled, rotated) in parent
    // space: the axis-aligned box around its four transformed corners.
    Rect boundingBox() const;

    // ---- actions ---------------------------------------------------------
    // Actions advance only while the node is running. Returns the action.
    Action* runAction(ActionPtr action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* actionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // ---- scheduling ------------------------------------------------------
    // One per-frame update per node; called with the frame's dt.
    void scheduleUpdate(std::function<void(float)> fn);
    void unscheduleUpdate();
    // Interval callbacks, keyed; replaces an existing one with the same key.
    void schedule(std::function<void(float)> fn, double intervalSeconds, std::string key);
    void unschedule(const std::string& key);
    void unscheduleAll();

    // ---- touch -------------------------------------------------------------
    // At most one listener per node. Dispatch is topmost node first.
    void setTouchListener(std::shared_ptr<TouchListener> listener);
    TouchListener* touchListener() const { return touchListener_.get(); }

    // ---- engine hooks (for subclasses and the Director) -------------------
    // Emit this node's own geometry (not its children's) into the draw list.
    // `world` maps node space to design space; `opacity`/`color` are displayed values.
    virtual void draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const;
    // Per-frame engine-side animation (armatures, particles, scrolling lists):
    // called in the actions phase for running nodes that asked for it.
    virtual void stepAnimation(float dt);
    void setWantsAnimationStep(bool on);
    bool wantsAnimationStep() const { return wantsAnimationStep_; }
    // Describe type-specific state (text, frame, movement, enabled...) for dumps.
    virtual void inspect(Inspector& out) const;
    // Called when the node joins or leaves the running scene.
    virtual void onEnter();
    virtual void onExit();

protected:
    void markTransformDirty();

private:
    // Actions and schedules live in Internals (engine/src/node_internals.h),
    // which only the scene graph and the Director see.
    friend class Director;
    struct Internals;
    Internals& internals() const { return *internals_; }
    void sortChildrenIfNeeded() const;
    void attachTo(Node* parent, int z, int tag);
    void detachChild(std::size_t index, bool cleanup);
    void setRunningRecursive(bool running);
    void markRemovedRecursive();

    int tag_ = -1;
    std::string name_;
    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    std::uint32_t arrival_ = 0;
    std::uint32_t nextArrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    int z_ = 0;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;

    mutable Affine toParent_;
    mutable bool transformDirty_ = true;

    bool removed_ = false;
    bool running_ = false;
    bool wantsAnimationStep_ = false;
    std::shared_ptr<TouchListener> touchListener_;
    std::unique_ptr<Internals> internals_;  // actions and schedules
};

inline bool isNodeRemoved(const Node* node) {
    return node->isRemoved();
}

// A full-screen container node; the game derives its one layer from it.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    const char* typeName() const override { return "Layer"; }
};

// The root of a running tree.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    const char* typeName() const override { return "Scene"; }
};

// Make a node of type T with std::make_shared and return it.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// Receives type-specific fields for the simulator's `nodes` dump.
class Inspector {
public:
    virtual ~Inspector() = default;
    virtual void field(const char* key, const std::string& value) = 0;
    virtual void field(const char* key, double value) = 0;
    virtual void field(const char* key, bool value) = 0;
};

}  // namespace px
