// Pure rules of the frame update and the one-second tick.
#pragma once

#include <string>

namespace purrlux {

// Watts held never stay above this after an earning step.
inline constexpr double kWattsCap = 1e17;

// Seconds of video bonus granted by a watched video: two hours.
inline constexpr int kVideoBonusSeconds = 7200;

// The time left of the video bonus as the countdown window shows it:
// "M:SS" under an hour, "H:MM:SS" from an hour on.
std::string bonusTimeText(int seconds);

// Watts after one earning step: `earned` (twice while the bonus runs) is
// added and the result capped. The running total is not capped (see
// totalAfterEarning).
double wattsAfterEarning(double watts, double earned, bool bonusRuns);
double totalAfterEarning(double total, double earned, bool bonusRuns);

}  // namespace purrlux
