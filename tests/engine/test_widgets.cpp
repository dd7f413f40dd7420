// Widgets: the scrolling list (layout, clipping, drag, inertia, bounce), the
// slider (tap and drag), and the web view's hook.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim_test_support.h"

namespace px::test {
namespace {

// ---- list view ----------------------------------------------------------------------

// Ten 600 x 200 rows and a 30 high end piece in a 600 x 650 viewport at
// (20, 100): 2030 high, so it scrolls by up to 1380.
class ListViewTest : public AnimEngineTest {
protected:
    // Added to each touch on its way out: a local (300, 300) is queued as (320, 400).
    static constexpr Vec2 kOrigin{20, 100};

    void SetUp() override {
        writePicture("row.png", 600, 200, {200, 100, 50, 255});
        list = ListView::create({600, 650});
        list->setPosition(kOrigin);
        for (int i = 0; i < 10; ++i) {
            auto row = Node::create();
            row->setContentSize({600, 200});
            // The tag is the row's index, so a test can tell which row itemAt() found.
            row->setTag(i);
            // One picture per row makes the number of quads drawn equal to the number of rows
            // drawn.
            auto picture = Sprite::create("row.png");
            picture->setPosition(300, 100);
            row->addChild(picture);
            list->pushBackItem(row);
        }
        auto end = Node::create();
        end->setContentSize({600, 30});
        list->pushBackItem(end);
        scene().addChild(list);
    }

    // Touches in the list's own space.
    void touch(TouchPhase phase, Vec2 local) { director().queueTouch(phase, local + kOrigin); }
    // Press at `from`, move by `step` once per frame `moves` times, lift on the next frame.
    void drag(Vec2 from, Vec2 step, int moves, double dt = kFrame, bool pauseBeforeLift = false) {
        touch(TouchPhase::Began, from);
        // Each step gets a frame of its own, so the finger's speed is step / dt: 20 units in 1/60
        // s is 1200 a second.
        frames(1, dt);
        Vec2 at = from;
        for (int i = 0; i < moves; ++i) {
            at += step;
            touch(TouchPhase::Moved, at);
            frames(1, dt);
        }
        // A frame without movement brings the finger to rest, so the lift that follows starts no
        // coasting.
        if (pauseBeforeLift) frames(1, dt);
        touch(TouchPhase::Ended, at);
        frames(1, dt);
    }
    // Frames until the list comes to rest (at most 10 s).
    void settle(double dt = kFrame) {
        float last = list->scrollOffset();
        for (int i = 0; i < static_cast<int>(10 / dt); ++i) {
            frames(1, dt);
            // One unchanged frame is not proof of rest. The offset must hold for a second frame,
            // with no finger dragging, before this returns.
            if (list->scrollOffset() == last && !std::get<bool>(inspectNode(*list).fields["dragging"])) {
                frames(1, dt);
                if (list->scrollOffset() == last) return;
            }
            last = list->scrollOffset();
        }
        // Records a failure without stopping, so the checks in the calling test still run and show
        // where the list was.
        ADD_FAILURE() << "the list never came to rest";
    }
    std::size_t quadsDrawn() {
        DrawList drawn;
        director().buildDrawList(drawn);
        return drawn.quadCount();
    }

    std::shared_ptr<ListView> list;
};

TEST_F(ListViewTest, StacksItemsFromTheTopAndDrawsOnlyThoseInView) {
    EXPECT_FLOAT_EQ(list->innerHeight(), 2030);
    EXPECT_FLOAT_EQ(list->maxScroll(), 1380);
    // The first row hangs from the top edge, so its bottom lies at 650 - 200 = 450.
    EXPECT_EQ(list->items()[0]->position(), Vec2(0, 450));
    EXPECT_EQ(list->itemAt({10, 640})->tag(), 0);
    // y 40 is 610 below the top edge, and row 3 covers 600 to 800.
    EXPECT_EQ(list->itemAt({10, 40})->tag(), 3);
    EXPECT_EQ(list->itemAt({10, 700}), nullptr) << "above the viewport";
    EXPECT_EQ(quadsDrawn(), 4u) << "rows 0..3 reach into the viewport, row 3 only partly";

    // Scrolling moves the content up: y 640 is now 200 + 10 = 210 deep, inside row 1.
    list->setScrollOffset(200);
    EXPECT_EQ(list->itemAt({10, 640})->tag(), 1);
    EXPECT_EQ(quadsDrawn(), 4u) << "rows 1..4";
    list->setScrollOffset(5000);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1380);
    // The offset was clamped to 1380, so y 640 is 1390 deep, near the end of row 6 (1200 to 1400).
    EXPECT_EQ(list->itemAt({10, 640})->tag(), 6);
    EXPECT_EQ(quadsDrawn(), 4u) << "rows 6..9 and the end piece, which has no picture";
    list->setScrollOffset(-10);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);

    list->setItemsMargin(10);
    // Margins lie between items only: 11 items have 10 gaps, which adds 100.
    EXPECT_FLOAT_EQ(list->innerHeight(), 2130);
    list->removeAllItems();
    // Content shorter than the viewport gives a range of 0, not a negative one.
    EXPECT_FLOAT_EQ(list->maxScroll(), 0);
    EXPECT_EQ(quadsDrawn(), 0u);
}

TEST_F(ListViewTest, DragScrollsWithTheFingerAndClampsWithoutBounce) {
    // An upward drag raises the offset one to one: 4 moves of 25 make 100.
    drag({300, 300}, {0, 25}, 4, kFrame, /*pauseBeforeLift=*/true);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 100);
    settle();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 100) << "a finger held still before lifting does not fling";

    // The finger goes down by 200 with only 100 left to scroll back.
    drag({300, 300}, {0, -50}, 4, kFrame, true);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0) << "clamped at the top";
    list->setScrollOffset(1300);
    // 1300 + 200 would be 1500, past the end at 1380.
    drag({300, 100}, {0, 50}, 4, kFrame, true);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1380) << "clamped at the bottom";

    // The touch moves down into the viewport, but where it began decides whose it is. It drags
    // downward because the list is at its bottom end, where an upward drag would change nothing
    // even if it were taken.
    drag({300, 700}, {0, -100}, 3, kFrame, true);  // starts above the viewport: not the list's
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1380);
    list->setVisible(false);
    drag({300, 300}, {0, -100}, 3, kFrame, true);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1380) << "a hidden list takes no touches";
}

TEST_F(ListViewTest, ReleasedWithSpeedItCoastsAndStopsAtTheSamePlaceAtAnyFrameRate) {
    // 1200 units a second at 60 and at 30 frames a second.
    drag({300, 100}, {0, 20}, 6);
    // The six moves account for exactly 120, so anything above that is coasting.
    EXPECT_GT(list->scrollOffset(), 120) << "it keeps moving after the finger lifts";
    const float coastingAt = list->scrollOffset();
    frames(1);
    EXPECT_GT(list->scrollOffset(), coastingAt);
    settle();
    const float at60 = list->scrollOffset();
    // The speed decays by 10 % per 1/60 s: 1200 / (60 ln(1/0.9)) = 190 units of coasting.
    EXPECT_NEAR(at60, 120 + 189.8f, 1.f);

    list->setScrollOffset(0);
    // Twice the step in twice the time is the same 1200 units a second, and 3 x 40 is the same 120
    // dragged.
    drag({300, 100}, {0, 40}, 3, 1.0 / 30);
    settle(1.0 / 30);
    EXPECT_NEAR(list->scrollOffset(), at60, 1.f);

    list->setScrollOffset(1300);
    // The drag ends at 1340, and 190 units of coasting would carry it past 1380.
    drag({300, 100}, {0, 20}, 2);
    settle();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1380) << "without bounce a fling stops at the end";
}

TEST_F(ListViewTest, WithBounceItOverscrollsAndSpringsBack) {
    list->setBounceEnabled(true);
    touch(TouchPhase::Began, {300, 300});
    frames(1);
    touch(TouchPhase::Moved, {300, 200});
    frames(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), -50) << "past the top it follows the finger half way";
    // The finger is now 60 below where it began, and half of that is 30. Halving applies to the
    // whole distance past the edge, so going back and forth builds up no error.
    touch(TouchPhase::Moved, {300, 240});
    frames(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), -30);
    touch(TouchPhase::Moved, {300, 400});
    frames(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 100) << "back inside it follows the finger fully again";
    touch(TouchPhase::Moved, {300, 200});
    frames(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), -50);
    touch(TouchPhase::Ended, {300, 200});
    frames(1);
    // One frame after the lift the list is still on its way back: it springs and does not jump.
    EXPECT_LT(list->scrollOffset(), 0);
    frames(60);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0) << "sprung back within a second";

    list->setScrollOffset(1300);
    // The drag asks for 1390 and lets go at 1800 units a second.
    drag({300, 100}, {0, 30}, 3);  // a fling over the bottom end
    // The furthest point is tracked because the final offset alone cannot show that the list ever
    // went past the end.
    float deepest = list->scrollOffset();
    for (int i = 0; i < 60; ++i) {
        frames(1);
        deepest = std::max(deepest, list->scrollOffset());
    }
    EXPECT_GT(deepest, 1380) << "it runs past the end";
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1380) << "and comes back to it";
}

// ---- slider ---------------------------------------------------------------------------

// A 200 x 20 track centred at (320, 600) with a 180 wide progress bar: value
// 0 lies at x 230 and value 1 at x 410 in design space.
class SliderTest : public AnimEngineTest {
protected:
    void SetUp() override {
        writePicture("track.png", 200, 20, {50, 50, 50, 255});
        writePicture("progress.png", 180, 10, {0, 200, 0, 255});
        writePicture("thumb.png", 30, 30, {250, 250, 250, 255});
        slider = Slider::create("track.png", "progress.png", "thumb.png");
        slider->setPosition(320, 600);
        slider->setOnChanged([this](float v) { changes.push_back(v); });
        scene().addChild(slider);
    }
    void touch(TouchPhase phase, Vec2 at) {
        director().queueTouch(phase, at);
        frames(1);
    }
    // The drawn progress bar: left edge and width in design space.
    std::pair<float, float> progressBar() {
        DrawList drawn;
        director().buildDrawList(drawn);
        // Track, bar and thumb make three quads; with fewer there is no bar to measure.
        if (drawn.quadCount() < 3) return {0, 0};
        // Each quad has four vertices and the track is drawn first, so the bar starts at vertex 4.
        // Its first two vertices differ in x by the bar's width.
        const Vertex* quad = &drawn.vertices()[4];
        return {quad[0].x, quad[1].x - quad[0].x};
    }

    std::shared_ptr<Slider> slider;
    std::vector<float> changes;
};

TEST_F(SliderTest, TappingTheTrackOrDraggingTheThumbSetsTheValue) {
    EXPECT_EQ(slider->contentSize(), Size(200, 20));
    slider->setValue(1.5f);
    EXPECT_FLOAT_EQ(slider->value(), 1) << "clamped";
    EXPECT_TRUE(changes.empty()) << "only the player's changes are reported";

    // 230 + 0.25 x 180 = 275.
    touch(TouchPhase::Began, {275, 600});  // a quarter of the way along
    touch(TouchPhase::Ended, {275, 600});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(changes, std::vector<float>{0.25f});
    const auto [left, width] = progressBar();
    EXPECT_FLOAT_EQ(left, 230);
    // 0.25 x 180 = 45. The left edge stays at 230, so the bar is cut from the right.
    EXPECT_FLOAT_EQ(width, 45) << "the progress picture is cropped to the value";

    // Grabbing the thumb 5 to the right of its centre does not move it; dragging does.
    touch(TouchPhase::Began, {280, 610});
    EXPECT_EQ(changes.size(), 1u);
    // The grip of 5 is kept: (370 - 5 - 230) / 180 = 0.75. A y of 640 is off the track, but a drag
    // once begun goes on wherever the finger is.
    touch(TouchPhase::Moved, {370, 640});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    touch(TouchPhase::Moved, {900, 600});
    EXPECT_FLOAT_EQ(slider->value(), 1) << "dragged past the end";
    touch(TouchPhase::Ended, {900, 600});
    // Lifting at the same place adds no further report.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.f}));

    touch(TouchPhase::Began, {320, 700});  // nowhere near it
    touch(TouchPhase::Ended, {320, 700});
    EXPECT_FLOAT_EQ(slider->value(), 1);

    slider->setEnabled(false);
    touch(TouchPhase::Began, {275, 600});
    touch(TouchPhase::Ended, {275, 600});
    EXPECT_FLOAT_EQ(slider->value(), 1) << "a disabled slider ignores touches";
    EXPECT_EQ(changes.size(), 3u);
    // std::get throws if the field holds another type, so these lines check the field's type as
    // well as its value.
    EXPECT_FALSE(std::get<bool>(inspectNode(*slider).fields["enabled"]));
    EXPECT_DOUBLE_EQ(std::get<double>(inspectNode(*slider).fields["value"]), 1);
}

// ---- web view -------------------------------------------------------------------------

TEST_F(AnimEngineTest, WebViewHandsTheFullPathToTheHookAndRecordsMissingPages) {
    writeText("html/copyright.html", "<html><body>(c)</body></html>");
    auto view = WebView::create({544, 700});
    EXPECT_EQ(view->contentSize(), Size(544, 700));
    view->loadFile("html/copyright.html");  // no hook set: nothing happens
    EXPECT_EQ(view->loadedFile(), "html/copyright.html");

    std::vector<std::string> opened;
    eng().setWebViewHook([&](const std::string& path) { opened.push_back(path); });
    view->loadFile("html/copyright.html");
    // The hook gets the full path on disk, while loadedFile() keeps the name as it was asked for.
    EXPECT_EQ(opened, std::vector<std::string>{fullPath("html/copyright.html")});

    // A missing page does not reach the hook, but its name is still recorded and one line is
    // logged.
    view->loadFile("html/missing.html");
    EXPECT_EQ(opened.size(), 1u) << "nothing to open";
    EXPECT_EQ(view->loadedFile(), "html/missing.html");
    EXPECT_EQ(std::get<std::string>(inspectNode(*view).fields["file"]), "html/missing.html");
    EXPECT_EQ(logLinesMentioning("missing web page: html/missing.html"), 1);
}

}  // namespace
}  // namespace px::test
