// The game's constant content as plain data: shop items, cats, achievements,
// facility figures and the picture, sound and movement names. Free of the
// engine so the tables can be checked on their own; GameLayer's constructor
// copies them into the layer.
#pragma once

#include <cstdint>

#include "game/data/registry.h"

namespace purrlux {

inline constexpr int kMaxFacilityLevel = 100;
inline constexpr int kCostGrowthSize = kMaxFacilityLevel + 1;
inline constexpr int kItemTargetCount = 25;
inline constexpr int kAchieveNameBytes = 30;  // including the terminating zero
inline constexpr int kNekoOwnedSlots = 300;
inline constexpr int kNormalPoolSize = 74;
inline constexpr int kRarePoolSize = 39;
inline constexpr int kLimitedPoolSize = 45;
inline constexpr int kGachaKindCount = 3;
inline constexpr int kBackgroundCount = 7;
inline constexpr int kScreenTitleCount = 13;
inline constexpr int kBobTableSize = 36;
inline constexpr int kMisecPulseSize = 36;
inline constexpr int kGachaSoundCount = 15;
inline constexpr int kMotionCount = 10;

// Index meaning "none" for cat and selection indices.
inline constexpr int kNone = 9999;

struct ItemRow {
    const char* name;
    double price;
    std::int16_t target;
    std::int16_t op;
    double value;
    const char* icon;  // sprite frame base name
};

struct NekoRow {
    const char* name;
    std::int16_t kind;      // 1..5
    std::int16_t evolveTo;  // next index for kinds 1 and 3, else 0
    std::int16_t startMonth;
    std::int16_t startDay;
    std::int16_t endMonth;
    std::int16_t endDay;
};

struct AchieveRow {
    const char* name;  // at most kAchieveNameBytes - 1 bytes of UTF-8
    std::int16_t kind;
    double threshold;
    const char* text;  // description shown in the results bubble
    const char* icon;  // sprite frame base name
};

struct FacilityRow {
    const char* name;  // in-game name
    double baseCost;
    double output;        // per tap for facility 0, per second otherwise
    const char* sound;    // purchase sound
    const char* icon;     // flying icon picture
    const char* picture;  // facility list picture base name
};

extern const ItemRow kItemRows[kItemCount];
extern const NekoRow kNekoRows[kNekoCount];
extern const AchieveRow kAchieveRows[kAchieveCount];
extern const FacilityRow kFacilityRows[kShisetsuCount];
extern const double kCostGrowth[kCostGrowthSize];
extern const double kMisecPulse[kMisecPulseSize];
extern const double kBobTable[kBobTableSize];

extern const char* const kItemSubjects[kItemTargetCount];
extern const char* const kItemEffectTexts[kItemTargetCount];
extern const char* const kScreenTitles[kScreenTitleCount];
extern const char* const kGachaNames[kGachaKindCount];
extern const char* const kGachaGuideTexts[kGachaKindCount * 3];
extern const char* const kTopGachaNames[kGachaKindCount];
extern const char* const kGachaSounds[kGachaSoundCount];
extern const char* const kBgNames[kBackgroundCount];
extern const char* const kNekoMotions[kMotionCount];
extern const char* const kBigMotions[kMotionCount];
extern const char* const kHiyoMotions[kMotionCount];
extern const char* const kJewelNames[4];
extern const char* const kRarityFrames[6];
extern const char* const kBoardNames[11];
extern const char* const kAsobiPageNames[4];
extern const char* const kKiraNames[4];

}  // namespace purrlux
