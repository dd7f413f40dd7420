#include "game/data/save_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/data/catalogue_data.h"
#include "game/data/registry.h"

namespace purrlux {

namespace {

constexpr double kShortMin = std::numeric_limits<std::int16_t>::min();
constexpr double kShortMax = std::numeric_limits<std::int16_t>::max();
// Times are 64-bit: every stored time is legal (the rules saturate).
constexpr double kInt64Min = static_cast<double>(std::numeric_limits<std::int64_t>::min());
constexpr double kInt64Max = static_cast<double>(std::numeric_limits<std::int64_t>::max());

// Watts held never pass the cap upwards; a clock set back may charge them
// below zero, by at most as much.
constexpr double kWattsLimit = 1e17;
// Outputs, bonuses and multipliers are far below these in any real game;
// the bounds keep every product of loaded values finite.
constexpr double kOutputLimit = 1e17;
constexpr double kMultiplierLimit = 1e12;
constexpr double kCountLimit = 1e15;
// Running totals are not capped in play, only kept finite and non-negative.
constexpr double kTotalLimit = 1e300;

constexpr int kCatsPerStep = 50;
constexpr int kAchievementsPerStep = 20;

using E = SaveEncoding;
using R = SaveRepair;

// Flags take no repair: whatever the store reads back is a flag.
constexpr SaveEntry flag(SaveId id, const char* pattern, int count, bool newGame, int step, int perStep,
                         const char* holds) {
    return {id,       pattern, count,   E::Flag, newGame ? 1.0 : 0.0, 0, 1, std::nullopt,
            R::Clamp, step,    perStep, holds};
}

// A double the rules can compute with: within [min, max] (so sums and
// products of loaded values stay finite), clamped or reset outside.
constexpr SaveEntry bounded(SaveId id, const char* pattern, int count, double newGame, double min, double max,
                            SaveRepair repair, int step, const char* holds) {
    return {id, pattern, count, E::Real, newGame, min, max, std::nullopt, repair, step, 0, holds};
}

constexpr SaveEntry shortValue(SaveId id, const char* pattern, int count, double newGame, double min,
                               double max, int step, int perStep, const char* holds) {
    return {id,  pattern,      count,    E::ShortText, newGame, min,
            max, std::nullopt, R::Clamp, step,         perStep, holds};
}

// In full-save order: the step numbers are the rows of all_save. The
// per-index new-game values (facility prices, the default background) come
// from newGameValue.
const std::array kLayout = {
    SaveEntry{SaveId::Version, "Version", 1, E::Text, 0, 0, 0, std::nullopt, R::Reset, 0, 0,
              "the layout version of a complete save"},
    SaveEntry{SaveId::SaveTime, "saveTime", 1, E::Seconds, 0, kInt64Min, kInt64Max, std::nullopt, R::Clamp,
              -1, 0, "wall-clock seconds of the last save (written with every step and the background save)"},
    flag(SaveId::InfoBoardOpen, "TUT0", 1, false, 1, 0, "infoBoardOpen"),
    shortValue(SaveId::TutorialStage, "TUT1", 1, 0, 0, kTutorialFinished, 1, 0, "tutorialStage"),
    // Watts may be negative (a clock set back charges the lost time).
    bounded(SaveId::Watts, "DAT0", 1, 0, -kWattsLimit, kWattsLimit, R::Clamp, 2, "_watnow, watts held"),
    bounded(SaveId::PerTap, "DAT1", 1, 0, 0, kOutputLimit, R::Clamp, 2,
            "_plustap, watts per stroke (new game: facility 0's output)"),
    bounded(SaveId::PerSecond, "DAT2", 1, 0, 0, kOutputLimit, R::Clamp, 2, "_plussec, watts per second"),
    shortValue(SaveId::VideoBonus, "DAT3", 1, 0, 0, kShortMax, 2, 0,
               "_dougatime, seconds of video bonus left"),
    flag(SaveId::BgOwned, "BG%d", kBackgroundCount, false, 3, 0, "bgOwned (new game: only background 0)"),
    flag(SaveId::GachaGuide, "FGA0", 1, true, 4, 0, "gachaGuidePending"),
    flag(SaveId::SocketShown, "SOC0", 1, false, 4, 0, "socketShown"),
    flag(SaveId::LightOn, "LIG0", 1, false, 4, 0, "lightOn"),
    flag(SaveId::NewAchievement, "MAR0", 1, false, 5, 0, "_markflg, a new achievement since the results"),
    shortValue(SaveId::SellItems, "SEL0", 1, 0, 0, kItemCount, 5, 0, "_sellitem, shop items on sale"),
    shortValue(SaveId::FacilityLevel, "SHI%dlev", kShisetsuCount, 0, 0, kMaxFacilityLevel, 6, 0,
               "_shisetsu[i].level"),
    // A negative price would pay the player for a purchase: reset, not clamped.
    bounded(SaveId::FacilityCost, "SHI%dcos", kShisetsuCount, 0, 0, kTotalLimit, R::Reset, 6,
            "_shisetsu[i].cost (new game: base cost)"),
    bounded(SaveId::FacilityBaseCost, "SHI%dcok", kShisetsuCount, 0, 0, kTotalLimit, R::Reset, 6,
            "_shisetsu[i].baseCost"),
    bounded(SaveId::BonusAdd, "BOP%d", kShisetsuCount, 0, 0, kOutputLimit, R::Clamp, 7, "bonusAdd"),
    bounded(SaveId::BonusMul, "BOK%d", kShisetsuCount, 1.0, 0, kMultiplierLimit, R::Clamp, 8, "bonusMul"),
    // Factors of the chick's interval and reward: only a positive one works.
    bounded(SaveId::ChickRate, "HIY0", 1, 1.4, std::numeric_limits<double>::denorm_min(), kMultiplierLimit,
            R::Reset, 9, "hiyoRate, the chick's interval factor"),
    bounded(SaveId::ChickMul, "HIY1", 1, 1.0, std::numeric_limits<double>::denorm_min(), kMultiplierLimit,
            R::Reset, 9, "hiyoMul, the chick's reward factor"),
    bounded(SaveId::BonusPerLevel, "BOS%d", kShisetsuCount, 0, 0, kMultiplierLimit, R::Clamp, 10,
            "bonusPerLevel"),
    bounded(SaveId::BonusAll, "BOT0", 1, 0, 0, kMultiplierLimit, R::Clamp, 11, "bonusAll"),
    bounded(SaveId::TotalWatts, "DAT4", 1, 0, 0, kTotalLimit, R::Clamp, 11, "_result[0], all watts earned"),
    bounded(SaveId::PettingWatts, "DAT5", 1, 0, 0, kTotalLimit, R::Clamp, 11,
            "_result[1], watts earned by petting"),
    bounded(SaveId::ChicksCaught, "DAT6", 1, 0, 0, kCountLimit, R::Clamp, 11, "_result[2], chicks caught"),
    SaveEntry{SaveId::SoundVolume, "SOU0", 1, E::Real, 0.7, 0.0, 1.0, std::nullopt, R::Clamp, 12, 0,
              "soundVolume"},
    // Every number style is a style: 0 commas, any other Japanese units.
    shortValue(SaveId::NumberStyle, "OPT0", 1, 1, kShortMin, kShortMax, 12, 0, "numberStyle"),
    // Loading also falls back to background 0 when the one chosen is not owned.
    shortValue(SaveId::BgChoice, "OPT1", 1, 0, 0, kBackgroundCount - 1, 12, 0, "bgChoice"),
    shortValue(SaveId::NekoStage, "CAT%d", kNekoOwnedSlots, 0, 0, kMaxCatStage, 13, kCatsPerStep,
               "nekoOwned, growth stage by cat (271..299 belong to no cat)"),
    SaveEntry{SaveId::CenterNeko, "CEN0", 1, E::ShortText, kNone, 0, kNekoCount - 1, double{kNone}, R::Reset,
              19, 0, "centerNeko (9999 none)"},
    bounded(SaveId::GachaCount1, "GCH0", 1, 0, 0, kCountLimit, R::Clamp, 20, "gachaCount1"),
    bounded(SaveId::GachaCount2, "GCH1", 1, 0, 0, kCountLimit, R::Clamp, 20, "gachaCount2"),
    bounded(SaveId::GachaCount3, "GCH2", 1, 0, 0, kCountLimit, R::Clamp, 20, "gachaCount3"),
    flag(SaveId::AchieveCleared, "ACH%dclr", kAchieveCount, false, 21, kAchievementsPerStep,
         "achievements[i].cleared"),
    flag(SaveId::ItemOnSale, "ACH%dsel", kItemCount, false, 21, kAchievementsPerStep, "items[i].onSale"),
    flag(SaveId::ItemBought, "ACH%dbuy", kItemCount, false, 21, kAchievementsPerStep, "items[i].bought"),
};

bool isFamily(const SaveEntry& entry) {
    return std::string_view(entry.pattern).find("%d") != std::string_view::npos;
}

// Reads the index after a family's prefix; the whole rest must be its digits
// and the suffix, with no leading zero ("CAT07" is no key of the game).
std::optional<int> familyIndex(const SaveEntry& entry, std::string_view key) {
    const std::string_view pattern(entry.pattern);
    const std::size_t hole = pattern.find("%d");
    const std::string_view prefix = pattern.substr(0, hole);
    const std::string_view suffix = pattern.substr(hole + 2);
    if (key.size() <= prefix.size() + suffix.size() || key.substr(0, prefix.size()) != prefix ||
        key.substr(key.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    int index = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + (c - '0');
        if (index >= entry.count) return std::nullopt;
    }
    return index;
}

}  // namespace

std::span<const SaveEntry> saveLayout() {
    return kLayout;
}

const SaveEntry& saveEntry(SaveId id) {
    for (const SaveEntry& entry : kLayout)
        if (entry.id == id) return entry;
    return kLayout.front();  // unreachable: every id has its row (checked by the tests)
}

std::string saveKey(const SaveEntry& entry, int index) {
    if (!isFamily(entry)) return entry.pattern;
    char key[24];
    std::snprintf(key, sizeof key, entry.pattern, index);
    return key;
}

std::string saveKey(SaveId id, int index) {
    return saveKey(saveEntry(id), index);
}

std::optional<SaveKeyRef> findSaveKey(std::string_view key) {
    for (const SaveEntry& entry : kLayout) {
        if (!isFamily(entry)) {
            if (key == entry.pattern) return SaveKeyRef{&entry, 0};
        } else if (const std::optional<int> index = familyIndex(entry, key)) {
            return SaveKeyRef{&entry, *index};
        }
    }
    return std::nullopt;
}

void forEachSaveKey(const std::function<void(const std::string&, const SaveEntry&, int)>& visit) {
    for (const SaveEntry& entry : kLayout)
        for (int i = 0; i < entry.count; ++i) visit(saveKey(entry, i), entry, i);
}

int fullSaveStepOf(const SaveEntry& entry, int index) {
    if (entry.fullSaveStep < 0 || entry.keysPerStep == 0) return entry.fullSaveStep;
    return entry.fullSaveStep + index / entry.keysPerStep;
}

double newGameValue(const SaveEntry& entry, int index) {
    switch (entry.id) {
        case SaveId::PerTap:
            return kFacilityRows[0].output;  // level 0 plus the first facility's output
        case SaveId::FacilityCost:
        case SaveId::FacilityBaseCost:
            return index >= 0 && index < kShisetsuCount ? kFacilityRows[index].baseCost : 0.0;
        case SaveId::BgOwned:
            return index == 0 ? 1.0 : 0.0;  // the default background is every game's
        default:
            return entry.newGame;
    }
}

bool inSaveRange(const SaveEntry& entry, double value) {
    if (!std::isfinite(value)) return false;
    if (entry.alsoLegal && value == *entry.alsoLegal) return true;
    return value >= entry.min && value <= entry.max;
}

double repairedValue(const SaveEntry& entry, int index, double value) {
    if (inSaveRange(entry, value)) return value;
    if (!std::isfinite(value) || entry.repair == SaveRepair::Reset) return newGameValue(entry, index);
    return std::clamp(value, entry.min, entry.max);
}

std::string shortText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::int16_t shortFromText(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    std::int64_t magnitude = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = std::min(kLimit, magnitude * 10 + (text[pos] - '0'));
    }
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    // Narrowed the way a short takes an int.
    return static_cast<std::int16_t>(static_cast<int>(value));
}

}  // namespace purrlux
