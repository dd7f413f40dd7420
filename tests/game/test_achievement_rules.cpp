// Achievements: which row unlocks next for the measured values (on the real
// table), how the results list coasts, where the bubble goes, and the
// per-frame check on a launched game, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "game/data/game_layer.h"
#include "game/meta/achievement_rules.h"
#include "px/engine.h"
#include "tests/game/launched_game.h"

namespace purrlux {
namespace {

// The real table, every row still to clear.
std::vector<Achieve> catalogueRows() {
    // Only kind and threshold are copied; the other fields keep their defaults, and cleared has to
    // default to false for a row to be offered. A row's position here equals its position in
    // kAchieveRows, which is why the tests can compare firstUnlockable's result with fixed row
    // numbers.
    std::vector<Achieve> rows(kAchieveCount);
    for (int i = 0; i < kAchieveCount; ++i) {
        rows[i].kind = kAchieveRows[i].kind;
        rows[i].threshold = kAchieveRows[i].threshold;
    }
    return rows;
}

// Each case raises one measure (the last raises two) and expects the index of the lowest uncleared
// row that then holds. The numbers are positions in the real table, so inserting or moving a row
// shifts the expectations here and the row numbers used further down.
TEST(AchievementRules, FirstRowReadyInTableOrder) {
    const std::vector<Achieve> rows = catalogueRows();
    struct Case {
        const char* what;
        AchieveMeasures m;
        int expected;
    };
    // Starts from default measures, so a case differs from "nothing yet" only in what its lambda
    // sets.
    const auto with = [](auto set) {
        AchieveMeasures m;
        set(m);
        return m;
    };
    // A threshold counts as reached when the measure equals it: 49.99 w leaves row 0 (50 w) locked
    // and exactly 50 w unlocks it. Rows 0 to 12 are the total-watts rows, so 1 w per second lands
    // on row 13.
    const Case cases[] = {
        {"nothing yet", {}, kNoAchievement},
        {"49.99 w earned", with([](auto& m) { m.totalWatts = 49.99; }), kNoAchievement},
        {"50 w earned", with([](auto& m) { m.totalWatts = 50; }), 0},
        {"1 w per second", with([](auto& m) { m.perSecond = 1; }), 13},
        {"100 w by petting", with([](auto& m) { m.pettingWatts = 100; }), 22},
        {"facility 0 at level 1", with([](auto& m) { m.facilityLevels[0] = 1; }), 29},
        {"facility 9 at level 1", with([](auto& m) { m.facilityLevels[9] = 1; }), 75},
        {"one chick", with([](auto& m) { m.chicks = 1; }), 80},
        {"the first draw", with([](auto& m) { m.draws = 1; }), 85},
        {"one kind of cat", with([](auto& m) { m.catKinds = 1; }), 91},
        {"two at once: the lower row first", with([](auto& m) {
             // Rows 29 and 91 both hold here; 29 wins by its place in the table, whatever order
             // the measures were set in.
             m.catKinds = 1;
             m.facilityLevels[0] = 1;
         }),
         29},
    };
    for (const Case& c : cases) EXPECT_EQ(firstUnlockable(rows, c.m), c.expected) << c.what;
}

TEST(AchievementRules, ClearedRowsAreSkippedAndUnknownKindsNeverHold) {
    std::vector<Achieve> rows = catalogueRows();
    AchieveMeasures m;
    // The highest total-watts row asks for 1e13, so 1e14 satisfies rows 0 to 12 together and only
    // the cleared flags can move the answer along.
    m.totalWatts = 1e14;  // every total-watts row holds
    for (int i = 0; i <= 12; ++i) {
        EXPECT_EQ(firstUnlockable(rows, m), i);
        // Clearing row i after the check makes the next pass expect i + 1; after row 12 the other
        // measures are still zero, so no later row holds either.
        rows[i].cleared = true;
    }
    EXPECT_EQ(firstUnlockable(rows, m), kNoAchievement);

    // These kinds lie just outside the ones the table uses: 0 to 9 for facilities, 10 to 12 for
    // watts, then 20, 30 and 40. With a threshold of 0 and every measure at 1e9, a kind that
    // mapped to some measure would hold, so false shows that the kind itself is rejected.
    for (const int kind : {-1, 13, 21, 31, 41, 100}) {
        Achieve odd;
        odd.kind = static_cast<std::int16_t>(kind);
        odd.threshold = 0;
        AchieveMeasures everything;
        everything.facilityLevels.fill(1e9);
        everything.totalWatts = everything.perSecond = everything.pettingWatts = 1e9;
        everything.chicks = everything.draws = everything.catKinds = 1e9;
        EXPECT_FALSE(achievementHolds(odd, everything)) << kind;
    }
}

TEST(AchievementRules, DrawsAreTheTruncatedSumOfTheThreeCounters) {
    EXPECT_EQ(drawCount(0, 0, 0), 0);
    // The fraction is dropped, not rounded: 100 + 100 + 49.9 is 249.9 and gives 249, one short of
    // the 250 row.
    EXPECT_EQ(drawCount(100, 100, 49.9), 249);
    EXPECT_EQ(drawCount(100, 100, 50), 250);
    // Converting a double beyond int's range is undefined in C++, so the sum of 2e300 has to be
    // limited before the cast.
    EXPECT_EQ(drawCount(1e300, 1e300, 0), INT_MAX);  // a damaged save does not overflow

    const std::vector<Achieve> rows = catalogueRows();
    std::vector<Achieve> upTo249 = rows;
    // Clearing these two rows leaves row 87, at 250 draws, as the first draw row that can still
    // unlock.
    for (int i = 85; i <= 86; ++i) upTo249[i].cleared = true;  // 1 and 100 draws
    AchieveMeasures m;
    m.draws = drawCount(100, 100, 49.9);
    EXPECT_EQ(firstUnlockable(upTo249, m), kNoAchievement);  // 249.9 draws do not make 250
    m.draws = drawCount(100, 100, 50);
    EXPECT_EQ(firstUnlockable(upTo249, m), 87);
}

TEST(ResultBubble, StaysWithinFifteenOfTheMiddle) {
    struct Case {
        float iconX;
        float width;
        int x;
    };
    // On a 640 wide screen the middle is 320, so icons at 70 and 570 are held to 305 and 335. An
    // icon at 310.7 is already within the limits and is cut to 310, where rounding would give 311.
    // At width 720 the middle moves to 360 and the left limit to 345.
    for (const Case c : {Case{70, 640, 305}, Case{570, 640, 335}, Case{320, 640, 320}, Case{310.7f, 640, 310},
                         Case{70, 720, 345}}) {
        EXPECT_EQ(bubbleCentreX(c.iconX, c.width), c.x) << c.iconX << " on " << c.width;
    }
}

// ---- the check on a launched game -------------------------------------------------

class AchieveCheckTest : public LaunchedGameTest {
protected:
    // The base fixture has already launched the game by the time this body runs, so these settings
    // replace what the launch left behind.
    AchieveCheckTest() {
        // Playing, past the tutorial, with nothing earned yet.
        GameLayer::_gamestatus = STATE_MAIN;
        layer_->earningPaused = false;
        layer_->tutorialStage = 7;
        // Taking the list empties it of launch sounds; otherwise the exact comparisons of played
        // effects below would include them.
        audio().takeEffectsPlayed();
    }

    void frame() { engine_->director().frame(1.0 / 60.0); }
    // Frames until the unlock popup has ended (its movement completed).
    int framesUntilPopupEnds() {
        // Returns 0 when no popup is up. The limit of 1000 frames turns a popup that never
        // finishes into a failed expectation instead of a hang.
        int n = 0;
        while (layer_->achievePopupPhase == 1 && n < 1000) {
            frame();
            ++n;
        }
        return n;
    }
    // Counts over the whole table, so a test notices an extra unlock in a row it does not name.
    int clearedCount() const {
        return static_cast<int>(std::count_if(std::begin(layer_->achievements),
                                              std::end(layer_->achievements),
                                              [](const Achieve& a) { return a.cleared; }));
    }
};

// Three rows are ready from the start, and the test follows the popup phase through its cycle: 1
// while the popup is up, then 3, 4, 5 and back to 0, when the next check may run. Each unlock also
// has to reach the shop, the store, the sound and the popup labels.
TEST_F(AchieveCheckTest, UnlocksOnePerFrameInRowOrderWithFourQuietFramesAfterEachPopup) {
    GameLayer::_result[0] = 100;        // rows 0 (50 w) and 1 (100 w)
    GameLayer::_shisetsu[0].level = 1;  // row 29
    frame();

    GameLayer& g = *layer_;
    EXPECT_TRUE(g.achievements[0].cleared);
    // Rows 1 and 29 hold as well, but one check takes a single row.
    EXPECT_EQ(clearedCount(), 1);
    // The item put on sale has the same index as the row that unlocked.
    EXPECT_TRUE(g.items[0].onSale);
    EXPECT_EQ(GameLayer::_sellitem, 1);
    EXPECT_TRUE(GameLayer::_markflg);
    EXPECT_TRUE(g.shopNewItemFlag);
    EXPECT_EQ(g.achievePopupPhase, 1);
    const px::KeyValueStore& store = engine_->store();
    // The unlock is stored in the same frame, so it does not depend on a later save; row 1's key
    // is still unset and reads as false.
    EXPECT_TRUE(store.getBool("ACH0clr"));
    EXPECT_TRUE(store.getBool("ACH0sel"));
    EXPECT_FALSE(store.getBool("ACH1clr"));
    EXPECT_EQ(audio().takeEffectsPlayed(), std::vector<std::string>{"sound/one29.wav"});
    ASSERT_TRUE(g.achieveAnime);
    EXPECT_EQ(g.achieveAnime->currentMovement(), "Open");
    auto* name = g.childByTagAs<px::Label>(90);
    auto* shop = g.childByTagAs<px::Label>(91);
    ASSERT_TRUE(name && shop);
    // The pieces every later popup shows again.
    const px::Armature* const anime = g.achieveAnime.get();
    EXPECT_EQ(name->string(), "総電力 50w の実績をクリア");
    EXPECT_EQ(shop->string(), "お店に新たなアイテムが追加されました");
    EXPECT_EQ(shop->color(), (px::Color3B{255, 255, 0}));

    // Nothing more while the popup is up.
    EXPECT_GT(framesUntilPopupEnds(), 1);
    EXPECT_EQ(clearedCount(), 1);
    // The frame the popup ended in counts as the first quiet one.
    EXPECT_EQ(g.achievePopupPhase, 3);
    // The layer lets go of the armature and both labels between popups, yet the pointer
    // comparisons below expect the very same objects to come back, so they must outlive their
    // removal.
    EXPECT_FALSE(g.achieveAnime);
    EXPECT_EQ(g.childByTag(90), nullptr);
    EXPECT_EQ(g.childByTag(91), nullptr);
    // With the frame the popup ended in, these three make the four quiet frames.
    for (const int phase : {4, 5, 0}) {
        frame();
        EXPECT_EQ(g.achievePopupPhase, phase);
        EXPECT_EQ(clearedCount(), 1);
    }
    frame();  // the fifth frame checks again: the next row in order
    EXPECT_TRUE(g.achievements[1].cleared);
    EXPECT_FALSE(g.achievements[29].cleared);
    EXPECT_EQ(GameLayer::_sellitem, 2);
    EXPECT_EQ(g.achieveAnime.get(), anime);
    EXPECT_EQ(g.childByTag(90), name);
    EXPECT_EQ(g.childByTag(91), shop);
    EXPECT_EQ(name->string(), "総電力 100w の実績をクリア");
    EXPECT_GT(name->position().x, 640);  // sliding in again from the right
    EXPECT_EQ(g.achieveAnime->currentMovement(), "Open");

    framesUntilPopupEnds();
    // Three of these frames finish the quiet period and the fourth runs the check. Rows 0 and 1
    // are cleared by now and 100 w reaches no further watts row, so row 29 gets its turn.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_TRUE(g.achievements[29].cleared);
    EXPECT_EQ(g.achieveAnime.get(), anime);
    EXPECT_EQ(g.childByTag(90), name);
    EXPECT_EQ(name->string(), "ナデナデ 1個 の実績をクリア");
    EXPECT_EQ(shop->string(), "お店に新たなアイテムが追加されました");
    EXPECT_EQ(clearedCount(), 3);
}

TEST_F(AchieveCheckTest, ChecksRunInStatesOneToSixOnlyAndNotUnderAnInfoBoard) {
    GameLayer& g = *layer_;
    g.nekoKindsOwned = 1;  // row 91 is ready
    struct Case {
        int state;
        bool board;
        bool unlocks;
    };
    // Every case shares one layer. The states that must stay quiet come first, then the six that
    // unlock; STATE_MAIN appears in both groups to show that the open board alone blocks it.
    const Case cases[] = {
        {STATE_MAIN, true, false},     {STATE_COLLECTION, false, false},   {STATE_DETAIL, false, false},
        {STATE_DRAWING, false, false}, {STATE_TITLE, false, false},        {STATE_RESULTS, false, true},
        {STATE_SHOP, false, true},     {STATE_FACILITY_LIST, false, true}, {STATE_OPTIONS, false, true},
        {STATE_DRAW, false, true},     {STATE_MAIN, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.board ? " under a board" : ""));
        // Undoes the previous case. A cleared row would be skipped, and a phase other than 0 would
        // hold the check back for a reason the case is not about.
        g.achievements[91].cleared = false;
        g.items[91].onSale = false;
        g.shopNewItemFlag = false;
        g.achievePopupPhase = 0;
        g.infoBoardOpen = c.board;
        GameLayer::_gamestatus = c.state;
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(g.achievements[91].cleared, c.unlocks);
        // An unlock on any of these screens (the shop too) puts the item on sale.
        EXPECT_EQ(g.items[91].onSale, c.unlocks);
        // The open shop takes the flag in the same frame to re-sort its grid.
        EXPECT_EQ(g.shopNewItemFlag, c.unlocks && c.state != STATE_SHOP);
        // Three frames are too few for a popup to finish, so its pieces are removed by hand before
        // the next case. The armature pointer is empty as long as nothing has unlocked, hence the
        // test before its use.
        g.removeChildByTag(90);
        g.removeChildByTag(91);
        if (g.achieveAnime) g.achieveAnime->removeFromParent();
    }
}

TEST_F(AchieveCheckTest, TheFirstPopupIsFollowedByTutorialBoardThree) {
    GameLayer& g = *layer_;
    // Overrides the fixture's stage 7, with which no tutorial board would follow the popup.
    g.tutorialStage = 3;
    // Exactly 50 w makes row 0 the only row ready, so no second unlock competes with the board.
    GameLayer::_result[0] = 50;
    frame();
    ASSERT_TRUE(g.achievements[0].cleared);
    framesUntilPopupEnds();
    // The popup ends in phase 3; these two frames pass through 4 and 5, and the board must still
    // be closed.
    frame();
    frame();
    EXPECT_FALSE(g.infoBoardOpen);
    audio().takeEffectsPlayed();
    frame();  // the phase returns to 0 and the board opens
    EXPECT_EQ(g.achievePopupPhase, 0);
    EXPECT_TRUE(g.infoBoardOpen);
    ASSERT_TRUE(g.popupBoard);
    EXPECT_EQ(g.popupBoard->resourceName(), "board/tuto_board4.png");
    EXPECT_EQ(audio().takeEffectsPlayed(), std::vector<std::string>{"sound/info.wav"});
    // Opening the board records the tutorial progress at once, with the stage kept as text rather
    // than as a number.
    EXPECT_TRUE(engine_->store().getBool("TUT0"));
    EXPECT_EQ(engine_->store().getString("TUT1"), "3");
}

TEST_F(AchieveCheckTest, TheLevelTotalIsWrittenOneWayOnOpeningAndAnotherEveryFrame) {
    GameLayer& g = *layer_;
    GameLayer::_shisetsu[2].level = 4;
    GameLayer::_shisetsu[9].level = 1;
    // Row 75 holds at facility 9 level 1. Marking it and row 40 as cleared beforehand keeps them
    // from unlocking in the frame below.
    g.achievements[40].cleared = g.achievements[75].cleared = true;
    g.midAction1();
    EXPECT_EQ(GameLayer::_gamestatus, STATE_RESULTS);
    auto* levels = g.childByTagAs<px::Label>(204);
    ASSERT_NE(levels, nullptr);
    // The total is 4 + 1 = 5 levels. The text written on opening ends in two full-width spaces and
    // the one written each frame does not; the strings are compared exactly, so a shared formatter
    // would break one of the two checks.
    EXPECT_EQ(levels->string(), "施設設置数　　: 5 個　　");
    EXPECT_EQ(levels->anchorPoint(), (px::Vec2{0, 0}));
    frame();
    EXPECT_EQ(levels->string(), "施設設置数　　: 5 個");
}

}  // namespace
}  // namespace purrlux
