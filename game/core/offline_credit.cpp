// Crediting time away: see offline_credit.h.
#include "game/core/offline_credit.h"

#include <algorithm>
#include <limits>

#include "game/core/frame_update.h"
#include "game/data/records.h"
#include "game/data/registry.h"

namespace purrlux {

namespace {

constexpr int kBonusFactor = 2;

// A clock set back is noticed in one of two ways: at a cold start (the flag
// comes with the save) or by a negative absence measured at the return. Either
// way the shortfall is charged once and the running video bonus ends.
void noticeClockBack(OfflineBook& book, std::int64_t secondsSinceSave) {
    if (!book.clockBackPending) book.clockBackCharged = false;
    if (book.clockBackPending && !book.clockBackCharged) {
        // Time spent before the charge (say, on the title screen) is never a
        // credit: only a shortfall is charged.
        book.passtime = clampToInt(std::min<std::int64_t>(secondsSinceSave, 0));
        book.bonusLeft = 0;
        book.clockBackCharged = true;
    } else if (book.passtime < 0) {
        book.clockBackPending = true;
        book.clockBackCharged = true;
        book.bonusLeft = 0;
    }
}

// Seconds the bonus covers earn twice; the bonus shrinks by what it covered.
void creditBonusPart(OfflineBook& book) {
    if (book.passtime <= 0 || book.bonusLeft <= 0) return;
    int covered = 0;
    if (book.passtime < book.bonusLeft) {
        covered = book.passtime;
        book.bonusLeft = static_cast<std::int16_t>(book.bonusLeft - book.passtime);
        book.passtime = 0;
    } else {
        covered = book.bonusLeft;
        book.passtime -= book.bonusLeft;
        book.bonusLeft = 0;
    }
    const double earned = kBonusFactor * static_cast<double>(covered) * book.perSecond;
    book.watts += earned;
    book.totalEarned += earned;
}

}  // namespace

int clampToInt(std::int64_t seconds) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(seconds, lo, hi));
}

std::int64_t secondsBetween(std::int64_t then, std::int64_t now) {
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(now, then, &difference)) return difference;
    return now > then ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

void creditTimeAway(OfflineBook& book, std::int64_t secondsSinceSave) {
    noticeClockBack(book, secondsSinceSave);
    creditBonusPart(book);

    book.passtime = std::min(book.passtime, kAbsenceCapSeconds);
    const double earned = static_cast<double>(book.passtime) * book.perSecond;
    book.watts += earned;
    if (book.passtime > 0) book.totalEarned += earned;
    // A charge may take the watts held below zero: the lost time is owed.
    if (book.watts > kWattsCap) book.watts = kWattsCap;
    book.passtime = 0;
}

bool timeBoardMayShow(const OfflineBook& book, int gameState, bool infoBoardOpen, int tutorialStage,
                      int achievePopupPhase) {
    return book.clockBackPending && gameState == STATE_MAIN && !infoBoardOpen &&
           tutorialStage == kTutorialFinished && achievePopupPhase == 0;
}

}  // namespace purrlux
