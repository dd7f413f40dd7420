// The facility economy as plain rules: what the next level costs and what
// the levels bought yield. Free of the engine so the figures are checked on
// their own; GameLayer applies them to its fields.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "game/data/catalogue_data.h"
#include "game/data/records.h"

namespace purrlux {

// Price of the next level of a facility standing at `level`: the base price
// plus the surcharge of that level in percent, rounded down. Every display
// and every affordability check uses this one expression. A level outside
// 0..100 (a damaged save) is priced as the nearest end of the table.
// Inline: the button row prices all ten facilities every frame.
inline double facilityPrice(double baseCost, std::span<const double, kCostGrowthSize> costGrowth, int level) {
    const int index = std::clamp(level, 0, kMaxFacilityLevel);
    return std::floor(baseCost * (100 + costGrowth[static_cast<std::size_t>(index)]) / 100);
}

// Everything the outputs depend on: the levels, the catalogue output per
// level and the bonuses that shop items change.
struct FacilityOutputInputs {
    std::array<int, kShisetsuCount> levels{};
    std::array<double, kShisetsuCount> output{};
    std::array<double, kShisetsuCount> bonusAdd{};
    std::array<double, kShisetsuCount> bonusMul{};
    std::array<double, kShisetsuCount> bonusPerLevel{};
    double bonusAll = 0;
};

// Sum of the levels of all ten facilities (of the first ten in the record;
// a shorter record sums what it holds).
int facilityLevelSum(const FacilityOutputInputs& in);
int facilityLevelSum(std::span<const Shisetsu> facilities);

// Watts per tap or stroke. It counts one level more than bought, so a new
// game taps for the bare output of facility 0.
double tapOutput(const FacilityOutputInputs& in);

// Watts per second one facility (1..9) adds to the total; `levelSum` is the
// sum over all ten facilities that the per-level bonus multiplies. A
// facility not yet bought yields nothing, whatever its bonuses.
double facilityShare(const FacilityOutputInputs& in, int facility, int levelSum);

// Watts per second of facilities 1..9 together.
double perSecondOutput(const FacilityOutputInputs& in);

}  // namespace purrlux
