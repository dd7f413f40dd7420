// A confirmed draw on the launched game: its charge, counters and cats
// become durable in one commit, and a pick from an empty list costs nothing.
#include <gtest/gtest.h>

#include "game/draw/draw_rules.h"
#include "launched_game.h"

namespace purrlux {
namespace {

class DrawConfirmTest : public LaunchedGameTest {
protected:
    px::MemoryStore& store() { return static_cast<px::MemoryStore&>(engine_->store()); }
    void prepare(int kind, double watts) {
        frames(5);
        GameLayer::_watnow = watts;
        layer_->gachaKind = kind;
        layer_->gacha_init();
        for (int k = 0; k < kGachaKindCount; ++k) layer_->gachaPrices[k] = drawPrice(k, 0);
    }
};

TEST_F(DrawConfirmTest, EvolvingDrawSavesChargeCountersAndBothCatsInOneCommit) {
    layer_->nekoOwned[2] = 3;
    prepare(DRAW_PREMIUM, 50'000);
    layer_->premiumPoolCount = 1;
    layer_->premiumPool[0] = 2;
    const int before = store().commits();

    ASSERT_TRUE(layer_->gacha_confirm());

    EXPECT_EQ(store().commits(), before + 1);
    EXPECT_EQ(layer_->gachaOutcome, OUTCOME_EVOLVED);
    EXPECT_EQ(store().getString("CAT2"), "4");
    EXPECT_EQ(store().getString("CAT3"), "1");
    EXPECT_EQ(store().getDouble("GCH1"), 1);
    EXPECT_EQ(store().getDouble("DAT0"), 40'000);
    EXPECT_FALSE(store().inBatch());
    // The lists already hold the evolved form for the presentation.
    EXPECT_EQ(layer_->nekoKindsOwned, 2);
}

TEST_F(DrawConfirmTest, LimitedDrawWithNoCurrentCatDrawsNothing) {
    prepare(DRAW_LIMITED, 20'000'000);
    layer_->limitedNowCount = 0;
    const int before = store().commits();

    EXPECT_FALSE(layer_->gacha_confirm());

    EXPECT_EQ(GameLayer::_watnow, 20'000'000);
    EXPECT_EQ(layer_->gachaCount3, 0);
    EXPECT_EQ(layer_->gachaResult, kNone);
    EXPECT_EQ(store().commits(), before);
}

}  // namespace
}  // namespace purrlux
