// Animations built once and run again: they must play exactly as freshly
// built actions would, including the chain that restarts itself from its own
// last call-back after stopping its node's actions (the peeking cat), and
// they must be built only once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/data/reused_action.h"
#include "px/engine.h"

namespace purrlux {
namespace {

class ReusedActionTest : public ::testing::Test {
protected:
    ReusedActionTest() {
        engine_.log().setEchoToStderr(false);
        engine_.director().runWithScene(scene_);
        scene_->addChild(reused_);
        scene_->addChild(fresh_);
    }
    void frame() { engine_.director().frame(1.0 / 60.0); }

    px::Engine engine_{px::EngineParts{}};
    std::shared_ptr<px::Scene> scene_ = px::Scene::create();
    std::shared_ptr<px::Node> reused_ = px::Node::create();
    std::shared_ptr<px::Node> fresh_ = px::Node::create();
};

// A rise, a wait and a fade, then the chain starts over from its own end.
px::ActionPtr peek(std::function<void()> next) {
    return px::sequence(
        {px::moveBy(0.2, {0, 20}), px::delay(0.3), px::fadeOut(0.25), px::callFunc(std::move(next))});
}

TEST_F(ReusedActionTest, ASelfRestartingChainPlaysAsFreshActionsAndIsBuiltOnce) {
    ReusedAction run;
    int built = 0;
    std::function<void()> restartReused = [&] {
        reused_->stopAllActions();
        reused_->setPosition(0, 0);
        reused_->setOpacity(255);
        run.runOn(*reused_, [&] {
            ++built;
            return peek(restartReused);
        });
    };
    std::function<void()> restartFresh = [&] {
        fresh_->stopAllActions();
        fresh_->setPosition(0, 0);
        fresh_->setOpacity(255);
        fresh_->runAction(peek(restartFresh));
    };
    restartReused();
    restartFresh();
    for (int f = 0; f < 300; ++f) {  // about six rounds
        frame();
        ASSERT_EQ(reused_->position(), fresh_->position()) << "frame " << f;
        ASSERT_EQ(reused_->opacity(), fresh_->opacity()) << "frame " << f;
        ASSERT_EQ(reused_->numberOfRunningActions(), 1u) << "frame " << f;
    }
    EXPECT_EQ(built, 2);
    EXPECT_EQ(run.running(), 1);
}

TEST_F(ReusedActionTest, WhileBothCopiesRunAFreshActionRuns) {
    ReusedAction run;
    int built = 0;
    const auto make = [&] {
        ++built;
        return px::moveBy(1, {60, 0});
    };
    auto third = px::Node::create();
    scene_->addChild(third);
    run.runOn(*reused_, make);
    run.runOn(*fresh_, make);
    run.runOn(*third, make);
    EXPECT_EQ(built, 3);
    for (int f = 0; f < 30; ++f) frame();
    for (const px::Node* node : {reused_.get(), fresh_.get(), third.get()})
        EXPECT_FLOAT_EQ(node->position().x, 30);
    for (int f = 0; f < 30; ++f) frame();
    EXPECT_EQ(run.running(), 0);
    run.runOn(*third, make);  // a copy is free again
    EXPECT_EQ(built, 3);
}

// Each run may take its own length (the draw's bubbles): the kept action runs
// for the length given to that run, not the one it was built with.
TEST_F(ReusedActionTest, EachRunTakesTheLengthItIsGiven) {
    ReusedAction run;
    for (const double seconds : {0.5, 0.25, 1.0}) {
        SCOPED_TRACE(seconds);
        reused_->stopAllActions();
        reused_->setPosition(0, 0);
        run.runOn(
            *reused_,
            [] {
                return px::moveBy(2, {60, 0});
            },
            [seconds](px::Action& a) { a.setDuration(seconds); });
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 1; f < frames; ++f) frame();
        EXPECT_LT(reused_->position().x, 60);
        frame();
        EXPECT_FLOAT_EQ(reused_->position().x, 60);
    }
}

}  // namespace
}  // namespace purrlux
