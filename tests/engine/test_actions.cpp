// Timed actions: exact timing, composition, and safety when call-backs
// change the node that runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "px/engine.h"
#include "test_support.h"

namespace px {
namespace {

using test::EngineTest;

// Steps nodes' actions through a counted number of frames of known length and compares position,
// opacity, visibility and call-back counts with values worked out by hand. A test hands an action
// to a node with runAction and then calls frames(), since actions take effect only as frames are
// stepped. Without a second argument a frame lasts 1/60 s, so 30 frames are 0.5 s; tests of
// leftover time pass longer frames that end in the middle of an action. Call-backs record into
// locals of the test, which must outlive the frames that run them.
class ActionTest : public EngineTest {
protected:
    // The number of the frame (1-based) on which `fn` ran, 0 if never.
    std::function<void()> markFrame(std::uint64_t& at) {
        // The returned function keeps a reference to `at`, so the counter must stay alive while
        // the action can still run. The frame number is read when the action calls it, not when
        // markFrame is called.
        return [this, &at] { at = director().frameCount(); };
    }
};

TEST_F(ActionTest, AFadeOfFourTenthsFinishesOnFrame24AtSixtyFrames) {
    auto node = add();
    node->setOpacity(0);
    std::uint64_t doneAt = 0;
    node->runAction(sequence({fadeIn(0.4), callFunc(markFrame(doneAt))}));
    // After 23 frames 0.383 s have passed, about 96% of the fade, so the opacity is near 244 and
    // the call-back has not been reached.
    frames(23);
    EXPECT_LT(node->opacity(), 255);
    EXPECT_EQ(doneAt, 0u);
    // The 24th frame completes 0.4 s. Adding 1/60 over and over need not give exactly 0.4, so
    // rounding must not push the end to frame 25; the call-back takes no time and runs in this
    // same frame.
    frames(1);
    EXPECT_EQ(node->opacity(), 255);
    EXPECT_EQ(doneAt, 24u);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, LeftoverTimeCarriesIntoTheNextActionOfASequence) {
    auto node = add();
    node->runAction(sequence({moveBy(0.25, {100, 0}), moveBy(0.25, {0, 100})}));
    // Two frames make 0.2 s of a 0.25 s move, which is 80% of 100.
    frames(2, 0.1);
    EXPECT_NEAR(node->position().x, 80, 1e-3);
    frames(1, 0.1);  // 0.05 s finishes the first move, 0.05 s goes to the second
    EXPECT_NEAR(node->position().x, 100, 1e-4);
    EXPECT_NEAR(node->position().y, 20, 1e-3);
    // Another 0.2 s on top of the 0.05 s carried over is exactly the second move's 0.25 s. Had the
    // leftover been dropped, y would stand at 80 here and the sequence would still be running.
    frames(2, 0.1);
    EXPECT_NEAR(node->position().y, 100, 1e-4);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantAndZeroLengthActionsFinishOnTheirFirstStep) {
    auto node = add();
    std::uint64_t calledAt = 0;
    node->runAction(
        sequence({moveTo(0, {5, 6}), hide(), delay(0), place({7, 8}), callFunc(markFrame(calledAt))}));
    EXPECT_EQ(calledAt, 0u) << "nothing runs before the first frame";
    // None of the five steps takes time, so a single frame has to run through them all in order.
    // The final position (7, 8) rather than (5, 6) shows that place() came after moveTo().
    frames(1);
    EXPECT_EQ(calledAt, 1u);
    EXPECT_EQ(node->position(), (Vec2{7, 8}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAndPassesOnWhatIsLeft) {
    auto node = add();
    std::uint64_t doneAt = 0;
    EXPECT_DOUBLE_EQ(spawn({moveBy(0.2, {10, 0}), fadeOut(0.5)})->duration(), 0.5);
    node->runAction(sequence({spawn({moveBy(0.2, {10, 0}), fadeOut(0.4)}), moveBy(0.5, {0, 50})}));
    // 0.25 s lies between the two children's lengths: the move is over at 0.2 s while the fade is
    // at 62.5%.
    frames(1, 0.25);
    EXPECT_NEAR(node->position().x, 10, 1e-4) << "the short child is done";
    EXPECT_GT(node->opacity(), 0);
    frames(1, 0.25);  // 0.15 s ends the fade, 0.1 s of the next move
    EXPECT_EQ(node->opacity(), 0);
    // 0.1 s of a 0.5 s move by 50 gives 10. The leftover is counted from the end of the longest
    // child, not of the shortest.
    EXPECT_NEAR(node->position().y, 10, 1e-3);
    node->runAction(sequence({spawn({}), callFunc(markFrame(doneAt))}));
    frames(1);
    EXPECT_EQ(doneAt, director().frameCount()) << "an empty spawn is instant";
}

TEST_F(ActionTest, RepeatRunsWholeLapsAndALongFrameSpansSeveral) {
    auto node = add();
    int laps = 0;
    node->runAction(repeat(sequence({delay(0.1), callFunc([&] { ++laps; })}), 3));
    // Two laps of 0.1 s fit into 0.25 s, and 0.05 s go into the third, which the next frame
    // finishes. The rest of that frame is not used, because the count of three is reached.
    frames(1, 0.25);
    EXPECT_EQ(laps, 2);
    frames(1, 0.25);
    EXPECT_EQ(laps, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    int forever = 0, instantForever = 0;
    node->runAction(repeatForever(sequence({delay(0.05), callFunc([&] { ++forever; })})));
    node->runAction(repeatForever(callFunc([&] { ++instantForever; })));
    frames(1, 0.16);
    EXPECT_EQ(forever, 3);
    EXPECT_EQ(instantForever, 1) << "a lap without duration runs once per frame, never spins";
    // The 0.01 s left from the frame before (0.16 less three laps of 0.05) plus 0.04 s complete
    // the fourth lap, so leftover time must also carry from one lap to the next.
    frames(1, 0.04);
    EXPECT_EQ(forever, 4);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
}

TEST_F(ActionTest, RelativeActionsStartFromTheValuesAtTheirOwnStart) {
    auto node = add({}, {10, 10});
    node->setScale(2);
    node->setRotation(30);
    node->runAction(
        sequence({moveTo(0.1, {100, 0}), moveBy(0.1, {5, 5}), scaleBy(0.1, 3, 0.5), rotateBy(0.1, 90)}));
    // One frame for each of the four steps. moveBy adds to the (100, 0) that moveTo reached, not
    // to the (10, 10) at the start of the sequence, so x is 105 and not 15; the scale 2 becomes 2
    // * 3 and 2 * 0.5, and the rotation 30 + 90.
    frames(4, 0.1);
    EXPECT_NEAR(node->position().x, 105, 1e-4);
    EXPECT_NEAR(node->position().y, 5, 1e-4);
    EXPECT_NEAR(node->scaleX(), 6, 1e-5);
    EXPECT_NEAR(node->scaleY(), 1, 1e-5);
    EXPECT_NEAR(node->rotation(), 120, 1e-4);
}

// One row of the interval table. It holds a maker instead of an action, so the action is built
// only when its row runs; expectHalf sees the node after 0.25 s of a 0.5 s action, and expectEnd
// after the full 0.5 s.
struct Midway {
    const char* what;
    std::function<ActionPtr()> make;
    std::function<void(Node&)> expectHalf;  // after 0.5 s of a 1 s action
    std::function<void(Node&)> expectEnd;
};

TEST_F(ActionTest, IntervalActionsAtHalfTimeAndAtTheEnd) {
    const Midway cases[] = {
        {"moveTo",
         [] {
             return moveTo(0.5, {100, 50});
         },
         [](Node& n) { EXPECT_NEAR(n.position().x, 50, 1e-3); },
         [](Node& n) {
             // Compared without tolerance: the last step has to land on the target itself, not on
             // a sum with rounding errors.
             EXPECT_EQ(n.position(), (Vec2{100, 50}));
         }},
        {"jumpBy peaks mid-jump and lands",
         [] {
             return jumpBy(0.5, {100, 0}, 40, 1);
         },
         [](Node& n) {
             EXPECT_NEAR(n.position().x, 50, 1e-3);
             EXPECT_NEAR(n.position().y, 40, 1e-3);
         },
         [](Node& n) {
             EXPECT_EQ(n.position(), (Vec2{100, 0}));
         }},
        {"jumpTo with two jumps is on the ground half way",
         [] {
             return jumpTo(0.5, {80, 20}, 30, 2);
         },
         [](Node& n) {
             EXPECT_NEAR(n.position().x, 40, 1e-3);
             // Half way is the landing between the two jumps, so the height of 30 adds nothing and
             // only half of the climb to 20 remains.
             EXPECT_NEAR(n.position().y, 10, 1e-3);
         },
         [](Node& n) {
             EXPECT_EQ(n.position(), (Vec2{80, 20}));
         }},
        {"bezierTo from the start position",
         [] {
             return bezierTo(0.5, {0, 100}, {100, 100}, {100, 0});
         },
         [](Node& n) {
             EXPECT_NEAR(n.position().x, 50, 1e-3);
             // At the middle a cubic curve weighs its points 1/8, 3/8, 3/8 and 1/8: y is 37.5 +
             // 37.5 = 75, and x is 37.5 + 12.5 = 50.
             EXPECT_NEAR(n.position().y, 75, 1e-3);
         },
         [](Node& n) {
             EXPECT_EQ(n.position(), (Vec2{100, 0}));
         }},
        {"scaleTo x and y", [] { return scaleTo(0.5, 3, 5); },
         [](Node& n) {
             EXPECT_NEAR(n.scaleX(), 2, 1e-5);
             EXPECT_NEAR(n.scaleY(), 3, 1e-5);
         },
         [](Node& n) {
             EXPECT_EQ(n.scaleX(), 3);
             EXPECT_EQ(n.scaleY(), 5);
         }},
        {"tintTo",
         [] {
             return tintTo(0.5, {0, 100, 255});
         },
         [](Node& n) {
             // From white, red is half way at 127.5 and green at 177.5; both round up instead of
             // being cut off.
             EXPECT_EQ(n.color(), (Color3B{128, 178, 255}));
         },
         [](Node& n) {
             EXPECT_EQ(n.color(), (Color3B{0, 100, 255}));
         }},
        {"fadeTo", [] { return fadeTo(0.5, 55); }, [](Node& n) { EXPECT_EQ(n.opacity(), 155); },
         [](Node& n) { EXPECT_EQ(n.opacity(), 55); }},
    };
    for (const Midway& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = add();
        node->runAction(c.make());
        frames(1, 0.25);
        c.expectHalf(*node);
        frames(1, 0.25);
        c.expectEnd(*node);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, RotateToTurnsTheShortWayInBothDirections) {
    struct Turn {
        // The angle in the middle shows the direction, which the end angle cannot: from 90 to 270
        // it is 180 when turning clockwise and 0 when turning back.
        float from, to, halfWay;  // half-way angle, mod 360
    };
    // A half turn has no short way: it turns by the sign of the difference
    // (clockwise up to a larger angle, back down to a smaller one).
    for (const Turn& turn : {Turn{350, 10, 0}, Turn{10, 350, 0}, Turn{-90, 540, 225}, Turn{0, 90, 45},
                             Turn{0, 180, 90}, Turn{180, 0, 90}, Turn{90, 270, 180}, Turn{-90, 90, 0}}) {
        SCOPED_TRACE(testing::Message() << turn.from << " -> " << turn.to);
        auto node = add();
        node->setRotation(turn.from);
        node->runAction(rotateTo(0.5, turn.to));
        frames(1, 0.25);
        // Adding 720 first keeps fmod's result from being negative. From -90 to 540 the short way
        // is 90 degrees back, so half way the node is at -135, which becomes 585 and then 225.
        EXPECT_NEAR(std::fmod(node->rotation() + 720.f, 360.f), turn.halfWay, 1e-3);
        frames(1, 0.25);
        EXPECT_NEAR(node->rotation(), turn.to, 1e-4) << "ends on exactly the angle asked for";
    }
}

TEST_F(ActionTest, ToggleVisibilityAndShowFlipTheFlag) {
    auto node = add();
    node->runAction(
        sequence({toggleVisibility(), delay(0.1), toggleVisibility(), hide(), delay(0.1), show()}));
    frames(1, 0.05);
    EXPECT_FALSE(node->isVisible());
    // At 0.15 s the first delay has ended, and the second toggle and hide() have both run in this
    // frame, so the node was visible only between two steps.
    frames(1, 0.1);
    EXPECT_FALSE(node->isVisible()) << "toggled back, then hidden";
    frames(1, 0.1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, ACallBackThatRemovesItsOwnNodeIsSafeAndEndsTheSequence) {
    for (const bool useRemoveSelf : {false, true}) {
        SCOPED_TRACE(useRemoveSelf ? "removeSelf" : "callFunc removing the node");
        auto node = add();
        Handle<Node> handle(node);
        const std::weak_ptr<Node> memory = node;
        bool ranAfter = false;
        // The call-back captures the handle and not the shared pointer: a node that is owned by
        // its own action would keep itself alive, and the memory check below would fail.
        ActionPtr removal = useRemoveSelf ? removeSelf() : callFunc([handle] { handle->removeFromParent(); });
        node->runAction(sequence({delay(0.1), removal, callFunc([&] { ranAfter = true; })}));
        // Gives up the test's own reference, so that removal on the sixth frame, in the middle of
        // stepping the node's action, can free the node.
        node.reset();
        frames(6);
        EXPECT_FALSE(handle);
        EXPECT_TRUE(memory.expired());
        EXPECT_FALSE(ranAfter);
    }
}

TEST_F(ActionTest, StoppingAllActionsFromInsideACallBackStopsTheRestNow) {
    auto node = add();
    bool ranAfter = false, otherRan = false;
    Node* raw = node.get();
    node->runAction(
        sequence({callFunc([raw] { raw->stopAllActions(); }), callFunc([&] { ranAfter = true; })}));
    node->runAction(sequence({delay(0.5), callFunc([&] { otherRan = true; })}));
    frames(60);
    EXPECT_FALSE(ranAfter);
    EXPECT_FALSE(otherRan);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StopByTagAndActionsAdvanceOnlyWhileRunning) {
    auto node = add();
    ActionPtr tagged = moveBy(1, {100, 0});
    tagged->setTag(3);
    node->runAction(tagged);
    node->runAction(fadeOut(1));
    EXPECT_EQ(node->actionByTag(3), tagged.get());
    frames(30);
    node->stopActionByTag(3);
    EXPECT_EQ(node->actionByTag(3), nullptr);
    // Six more frames would have brought the move to 60. The fade goes on to 60% and an opacity
    // near 102, which shows that only the tagged action was stopped.
    frames(6);
    EXPECT_NEAR(node->position().x, 50, 1e-3);
    EXPECT_LT(node->opacity(), 128);

    auto offstage = Node::create();  // never added to the running scene
    offstage->runAction(moveBy(0.1, {10, 0}));
    frames(10);
    EXPECT_EQ(offstage->position().x, 0);
    EXPECT_EQ(offstage->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ActionsRunDuringTheFrameStartOnTheNextFrame) {
    auto node = add();
    std::shared_ptr<Node> added;
    scene->scheduleUpdate([&](float) {
        if (added) return;
        added = add();
        added->runAction(moveBy(0.5, {30, 0}));
        node->runAction(moveBy(0.5, {30, 0}));
    });
    // The update starts both actions after this frame's actions phase, so neither moves yet,
    // whether its node is new or was there before.
    frames(1);
    EXPECT_EQ(added->position().x, 0);
    EXPECT_EQ(node->position().x, 0);
    frames(30);
    EXPECT_NEAR(added->position().x, 30, 1e-4);
    EXPECT_NEAR(node->position().x, 30, 1e-4);

    // A touch handler runs before the actions phase: its action advances at once.
    auto touched = add();
    auto listener = std::make_shared<TouchListener>();
    listener->onBegan = [&](const Touch&) {
        touched->runAction(moveBy(0.5, {30, 0}));
        return true;
    };
    touched->setTouchListener(listener);
    tap({0, 0});
    // 30 units in 0.5 s are 1 unit per frame, so the action has advanced by exactly one frame.
    EXPECT_NEAR(touched->position().x, 1, 1e-4);
}

TEST_F(ActionTest, ClonesRunIndependently) {
    auto a = add();
    auto b = add({}, {100, 0});
    int calls = 0;
    const ActionPtr original = sequence({moveBy(0.5, {10, 0}), callFunc([&] { ++calls; })});
    a->runAction(original);
    frames(15);
    // The original is half way through when it is cloned, yet the clone starts from the beginning:
    // 15 frames later b has moved 5 of its 10 units.
    b->runAction(original->clone());
    frames(15);
    EXPECT_NEAR(a->position().x, 10, 1e-4);
    EXPECT_NEAR(b->position().x, 105, 1e-3);
    frames(15);
    EXPECT_NEAR(b->position().x, 110, 1e-4);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionTest, AFinishedActionRunsAgainFromTheStartWithTheLengthItIsGiven) {
    auto bobbing = add();
    auto drifting = add();
    int calls = 0;
    const ActionPtr bob = sequence({moveBy(0.5, {10, 0}), callFunc([&] { ++calls; })});
    const ActionPtr drift = moveBy(0.5, {0, 20});
    bobbing->runAction(bob);
    drifting->runAction(drift);
    frames(30);
    ASSERT_TRUE(bob->isDone());
    ASSERT_TRUE(drift->isDone());

    // Run again: each starts over from where its node is now.
    drift->setDuration(0.25);
    bobbing->runAction(bob);
    drifting->runAction(drift);
    // 15 frames are half of bob's length, so it is at 10 + 5, but the whole of drift's new 0.25 s,
    // so it is at 20 + 20.
    frames(15);
    EXPECT_NEAR(bobbing->position().x, 15, 1e-3);
    EXPECT_NEAR(drifting->position().y, 40, 1e-3);
    EXPECT_TRUE(drift->isDone()) << "the new length counts";
    frames(15);
    EXPECT_NEAR(bobbing->position().x, 20, 1e-3);
    EXPECT_EQ(calls, 2);

    // A length that is not a number or negative is none: done on the first step.
    for (const double bad : {-1.0, std::nan("")}) {
        // NaN fails every ordered comparison, so a test for "less than zero" alone would let it
        // through.
        drift->setDuration(bad);
        EXPECT_EQ(drift->duration(), 0.0);
        drifting->runAction(drift);
        frames(1);
        EXPECT_TRUE(drift->isDone());
    }
}

}  // namespace
}  // namespace px
