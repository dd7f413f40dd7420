// Achievements as plain rules: what each kind of condition measures, which
// row unlocks next, and where the results bubble sits. Free of the
// engine so the conditions are checked on their own; GameLayer gathers the
// measured values from its fields and applies the outcome.
#pragma once

#include <array>
#include <span>

#include "game/data/catalogue_data.h"
#include "game/data/records.h"

namespace purrlux {

// Kinds of condition (Achieve::kind). 0..9 measure the level of that facility.
inline constexpr int kAchieveKindLastFacility = 9;
inline constexpr int kAchieveKindTotalWatts = 10;
inline constexpr int kAchieveKindPerSecond = 11;
inline constexpr int kAchieveKindPettingWatts = 12;
inline constexpr int kAchieveKindChicks = 20;
inline constexpr int kAchieveKindDraws = 30;
inline constexpr int kAchieveKindCatKinds = 40;

// Returned by firstUnlockable when no row is ready.
inline constexpr int kNoAchievement = -1;

// Everything a condition can look at, as measured this frame.
struct AchieveMeasures {
    std::array<double, kShisetsuCount> facilityLevels{};
    double totalWatts = 0;    // all watts ever earned
    double perSecond = 0;     // current output per second
    double pettingWatts = 0;  // watts earned by tapping and petting
    double chicks = 0;        // chicks caught
    double draws = 0;         // see drawCount
    double catKinds = 0;      // kinds of cat collected
};

// The number of draws made: the three counters summed and truncated, so a
// sum of 249.9 counts as 249. Sums beyond the int range (a damaged save)
// saturate instead of overflowing.
int drawCount(double count1, double count2, double count3);

// Whether the condition of `row` holds: its measured value is at least its
// threshold. A kind without a measure never holds.
bool achievementHolds(const Achieve& row, const AchieveMeasures& measures);

// The first row, in table order, that is not cleared and whose condition
// holds; kNoAchievement when there is none. At most one unlocks per frame.
int firstUnlockable(std::span<const Achieve> rows, const AchieveMeasures& measures);

// Where the achievement bubble is centred for an icon at iconX: within 15 of
// the middle of a screen `visibleWidth` wide, so it never leaves the screen.
int bubbleCentreX(float iconX, float visibleWidth);

}  // namespace purrlux
