// The drag-and-coast gesture of the scrolling lists, on plain fields.
#include <gtest/gtest.h>

#include "game/core/list_gesture.h"
#include "game/data/catalogue_data.h"
#include "game/data/records.h"

namespace purrlux {
namespace {

// The list fields of the state record, as a test owns them.
struct Fields {
    int mode = kListIdle;
    int touchY = 0;
    int prevY = 0;
    int releaseY = 0;
    int touchedIndex = 0;
    double scroll = 0;
    double velocity = 0;
    // The result refers to these fields rather than copying them: tests change a field and the
    // gesture sees it, and gesture calls show up in the fields. The Fields object must therefore
    // outlive the gesture. The initialiser goes by position, so swapping two int fields would
    // compile without complaint.
    ListGesture gesture() { return {mode, touchY, prevY, releaseY, touchedIndex, scroll, velocity}; }
};

// Most tests below use this shape, so their edge at 630 and their scroll limit of 1090 come from
// here.
const ListShape kResults = resultsListShape();

TEST(ListGesture, ShapesOfTheThreeLists) {
    struct Case {
        const char* name;
        ListShape shape;
        int firstTag;
        int dropAboveY;
        double maxScroll;
    };
    // The shop rows fit six items to a row and 100 units of scroll for each further row: 37 to 42
    // items make seven rows and 150, 43 makes eight and 250, and 96 makes sixteen and 1050. Up to
    // 36 items, nothing scrolls.
    const Case cases[] = {
        {"results", resultsListShape(), 300, 630, 1090},
        {"book", bookListShape(), 600, 817, 7880},
        {"shop, 36 on sale", shopListShape(36), 500, 630, 0},
        {"shop, 37 on sale", shopListShape(37), 500, 630, 150},
        {"shop, 42 on sale", shopListShape(42), 500, 630, 150},
        {"shop, 43 on sale", shopListShape(43), 500, 630, 250},
        {"shop, all 96", shopListShape(96), 500, 630, 1050},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shape.firstTag, c.firstTag) << c.name;
        EXPECT_EQ(c.shape.dropAboveY, c.dropAboveY) << c.name;
        EXPECT_EQ(c.shape.maxScroll, c.maxScroll) << c.name;
    }
    ListShape none;
    // The main state has no list, which the false return reports.
    EXPECT_FALSE(listShapeOf(STATE_MAIN, none));
}

TEST(ListGesture, APressIsATapUnlessTheFingerMovesOffItsEntry) {
    struct Case {
        const char* name;
        int moveTo;
        int entryUnder;
        ListMoveResult moved;
        ListReleaseResult released;
    };
    // The press is at height 500 on entry 4. A move of up to 20 either way keeps the tap as long
    // as entry 4 is still under the finger; 21, or another entry, starts a drag. Height 630 still
    // belongs to the list, while 631 drops the gesture, and the release then yields nothing.
    const Case cases[] = {
        {"still over the entry", 480, 4, ListMoveResult::None, ListReleaseResult::Tap},
        {"20 away, same entry", 520, 4, ListMoveResult::None, ListReleaseResult::Tap},
        {"21 away", 521, 4, ListMoveResult::DragStarted, ListReleaseResult::Released},
        {"21 the other way", 479, 4, ListMoveResult::DragStarted, ListReleaseResult::Released},
        {"over another entry", 505, 5, ListMoveResult::DragStarted, ListReleaseResult::Released},
        {"over no entry", 505, kNone, ListMoveResult::DragStarted, ListReleaseResult::Released},
        {"at the list's top edge", 630, 4, ListMoveResult::DragStarted, ListReleaseResult::Released},
        {"past the list's top edge", 631, 4, ListMoveResult::Dropped, ListReleaseResult::None},
    };
    for (const Case& c : cases) {
        Fields f;
        ListGesture g = f.gesture();
        ASSERT_TRUE(listPressAllowed(g, 500, kResults)) << c.name;
        listPress(g, 500, 4, true);
        EXPECT_EQ(f.mode, kListPressed) << c.name;
        EXPECT_EQ(listMove(g, c.moveTo, kResults, [&] { return c.entryUnder; }), c.moved) << c.name;
        EXPECT_EQ(listRelease(g, c.moveTo), c.released) << c.name;
        // The index remains that of the pressed entry, even when the finger ended over entry 5,
        // over none or outside the list.
        EXPECT_EQ(f.touchedIndex, 4) << c.name;
    }
}

TEST(ListGesture, WhichTouchesStartAGesture) {
    Fields f;
    ListGesture g = f.gesture();
    EXPECT_TRUE(listPressAllowed(g, 630, kResults));
    EXPECT_FALSE(listPressAllowed(g, 631, kResults)) << "above the list";
    for (const int running : {kListPressed, kListDragging}) {
        f.mode = running;
        EXPECT_FALSE(listPressAllowed(g, 100, kResults)) << "mode " << running;
    }
    // A coasting list accepts a new touch, whereas a pressed or dragging one already has a gesture
    // under way.
    f.mode = kListCoasting;
    EXPECT_TRUE(listPressAllowed(g, 100, kResults));

    // No entry, or one that cannot be pressed, drags at once.
    listPress(g, 100, kNone, true);
    EXPECT_EQ(f.mode, kListDragging);
    // The last argument says whether the entry can be pressed. With false, entry 7 cannot become a
    // tap.
    listPress(g, 100, 7, false);
    EXPECT_EQ(f.mode, kListDragging);
    // Catching a coasting list stops it and drags it.
    f.velocity = 12;
    // The catch must also store the new height, because the next move is measured from it and
    // would otherwise make the list jump.
    listCatch(g, 222);
    EXPECT_EQ(f.mode, kListDragging);
    EXPECT_EQ(f.velocity, 0);
    EXPECT_EQ(f.touchY, 222);
}

TEST(ListGesture, ADragScrollsWithTheFingerWithinTheEnds) {
    Fields f;
    f.scroll = 100;
    ListGesture g = f.gesture();
    listPress(g, 300, kNone, true);
    const auto noEntry = [] { return kNone; };
    EXPECT_EQ(listMove(g, 340, kResults, noEntry), ListMoveResult::Scrolled);
    EXPECT_EQ(f.scroll, 140);  // the finger went up 40: so did the list
    // The finger drops from 340 to 100, which would take the scroll from 140 to -100, so it is
    // held at 0.
    listMove(g, 100, kResults, noEntry);
    EXPECT_EQ(f.scroll, 0) << "stops at the top";
    f.scroll = 1080;
    // The stored height followed the finger to 100 although the scroll was held back. This move
    // therefore adds 20, and 1100 is cut to 1090.
    listMove(g, 120, kResults, noEntry);
    EXPECT_EQ(f.scroll, 1090) << "stops at the bottom";
}

TEST(ListGesture, DragReleaseThenCoastWithFriction) {
    Fields f;
    f.mode = kListDragging;
    f.touchY = 300;
    f.scroll = 500;
    ListGesture g = f.gesture();
    listCoast(g, kResults);
    EXPECT_EQ(f.prevY, 300);  // a drag remembers the last height

    EXPECT_EQ(listRelease(g, 310), ListReleaseResult::Released);  // 10 higher than a frame ago
    listCoast(g, kResults);
    EXPECT_EQ(f.mode, kListCoasting);
    // The velocity is the remembered height minus the release height, 300 - 310. Its sign is
    // opposite to the scroll's, because each coasting frame subtracts it.
    EXPECT_DOUBLE_EQ(f.velocity, -10);
    EXPECT_DOUBLE_EQ(f.scroll, 500);  // coasting starts with the next frame

    listCoast(g, kResults);
    // Friction is applied before the move, so the first coasting frame travels 9.905 and not 10.
    EXPECT_DOUBLE_EQ(f.velocity, -10 + 0.095);
    EXPECT_DOUBLE_EQ(f.scroll, 500 + 10 - 0.095);

    // It slows down every frame until it stops on its own.
    int frames = 1;
    double previous = f.scroll;
    while (f.mode == kListCoasting && frames < 1000) {
        listCoast(g, kResults);
        EXPECT_GE(f.scroll, previous);
        previous = f.scroll;
        ++frames;
    }
    EXPECT_EQ(f.mode, kListIdle);
    EXPECT_EQ(f.velocity, 0);
    EXPECT_EQ(frames, 106);  // 10 / 0.095 frames, the last one stopping
    // Frames 1..105 move 10 - 0.095 k each; the 106th is too slow to move.
    EXPECT_NEAR(f.scroll, 500 + 1050 - 0.095 * 105 * 106 / 2, 1e-6);
}

TEST(ListGesture, AFlingStopsExactlyAtEitherEnd) {
    struct Case {
        ListShape shape;
        double scroll;
        double velocity;  // positive scrolls towards 0
        double end;
    };
    // Each fling overshoots in a single frame: from 20, a step of 29.905 would pass 0. The shop
    // with 20 items has a limit of 0, so both its ends coincide and even a slow fling stops at
    // once.
    for (const Case c : {Case{kResults, 20, 30, 0}, Case{kResults, 1080, -30, 1090},
                         Case{bookListShape(), 7870, -30, 7880}, Case{shopListShape(20), 0, -5, 0}}) {
        Fields f;
        f.mode = kListCoasting;
        f.scroll = c.scroll;
        f.velocity = c.velocity;
        ListGesture g = f.gesture();
        listCoast(g, c.shape);
        EXPECT_EQ(f.scroll, c.end) << "from " << c.scroll;
        EXPECT_EQ(f.mode, kListIdle) << "from " << c.scroll;
        EXPECT_EQ(f.velocity, 0) << "from " << c.scroll;
    }
    // Idle and pressed lists do not move.
    for (const int mode : {kListIdle, kListPressed}) {
        Fields f;
        f.mode = mode;
        f.scroll = 40;
        // The leftover velocity would shift the scroll if the mode were not checked first.
        f.velocity = 5;
        ListGesture g = f.gesture();
        listCoast(g, kResults);
        EXPECT_EQ(f.scroll, 40) << "mode " << mode;
        EXPECT_EQ(f.mode, mode) << "mode " << mode;
    }
}

}  // namespace
}  // namespace purrlux
