/*
 * Checks the table of saved keys and the functions that read it, without an engine or a store. A
 * key text leads through findSaveKey to a row and an index, and from these come the full-save
 * step, the legal range, the repaired value and the new-game value. The tests walk the whole table
 * once, then try the borders of its families, keys that only look right, and damaged values.
 * Numbers are handled as double whatever type the store holds, while 16-bit values have their own
 * conversion to and from text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "game/data/catalogue_data.h"
#include "game/data/save_layout.h"

namespace purrlux {
namespace {

// Walks every key and goes back from its text to row and index, so two rows that produce the same
// key, or a key that cannot be parsed again, fail here.
TEST(SaveLayout, EveryKeyIsFoundAgainAndWrittenByOneStep) {
    std::set<std::string> keys;
    forEachSaveKey([&keys](const std::string& key, const SaveEntry& entry, int index) {
        EXPECT_TRUE(keys.insert(key).second) << key << " is in the table twice";
        const std::optional<SaveKeyRef> found = findSaveKey(key);
        ASSERT_TRUE(found) << key;
        // Addresses are compared, so both lookups must return the table's own row and not an equal
        // copy.
        EXPECT_EQ(found->entry, &entry) << key;
        EXPECT_EQ(found->index, index) << key;
        EXPECT_EQ(&saveEntry(entry.id), &entry) << key;
        const int step = fullSaveStepOf(entry, index);
        // The time stamp belongs to no step, hence -1: all_save writes it on every call.
        if (entry.id == SaveId::SaveTime) {
            EXPECT_EQ(step, -1);
        } else {
            EXPECT_TRUE(step >= 0 && step < kFullSaveSteps) << key << " step " << step;
        }
    });
    // The sum is 300 CAT, 288 ACH (96 times 3), 30 SHI, 30 BOP, BOK and BOS, 7 DAT, 7 BG and 19
    // single keys. A key added to the table changes this number.
    EXPECT_EQ(keys.size(), 681u);
    for (int id = 0; id <= static_cast<int>(SaveId::ItemBought); ++id)
        EXPECT_EQ(static_cast<int>(saveEntry(static_cast<SaveId>(id)).id), id) << "no row for id " << id;
}

// The cases sit on the borders between steps. CAT goes 50 to a step from step 13, so 49 / 50 = 0
// gives 13 and 299 / 50 = 5 gives 18. ACH goes 20 to a step from step 21, so 95 / 20 = 4 gives 25.
TEST(SaveLayout, FamiliesAreSplitOverTheirSteps) {
    struct Case {
        const char* key;
        int step;
    };
    const Case cases[] = {{"Version", 0},   {"TUT1", 1},     {"DAT3", 2},    {"DAT4", 11},
                          {"CAT49", 13},    {"CAT50", 14},   {"CAT299", 18}, {"ACH19buy", 21},
                          {"ACH20clr", 22}, {"ACH95sel", 25}};
    for (const Case& c : cases) {
        const std::optional<SaveKeyRef> found = findSaveKey(c.key);
        ASSERT_TRUE(found) << c.key;
        EXPECT_EQ(fullSaveStepOf(*found->entry, found->index), c.step) << c.key;
    }
}

// Near misses: an index one past the end, a leading zero, a sign, trailing text, other case, and a
// bare pattern.
TEST(SaveLayout, KeysTheGameDoesNotKeepAreNotFound) {
    for (const char* key : {"", "CAT", "CAT300", "CAT07", "CAT-1", "SHI10lev", "SHI3levx", "DAT7", "ACH96clr",
                            "BG7", "version", "SHI%dlev"}) {
        EXPECT_FALSE(findSaveKey(key)) << '"' << key << '"';
    }
}

TEST(SaveLayout, LoadedValuesComeBackIntoTheirLegalRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        double stored;
        double used;
    };
    // Some keys are clamped to the nearer limit (TUT1 40 gives 7), others fall back to their
    // new-game value (CEN0 271 gives 9999).
    const Case cases[] = {
        {"TUT1", 40, 7},
        {"TUT1", -1, 0},
        {"TUT1", 7, 7},
        {"CEN0", 9999, 9999},
        {"CEN0", 270, 270},
        {"CEN0", 271, 9999},
        {"CEN0", -5, 9999},
        {"SOU0", 1.5, 1},
        {"SOU0", nan, 0.7},
        {"SOU0", 0, 0},
        {"DAT0", -3600, -3600},
        {"DAT0", -inf, 0},
        {"DAT1", nan, kFacilityRows[0].output},
        {"SHI4cos", nan, kFacilityRows[4].baseCost},
        {"SHI4lev", 101, 100},
        {"SEL0", 500, kItemCount},
        {"CAT280", -1, 0},
        {"CAT3", 9, 4},
        {"OPT0", -32768, -32768},
        {"OPT1", 99, 6},
        {"BOK2", nan, 1},
    };
    for (const Case& c : cases) {
        const std::optional<SaveKeyRef> found = findSaveKey(c.key);
        ASSERT_TRUE(found) << c.key;
        EXPECT_EQ(repairedValue(*found->entry, found->index, c.stored), c.used) << c.key << " = " << c.stored;
        // The range check must accept exactly the values that repair leaves alone. NaN equals
        // nothing, so its cases expect a refusal.
        EXPECT_EQ(inSaveRange(*found->entry, c.stored), c.stored == c.used) << c.key << " = " << c.stored;
    }
}

TEST(SaveLayout, NewGameValuesThatDependOnTheIndex) {
    EXPECT_EQ(newGameValue(saveEntry(SaveId::BgOwned), 0), 1.0);
    EXPECT_EQ(newGameValue(saveEntry(SaveId::BgOwned), 1), 0.0);
    for (int i = 0; i < kShisetsuCount; ++i) {
        EXPECT_EQ(newGameValue(saveEntry(SaveId::FacilityCost), i), kFacilityRows[i].baseCost) << i;
        EXPECT_EQ(newGameValue(saveEntry(SaveId::FacilityBaseCost), i), kFacilityRows[i].baseCost) << i;
    }
}

TEST(SaveLayout, SixteenBitTexts) {
    struct Case {
        const char* text;
        int value;
    };
    // The large cases fit a reading held to 32 bits and then cut to its low 16: 70000 - 65536 =
    // 4464, the largest 32-bit value ends in 0xFFFF, which is -1, and the smallest ends in 0.
    const Case cases[] = {{"12abc", 12},   {"abc", 0},          {"", 0},
                          {" \t7", 7},     {"+5", 5},           {"-3", -3},
                          {"70000", 4464}, {"99999999999", -1}, {"-99999999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(shortFromText(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(shortText(-32768), "-32768");
    EXPECT_EQ(shortFromText(shortText(9999)), 9999);
}

}  // namespace
}  // namespace purrlux
