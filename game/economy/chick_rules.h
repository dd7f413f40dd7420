// The chick's rules over plain data: how long until the next crossing and
// what one tap on it pays.
#pragma once

#include <cstdint>

namespace purrlux {

// Frames until the next crossing: 350 plus r modulo floor(rate x 3500). The
// modulus is at least 1 and at most what 32 bits hold, so a damaged or
// extreme rate can neither divide by zero nor overflow.
int chickInterval(std::uint32_t r, double rate);

// Watts one tap on the chick pays (before the video bonus doubles it).
double chickReward(double perTap, double rewardFactor);

}  // namespace purrlux
