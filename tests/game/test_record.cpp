// The state record: what construction leaves zeroed and what a new game
// (shisetsuInit) sets, including the values it must leave alone.
#include <gtest/gtest.h>

#include <memory>

#include "game/data/game_layer.h"
#include "px/engine.h"

namespace purrlux {
namespace {

// The tests check the game's state record in two stages: as constructed, and after shisetsuInit
// has set up a new game. Part of that state lives in static members shared by all layers, so
// values from one test or game can reach the next until shisetsuInit overwrites them. The tests
// therefore plant leftovers first and then look at what was replaced and what was kept. An engine
// must exist before shisetsuInit runs, because the chick's timer is drawn from the platform's
// random source, which the fixed start time and seed make repeatable.
px::EngineParts partsWithSeed(std::uint64_t seed) {
    px::EngineParts parts;
    parts.platform = std::make_unique<px::ScriptedPlatform>(1767225600, seed);
    return parts;
}

class RecordTest : public ::testing::Test {
protected:
    // Declared before the layer, the engine is built first and destroyed last, so it is there for
    // the layer's whole life.
    px::Engine engine_{partsWithSeed(1)};
    std::shared_ptr<GameLayer> layer_ = std::make_shared<GameLayer>();
};

// Zeroed is not the same as ready to play: shisetsuInit later turns several of these into other
// values, such as 9999 for shopSelected and 1.4 for hiyoRate.
TEST_F(RecordTest, ConstructionLeavesTheStateZeroed) {
    EXPECT_FALSE(layer_->earningPaused);
    EXPECT_EQ(layer_->shopSelected, 0);
    EXPECT_EQ(layer_->centerNeko, 0);
    EXPECT_EQ(layer_->hiyoRate, 0);
    EXPECT_TRUE(layer_->numberText.empty());
    EXPECT_FALSE(layer_->watLabel);
    for (std::int16_t owned : layer_->nekoOwned) EXPECT_EQ(owned, 0);
}

TEST_F(RecordTest, NewGameValues) {
    // Leftovers of an earlier game in the statics must not survive.
    GameLayer::_watnow = 1234;
    // Each planted value differs from the one expected below, so a member that shisetsuInit
    // skipped cannot pass by chance.
    GameLayer::_plussec = 99;
    GameLayer::_result[0] = GameLayer::_result[1] = GameLayer::_result[2] = 7;
    GameLayer::_markflg = true;
    GameLayer::_sellitem = 5;
    GameLayer::_dougatime = 300;
    GameLayer::_passtime = 60;
    GameLayer::_interstatus = 2;
    GameLayer::_snsstatus = 1;

    layer_->shisetsuInit();

    EXPECT_EQ(GameLayer::_gamestatus, STATE_LOADING);
    EXPECT_DOUBLE_EQ(GameLayer::_plustap, 0.2);
    EXPECT_EQ(GameLayer::_plussec, 0);
    EXPECT_EQ(GameLayer::_watnow, 0);
    for (double total : GameLayer::_result) EXPECT_EQ(total, 0);
    EXPECT_FALSE(GameLayer::_markflg);
    EXPECT_EQ(GameLayer::_sellitem, 0);
    EXPECT_EQ(GameLayer::_dougatime, 0);
    EXPECT_EQ(GameLayer::_passtime, 0);
    EXPECT_EQ(GameLayer::_interstatus, 0);
    EXPECT_EQ(GameLayer::_snsstatus, 0);

    EXPECT_TRUE(layer_->earningPaused);
    EXPECT_EQ(layer_->shisetsuSoundId, -1);
    EXPECT_EQ(layer_->hiyoSoundId, -1);
    EXPECT_EQ(layer_->numberStyle, 1);
    EXPECT_DOUBLE_EQ(layer_->soundVolume, 0.7);
    EXPECT_EQ(layer_->bgChoice, 0);
    EXPECT_TRUE(layer_->bgOwned[0]);
    for (int i = 1; i < kBackgroundCount; ++i) EXPECT_FALSE(layer_->bgOwned[i]) << i;
    EXPECT_EQ(layer_->centerNeko, 9999);
    EXPECT_EQ(layer_->shopSelected, 9999);
    EXPECT_EQ(layer_->nekoAnimeCat[0], 9999);
    EXPECT_EQ(layer_->koukanIndex, -1);
    EXPECT_DOUBLE_EQ(layer_->hiyoRate, 1.4);
    EXPECT_DOUBLE_EQ(layer_->hiyoMul, 1.0);
    EXPECT_TRUE(layer_->gachaGuidePending);
    EXPECT_EQ(layer_->tutorialStage, 0);
    for (int i = 0; i < kShisetsuCount; ++i) {
        EXPECT_EQ(layer_->bonusAdd[i], 0);
        // A factor of 1 and additions of 0 are neutral, so a new game starts with no bonus in
        // effect.
        EXPECT_EQ(layer_->bonusMul[i], 1.0);
        EXPECT_EQ(layer_->bonusPerLevel[i], 0);
    }
    // The remainder lies in 0..3499, which makes 3849 the longest wait.
    EXPECT_GE(layer_->hiyoTimer, 350);
    EXPECT_LT(layer_->hiyoTimer, 3850);
}

// A second call (the data reset) starts again from ten fresh facilities
// instead of appending to the old ones.
TEST_F(RecordTest, FacilitiesAreRebuiltFromTheCatalogue) {
    layer_->shisetsuInit();
    GameLayer::_shisetsu[3].level = 42;
    GameLayer::_shisetsu[3].cost = 1;
    layer_->shisetsuInit();

    // An appending rebuild would give twenty entries here. The assertion also stops the test
    // before the loop indexes a list that is too short.
    ASSERT_EQ(GameLayer::_shisetsu.size(), 10u);
    for (int i = 0; i < kShisetsuCount; ++i) {
        const Shisetsu& facility = GameLayer::_shisetsu[i];
        EXPECT_EQ(facility.level, 0);
        EXPECT_EQ(facility.cost, layer_->shisetsuBaseCost[i]);
        EXPECT_EQ(facility.baseCost, layer_->shisetsuBaseCost[i]);
        EXPECT_EQ(facility.output, layer_->shisetsuOutput[i]);
    }
    // The loop compares the facilities with the layer's own tables; this literal also ties the
    // first table entry to a known cost.
    EXPECT_EQ(GameLayer::_shisetsu[0].baseCost, 15);
}

// The catalogue flags and the cat slots past the last cat belong to the
// data reset and the save store, not to the new-game values.
TEST_F(RecordTest, NewGameLeavesCatalogueFlagsAndSpareCatSlots) {
    layer_->items[7].onSale = true;
    layer_->items[7].bought = true;
    layer_->achievements[7].cleared = true;
    layer_->nekoOwned[0] = 4;
    // Slot 270 is the last one a new game clears and 271 the first it keeps, so these two pin the
    // boundary, while 0 and 299 sample both sides.
    layer_->nekoOwned[270] = 2;
    layer_->nekoOwned[271] = 3;
    layer_->nekoOwned[299] = 1;

    layer_->shisetsuInit();

    EXPECT_TRUE(layer_->items[7].onSale);
    EXPECT_TRUE(layer_->items[7].bought);
    EXPECT_TRUE(layer_->achievements[7].cleared);
    EXPECT_EQ(layer_->nekoOwned[0], 0);
    EXPECT_EQ(layer_->nekoOwned[270], 0);
    EXPECT_EQ(layer_->nekoOwned[271], 3);
    EXPECT_EQ(layer_->nekoOwned[299], 1);
}

// The chick's first crossing waits 350 + (arc4random mod 3500) frames.
TEST(RecordChickTimer, FollowsThePlatformRandomSource) {
    for (std::uint64_t seed : {1u, 2u, 77u, 12345u}) {
        std::uint32_t expected = 0;
        {
            // The probe has the same start time and seed as the engine below, so its first draw
            // predicts the engine's. Another draw before the timer's, at engine start or earlier
            // in shisetsuInit, would shift the sequence and break the match.
            px::ScriptedPlatform probe(1767225600, seed);
            expected = 350 + probe.arc4random() % 3500;
        }
        // Each seed needs its own engine, so this test does without the fixture, whose engine has
        // a fixed seed of 1.
        px::Engine engine{partsWithSeed(seed)};
        auto layer = std::make_shared<GameLayer>();
        layer->shisetsuInit();
        EXPECT_EQ(layer->hiyoTimer, static_cast<int>(expected)) << "seed " << seed;
    }
}

}  // namespace
}  // namespace purrlux
