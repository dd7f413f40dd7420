// Rules of the frame update and the one-second tick, pure where they can be.
#pragma once

#include <string>

namespace purrlux {

// Watts held never stay above this after an earning step.
inline constexpr double kWattsCap = 1e17;

// Seconds of video bonus granted by a watched video: two hours.
inline constexpr int kVideoBonusSeconds = 7200;

class GameLayer;

// On the main screen the video button is offered once the tutorial is done
// and no bonus runs; while one runs, its countdown window shows instead.
struct VideoButtonLook {
    bool offerVideo;     // the video icon enabled and visible
    bool showCountdown;  // the "残り時間" window visible
};
VideoButtonLook videoButtonLook(int tutorialStage, int bonusSecondsLeft);
// Applies it to the layer's video menu and countdown window (either may be missing).
void applyVideoButtonRule(GameLayer& layer);

// The time left of the video bonus as the countdown window shows it:
// "M:SS" under an hour, "H:MM:SS" from an hour on.
std::string bonusTimeText(int seconds);

// Watts after one earning step: `earned` (twice while the bonus runs) is
// added and the result capped. The running total is not capped (see
// totalAfterEarning).
double wattsAfterEarning(double watts, double earned, bool bonusRuns);
double totalAfterEarning(double total, double earned, bool bonusRuns);

}  // namespace purrlux
