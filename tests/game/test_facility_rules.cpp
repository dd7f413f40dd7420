// Facility prices and outputs, on the game's own catalogue figures.
#include <gtest/gtest.h>

#include <cmath>

#include "game/data/catalogue_data.h"
#include "game/data/facility_rules.h"

namespace purrlux {
namespace {

double price(int facility, int level) {
    return facilityPrice(kFacilityRows[facility].baseCost, kCostGrowth, level);
}

// A new game's inputs: every level 0, no bonuses.
FacilityOutputInputs newGame() {
    FacilityOutputInputs in;
    for (int i = 0; i < kShisetsuCount; ++i) {
        in.output[static_cast<std::size_t>(i)] = kFacilityRows[i].output;
        in.bonusMul[static_cast<std::size_t>(i)] = 1.0;
    }
    return in;
}

TEST(FacilityPrice, StepsUpFromTheBasePriceByTheSurchargeTable) {
    struct Case {
        int facility, level;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 15},                             // a new game's petting
        {0, 1, 17},                             // floor(15 x 115 / 100)
        {0, 2, 19},                             // floor(15 x 133 / 100) = floor(19.95)
        {0, 3, 22},                             // floor(15 x 153 / 100) = floor(22.95)
        {1, 0, 100},                            // the first per-second facility
        {1, 1, 115},        {9, 0, 400000000},  // the most expensive facility
        {0, 34, 1737},       // stored entry 11484, not the rule's 11481: floor(15 x 11584 / 100)
        {1, 34, 11584},      // the rule would give 11581
        {0, 99, 15171317},   // stored entry 101142014: floor(15 x 101142114 / 100) = floor(15171317.1)
        {1, 99, 101142114},  // the rule would give 102114214
        {0, 100, 17614701},  // floor(15 x 117431346 / 100) = floor(17614701.9)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "facility " << c.facility << " level " << c.level);
        EXPECT_EQ(price(c.facility, c.level), c.expected);
    }
}

TEST(FacilityPrice, EveryLevelCostsMoreThanTheOneBefore) {
    for (int facility = 0; facility < kShisetsuCount; ++facility) {
        for (int level = 1; level <= kMaxFacilityLevel; ++level) {
            ASSERT_GT(price(facility, level), price(facility, level - 1)) << facility << " " << level;
        }
    }
}

TEST(FacilityPrice, LevelsOutsideTheTableArePricedAtItsEnds) {
    // A damaged save cannot make the price read outside the table.
    EXPECT_EQ(price(0, -3), price(0, 0));
    EXPECT_EQ(price(0, 250), price(0, kMaxFacilityLevel));
}

TEST(FacilityOutputs, NewGameTapsForTheBareOutputAndEarnsNothingPerSecond) {
    const FacilityOutputInputs in = newGame();
    EXPECT_DOUBLE_EQ(tapOutput(in), 0.2);
    EXPECT_EQ(perSecondOutput(in), 0);
}

TEST(FacilityOutputs, TapCountsOneLevelMoreThanBoughtAndTakesItsBonuses) {
    FacilityOutputInputs in = newGame();
    in.levels[0] = 1;
    EXPECT_DOUBLE_EQ(tapOutput(in), 0.4);
    in.bonusAdd[0] = 0.3;  // (1 + 1) x (0.2 + 0.3) = 1
    in.bonusMul[0] = 3;    // x 3
    in.bonusAll = 0.1;     // + 10 %
    EXPECT_DOUBLE_EQ(tapOutput(in), 3.3);
    // Facility 0's per-level bonus is never applied.
    in.bonusPerLevel[0] = 100;
    EXPECT_DOUBLE_EQ(tapOutput(in), 3.3);
    EXPECT_EQ(perSecondOutput(in), 0);
}

TEST(FacilityOutputs, PerLevelBonusCountsTheLevelsOfAllTenFacilities) {
    FacilityOutputInputs in = newGame();
    in.levels[1] = 1;
    EXPECT_DOUBLE_EQ(perSecondOutput(in), 0.5);
    in.bonusPerLevel[1] = 1;
    in.levels[0] = 3;  // S = 4, petting's levels included
    EXPECT_DOUBLE_EQ(perSecondOutput(in), 4.5);
    EXPECT_DOUBLE_EQ(facilityShare(in, 1, facilityLevelSum(in)), 4.5);
}

TEST(FacilityOutputs, AFacilityNotBoughtYieldsNothingWhateverItsBonuses) {
    FacilityOutputInputs in = newGame();
    in.levels[0] = 10;
    in.bonusAdd[5] = 50;
    in.bonusMul[5] = 4;
    in.bonusPerLevel[5] = 7;
    in.bonusAll = 1;
    EXPECT_EQ(facilityShare(in, 5, facilityLevelSum(in)), 0);
    EXPECT_EQ(perSecondOutput(in), 0);
}

TEST(FacilityOutputs, PerSecondSumsEveryFacilityWithItsOwnBonuses) {
    FacilityOutputInputs in = newGame();
    in.levels = {2, 3, 1, 0, 0, 0, 0, 0, 0, 4};
    in.bonusAdd[2] = 1;         // facility 2: 1 x (4 + 1) = 5
    in.bonusMul[9] = 2;         // facility 9: 4 x 200000 x 2 = 1600000
    in.bonusPerLevel[1] = 0.5;  // facility 1: 3 x 0.5 + 0.5 x 10 = 6.5
    in.bonusAll = 0.5;          // every share + 50 %
    const int s = facilityLevelSum(in);
    EXPECT_EQ(s, 10);
    EXPECT_DOUBLE_EQ(facilityShare(in, 1, s), 6.5 * 1.5);
    EXPECT_DOUBLE_EQ(facilityShare(in, 2, s), 5 * 1.5);
    EXPECT_DOUBLE_EQ(facilityShare(in, 9, s), 1600000 * 1.5);
    EXPECT_DOUBLE_EQ(perSecondOutput(in), (6.5 + 5 + 1600000) * 1.5);
}

}  // namespace
}  // namespace purrlux
