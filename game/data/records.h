// The plain records the game state is made of: a facility, a shop item, a
// cat and an achievement, plus the screen/mode values of the state machine.
// Public fields only; the rules that read them live with their subsystems.
#pragma once

#include <cstdint>
#include <string>

namespace purrlux {

// Screen or mode the game is in (the value of GameLayer::_gamestatus).
// 10 and 15 are never entered.
enum GameState : int {
    STATE_MAIN = 1,
    STATE_RESULTS = 2,
    STATE_SHOP = 3,
    STATE_FACILITY_LIST = 4,
    STATE_OPTIONS = 5,
    STATE_DRAW = 6,
    STATE_COLLECTION = 7,
    STATE_DETAIL = 8,
    STATE_DRAWING = 9,
    STATE_LOADING = 11,
    STATE_TITLE = 12,
    STATE_FIRST_SAVE = 13,
    STATE_VIDEO_WAIT = 14,
    STATE_SHARE_WAIT = 16,
};

// One power facility; index in GameLayer::_shisetsu = facility number.
struct Shisetsu {
    std::int16_t level = 0;  // levels bought, 0..100
    double cost = 0;         // carried and saved with the facility; starts at baseCost
    double baseCost = 0;     // level-0 price every price is derived from
    double output = 0;       // watts per level: per tap (facility 0) or per second
};

// What a shop item acts on (Item::target).
enum ItemTarget : std::int16_t {
    ITEM_TARGET_FACILITY_LAST = 9,      // 0..9: facility bonusAdd / bonusMul
    ITEM_TARGET_CHICK_REWARD = 10,      // hiyoMul *= value
    ITEM_TARGET_CHICK_RATE = 11,        // hiyoRate *= value
    ITEM_TARGET_BACKGROUND_FIRST = 12,  // 12..17: background target - 11 owned
    ITEM_TARGET_BACKGROUND_LAST = 17,
    ITEM_TARGET_ALL_OUTPUT = 18,       // bonusAll += value
    ITEM_TARGET_PER_LEVEL_FIRST = 19,  // 19..24: bonusPerLevel[target - 19] += value
    ITEM_TARGET_PER_LEVEL_LAST = 24,
};

// One shop item.
struct Item {
    std::string name;
    bool onSale = false;  // put on sale by the achievement with the same index
    bool bought = false;
    double price = 0;
    std::int16_t target = 0;  // 0..24, see ItemTarget
    std::int16_t op = 0;      // targets 0..9: 0 adds value, otherwise multiplies
    double value = 0;
};

// Kinds of cat (Neko::kind).
enum NekoKind : std::int16_t {
    NEKO_NORMAL = 1,
    NEKO_NORMAL_EVOLVED = 2,
    NEKO_RARE = 3,
    NEKO_RARE_EVOLVED = 4,
    NEKO_LIMITED = 5,
};

// One cat of the collection book.
struct Neko {
    std::string name;
    std::int16_t kind = 0;        // NekoKind
    std::int16_t evolveTo = 0;    // kinds 1 and 3: index of the evolved form (next entry); else 0
    std::int16_t startMonth = 0;  // limited period (kind 5 only; 0 otherwise)
    std::int16_t startDay = 0;
    std::int16_t endMonth = 0;
    std::int16_t endDay = 0;
    std::string lines[3];  // description lines of the detail view
};

// One achievement. The name is a fixed zero-padded buffer: at most 29 bytes
// of UTF-8 text so that a terminating zero always fits.
struct Achieve {
    char name[30] = {};
    bool cleared = false;
    std::int16_t kind = 0;  // what the condition measures
    double threshold = 0;   // holds when the measured value is at least this
};

}  // namespace purrlux
