// The save layout: every key the game keeps in the key-value store, its
// type on disk, the value a new game starts with and the range the rules can
// handle, in one table. The full save, the load with its range repair, the
// small saves, the background save and the simulator's store dump all read
// it, so a key or a default is written down once.
//
// Keys, types and encodings on disk never change: players' saves of version
// "001" must keep loading (tests/game/fixtures/save_001.txt pins them).
//
// Free of the engine and of GameLayer; tools (save import, consistency
// checks) use it on plain stores.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace purrlux {

// How a value is kept in the store.
enum class SaveEncoding : std::uint8_t {
    Flag,       // store bool
    Real,       // store double
    ShortText,  // a 16-bit value as a "%d" string; reads its leading decimal digits
    Seconds,    // store int (64-bit): a wall-clock time in seconds
    Text,       // store string
};

// What loading does with a value outside its legal range.
enum class SaveRepair : std::uint8_t {
    Clamp,  // the nearest bound
    Reset,  // the new-game value
};

// The value each entry holds, so code can name an entry without its key.
enum class SaveId : std::uint8_t {
    Version,           // "Version": "001" marks a complete save
    SaveTime,          // "saveTime": when the game last saved
    InfoBoardOpen,     // TUT0
    TutorialStage,     // TUT1
    Watts,             // DAT0: _watnow
    PerTap,            // DAT1: _plustap
    PerSecond,         // DAT2: _plussec
    VideoBonus,        // DAT3: _dougatime, seconds left
    BgOwned,           // BG%d
    GachaGuide,        // FGA0: gachaGuidePending
    SocketShown,       // SOC0
    LightOn,           // LIG0
    NewAchievement,    // MAR0: _markflg
    SellItems,         // SEL0: _sellitem
    FacilityLevel,     // SHI%dlev
    FacilityCost,      // SHI%dcos
    FacilityBaseCost,  // SHI%dcok
    BonusAdd,          // BOP%d
    BonusMul,          // BOK%d
    ChickRate,         // HIY0: hiyoRate
    ChickMul,          // HIY1: hiyoMul
    BonusPerLevel,     // BOS%d
    BonusAll,          // BOT0
    TotalWatts,        // DAT4: _result[0]
    PettingWatts,      // DAT5: _result[1]
    ChicksCaught,      // DAT6: _result[2]
    SoundVolume,       // SOU0
    NumberStyle,       // OPT0
    BgChoice,          // OPT1
    NekoStage,         // CAT%d
    CenterNeko,        // CEN0
    GachaCount1,       // GCH0
    GachaCount2,       // GCH1
    GachaCount3,       // GCH2
    AchieveCleared,    // ACH%dclr
    ItemOnSale,        // ACH%dsel
    ItemBought,        // ACH%dbuy
};

// One entry: a single key, or a family of `count` keys "PATTERN" with %d
// replaced by 0..count-1.
struct SaveEntry {
    SaveId id;
    const char* pattern;
    int count;  // 1 for a single key
    SaveEncoding encoding;
    double newGame;  // the new-game value (flags: 0 or 1); see newGameValue for per-index values
    double min;      // legal range, inclusive; doubles must also be finite
    double max;
    std::optional<double> alsoLegal;  // one more legal value outside [min, max] (9999 "none")
    SaveRepair repair;
    int fullSaveStep;   // the step of all_save that writes it; -1 for none
    int keysPerStep;    // a family spread over several steps: this many indices a step; 0 all in one
    const char* holds;  // what it holds, for people and dumps
};

// Version of the layout a complete save carries under "Version".
inline constexpr const char* kSaveVersion = "001";
// Steps of the full save (all_save), one a frame.
inline constexpr int kFullSaveSteps = 26;

// The whole table, in full-save order.
std::span<const SaveEntry> saveLayout();
// The entry of an id.
const SaveEntry& saveEntry(SaveId id);

// The concrete key of index `index` of an entry ("SHI3lev"); index 0 for a single key.
std::string saveKey(const SaveEntry& entry, int index);
std::string saveKey(SaveId id, int index = 0);

// A concrete key found in the table.
struct SaveKeyRef {
    const SaveEntry* entry;
    int index;
};
// The entry and index of a concrete key; nullopt for a key the game does not keep.
std::optional<SaveKeyRef> findSaveKey(std::string_view key);
// Calls `visit` for every concrete key, in table order.
void forEachSaveKey(const std::function<void(const std::string& key, const SaveEntry&, int index)>& visit);

// The full-save step that writes index `index` of an entry; -1 for none.
int fullSaveStepOf(const SaveEntry& entry, int index);

// The new-game value of index `index` (facility prices depend on the facility).
double newGameValue(const SaveEntry& entry, int index = 0);
// Whether a value may stay as loaded.
bool inSaveRange(const SaveEntry& entry, double value);
// The value loading keeps: in range as it is; non-finite the new-game value;
// otherwise clamped or reset as the entry says.
double repairedValue(const SaveEntry& entry, int index, double value);

// The "%d" text of a 16-bit value and its reading: the leading decimal digits
// after blanks and a sign, saturated at the int range, narrowed to 16 bits;
// an absent or non-numeric text is 0.
std::string shortText(int value);
std::int16_t shortFromText(const std::string& text);

}  // namespace purrlux
