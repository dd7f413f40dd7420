// The Director (view, frame order, schedules, touch dispatch) and the Engine context.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "px/engine.h"
#include "test_support.h"

namespace px {
namespace {

using test::EngineTest;
using test::RecordingListener;

// ---- view ---------------------------------------------------------------------

struct PolicyCase {
    // Frame sizes are in device pixels; visible and origin are in design units, on the canvas
    // whose height or width the policy fixes.
    Size frame;
    ResolutionPolicy policy;
    Size visible;
    // The origin is half of what the canvas loses on each axis, so it goes negative when the
    // visible area is larger than the canvas.
    Vec2 origin;
};

TEST(DirectorView, ResolutionPoliciesGiveTheVisiblePartOfTheCanvas) {
    const Size design{640, 1136};
    const PolicyCase cases[] = {
        {{1080, 2160}, ResolutionPolicy::FixedHeight, {568, 1136}, {36, 0}},
        {{1536, 2048}, ResolutionPolicy::FixedWidth, {640, 853.333f}, {0, 141.333f}},
        {{1080, 1920}, ResolutionPolicy::FixedWidth, {640, 1137.778f}, {0, -0.889f}},
        {{1080, 1920}, ResolutionPolicy::FixedHeight, {639, 1136}, {0.5f, 0}},
        {{640, 1136}, ResolutionPolicy::FixedWidth, {640, 1136}, {0, 0}},
    };
    // Row one by hand: FixedHeight gives a scale of 2160 / 1136 = 1.9014, so the visible width is
    // 1080 / 1.9014 = 568 and the x origin is (640 - 568) / 2 = 36. Row three fixes the width:
    // 1080 / 640 = 1.6875, and 1920 / 1.6875 = 1137.778 is taller than 1136, which puts the y
    // origin at -0.889.
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        Director director;
        director.setFrameSize(c.frame);
        director.setDesignResolution(design, c.policy);
        // The table holds values rounded to three decimals, so the comparison allows a hundredth
        // of a unit.
        EXPECT_NEAR(director.visibleSize().width, c.visible.width, 1e-2);
        EXPECT_NEAR(director.visibleSize().height, c.visible.height, 1e-2);
        EXPECT_NEAR(director.visibleOrigin().x, c.origin.x, 1e-2);
        EXPECT_NEAR(director.visibleOrigin().y, c.origin.y, 1e-2);
        // Scale is pixels per design unit along the fixed axis. The literals repeat the design
        // size above and must change together with it.
        const float expectedScale =
            c.policy == ResolutionPolicy::FixedHeight ? c.frame.height / 1136 : c.frame.width / 640;
        EXPECT_FLOAT_EQ(director.contentScale(), expectedScale);
    }
}

// Without a design resolution one design unit is one pixel, so code that reads the view early
// still gets usable numbers instead of a zero size or a zero scale.
TEST(DirectorView, BeforeADesignResolutionTheFrameIsTheVisibleArea) {
    Director director;
    director.setFrameSize({720, 1280});
    EXPECT_EQ(director.visibleSize(), (Size{720, 1280}));
    EXPECT_EQ(director.visibleOrigin(), (Vec2{0, 0}));
    EXPECT_EQ(director.contentScale(), 1.f);
}

TEST(DirectorView, PixelsMapToDesignWithYUpAndBack) {
    Director director;
    director.setFrameSize({1080, 2160});
    director.setDesignResolution({640, 1136}, ResolutionPolicy::FixedHeight);
    const float scale = director.contentScale();
    // Top-left pixel: left edge of the visible part, top of the canvas.
    const Vec2 topLeft = director.pixelToDesign({0, 0});
    EXPECT_NEAR(topLeft.x, 36, 1e-3);
    EXPECT_NEAR(topLeft.y, 1136, 1e-3);
    // The visible part is 568 wide and starts at x 36, so its right edge is 36 + 568 = 604. Pixel
    // y grows downwards, hence the bottom row maps to design y 0.
    const Vec2 bottomRight = director.pixelToDesign({1080, 2160});
    EXPECT_NEAR(bottomRight.x, 604, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    // The centre of the canvas lands on the centre of the frame because the cropped strips on both
    // sides are equal.
    const Vec2 centre = director.designToPixel({320, 568});
    EXPECT_NEAR(centre.x, 540, 1e-3);
    EXPECT_NEAR(centre.y, 1080, 1e-3);
    // Design x 46 lies 10 units right of the visible edge at 36, so it is 10 * scale, about 19
    // pixels, from the left of the frame. Forgetting the origin would give 46 * scale.
    EXPECT_NEAR(director.designToPixel({46, 1136 - 10}).x, 10 * scale, 1e-3);
    // The two mappings must be inverses, also for fractional pixels and for the last pixel of the
    // frame.
    for (const Vec2 p : {Vec2{0, 0}, Vec2{123.5f, 77}, Vec2{1079, 2159}}) {
        const Vec2 back = director.designToPixel(director.pixelToDesign(p));
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
}

// ---- frame -----------------------------------------------------------------------

class DirectorTest : public EngineTest {};

class Animated : public Node {
public:
    // Borrowed from the test and null until it is set; stepAnimation dereferences it, so it has to
    // be assigned before the first frame.
    std::vector<std::string>* log = nullptr;
    // The animation phase visits only nodes that ask for it; without this call stepAnimation would
    // not run.
    Animated() { setWantsAnimationStep(true); }
    void stepAnimation(float) override { log->push_back("animation"); }
};

class Doomed : public Node {
public:
    std::vector<std::string>* log = nullptr;
    // Logging from the destructor shows when the memory is really released, which can be later
    // than the removal from the parent. The log must still exist at that moment.
    ~Doomed() override { log->push_back("destroyed"); }
};

TEST_F(DirectorTest, AFrameRunsItsStepsInOrder) {
    std::vector<std::string> log;
    RecordingListener touch(log, "touch");
    scene->setTouchListener(touch.listener);

    auto animated = std::make_shared<Animated>();
    animated->log = &log;
    scene->addChild(animated);
    // The action sits on the animated node itself, so the log also shows that a node's actions
    // come before its own animation step.
    animated->runAction(callFunc([&] { log.push_back("action"); }));

    auto doomed = std::make_shared<Doomed>();
    doomed->log = &log;
    scene->addChild(doomed);
    Node* doomedRaw = doomed.get();
    // The scene now holds the only strong reference, so removing the node from its parent is
    // enough to destroy it.
    doomed.reset();

    scene->scheduleUpdate([&](float) {
        log.push_back("update");
        // The node is removed in the middle of the update phase, yet the log has its destruction
        // after the interval callback: removed nodes are kept until the scheduled callbacks are
        // through. The pointer is cleared because it would dangle in a later frame.
        if (doomedRaw) doomedRaw->removeFromParent();
        doomedRaw = nullptr;
    });
    // An interval of 0 means once per frame, so this fires in the single frame below.
    scene->schedule([&](float) { log.push_back("interval"); }, 0.0, "tick");
    director().queueTouch(TouchPhase::Began, {1, 1});
    // Queued before the frame starts but expected last, after the removed node is gone.
    director().defer([&] { log.push_back("deferred"); });

    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"touch:began", "action", "animation", "update", "interval",
                                             "destroyed", "deferred"}));
    EXPECT_EQ(director().frameCount(), 1u);
    EXPECT_DOUBLE_EQ(director().totalTime(), kFrame);
}

TEST_F(DirectorTest, TheActionsPhaseStepsOnlyNodesWithActionsOrAnimations) {
    for (int i = 0; i < 200; ++i) add();  // idle nodes are never looked at
    auto mover = add();
    mover->runAction(moveBy(0.5, {30, 0}));
    std::vector<std::string> log;
    auto animated = add<Animated>();
    animated->log = &log;
    // The mover counts for its action and the animated node for its animation step; the 200 idle
    // ones add nothing.
    EXPECT_EQ(director().activeNodeCount(), 2u);

    // Off the scene an action waits; joining the running scene lists the node.
    auto waiting = Node::create();
    waiting->runAction(moveBy(0.5, {0, 30}));
    // This first frame also steps the animated node once, which the log count further down
    // includes.
    frames(1);
    EXPECT_EQ(waiting->position().y, 0.f);
    scene->addChild(waiting);
    EXPECT_EQ(director().activeNodeCount(), 3u);

    // Finished actions drop their node from the list; the animation stays.
    frames(40);
    EXPECT_NEAR(mover->position().x, 30, 1e-3);
    EXPECT_NEAR(waiting->position().y, 30, 1e-3);
    // One step from the first frame and 40 from the run above. The moves last 0.5 s, or 30 frames,
    // so 40 frames finish both with room to spare.
    EXPECT_EQ(log.size(), 41u);
    EXPECT_EQ(director().activeNodeCount(), 1u);

    // A listed node destroyed between frames leaves no dangling entry.
    auto doomed = add();
    doomed->runAction(moveBy(1.0, {10, 0}));
    frames(1);
    doomed->removeFromParent();
    // The last outside reference goes here, after the scene's own, so the node dies while its
    // action is unfinished and it is still due for stepping.
    doomed.reset();
    frames(2);
    EXPECT_EQ(director().activeNodeCount(), 1u);
    // 41 steps so far, plus one frame before the removal and two after it.
    EXPECT_EQ(log.size(), 44u);
}

TEST_F(DirectorTest, AStoppedLoopRunsNothingAndKeepsTouchesQueued) {
    std::vector<std::string> log;
    RecordingListener touch(log, "touch");
    scene->setTouchListener(touch.listener);
    auto node = add();
    node->runAction(moveBy(1, {60, 0}));
    int updates = 0, ticks = 0, deferred = 0;
    node->scheduleUpdate([&](float) { ++updates; });
    node->schedule([&](float) { ++ticks; }, 0.0, "tick");
    // Deferred before the loop stops, so the work has to survive the pause and run in the first
    // frame after the restart.
    director().defer([&] { ++deferred; });

    // While stopped, calls to frame do nothing at all: time, frame count, actions, schedules,
    // deferred work and touch dispatch stand still. Queueing a touch is still allowed.
    director().stopAnimation();
    director().queueTouch(TouchPhase::Began, {1, 1});
    frames(10);
    EXPECT_EQ(director().pendingTouches(), 1u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(node->position().x, 0);
    EXPECT_EQ(updates + ticks + deferred, 0);
    EXPECT_EQ(director().frameCount(), 0u);

    director().startAnimation();
    frames(1);
    EXPECT_EQ(director().pendingTouches(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"touch:began"}));
    // 60 units in one second is 1 unit per frame. Exactly 1 shows that the ten stopped frames are
    // not caught up afterwards.
    EXPECT_NEAR(node->position().x, 1, 1e-4);
    // One update, one tick and one deferred call, all from the same frame.
    EXPECT_EQ(updates + ticks + deferred, 3);
}

TEST_F(DirectorTest, IntervalCallbacksFireOncePerElapsedIntervalEvenInOneLongFrame) {
    auto node = add();
    std::vector<float> calls;
    node->schedule([&](float dt) { calls.push_back(dt); }, 1.0, "second");
    frames(59);
    EXPECT_TRUE(calls.empty());
    // 1/60 has no exact binary form, so the interval count must tolerate rounding; a plain
    // comparison could push the call to frame 61.
    frames(1);
    EXPECT_EQ(calls.size(), 1u) << "sixty frames of 1/60 s make one second";

    // Replacing under the same key restarts the count.
    node->schedule([&](float dt) { calls.push_back(dt); }, 0.1, "second");
    // With an interval of 0.1 s, 0.25 s covers two calls and leaves 0.05 s. Together with the
    // earlier one-second call that makes three.
    director().frame(0.25);
    EXPECT_EQ(calls.size(), 3u) << "one long frame fires every interval it covers";
    // The 0.05 s left over and this 0.05 s complete one more interval.
    director().frame(0.05);
    EXPECT_EQ(calls.size(), 4u) << "the time left over still counts";
    // The callback receives its interval, not the length of the frame that triggered it.
    EXPECT_FLOAT_EQ(calls.back(), 0.1f);

    node->unschedule("second");
    director().frame(0.25);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(DirectorTest, OneFrameStepIsCappedAndNeverNegativeOrNotANumber) {
    auto node = add();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 1.0, "second");
    // A huge step would otherwise catch up 1e30 intervals and never return.
    const struct {
        double dt;
        double advances;
    } cases[] = {{1e30, Director::kMaxFrameSeconds},
                 {5.0, Director::kMaxFrameSeconds},
                 {-3.0, 0.0},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0},
                 {std::numeric_limits<double>::infinity(), Director::kMaxFrameSeconds}};
    // All steps run on one Director, so each is measured as a difference in total time. Too long
    // or infinite steps are cut to the maximum; negative and NaN steps add nothing, which keeps
    // total time from running backwards or turning into NaN.
    for (const auto& c : cases) {
        const double before = director().totalTime();
        director().frame(c.dt);
        EXPECT_DOUBLE_EQ(director().totalTime() - before, c.advances) << "dt " << c.dt;
    }
    EXPECT_EQ(ticks, 0) << "three capped steps make 0.75 s";
}

TEST_F(DirectorTest, TouchesFarOffTheScreenAreHeldWithinTheStatedRange) {
    auto node = add();
    std::vector<Vec2> seen;
    auto listener = std::make_shared<TouchListener>();
    listener->onBegan = [&](const Touch& t) {
        seen.push_back(t.location);
        // Returning true claims the touch, so the Ended below closes it.
        return true;
    };
    node->setTouchListener(listener);
    director().queueTouch(TouchPhase::Began, {3e38f, -std::numeric_limits<float>::infinity()});
    // Ends the first touch, so that the next Began with the same touch id starts a fresh one.
    director().queueTouch(TouchPhase::Ended, {0, 0});
    // NaN has no nearest bound and becomes 0, while the valid y is kept. Infinities and huge
    // values go to the limit with the matching sign.
    director().queueTouch(TouchPhase::Began, {std::numeric_limits<float>::quiet_NaN(), 12});
    frames(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Vec2(Director::kMaxTouchCoordinate, -Director::kMaxTouchCoordinate));
    EXPECT_EQ(seen[1], Vec2(0, 12));
}

TEST_F(DirectorTest, CallbacksMayUnscheduleOrReplaceThemselvesAndRunInSchedulingOrder) {
    std::vector<std::string> log;
    auto first = add();
    auto second = add();
    // Scheduled before the first node's callback although that node joined the scene earlier: the
    // order of scheduling decides, not the order in the tree.
    second->scheduleUpdate([&](float) { log.push_back("second"); });
    first->scheduleUpdate([&](float) {
        log.push_back("first");
        // Replaces the callback that is running. The old one must stay alive until it returns, and
        // the new one starts with the next frame, so the first frame logs no "first again".
        first->scheduleUpdate([&](float) { log.push_back("first again"); });
    });
    int ticks = 0;
    first->schedule(
        [&](float) {
            ++ticks;
            first->unschedule("once");
        },
        0.1, "once");
    frames(1);
    // 1/60 s has already passed, so about 0.267 s is due, enough for two intervals of 0.1 s. The
    // catch-up must check again after each call whether the schedule still exists.
    director().frame(0.25);  // would be two ticks; the first unschedules itself
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "second", "first again"}));
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, DeferredWorkOutsideAFrameRunsAtTheEndOfTheNext) {
    int runs = 0;
    director().defer([&] {
        ++runs;
        // Work deferred by deferred work waits a frame; running it in the same pass would let a
        // callback that defers itself keep the frame from ending.
        director().defer([&] { ++runs; });  // queued while running: the frame after
    });
    EXPECT_EQ(runs, 0);
    frames(1);
    EXPECT_EQ(runs, 1);
    frames(1);
    EXPECT_EQ(runs, 2);
}

TEST_F(DirectorTest, ReplacingTheSceneTearsTheOldOneDown) {
    auto node = add();
    // A handle does not keep its node alive; it turns false once the node is destroyed, which is
    // how the teardown is observed.
    Handle<Node> handle(node);
    node.reset();
    Handle<Scene> oldScene(scene);
    director().runWithScene(Scene::create());
    // The fixture's reference is the last one to the old scene. No frame runs in between, so the
    // swap takes effect at once.
    scene.reset();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(oldScene);
    EXPECT_TRUE(director().runningScene()->isRunning());
}

// ---- touches ---------------------------------------------------------------------

TEST_F(DirectorTest, TopmostListenerClaimsAndSwallowsTheTouch) {
    std::vector<std::string> log;
    RecordingListener back(log, "back"), front(log, "front"), child(log, "child");
    auto layer = add();
    layer->setTouchListener(back.listener);
    auto above = add({}, {}, nullptr, 5);
    above->setTouchListener(front.listener);
    add({}, {}, above.get())->setTouchListener(child.listener);

    // All three phases are queued before the frame and handled within it, in order.
    director().queueTouch(TouchPhase::Began, {10, 10});
    director().queueTouch(TouchPhase::Moved, {12, 14});
    director().queueTouch(TouchPhase::Ended, {15, 20});
    frames(1);
    // A child drawn after its parent is above it.
    EXPECT_EQ(log, (std::vector<std::string>{"child:began", "child:moved", "child:ended"}));
    ASSERT_EQ(child.touches.size(), 3u);
    // The previous location is that of the preceding event, while the start location stays where
    // the touch began.
    EXPECT_EQ(child.touches[1].previousLocation, (Vec2{10, 10}));
    EXPECT_EQ(child.touches[2].previousLocation, (Vec2{12, 14}));
    EXPECT_EQ(child.touches[2].startLocation, (Vec2{10, 10}));
    EXPECT_EQ(child.touches[2].location, (Vec2{15, 20}));

    // Declining passes the touch down; a claim without swallow lets lower ones claim too.
    log.clear();
    // The child now sees Began but declines, so it gets no Ended. Front claims without swallowing,
    // back claims as well, and both claimers receive the end from top to bottom.
    child.claim = false;
    front.listener->swallow = false;
    director().queueTouch(TouchPhase::Began, {1, 1});
    director().queueTouch(TouchPhase::Ended, {1, 1});
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child:began", "front:began", "back:began", "front:ended",
                                             "back:ended"}));
}

TEST_F(DirectorTest, DisabledHiddenAndDetachedListenersAreSkipped) {
    std::vector<std::string> log;
    RecordingListener bottom(log, "bottom"), disabled(log, "disabled"), hidden(log, "hidden"),
        hiddenButAnyway(log, "hiddenButAnyway"), detached(log, "detached");
    add()->setTouchListener(bottom.listener);
    auto hiddenParent = add({}, {}, nullptr, 1);
    hiddenParent->setVisible(false);
    add({}, {}, hiddenParent.get())->setTouchListener(hiddenButAnyway.listener);
    // It declines so that the touch travels on to the bottom listener, which makes both visible in
    // the log.
    hiddenButAnyway.claim = false;
    auto needsVisible = add({}, {}, hiddenParent.get(), 1);
    // Being under a hidden parent does not by itself silence a listener; it is skipped only when
    // it asks for visibility like this.
    hidden.listener->needsVisible = true;
    needsVisible->setTouchListener(hidden.listener);
    disabled.listener->enabled = false;
    add({}, {}, nullptr, 2)->setTouchListener(disabled.listener);
    // Never added to the scene, so its listener is out of reach of the dispatch.
    auto offstage = Node::create();
    offstage->setTouchListener(detached.listener);

    tap({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"hiddenButAnyway:began", "bottom:began", "bottom:ended"}));
}

TEST_F(DirectorTest, AClaimEndsWithItsNodeAndHandlersMayQueueMoreTouches) {
    std::vector<std::string> log;
    RecordingListener owner(log, "owner");
    auto node = add();
    node->setTouchListener(owner.listener);
    director().queueTouch(TouchPhase::Began, {1, 1});
    frames(1);
    node->removeFromParent();
    // The claiming node is destroyed while its touch is still down. The Moved and Ended that
    // follow must be dropped, not sent to the dead node or handed to someone else.
    node.reset();
    director().queueTouch(TouchPhase::Moved, {2, 2});
    director().queueTouch(TouchPhase::Ended, {2, 2});
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"owner:began"}));

    RecordingListener layer(log, "layer");
    scene->setTouchListener(layer.listener);
    // Replaces the recorder's own handler, so the log line has to be written here by hand.
    layer.listener->onEnded = [&](const Touch&) {
        log.push_back("layer:ended");
        // A second touch id keeps this apart from the touch that is just ending. Dispatch takes
        // only what was queued before it began, otherwise a handler could prolong the frame
        // without end.
        director().queueTouch(TouchPhase::Began, {3, 3}, 1);
    };
    tap({1, 1});
    EXPECT_EQ(director().pendingTouches(), 1u) << "queued from a handler: waits for the next frame";
    frames(1);
    EXPECT_EQ(log.back(), "layer:began");
}

// ---- engine context ------------------------------------------------------------------

TEST(EngineContext, CurrentFollowsConstructionAndIsRestoredInAnyOrder) {
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
    auto first = std::make_unique<Engine>(test::scriptedParts());
    EXPECT_EQ(&Engine::current(), first.get());
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&first->audio()), nullptr);
    EXPECT_NE(dynamic_cast<MemoryStore*>(&first->store()), nullptr);
    EXPECT_NE(dynamic_cast<ScriptedPlatform*>(&first->platform()), nullptr);
    {
        Engine second(test::scriptedParts());
        // Constructing an engine makes it the current one.
        EXPECT_EQ(&engine(), &second);
        first->makeCurrent();
        EXPECT_EQ(&engine(), first.get());
        // Second is current when its scope closes, so its destruction has to hand the role back to
        // first.
        second.makeCurrent();
    }
    EXPECT_EQ(&engine(), first.get());

    // Destroyed out of order: the survivor never points back at a dead engine.
    auto second = std::make_unique<Engine>(test::scriptedParts());
    first.reset();
    EXPECT_EQ(&engine(), second.get());
    // The engine that was current before this one is already gone, so the result must be null and
    // not a stale pointer.
    second.reset();
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
}

TEST(EngineContext, DestructionTearsTheSceneDownWhileTheEngineIsStillThere) {
    struct Leaving : Node {
        bool* sawEngine = nullptr;
        // Runs during teardown and records whether game code can still reach the engine from its
        // exit hook.
        void onExit() override { *sawEngine = Engine::currentOrNull() != nullptr; }
    };
    bool sawEngine = false;
    Handle<Node> handle;
    // The weak pointer shows that the memory is freed; the handle is checked separately because it
    // has its own way of noticing.
    std::weak_ptr<Node> memory;
    {
        Engine engine(test::scriptedParts());
        auto scene = Scene::create();
        auto node = std::make_shared<Leaving>();
        node->sawEngine = &sawEngine;
        scene->addChild(node);
        handle = node;
        memory = node;
        // The local scene and node pointers are declared after the engine and therefore die first,
        // leaving the Director as owner. The exit hook then runs from inside the engine's
        // destructor.
        engine.director().runWithScene(scene);
    }
    EXPECT_TRUE(sawEngine);
    EXPECT_TRUE(memory.expired());
    EXPECT_FALSE(handle);
}

TEST(EngineContext, NodesThatOutliveTheirEngineAreDestroyedSafely) {
    std::shared_ptr<Node> stillScheduled, unscheduled;
    {
        Engine engine(test::scriptedParts());
        stillScheduled = Node::create();
        // Keeps a live schedule past the end of the engine, while the other node has already
        // cancelled its own. Both states must cope with a Director that no longer exists.
        stillScheduled->scheduleUpdate([](float) {});
        unscheduled = Node::create();
        unscheduled->schedule([](float) {}, 1.0, "tick");
        unscheduled->unschedule("tick");
    }
    // Neither may reach back into the dead Director (the sanitizer build checks).
    stillScheduled->unscheduleUpdate();
    stillScheduled.reset();
    unscheduled.reset();
}

TEST(EngineContextDeathTest, CurrentWithoutAnEngineAbortsWithAMessage) {
    // The statement runs in a child process, so the abort does not end the test run. The text is
    // matched against what the child wrote to stderr.
    EXPECT_DEATH(Engine::current(), "no engine exists");
}

}  // namespace
}  // namespace px
