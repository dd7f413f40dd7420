/*
 * Works out the chick's wait and payout as plain arithmetic on the arguments, with no state kept
 * between calls.
 */
#include "game/economy/chick_rules.h"

#include <cmath>
#include <limits>

namespace purrlux {

namespace {

constexpr int kFramesAtLeast = 350;
constexpr double kFramesRange = 3500;
constexpr double kTapFactor = 12;

}  // namespace

int chickInterval(std::uint32_t r, double rate) {
    constexpr double kMaxModulus = std::numeric_limits<std::uint32_t>::max();
    // A rate that is infinite or not a number falls back to 1, so the rest is 0 and the wait
    // exactly 350 frames. Rate 0.5 gives modulus 1750, hence 350 to 2099 frames.
    const double span = std::isfinite(rate) ? std::floor(rate * kFramesRange) : 1;
    const auto modulus = static_cast<std::uint32_t>(span < 1 ? 1 : (span > kMaxModulus ? kMaxModulus : span));
    const std::uint32_t rest = r % modulus;
    // Beyond the int range the chick simply never comes again in practice.
    constexpr std::uint32_t kMaxRest = std::numeric_limits<int>::max() - kFramesAtLeast;
    return kFramesAtLeast + static_cast<int>(rest > kMaxRest ? kMaxRest : rest);
}

double chickReward(double perTap, double rewardFactor) {
    return perTap * kTapFactor * rewardFactor;
}

}  // namespace purrlux
