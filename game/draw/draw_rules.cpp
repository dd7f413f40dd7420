/*
 * Turns growth stages, the cat table and random values into draw results, holding no state between
 * calls. scanCollection and limitedCalendar derive candidate lists that DrawPools can carry into
 * selectCat; selectCat names a cat and leaves the stages alone, and applyDraw then writes the new
 * stage. Lists scanned before applyDraw can be out of date after it, so they have to be scanned
 * again. In a pick, r48 decides which pool is used and a32 which entry of it.
 */
#include "game/draw/draw_rules.h"

#include <algorithm>

namespace purrlux {

namespace {

constexpr double kNormalBasePrice = 50;
constexpr double kNormalPriceCap = 10'000'000'000.0;
constexpr double kPremiumBasePrice = 10'000;
constexpr double kPremiumPriceCap = 100'000'000'000.0;
constexpr double kLimitedPrice = 10'000'000;
// Later than December 31 (1231), so the first upcoming start found in limitedCalendar replaces it.
constexpr int kDateAfterLastDay = 1300;

bool isCatIndex(int cat) {
    return cat >= 0 && cat < kNekoCount;
}

// A cat outside the table or past the end of a short span counts as missing, so the scans below
// can pass an index without checking it.
std::int16_t stageOf(std::span<const std::int16_t> stages, int cat) {
    return isCatIndex(cat) && static_cast<std::size_t>(cat) < stages.size() ? stages[cat] : kStageMissing;
}

// count must not exceed the list's size. It may be smaller, as the premium pool is valid only up
// to its counter.
int pickFrom(std::span<const int> list, int count, std::uint32_t a32) {
    const int entry = pickEntry(a32, count);
    return entry < 0 ? kNone : list[static_cast<std::size_t>(entry)];
}

int pickFrom(std::span<const int> list, std::uint32_t a32) {
    return pickFrom(list, static_cast<int>(list.size()), a32);
}

// Lowest growth stage among the base-form cats: 4 once every one evolved.
std::int16_t lowestBaseStage(std::span<const std::int16_t> stages, std::span<const Neko, kNekoCount> nekos) {
    std::int16_t lowest = kStageEvolved;
    for (int i = 0; i < kNekoCount; ++i) {
        if (growsByStages(nekos[i].kind)) lowest = std::min(lowest, stageOf(stages, i));
    }
    return lowest;
}

// A first roll of 0 out of 0..99 gives a limited cat, or a normal one when none is current.
// Otherwise a second, separate roll of 0 to 9 gives a rare cat, so with even rolls rare comes up
// in 0.99 x 0.10 = 9.9% of draws.
int normalDraw(const DrawPools& pools, const DrawDice& dice) {
    if (dice.r48() % 100 <= 0) {
        if (!pools.limitedNow.empty()) return pickFrom(pools.limitedNow, dice.a32());
        return pickFrom(pools.normalPool, dice.a32());
    }
    if (dice.r48() % 100 <= 9) return pickFrom(pools.rarePool, dice.a32());
    return pickFrom(pools.normalPool, dice.a32());
}

int premiumDraw(DrawPools& pools, std::span<const std::int16_t> stages,
                std::span<const Neko, kNekoCount> nekos, const DrawDice& dice) {
    // Refers to the caller's counter, so the refill below changes the caller's count and pool even
    // though selectCat takes DrawPools by value.
    int& count = *pools.premiumCount;
    if (count != 0) return pickFrom(pools.premiumPool, count, dice.a32());
    // Every base form is collected: the draw grows the ones not yet evolved,
    // and once all have evolved it is an ordinary normal draw.
    if (lowestBaseStage(stages, nekos) == kStageEvolved) return normalDraw(pools, dice);
    count = 0;
    for (int i = 0; i < kNekoCount && static_cast<std::size_t>(count) < pools.premiumPool.size(); ++i) {
        if (growsByStages(nekos[i].kind) && stageOf(stages, i) <= 3) pools.premiumPool[count++] = i;
    }
    return pickFrom(pools.premiumPool, count, dice.a32());
}

}  // namespace

int dateKey(int month, int day) {
    return month * 100 + day;
}

// Start must not be later than end: a period running over New Year would contain no day, so it has
// to lie within one calendar year.
bool limitedIsCurrent(const Neko& cat, int today) {
    const int start = dateKey(cat.startMonth, cat.startDay);
    const int end = dateKey(cat.endMonth, cat.endDay);
    return start <= today && today <= end;
}

bool growsByStages(int kind) {
    return kind == NEKO_NORMAL || kind == NEKO_RARE;
}

Collection scanCollection(std::span<const std::int16_t> stages, std::span<const Neko, kNekoCount> nekos,
                          int centerNeko) {
    Collection c;
    for (int i = 0; i < kNekoCount; ++i) {
        if (stageOf(stages, i) != kStageMissing) {
            // Set before the increment, so it is the index the cat is about to take: with cats 0,
            // 2 and 5 owned and 5 as the center, the position is 2.
            if (i == centerNeko) c.centerPosition = c.kindsOwned;
            c.ownedList[c.kindsOwned++] = i;
        } else if (growsByStages(nekos[i].kind)) {
            c.premiumPool[c.premiumCount++] = i;
        }
    }
    return c;
}

LimitedDay limitedCalendar(std::span<const int> limitedPool, std::span<const Neko, kNekoCount> nekos,
                           int today) {
    LimitedDay day;
    // 0 stands for "no later start found" during the loop and becomes kNewYearCat after it.
    day.next = 0;
    int best = kDateAfterLastDay;
    for (const int cat : limitedPool) {
        if (!isCatIndex(cat)) continue;
        const Neko& n = nekos[cat];
        const int start = dateKey(n.startMonth, n.startDay);
        if (limitedIsCurrent(n, today)) {
            if (day.nowCount < kLimitedNowCapacity) day.now[day.nowCount++] = cat;
        } else if (today < start && start < best) {
            // The strict comparison with best keeps the earlier list entry when two periods start
            // on the same day.
            day.next = cat;
            best = start;
        }
    }
    if (day.next == 0) day.next = kNewYearCat;
    return day;
}

// Each draw adds half of the price: 50, 75, 112.5 and so on. 47 draws still stay below the cap,
// the 48th passes it and min cuts the result back.
double normalDrawPrice(double count) {
    double p = kNormalBasePrice;
    // Once past the cap further growth cannot matter; stopping there also
    // keeps a damaged counter from looping for ever.
    for (double i = 0; i < count && p <= kNormalPriceCap; ++i) p += p / 2;
    return std::min(p, kNormalPriceCap);
}

double premiumDrawPrice(double count) {
    double p = kPremiumBasePrice;
    // 10,000, 40,000, 160,000 and so on; the twelfth step reaches about 167.8 billion and is cut
    // to 100 billion.
    for (double i = 0; i < count && p <= kPremiumPriceCap; ++i) p *= 4;
    return std::min(p, kPremiumPriceCap);
}

double limitedDrawPrice() {
    return kLimitedPrice;
}

double drawPrice(int kind, double count) {
    switch (kind) {
        case DRAW_NORMAL:
            return normalDrawPrice(count);
        case DRAW_PREMIUM:
            return premiumDrawPrice(count);
        default:
            return limitedDrawPrice();
    }
}

int pickEntry(std::uint32_t a32, int n) {
    if (n <= 0) return -1;
    // Computed in 64 bits so that 100 x n cannot wrap. With n = 3 the span is 300: a value of 757
    // leaves 157, which is entry 1.
    const std::uint64_t span = 100ULL * static_cast<std::uint64_t>(n);
    return static_cast<int>((a32 % span) / 100);
}

int selectCat(int kind, DrawPools pools, std::span<const std::int16_t> stages,
              std::span<const Neko, kNekoCount> nekos, const DrawDice& dice) {
    switch (kind) {
        case DRAW_LIMITED:
            return pickFrom(pools.limitedNow, dice.a32());
        case DRAW_PREMIUM:
            if (pools.premiumCount == nullptr) return kNone;
            return premiumDraw(pools, stages, nekos, dice);
        case DRAW_NORMAL:
            return normalDraw(pools, dice);
        default:
            return kNone;
    }
}

// Four draws of a missing base cat give stages 1, 2, 3, 4 with outcomes NEW, 2, 3, EVOLVED. A
// limited cat is stored at stage 1 on its first draw but reports NOTHING, and further draws leave
// it unchanged.
StageChange applyDraw(std::span<std::int16_t> stages, std::span<const Neko, kNekoCount> nekos, int cat) {
    StageChange change;
    if (!isCatIndex(cat) || static_cast<std::size_t>(cat) >= stages.size()) return change;
    const int kind = nekos[cat].kind;
    const std::int16_t s = stages[cat];
    if (s == kStageMissing) {
        stages[cat] = 1;
        change.outcome = kind == NEKO_LIMITED ? OUTCOME_NOTHING : OUTCOME_NEW;
    } else if ((s == 1 || s == 2) && growsByStages(kind)) {
        stages[cat] = static_cast<std::int16_t>(s + 1);
        change.outcome = s + 1;
    } else if (s == 3 && growsByStages(kind)) {
        stages[cat] = kStageEvolved;
        change.outcome = OUTCOME_EVOLVED;
        change.evolved = nekos[cat].evolveTo;
        if (isCatIndex(change.evolved) && static_cast<std::size_t>(change.evolved) < stages.size())
            stages[change.evolved] = 1;
    }
    return change;
}

}  // namespace purrlux
