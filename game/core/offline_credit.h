// The rule that credits time spent away from the game: the facilities'
// output for the seconds away, twice for the part a running video bonus
// covers, at most 48 hours besides the bonus part. A device clock found
// before the last save time is charged as negative earnings, once.
#pragma once

#include <cstdint>

namespace purrlux {

// Longer absences are credited as this many seconds (the bonus part comes on top).
inline constexpr int kAbsenceCapSeconds = 172800;

// The values the rule reads and changes, copied from and back to the game.
struct OfflineBook {
    int passtime = 0;               // seconds away waiting to be credited; negative: the clock went back
    std::int16_t bonusLeft = 0;     // seconds of video bonus left
    double perSecond = 0;           // watts per second from the facilities
    double watts = 0;               // watts held
    double totalEarned = 0;         // all watts ever earned (not capped)
    bool clockBackPending = false;  // the clock was found set back; the time board is not shown yet
    bool clockBackCharged = false;  // ... and its shortfall has been charged already
};

// One frame's credit. `secondsSinceSave` (now minus the stored save time) is
// read only when a pending set-back has not been charged yet. Afterwards
// passtime is 0. A set-back ends the video bonus and is charged exactly once:
// later frames while the time board waits charge nothing more.
void creditTimeAway(OfflineBook& book, std::int64_t secondsSinceSave);

// Whether a pending set-back may show the time board now: on the main screen,
// with no board open, the tutorial finished and no achievement popup running.
bool timeBoardMayShow(const OfflineBook& book, int gameState, bool infoBoardOpen, int tutorialStage,
                      int achievePopupPhase);

// An int64 difference of two clock readings narrowed to int without wrapping.
int clampToInt(std::int64_t seconds);

// now - then, saturated at the ends of the int64 range: a stored time may be
// anything an edited or damaged save holds.
std::int64_t secondsBetween(std::int64_t then, std::int64_t now);

}  // namespace purrlux
