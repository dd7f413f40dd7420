// The draw rules on the game's own catalogue: lists, calendar, prices, odds
// and growth stages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "game/data/catalogue_data.h"
#include "game/draw/draw_rules.h"

namespace purrlux {
namespace {

// Runs the draw rules over the real cat table: scanning a collection, pricing, the limited
// calendar, picking a cat and growing it. Catalogue turns the rows into Neko records once and
// lists their indices by kind in ascending order. Draw holds one player's stages and pools and
// passes them to selectCat, with dice that are either fixed or seeded. After editing stages a test
// calls refresh, or the premium list still describes the old collection.
struct Catalogue {
    std::array<Neko, kNekoCount> nekos;
    std::vector<int> normal, rare, limited;
    Catalogue() {
        for (int i = 0; i < kNekoCount; ++i) {
            const NekoRow& r = kNekoRows[i];
            Neko& n = nekos[static_cast<std::size_t>(i)];
            n.name = r.name;
            n.kind = r.kind;
            n.evolveTo = r.evolveTo;
            n.startMonth = r.startMonth;
            n.startDay = r.startDay;
            n.endMonth = r.endMonth;
            n.endDay = r.endDay;
            if (r.kind == NEKO_NORMAL) normal.push_back(i);
            if (r.kind == NEKO_RARE) rare.push_back(i);
            if (r.kind == NEKO_LIMITED) limited.push_back(i);
        }
    }
};

const Catalogue& catalogue() {
    static const Catalogue c;
    return c;
}

using Stages = std::array<std::int16_t, kNekoOwnedSlots>;

// Dice that replay fixed values, for draws whose branch a test chooses.
DrawDice fixedDice(std::vector<long> r48, std::vector<std::uint32_t> a32) {
    // The lambdas share the values and positions through the heap, so a copy of the dice continues
    // the sequence instead of restarting it. The position wraps: {1, 9} gives 1, 9, 1, 9. Both
    // lists need at least one value, because the wrap takes a remainder by the size.
    auto r = std::make_shared<std::vector<long>>(std::move(r48));
    auto a = std::make_shared<std::vector<std::uint32_t>>(std::move(a32));
    auto ri = std::make_shared<std::size_t>(0);
    auto ai = std::make_shared<std::size_t>(0);
    return {[r, ri] { return (*r)[(*ri)++ % r->size()]; }, [a, ai] { return (*a)[(*ai)++ % a->size()]; }};
}

struct Draw {
    Stages stages{};
    std::array<int, kNekoCount> premium{};
    int premiumCount = 0;
    LimitedDay day;

    // Dates are month x 100 + day, so the default 120 is January 20, a day with no current limited
    // cat.
    explicit Draw(int today = 120) {
        refresh();
        day = limitedCalendar(catalogue().limited, catalogue().nekos, today);
    }
    void refresh() {
        const Collection c = scanCollection(stages, catalogue().nekos, kNone);
        std::copy(std::begin(c.premiumPool), std::end(c.premiumPool), premium.begin());
        premiumCount = c.premiumCount;
    }
    int select(int kind, const DrawDice& dice) {
        // premiumCount goes in by address because selectCat also writes it: with no base form
        // missing, it stores the length of its substitute list there.
        const DrawPools pools{catalogue().normal, catalogue().rare,
                              std::span<const int>(day.now, day.nowCount), premium, &premiumCount};
        return selectCat(kind, pools, stages, catalogue().nekos, dice);
    }
};

TEST(DrawLists, NewGameOwnsNothingAndOffersEveryBaseFormToThePremiumDraw) {
    const Stages stages{};
    const Collection c = scanCollection(stages, catalogue().nekos, kNone);
    EXPECT_EQ(c.kindsOwned, 0);
    EXPECT_EQ(c.premiumCount, 74 + 39);
    EXPECT_EQ(c.centerPosition, -1);
    EXPECT_EQ(normalDrawPrice(0), 50);
    EXPECT_EQ(premiumDrawPrice(0), 10'000);
    EXPECT_EQ(limitedDrawPrice(), 10'000'000);
}

TEST(DrawLists, OwnedCatsInIndexOrderWithThePettingCatsPosition) {
    Stages stages{};
    stages[7] = 1;
    stages[2] = 4;  // evolved into 3
    stages[3] = 1;
    stages[4] = 1;  // a limited cat counts as owned
    const Collection c = scanCollection(stages, catalogue().nekos, 7);
    ASSERT_EQ(c.kindsOwned, 4);
    EXPECT_EQ(std::vector<int>(c.ownedList, c.ownedList + 4), (std::vector<int>{2, 3, 4, 7}));
    EXPECT_EQ(c.centerPosition, 3);
    // Cats 2 and 7 leave the premium list. The evolved 3 and the limited 4 were never on it, so
    // four owned cats remove just two entries.
    EXPECT_EQ(c.premiumCount, 113 - 2);
    EXPECT_EQ(scanCollection(stages, catalogue().nekos, 8).centerPosition, -1);
}

TEST(DrawPrices, GrowPerDrawUpToTheirCaps) {
    struct Case {
        int kind;
        double count, expected;
    };
    // Normal draws cost 50 x 1.5^count up to 1e10, premium ones 10,000 x 4^count up to 1e11; the
    // limited price ignores the count. The rows sit on both sides of each cap: 4^11 gives about
    // 4.19e10, while 4^12 would give 1.68e11 and is cut.
    const Case cases[] = {
        {DRAW_NORMAL, 1, 75},
        {DRAW_NORMAL, 2, 112.5},
        {DRAW_NORMAL, 3, 168.75},
        {DRAW_NORMAL, 47, 50 * std::pow(1.5, 47)},
        {DRAW_NORMAL, 48, 10'000'000'000.0},
        {DRAW_NORMAL, 1e12, 10'000'000'000.0},  // a damaged counter ends at the cap, at once
        {DRAW_PREMIUM, 1, 40'000},
        {DRAW_PREMIUM, 11, 10'000 * std::pow(4.0, 11)},
        {DRAW_PREMIUM, 12, 100'000'000'000.0},
        {DRAW_LIMITED, 0, 10'000'000},
        {DRAW_LIMITED, 99, 10'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " count " << c.count);
        EXPECT_DOUBLE_EQ(drawPrice(c.kind, c.count), c.expected);
    }
    // 50 x 1.5^47 is about 9.45e9, so 47 is the last count below the cap.
    EXPECT_LT(normalDrawPrice(47), 10'000'000'000.0);
}

TEST(LimitedCalendar, CurrentAndNextCatsOnTheListedDates) {
    struct Case {
        int today;
        std::vector<int> now;
        int next;
    };
    const Case cases[] = {
        {102, {4, 13, 22}, 31},                          // the first days of the year overlap
        {1229, {265}, 4},                                // after the year's last start: the New Year cat
        {120, {}, 36},                                   // nothing current
        {214, {40, 49}, -1},                             // both period ends included
        {215, {}, -1},          {101, {4, 13, 22}, -1},  // the first day is already current
        {428, {}, 121},                                  // 121 and 130 both start on 4/29: the lower index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "date " << c.today);
        const LimitedDay day = limitedCalendar(catalogue().limited, catalogue().nekos, c.today);
        EXPECT_EQ(std::vector<int>(day.now, day.now + day.nowCount), c.now);
        // -1 marks a row whose next cat is left unchecked; it is not an expected result.
        if (c.next >= 0) {
            EXPECT_EQ(day.next, c.next);
        }
    }
    EXPECT_FALSE(limitedIsCurrent(catalogue().nekos[40], 215));
    EXPECT_TRUE(limitedIsCurrent(catalogue().nekos[40], 207));
}

TEST(DrawPick, EmptyListPicksNothing) {
    // A pick is roll % (100 x count) / 100, so 199 with two entries gives 199 % 200 / 100 = 1. A
    // count of 0 would make that remainder divide by zero, hence the -1.
    EXPECT_EQ(pickEntry(12345, 0), -1);
    EXPECT_EQ(pickEntry(199, 2), 1);
    // The largest roll has to stay unsigned: 4294967295 % 27100 = 23795, which is entry 237.
    EXPECT_EQ(pickEntry(4'294'967'295U, 271), static_cast<int>((4'294'967'295ULL % 27100) / 100));
    Draw d(120);  // no limited cat on 1/20
    ASSERT_EQ(d.day.nowCount, 0);
    EXPECT_EQ(d.select(DRAW_LIMITED, fixedDice({0}, {0})), kNone);
    EXPECT_EQ(d.select(7, fixedDice({0}, {0})), kNone);
}

TEST(DrawPick, PremiumDrawPrefersMissingBaseFormsThenTheOnesBelowStageFour) {
    Draw d;
    EXPECT_EQ(d.select(DRAW_PREMIUM, fixedDice({0}, {250})), d.premium[2]);

    // Every base form collected, only cats 0 and 2 not evolved yet.
    for (int i = 0; i < kNekoCount; ++i) {
        if (growsByStages(catalogue().nekos[static_cast<std::size_t>(i)].kind)) d.stages[i] = kStageEvolved;
    }
    const int a = catalogue().normal[0], b = catalogue().rare[0];
    d.stages[a] = 1;
    d.stages[b] = 3;
    d.refresh();
    ASSERT_EQ(d.premiumCount, 0);
    // With two cats left to grow, 0 and 99 fall on the first entry, 100 and 199 on the second.
    // Either cat is accepted, so the order of the substitute list stays open.
    for (std::uint32_t v : {0U, 99U, 100U, 199U}) {
        const int cat = d.select(DRAW_PREMIUM, fixedDice({50}, {v}));
        EXPECT_TRUE(cat == a || cat == b) << cat;
    }
    // Still 2 after four draws: filling the list must not append the same cats again.
    EXPECT_EQ(d.premiumCount, 2);
}

TEST(DrawPick, PremiumDrawWithEveryBaseFormEvolvedIsANormalDraw) {
    Draw d(102);  // three limited cats today
    for (int i = 0; i < kNekoCount; ++i) {
        if (growsByStages(catalogue().nekos[static_cast<std::size_t>(i)].kind)) d.stages[i] = kStageEvolved;
    }
    // Without this the list would still hold all 113 base forms, and the draw would pick from it
    // instead of falling back.
    d.refresh();
    // R48 mod 100 == 0 is the 1 % limited branch, exactly as a normal draw.
    EXPECT_EQ(d.select(DRAW_PREMIUM, fixedDice({100}, {150})), d.day.now[1]);
    // The first R48 value, 1, misses the limited branch; the second gives a rare cat at 9 and a
    // normal one at 10.
    EXPECT_EQ(d.select(DRAW_PREMIUM, fixedDice({1, 9}, {0})), catalogue().rare[0]);
    EXPECT_EQ(d.select(DRAW_PREMIUM, fixedDice({1, 10}, {0})), catalogue().normal[0]);
}

// Over many seeded draws the normal draw gives 1 % limited cats while one is
// current and 9.9 % rare ones; a threshold off by one moves a share by a
// whole point, far outside the tolerance.
TEST(DrawPick, NormalDrawOdds) {
    for (const int today : {102, 120}) {
        SCOPED_TRACE(today);
        Draw d(today);
        std::mt19937_64 gen(20261224);
        // The shift leaves 47 bits, so the value cannot turn negative in a 64-bit long. Both dice
        // pull from one generator, so the fixed seed repeats the run as long as the order of calls
        // stays the same.
        const DrawDice dice{[&gen] { return static_cast<long>(gen() >> 17); },
                            [&gen] { return static_cast<std::uint32_t>(gen()); }};
        constexpr int kDraws = 200'000;
        int limited = 0, rare = 0;
        std::array<int, kNekoCount> hits{};
        for (int i = 0; i < kDraws; ++i) {
            const int cat = d.select(DRAW_NORMAL, dice);
            // Stops the test before a negative cat could index outside hits.
            ASSERT_GE(cat, 0);
            ++hits[static_cast<std::size_t>(cat)];
            const int kind = catalogue().nekos[static_cast<std::size_t>(cat)].kind;
            limited += kind == NEKO_LIMITED;
            rare += kind == NEKO_RARE;
        }
        const double expectedLimited = d.day.nowCount != 0 ? 0.01 : 0.0;
        EXPECT_NEAR(limited / double(kDraws), expectedLimited, 0.002);
        // 0.099 is 0.99 x 0.10: the rare roll counts once the 1 % branch is missed.
        EXPECT_NEAR(rare / double(kDraws), 0.099, 0.003);
        // Within a pool every cat is equally likely.
        const double perRare = 0.099 * kDraws / 39;
        // About 508 hits are expected per rare cat, and the margin of about 102 is over four
        // standard deviations.
        for (int cat : catalogue().rare)
            EXPECT_NEAR(hits[static_cast<std::size_t>(cat)], perRare, perRare * 0.2);
    }
}

TEST(DrawStages, SameBaseCatFourTimesEvolves) {
    Stages stages{};
    const int cat = catalogue().rare[3];
    const int evolved = catalogue().nekos[static_cast<std::size_t>(cat)].evolveTo;
    for (int n = 1; n <= 4; ++n) {
        const StageChange c = applyDraw(stages, catalogue().nekos, cat);
        EXPECT_EQ(stages[cat], n);
        // For a cat that grows, the outcome code equals the stage just reached, 1 to 4.
        EXPECT_EQ(c.outcome, n);
        EXPECT_EQ(c.evolved, n == 4 ? evolved : kNone);
    }
    EXPECT_EQ(stages[evolved], 1);
    // A fifth draw of the evolved base changes nothing.
    const StageChange fifth = applyDraw(stages, catalogue().nekos, cat);
    EXPECT_EQ(fifth.outcome, OUTCOME_NOTHING);
    EXPECT_EQ(stages[cat], 4);
    EXPECT_EQ(stages[evolved], 1);
}

TEST(DrawStages, LimitedAndEvolvedFormsStayAtStageOne) {
    Stages stages{};
    // Cat 4 is limited, the other is the evolved form of cat 0. Both end at stage 1, yet the
    // limited one reports OUTCOME_NOTHING on its first draw too, so that outcome does not mean
    // nothing was stored.
    for (const int cat : {4, int{catalogue().nekos[0].evolveTo}}) {
        SCOPED_TRACE(cat);
        EXPECT_EQ(applyDraw(stages, catalogue().nekos, cat).outcome,
                  cat == 4 ? OUTCOME_NOTHING : OUTCOME_NEW);
        EXPECT_EQ(applyDraw(stages, catalogue().nekos, cat).outcome, OUTCOME_NOTHING);
        EXPECT_EQ(stages[cat], 1);
    }
    // kNone has to be turned away before it serves as an index into stages.
    EXPECT_EQ(applyDraw(stages, catalogue().nekos, kNone).outcome, OUTCOME_NOTHING);
}

}  // namespace
}  // namespace purrlux
