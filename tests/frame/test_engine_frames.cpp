// The engine's own share of an allocation-free frame, on a small scene of
// its own: label relayout, actions (also one kept and run again), schedules,
// touch dispatch and the draw list reuse their storage once warmed up.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/alloc_counter.h"
#include "px/engine.h"

namespace {

using purrlux::bench::AllocationCount;

// Counts heap allocations while a small engine runs and requires none once its storage has grown
// to working size. Each test first warms up, with its longest texts or with 120 full frames, then
// repeats the same kind of work inside allocationsOf(). The warm-up has to cover the largest case,
// because any later growth would be counted. The tests also check how many layouts, moves, ticks
// and hops took place, so an engine that does nothing cannot pass.
px::Image solid(int width, int height) {
    px::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    return image;
}

class EngineFrames : public testing::Test {
protected:
    EngineFrames() : engine(parts()) {
        engine.log().setEchoToStderr(false);
        // Pictures made in memory are registered under their names first, so labels and sprites
        // find them without any files.
        engine.textures().add("digits.png", solid(16 * 11, 24));
        engine.textures().add("cat.png", solid(32, 32));
        engine.director().runWithScene(scene);
    }

    static px::EngineParts parts() {
        px::EngineParts p;
        p.platform = std::make_unique<px::ScriptedPlatform>();
        p.writableDir = testing::TempDir() + "px-frame-tests";
        return p;
    }

    std::shared_ptr<px::Label> digits(const std::string& text) {
        auto label = px::Label::createWithCharMap("digits.png", 16, 24, U',', text);
        scene->addChild(label);
        return label;
    }

    // The count is for the calling thread only. The inner block ends the trap as soon as fn
    // returns, before the second reading is taken.
    template <class Fn>
    AllocationCount allocationsOf(Fn&& fn) {
        const AllocationCount before = purrlux::bench::allocationsOnThisThread();
        {
            const purrlux::bench::ArmedTrap trap;
            fn();
        }
        return purrlux::bench::allocationsOnThisThread() - before;
    }

    // Declared before the scene, so the engine exists when Scene::create() runs and is destroyed
    // after the fixture's hold on the scene is gone.
    px::Engine engine;
    std::shared_ptr<px::Scene> scene = px::Scene::create();
};

TEST_F(EngineFrames, RelayoutOfANewTextNoLongerThanEarlierOnesAllocatesNothing) {
    // These first texts set the room that later ones must fit in: 13 characters on one line here,
    // and three lines in the label below.
    auto label = digits("1,234,567,890");
    auto lines = digits("12\n345\n6");
    const std::array<const char*, 6> texts{"9", "98,765", "1,234,567,891", "0,0", "", "42,000,000"};
    const std::uint32_t layoutsBefore = label->layoutCount();
    const AllocationCount allocated = allocationsOf([&] {
        for (const char* text : texts) {
            label->setString(text);
            // The empty text selects two lines and the others three, so the line count shrinks and
            // grows again.
            lines->setString(text[0] ? "1\n2\n3" : "4\n5");
        }
    });
    EXPECT_EQ(allocated.allocations, 0u) << allocated.bytes << " bytes";
    // One layout for each of the six texts, the empty one included, so no call was skipped to save
    // allocations.
    EXPECT_EQ(label->layoutCount() - layoutsBefore, texts.size());
    EXPECT_EQ(label->string(), "42,000,000");
    EXPECT_EQ(label->glyphCount(), 10u);

    // The same text again is not laid out again.
    label->setString(std::string("42,000,000"));
    EXPECT_EQ(label->layoutCount() - layoutsBefore, texts.size());
}

TEST_F(EngineFrames, ASteadyFrameOfActionsSchedulesTouchesAndDrawingAllocatesNothing) {
    for (int i = 0; i < 50; ++i) {
        auto sprite = px::Sprite::create("cat.png");
        sprite->setPosition(static_cast<float>(10 * i), 100);
        scene->addChild(sprite, i % 3);
        // Every fifth sprite, ten in all, moves up by 8 and back down, so it loops in place
        // without drifting.
        if (i % 5 == 0)
            sprite->runAction(
                px::repeatForever(px::sequence({px::moveBy(0.3, {0, 8}), px::moveBy(0.3, {0, -8})})));
    }
    auto counter = digits("0");
    int frame = 0;
    char text[32];
    counter->scheduleUpdate([&](float) {
        // Formatted into a fixed buffer, so the test adds no allocation of its own to the count.
        std::snprintf(text, sizeof text, "%d,%03d", frame / 1000, frame % 1000);
        counter->setString(text);
        ++frame;
    });
    int ticks = 0;
    counter->schedule([&](float) { ++ticks; }, 0.5, "tick");
    int moves = 0;
    auto pad = px::Node::create();
    pad->setContentSize({640, 1136});
    auto listener = std::make_shared<px::TouchListener>();
    listener->onBegan = [](const px::Touch&) { return true; };
    listener->onMoved = [&](const px::Touch&) { ++moves; };
    pad->setTouchListener(listener);
    scene->addChild(pad, 10);

    // An action kept by its owner and run again, with a new length, each time it ends.
    auto hopper = px::Sprite::create("cat.png");
    scene->addChild(hopper);
    const px::ActionPtr hop = px::moveBy(0.2, {0, 4});
    int hops = 0;

    px::DrawList list;
    px::Director& director = engine.director();
    auto oneFrame = [&](int i) {
        // The second condition starts the action the first time, before it has ever run.
        if (hop->isDone() || hops == 0) {
            // The length cycles through 0.1, 0.15 and 0.2 s and is set before the action is run
            // again.
            hop->setDuration(0.1 + 0.05 * (hops % 3));
            hopper->runAction(hop);
            ++hops;
        }
        // A finger held down and dragged, lifted and put down again now and then.
        const px::Vec2 at{100, static_cast<float>(200 + i % 40)};
        // Each 60 frames make one whole gesture: down on the first, a move on every frame, up on
        // the last.
        if (i % 60 == 0) director.queueTouch(px::TouchPhase::Began, at);
        director.queueTouch(px::TouchPhase::Moved, at);
        if (i % 60 == 59) director.queueTouch(px::TouchPhase::Ended, at);
        director.frame(1.0 / 60.0);
        director.buildDrawList(list);
    };
    // The warm-up spans 2 s: two whole gestures and every action length.
    for (int i = 0; i < 120; ++i) oneFrame(i);
    const int movesBefore = moves, ticksBefore = ticks, hopsBefore = hops;
    const AllocationCount allocated = allocationsOf([&] {
        // The index runs on from 120, so the gestures stay in step with the warm-up.
        for (int i = 120; i < 240; ++i) oneFrame(i);
    });
    EXPECT_EQ(allocated.allocations, 0u) << allocated.bytes << " bytes";
    EXPECT_EQ(moves - movesBefore, 120);
    // 120 frames are 2 s, which holds four intervals of 0.5 s.
    EXPECT_EQ(ticks - ticksBefore, 4);
    EXPECT_GE(hops - hopsBefore, 10);
    // The counter starts at 0, so the last of the 240 frames writes 239.
    EXPECT_EQ(counter->string(), "0,239");
    EXPECT_GE(list.quadCount(), 50u);
}

}  // namespace
