// Scene graph: tree bookkeeping, draw order, geometry, cascades, ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/engine.h"
#include "test_support.h"

namespace px {
namespace {

using test::EngineTest;

// Checks the scene graph from outside: tests build small trees under the fixture's scene, act on
// them, then read back positions, flags, draw records or handles. Draw tests go through
// RecordingNode, whose draw() appends a DrawCall to the fixture's list while the director builds a
// draw list. Geometry is compared within a tolerance, because rotation leaves small rounding
// errors. The ownership tests depend on who still holds a shared pointer and on whether a removal
// happens inside a running frame or between frames.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectRectNear(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

// Records what the draw traversal handed it.
struct DrawCall {
    std::string name;
    std::uint8_t opacity;
    Color3B color;
    Vec2 origin;  // node (0, 0) in design space
};

class RecordingNode : public Node {
public:
    // Not owned. While it is null, draw() records nothing, so a node made without recorder() can
    // still be drawn.
    std::vector<DrawCall>* calls = nullptr;
    // Appends through a pointer, which lets a const method record. The origin already includes the
    // positions of the node's ancestors.
    void draw(DrawList&, const Affine& world, std::uint8_t opacity, Color3B color) const override {
        if (calls) calls->push_back({name(), opacity, color, world.apply({0, 0})});
    }
};

class NodeTest : public EngineTest {
protected:
    std::shared_ptr<RecordingNode> recorder(const std::string& name, Node* parent, int z) {
        auto node = std::make_shared<RecordingNode>();
        node->setName(name);
        node->calls = &calls;
        parent->addChild(node, z);
        return node;
    }
    // Runs one full draw traversal and returns the names in the order draw() was reached. The
    // records stay in calls, so a test can then check opacity, colour and origin.
    std::vector<std::string> drawOrder() {
        calls.clear();
        DrawList list;
        director().buildDrawList(list);
        std::vector<std::string> names;
        for (const auto& c : calls) names.push_back(c.name);
        return names;
    }
    std::vector<DrawCall> calls;
};

TEST_F(NodeTest, DrawOrderFollowsZThenArrivalAndNegativeZDrawsBeforeParent) {
    auto parent = recorder("parent", scene.get(), 0);
    recorder("a", parent.get(), 1);
    auto b = recorder("b", parent.get(), 0);
    recorder("c", parent.get(), 1);
    recorder("under", parent.get(), -1);
    recorder("d", parent.get(), 0);

    // under has z -1, so it comes before its parent. The z 0 children follow the parent as b, d
    // and the z 1 children as a, c, each pair in the order added.
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"under", "parent", "b", "d", "a", "c"}));

    // Re-stamping makes b the last among the z 1 children, even though a and c came first.
    b->setLocalZOrder(1);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"under", "parent", "d", "a", "c", "b"}));

    // Setting the same z again still moves it behind its equals.
    parent->childByName("a")->setLocalZOrder(1);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"under", "parent", "d", "c", "b", "a"}));
}

TEST_F(NodeTest, InvisibleSubtreesAreNotDrawnAndCascadesReachDraw) {
    auto parent = recorder("parent", scene.get(), 0);
    parent->setOpacity(128);
    parent->setColor({255, 128, 0});
    parent->setPosition(10, 20);
    auto child = recorder("child", parent.get(), 0);
    child->setOpacity(128);
    child->setColor({128, 255, 255});
    child->setPosition(5, 5);
    auto hiddenBranch = recorder("hidden", parent.get(), 0);
    recorder("underHidden", hiddenBranch.get(), 0);
    hiddenBranch->setVisible(false);

    // The hidden branch takes its child out with it, although underHidden's own visible flag was
    // never touched.
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"parent", "child"}));
    ASSERT_EQ(calls.size(), 2u);
    // Opacities multiply and the integer division truncates: 128 * 128 = 16384, and 16384 / 255
    // gives 64.
    EXPECT_EQ(calls[1].opacity, 128 * 128 / 255);
    EXPECT_EQ(calls[1].color, (Color3B{128, 128, 0}));
    expectNear(calls[1].origin, {15, 25});

    // The same numbers through the node's own accessors.
    EXPECT_EQ(child->displayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(child->displayedColor(), (Color3B{128, 128, 0}));
    EXPECT_FALSE(hiddenBranch->childByName("underHidden")->isVisibleInTree());
    EXPECT_TRUE(child->isVisibleInTree());
}

TEST_F(NodeTest, LookupByTagAndNameAndRemoval) {
    auto root = add();
    auto first = add({}, {}, root.get(), 5);
    first->setTag(7);
    first->setName("first");
    auto second = add({}, {}, root.get(), 1);
    second->setTag(7);
    root->addChild(Node::create(), 0, 9);

    EXPECT_EQ(root->childByTag(7), second.get()) << "first match in draw order";
    EXPECT_EQ(root->childByTag(9)->tag(), 9);
    EXPECT_EQ(root->childByName("first"), first.get());
    EXPECT_EQ(root->childByTag(42), nullptr);
    EXPECT_EQ(first->parent(), root.get());

    // Removes a single match, the first in draw order. That is second with z 1, so tag 7 then
    // finds first.
    root->removeChildByTag(7);
    EXPECT_EQ(root->childByTag(7), first.get());
    EXPECT_EQ(second->parent(), nullptr);
    root->removeAllChildren();
    EXPECT_TRUE(root->children().empty());
    EXPECT_TRUE(first->isRemoved());
}

TEST_F(NodeTest, AddingANodeThatHasAParentOrWouldMakeACycleIsIgnored) {
    auto a = add();
    auto b = add({}, {}, a.get());
    auto other = add();
    other->addChild(b);
    EXPECT_EQ(b->parent(), a.get());
    // a is an ancestor of b and also has a parent already, so either rule turns this down and both
    // nodes stay as they were.
    b->addChild(a);
    EXPECT_EQ(a->parent(), scene.get());
    EXPECT_TRUE(b->children().empty());
}

struct BoxCase {
    const char* what;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect expected;
};

TEST_F(NodeTest, BoundingBoxIsTheAxisAlignedBoxOfTheDrawnContent) {
    const float half = 100.f * 0.70710678f;  // 100 x 100 turned 45 degrees
    // The anchor is the point pinned to the position. Scaled by (2, 3), the node is 200 x 150 with
    // its centre at (200, 300), so the origin is (200 - 100, 300 - 75) = (100, 225). In the turn
    // about the corner the 100 wide edge points down, covering y 200 to 300, and the 50 high edge
    // points right, covering x 200 to 250.
    const BoxCase cases[] = {
        {"anchor bottom-left", {0, 0}, 1, 1, 0, Rect{200, 300, 100, 50}},
        {"anchor centre", {0.5f, 0.5f}, 1, 1, 0, Rect{150, 275, 100, 50}},
        {"scaled about the anchor", {0.5f, 0.5f}, 2, 3, 0, Rect{100, 225, 200, 150}},
        {"flipped scale stays positive", {0, 0}, -1, 1, 0, Rect{100, 300, 100, 50}},
        {"quarter turn clockwise about the corner", {0, 0}, 1, 1, 90, Rect{200, 200, 50, 100}},
        {"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, Rect{175, 250, 50, 100}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = add({100, 50}, {200, 300});
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        expectRectNear(node->boundingBox(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                       c.expected.size.height);
    }
    auto square = add({100, 100}, {0, 0});
    square->setAnchorPoint({0.5f, 0.5f});
    square->setRotation(45);
    // The centre is at (0, 0) and the corners lie half a diagonal away, so the box runs from about
    // -70.71 to 70.71 on both axes.
    expectRectNear(square->boundingBox(), -half, -half, 2 * half, 2 * half);
}

TEST_F(NodeTest, RotationIsClockwiseAndConversionsRoundTripThroughTheTree) {
    auto parent = add({100, 100}, {100, 100});
    parent->setRotation(90);
    auto child = add({10, 10}, {10, 0}, parent.get());
    child->setScale(2);

    // (10, 0) in the parent turns a quarter clockwise: from +x to -y.
    expectNear(child->convertToWorldSpace({0, 0}), {100, 90});
    // One unit along the child's x is two units (scale) along world -y.
    expectNear(child->convertToWorldSpace({1, 0}), {100, 88});
    expectNear(child->convertToNodeSpace({100, 88}), {1, 0});
    for (const Vec2 p : {Vec2{0, 0}, Vec2{123, -45}, Vec2{-7, 300}})
        expectNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p);
}

TEST_F(NodeTest, EveryGeometrySetterRefreshesTheCachedTransform) {
    auto node = add({10, 10}, {0, 0});
    const Vec2 probe{10, 10};
    struct Change {
        const char* what;
        std::function<void(Node&)> apply;
        Vec2 expected;
    };
    // The changes pile up on one node, so the order of the rows matters. For x: 10 + 5 = 15;
    // anchor 1 of width 10 takes off 10, giving 5; width 20 takes off 20, giving -5; scale 2 gives
    // 5 + 2 * (10 - 20) = -15; a half turn mirrors the offset (-20, 10) to (20, -10), giving (25,
    // -10).
    const Change changes[] = {
        {"position", [](Node& n) { n.setPosition(5, 0); }, {15, 10}},
        {"anchor",
         [](Node& n) {
             n.setAnchorPoint({1, 0});
         },
         {5, 10}},
        {"content size",
         [](Node& n) {
             n.setContentSize({20, 10});
         },
         {-5, 10}},
        {"scale", [](Node& n) { n.setScale(2, 1); }, {-15, 10}},
        {"rotation", [](Node& n) { n.setRotation(180); }, {25, -10}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        (void)node->nodeToParentTransform();  // fill the cache first
        c.apply(*node);
        expectNear(node->nodeToParentTransform().apply(probe), c.expected);
    }
}

// ---- ownership ---------------------------------------------------------------

TEST_F(NodeTest, HandlesReadEmptyAtRemovalForTheWholeSubtreeWhileTheNodesAreStillParked) {
    auto parent = add();
    auto child = add({}, {}, parent.get());
    auto grandchild = add({}, {}, child.get());
    // Handles tell whether a node is live, weak pointers whether its memory still exists. The two
    // answers differ between the removal and the end of the frame.
    Handle<Node> parentHandle(parent), childHandle(child), grandchildHandle(grandchild);
    const std::weak_ptr<Node> parentMemory = parent, grandchildMemory = grandchild;
    parent.reset();
    child.reset();
    grandchild.reset();

    // Set on the callback's last line. Without it the test would pass even if the callback never
    // ran.
    bool checkedInFrame = false;
    scene->scheduleUpdate([&](float) {
        if (!parentHandle) return;
        parentHandle->removeFromParent();
        EXPECT_FALSE(parentHandle);
        EXPECT_FALSE(childHandle);
        EXPECT_FALSE(grandchildHandle);
        EXPECT_EQ(grandchildHandle.get(), nullptr);
        EXPECT_FALSE(parentMemory.expired()) << "parked until the end of the frame";
        EXPECT_FALSE(grandchildMemory.expired());
        checkedInFrame = true;
    });
    frames(1);
    EXPECT_TRUE(checkedInFrame);
    EXPECT_TRUE(parentMemory.expired()) << "destroyed by the sweep";
    EXPECT_TRUE(grandchildMemory.expired());
}

TEST_F(NodeTest, RemovalOutsideAFrameDestroysAtOnceAndWithoutCleanupKeepsTheNodeLive) {
    auto node = add();
    Handle<Node> handle(node);
    const std::weak_ptr<Node> memory = node;
    node.reset();
    // No frame is running, so there is no sweep to wait for, and the last reference goes within
    // this call.
    handle->removeFromParent();
    EXPECT_TRUE(memory.expired());
    EXPECT_FALSE(handle);

    // Re-parenting: detach without cleanup, keep a reference, add elsewhere.
    auto moving = add();
    moving->runAction(moveBy(1.0, {60, 0}));
    Handle<Node> movingHandle(moving);
    auto target = add();
    // false skips the cleanup: the handle stays valid and the action stays attached, but the node
    // stops running because it is out of the scene.
    moving->removeFromParent(false);
    EXPECT_TRUE(movingHandle);
    EXPECT_FALSE(moving->isRunning());
    target->addChild(moving);
    // 30 frames are half of the 1 s move, so 30 of the 60 units. The action carries on without
    // being started a second time.
    frames(30);
    EXPECT_NEAR(moving->position().x, 30, 1e-3);
}

TEST_F(NodeTest, CleanupStopsActionsAndSchedulesOfTheSubtree) {
    auto parent = add();
    auto child = add({}, {}, parent.get());
    int updates = 0, ticks = 0;
    child->scheduleUpdate([&](float) { ++updates; });
    child->schedule([&](float) { ++ticks; }, 0.0, "tick");
    child->runAction(moveBy(1.0, {100, 0}));
    frames(2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(ticks, 2);

    // A second owner on purpose: the child outlives the removal.
    std::shared_ptr<Node> keep = child;  // NOLINT(performance-unnecessary-copy-initialization)
    parent->removeFromParent();
    parent.reset();  // the parent goes; its child is set free
    // Must hold before the addChild below, which ignores a node that still has a parent.
    ASSERT_EQ(keep->parent(), nullptr);
    EXPECT_EQ(keep->numberOfRunningActions(), 0u);
    const float x = keep->position().x;
    scene->addChild(keep);  // even back in the scene nothing resumes
    frames(3);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(keep->position().x, x);
    EXPECT_TRUE(Handle<Node>(keep)) << "a node put back in the scene is live again";
}

TEST_F(NodeTest, AHandleWidenedWhileItsNodeIsRemovedFollowsTheNodeBackIntoTheScene) {
    auto node = add<RecordingNode>();
    const Handle<RecordingNode> typed(node);
    node->removeFromParent();  // with cleanup, but `node` keeps it alive
    // typed reads empty at this moment, so a conversion through its current pointer would give a
    // handle that stays null. The new handle has to keep the tie to the node itself.
    const Handle<Node> widened(typed);
    EXPECT_FALSE(widened);
    scene->addChild(node);
    EXPECT_TRUE(typed);
    EXPECT_EQ(widened.get(), node.get()) << "the same node as the handle it was made from";
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    // The hooks do not call the Node versions, yet the child is entered and isRunning() still
    // changes, so neither depends on an override calling its base.
    struct Tracking : Node {
        std::vector<std::string>* log = nullptr;
        void onEnter() override { log->push_back(name() + ":enter"); }
        void onExit() override { log->push_back(name() + ":exit"); }
    };
    std::vector<std::string> log;
    auto parent = std::make_shared<Tracking>();
    parent->setName("parent");
    parent->log = &log;
    auto child = std::make_shared<Tracking>();
    child->setName("child");
    child->log = &log;
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    EXPECT_TRUE(log.empty());

    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent(false);
    EXPECT_FALSE(child->isRunning());
    // Parents enter before their children and exit after them.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:enter", "child:enter", "child:exit", "parent:exit"}));
}

}  // namespace
}  // namespace px
