/*
 * Turns facility levels and bonuses into watts: tapOutput covers facility 0 alone, while
 * perSecondOutput sums the levels once and passes that sum to facilityShare for each later
 * facility.
 */
#include "game/data/facility_rules.h"

#include <algorithm>
#include <cmath>

namespace purrlux {

int facilityLevelSum(std::span<const Shisetsu> facilities) {
    int sum = 0;
    for (const Shisetsu& facility :
         facilities.first(std::min<std::size_t>(facilities.size(), kShisetsuCount)))
        sum += facility.level;
    return sum;
}

int facilityLevelSum(const FacilityOutputInputs& in) {
    int sum = 0;
    for (const int level : in.levels) sum += level;
    return sum;
}

double tapOutput(const FacilityOutputInputs& in) {
    double tap = (in.levels[0] + 1) * (in.output[0] + in.bonusAdd[0]) * in.bonusMul[0];
    tap = tap + in.bonusAll * tap;
    return tap;
}

double facilityShare(const FacilityOutputInputs& in, int facility, int levelSum) {
    const auto i = static_cast<std::size_t>(facility);
    const int level = in.levels[i];
    double v = level * (in.output[i] + in.bonusAdd[i]) * in.bonusMul[i];
    // Without this test an unbought facility would still earn from the levels of the others.
    if (level != 0) v = v + in.bonusPerLevel[i] * levelSum;
    // Applied last, so it scales the per-level part too: a bonusAll of 0.5 turns 10 into 15.
    v = v + in.bonusAll * v;
    return v;
}

double perSecondOutput(const FacilityOutputInputs& in) {
    const int levelSum = facilityLevelSum(in);
    double total = 0;
    for (int i = 1; i < kShisetsuCount; ++i) total += facilityShare(in, i, levelSum);
    return total;
}

}  // namespace purrlux
