// The chick's next interval: the range shrinks with the factor items, and no
// factor, however damaged, divides by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/economy/chick_rules.h"

namespace purrlux {
namespace {

TEST(ChickRules, IntervalIs350PlusTheDrawBelowTheScaledRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::uint32_t r;
        double rate;
        int frames;
    } cases[] = {
        {5000, 1.4, 350 + 5000 % 4900},   // new game factor
        {5000, 0.98, 350 + 5000 % 3430},  // after one factor item
        {4899, 1.4, 350 + 4899},
        {12345, 1e-9, 350},  // a modulus below 1 is taken as 1
        {12345, 0, 350},
        {12345, -2, 350},
        {12345, std::nan(""), 350},
        {12345, inf, 350},
    };
    for (const auto& c : cases) EXPECT_EQ(chickInterval(c.r, c.rate), c.frames) << c.rate;
    // A huge factor keeps the draw whole and the result an int.
    EXPECT_EQ(chickInterval(4'000'000'000u, 1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(chickInterval(1'000'000u, 1e300), 1'000'350);
}

}  // namespace
}  // namespace purrlux
