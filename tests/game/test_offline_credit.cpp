// The offline-credit rule: absences with and without the video bonus, the
// 48-hour cap, the watts cap, and a clock set back charged exactly once.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "game/core/offline_credit.h"

namespace purrlux {
namespace {

constexpr int kDay = 86400;

struct AbsenceCase {
    const char* what;
    int away;
    std::int16_t bonus;
    double perSecond;
    double credited;  // watts added to the held watts and to the total
    std::int16_t bonusAfter;
};

class AbsenceTest : public ::testing::TestWithParam<AbsenceCase> {};

TEST_P(AbsenceTest, CreditsTheAbsenceOnce) {
    const AbsenceCase& c = GetParam();
    SCOPED_TRACE(c.what);
    OfflineBook book;
    book.passtime = c.away;
    book.bonusLeft = c.bonus;
    book.perSecond = c.perSecond;
    book.watts = 5;
    book.totalEarned = 7;

    creditTimeAway(book, 0);

    EXPECT_DOUBLE_EQ(book.watts, 5 + c.credited);
    EXPECT_DOUBLE_EQ(book.totalEarned, 7 + c.credited);
    EXPECT_EQ(book.bonusLeft, c.bonusAfter);
    EXPECT_EQ(book.passtime, 0);
    EXPECT_FALSE(book.clockBackPending);

    // The next frame has nothing left to credit.
    creditTimeAway(book, 0);
    EXPECT_DOUBLE_EQ(book.watts, 5 + c.credited);
}

INSTANTIATE_TEST_SUITE_P(
    Absences, AbsenceTest,
    ::testing::Values(AbsenceCase{"one hour at 100 per second", 3600, 0, 100, 360000, 0},
                      AbsenceCase{"three days are capped at 48 hours", 3 * kDay, 0, 1, 172800, 0},
                      AbsenceCase{"exactly 48 hours", 172800, 0, 1, 172800, 0},
                      AbsenceCase{"bonus ends during the absence", 1000, 600, 1, 1600, 0},
                      AbsenceCase{"bonus outlasts the absence", 300, 600, 1, 600, 300},
                      AbsenceCase{"bonus ends with the absence", 600, 600, 1, 1200, 0},
                      AbsenceCase{"the cap applies after the bonus part", 3 * kDay, 7200, 1, 187200, 0},
                      AbsenceCase{"bonus with nothing produced", 1000, 600, 0, 0, 0},
                      AbsenceCase{"no absence keeps the bonus", 0, 600, 3, 0, 600}),
    [](const ::testing::TestParamInfo<AbsenceCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(OfflineCredit, HeldWattsStopAtTheCapButTheTotalDoesNot) {
    OfflineBook book;
    book.passtime = 1000;
    book.perSecond = 1e15;
    book.watts = 9e16;
    book.totalEarned = 9e16;
    creditTimeAway(book, 0);
    EXPECT_EQ(book.watts, 1e17);
    EXPECT_DOUBLE_EQ(book.totalEarned, 9e16 + 1e18);
}

TEST(OfflineCredit, NegativeAbsenceIsChargedOnceAndEndsTheBonus) {
    OfflineBook book;
    book.passtime = -3600;  // measured at the return: the clock went back an hour
    book.bonusLeft = 500;
    book.perSecond = 100;
    book.watts = 1000;
    book.totalEarned = 1000;

    creditTimeAway(book, -3600);
    EXPECT_DOUBLE_EQ(book.watts, 1000 - 360000);  // the lost time is owed
    EXPECT_DOUBLE_EQ(book.totalEarned, 1000);     // charges never touch the total
    EXPECT_EQ(book.bonusLeft, 0);
    EXPECT_TRUE(book.clockBackPending);
    EXPECT_TRUE(book.clockBackCharged);

    // While the time board waits, later frames charge nothing more, however
    // the clock compares with the save time.
    for (int frame = 0; frame < 120; ++frame) creditTimeAway(book, -3600 + frame);
    EXPECT_DOUBLE_EQ(book.watts, 1000 - 360000);
    EXPECT_TRUE(book.clockBackPending);
}

TEST(OfflineCredit, SetBackFoundAtStartIsChargedOnceFromTheSaveTime) {
    OfflineBook book;
    book.clockBackPending = true;  // the save time lay in the future at start
    book.perSecond = 2;
    book.watts = 50000;
    book.bonusLeft = 100;

    creditTimeAway(book, -3600);
    EXPECT_DOUBLE_EQ(book.watts, 50000 - 7200);
    EXPECT_EQ(book.bonusLeft, 0);
    EXPECT_TRUE(book.clockBackCharged);

    creditTimeAway(book, -3599);
    creditTimeAway(book, -3598);
    EXPECT_DOUBLE_EQ(book.watts, 50000 - 7200);
}

TEST(OfflineCredit, SetBackOvertakenBeforeTheChargeCreditsNothing) {
    // Time on the title screen is never credited, even when it outlasted the set-back.
    OfflineBook book;
    book.clockBackPending = true;
    book.perSecond = 10;
    book.watts = 100;
    creditTimeAway(book, 500);
    EXPECT_DOUBLE_EQ(book.watts, 100);
    EXPECT_TRUE(book.clockBackCharged);
}

TEST(OfflineCredit, AbsenceWhileTheBoardWaitsIsStillCredited) {
    OfflineBook book;
    book.clockBackPending = true;
    book.clockBackCharged = true;
    book.perSecond = 1;
    book.passtime = 120;  // a normal return after the charge
    creditTimeAway(book, -9999);
    EXPECT_DOUBLE_EQ(book.watts, 120);
    EXPECT_DOUBLE_EQ(book.totalEarned, 120);
}

TEST(OfflineCredit, SecondSetBackAfterTheBoardIsChargedAgain) {
    OfflineBook book;
    book.perSecond = 1;
    book.passtime = -100;
    creditTimeAway(book, -100);
    // The time board was shown: the game clears the flag but the stale
    // "charged" mark must not hide the next set-back.
    book.clockBackPending = false;
    book.passtime = -50;
    creditTimeAway(book, -50);
    EXPECT_DOUBLE_EQ(book.watts, -150);
}

TEST(OfflineCredit, TimeBoardWaitsForTheMainScreenWithNothingOpen) {
    OfflineBook pending;
    pending.clockBackPending = true;
    EXPECT_TRUE(timeBoardMayShow(pending, 1, false, 7, 0));
    EXPECT_FALSE(timeBoardMayShow(pending, 3, false, 7, 0));  // another screen
    EXPECT_FALSE(timeBoardMayShow(pending, 1, true, 7, 0));   // a board is open
    EXPECT_FALSE(timeBoardMayShow(pending, 1, false, 6, 0));  // tutorial running
    EXPECT_FALSE(timeBoardMayShow(pending, 1, false, 7, 2));  // achievement popup
    EXPECT_FALSE(timeBoardMayShow(OfflineBook{}, 1, false, 7, 0));
}

TEST(OfflineCredit, ClockDifferencesNarrowWithoutWrapping) {
    EXPECT_EQ(clampToInt(-3600), -3600);
    EXPECT_EQ(clampToInt(std::int64_t{1} << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(clampToInt(-(std::int64_t{1} << 40)), std::numeric_limits<int>::min());

    // A stored time may be anything a damaged save holds.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t k2039 = 2195000000;
    const struct {
        std::int64_t then, now, expected;
    } cases[] = {{k2039 - 10, k2039, 10}, {kMin, k2039, kMax}, {kMax, k2039, k2039 - kMax},
                 {kMax, -k2039, kMin},    {kMin, kMax, kMax},  {kMax, kMin, kMin}};
    for (const auto& c : cases)
        EXPECT_EQ(secondsBetween(c.then, c.now), c.expected) << c.then << " -> " << c.now;
}

}  // namespace
}  // namespace purrlux
