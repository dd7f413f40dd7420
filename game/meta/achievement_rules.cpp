/*
 * Judges achievement conditions against a snapshot of measured values and works out the bubble's
 * position. GameLayer::achive_check fills the snapshot each time it looks for an unlock, and
 * firstUnlockable tests the rows through achievementHolds, which gets the matching value from
 * measuredValue. Nothing here marks a row as cleared; the caller must do so, or the same row is
 * returned again.
 */
#include "game/meta/achievement_rules.h"

#include <algorithm>
#include <climits>

#include "game/data/registry.h"

namespace purrlux {

namespace {

constexpr float kBubbleSlack = 15;

// The value a kind of condition measures; false for a kind without one.
bool measuredValue(int kind, const AchieveMeasures& m, double& value) {
    if (kind >= 0 && kind <= kAchieveKindLastFacility) {
        value = m.facilityLevels[static_cast<std::size_t>(kind)];
        return true;
    }
    switch (kind) {
        case kAchieveKindTotalWatts:
            value = m.totalWatts;
            return true;
        case kAchieveKindPerSecond:
            value = m.perSecond;
            return true;
        case kAchieveKindPettingWatts:
            value = m.pettingWatts;
            return true;
        case kAchieveKindChicks:
            value = m.chicks;
            return true;
        case kAchieveKindDraws:
            value = m.draws;
            return true;
        case kAchieveKindCatKinds:
            value = m.catKinds;
            return true;
        default:
            return false;
    }
}

}  // namespace

int drawCount(double count1, double count2, double count3) {
    const double sum = count1 + count2 + count3;
    if (!(sum > 0)) return 0;  // also a damaged, not-a-number count
    // Tested before the cast, because converting a double beyond the int range is undefined.
    if (sum >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(sum);
}

bool achievementHolds(const Achieve& row, const AchieveMeasures& measures) {
    double value = 0;
    // The value is compared only when the kind has a measure; otherwise the initial 0 would
    // satisfy a threshold of 0.
    return measuredValue(row.kind, measures, value) && value >= row.threshold;
}

int firstUnlockable(std::span<const Achieve> rows, const AchieveMeasures& measures) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].cleared && achievementHolds(rows[i], measures)) return static_cast<int>(i);
    }
    return kNoAchievement;
}

int bubbleCentreX(float iconX, float visibleWidth) {
    const float middle = visibleWidth / 2;
    // The fraction is dropped before clamping. At width 640 the limits are 305 and 335, so 312.7
    // gives 312 and 70.9 gives 305.
    const float bx = static_cast<float>(static_cast<int>(iconX));
    return static_cast<int>(std::clamp(bx, middle - kBubbleSlack, middle + kBubbleSlack));
}

}  // namespace purrlux
