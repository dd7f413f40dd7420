// The capsule draw as plain rules: the lists derived from the collection,
// the limited-period calendar, the prices, the random pick and the growth
// stage a draw leaves behind. Free of the engine so each is tested on its
// own; GameLayer applies them to its fields (game/draw/draw_state.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "game/data/catalogue_data.h"
#include "game/data/records.h"

namespace purrlux {

// Room for the limited cats of one day; the calendar never has more than
// four periods overlapping.
inline constexpr int kLimitedNowCapacity = 10;
// The New Year cat: the next limited cat once the year's last start is past.
inline constexpr int kNewYearCat = 4;

// Growth stages kept in nekoOwned.
inline constexpr std::int16_t kStageMissing = 0;
inline constexpr std::int16_t kStageEvolved = 4;

// What a draw did, as the result screen stamps it.
enum DrawOutcome : int {
    OUTCOME_NOTHING = 0,  // a limited cat, or a base cat already evolved
    OUTCOME_NEW = 1,
    OUTCOME_EVOLVED = 4,  // 2 and 3 are the stage reached
};

enum DrawKind : int { DRAW_NORMAL = 0, DRAW_PREMIUM = 1, DRAW_LIMITED = 2 };

// A date as month x 100 + day: January 1 is 101, December 31 is 1231.
int dateKey(int month, int day);

// Whether a limited cat's period (both ends included) contains `today`.
bool limitedIsCurrent(const Neko& cat, int today);

// Kinds 1 and 3: the base forms that grow by stages and evolve.
bool growsByStages(int kind);

// The owned cats in index order, where the petting cat sits among them, and
// the base-form cats not collected yet (the premium draw's candidates).
struct Collection {
    int ownedList[kNekoCount] = {};
    int kindsOwned = 0;
    int centerPosition = -1;  // -1 when the petting cat is not collected
    int premiumPool[kNekoCount] = {};
    int premiumCount = 0;
};
Collection scanCollection(std::span<const std::int16_t> stages, std::span<const Neko, kNekoCount> nekos,
                          int centerNeko);

// Today's limited cats in table order, and the one whose period starts next
// (lowest index on a tie; the New Year cat after the year's last start).
struct LimitedDay {
    int now[kLimitedNowCapacity] = {};
    int nowCount = 0;
    int next = kNewYearCat;
};
LimitedDay limitedCalendar(std::span<const int> limitedPool, std::span<const Neko, kNekoCount> nekos,
                           int today);

// Price of the next draw after `count` draws of its kind.
double normalDrawPrice(double count);
double premiumDrawPrice(double count);
double limitedDrawPrice();
double drawPrice(int kind, double count);

// The entry of a list of n a fresh 32-bit value picks: (a32 mod 100n) div 100,
// so every entry is equally likely. -1 for an empty list.
int pickEntry(std::uint32_t a32, int n);

// The two random sources of a draw: the seeded 48-bit generator and
// arc4random.
struct DrawDice {
    std::function<long()> r48;
    std::function<std::uint32_t()> a32;
};

// Everything the pick reads. The premium draw may refill premiumPool with
// its fallback (every base cat below stage 4) when nothing is left to
// collect.
struct DrawPools {
    std::span<const int> normalPool;
    std::span<const int> rarePool;
    std::span<const int> limitedNow;  // today's entries only
    std::span<int> premiumPool;
    int* premiumCount = nullptr;
};

// The cat a draw of `kind` gives, or kNone when the list it would pick from
// is empty (a limited draw with no limited cat today) or the kind is unknown.
int selectCat(int kind, DrawPools pools, std::span<const std::int16_t> stages,
              std::span<const Neko, kNekoCount> nekos, const DrawDice& dice);

// The growth stage a drawn cat moves to and what the result shows; on the
// fourth draw of a base form its evolved form is collected at stage 1.
struct StageChange {
    int outcome = OUTCOME_NOTHING;
    int evolved = kNone;
};
StageChange applyDraw(std::span<std::int16_t> stages, std::span<const Neko, kNekoCount> nekos, int cat);

}  // namespace purrlux
