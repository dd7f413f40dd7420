// The save store: every saved value lives under its own key in the engine's
// key-value store, as the save layout (save_layout.h) describes it. `dataload`
// reads the whole save once at start, `all_save` writes it in 26 steps (one a
// frame), and the small save functions write just the keys a rule has
// changed; all of them go through writeSaveKey and readSaveKey, so each key
// is encoded one way.
//
// The 26 steps of a full save form one store batch that is committed with the
// last step, so a process killed part-way leaves the previous save (or no
// save at all) rather than a "Version" with half the keys behind it. Loading
// brings every value back into the range the rules can handle and logs each
// repair under "save", so an edited or damaged store cannot crash the game.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/facility_rules.h"
#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "game/data/save_check.h"
#include "game/data/save_io.h"
#include "game/data/save_layout.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr const char* kLogTag = "save";

px::KeyValueStore& store() {
    return px::engine().store();
}

void logRepair(const std::string& key, int bad, int used) {
    px::engine().log().printf(px::Log::Level::Warn, kLogTag, "%s: %d -> %d", key.c_str(), bad, used);
}

void logRepair(const std::string& key, double bad, double used) {
    px::engine().log().printf(px::Log::Level::Warn, kLogTag, "%s: %g -> %g", key.c_str(), bad, used);
}

// How many facilities the record holds, at most the ten that are saved.
int facilityCount() {
    return static_cast<int>(std::min<std::size_t>(kShisetsuCount, GameLayer::_shisetsu.size()));
}

bool isFacilityKey(SaveId id) {
    return id == SaveId::FacilityLevel || id == SaveId::FacilityCost || id == SaveId::FacilityBaseCost;
}

// The values GameLayer shares as statics; nullopt for a field of the record.
std::optional<double> sharedValue(SaveId id, int i) {
    switch (id) {
        case SaveId::Watts:
            return GameLayer::_watnow;
        case SaveId::PerTap:
            return GameLayer::_plustap;
        case SaveId::PerSecond:
            return GameLayer::_plussec;
        case SaveId::VideoBonus:
            return GameLayer::_dougatime;
        case SaveId::NewAchievement:
            return GameLayer::_markflg;
        case SaveId::SellItems:
            return GameLayer::_sellitem;
        case SaveId::FacilityLevel:
            return GameLayer::_shisetsu[i].level;
        case SaveId::FacilityCost:
            return GameLayer::_shisetsu[i].cost;
        case SaveId::FacilityBaseCost:
            return GameLayer::_shisetsu[i].baseCost;
        case SaveId::TotalWatts:
            return GameLayer::_result[0];
        case SaveId::PettingWatts:
            return GameLayer::_result[1];
        case SaveId::ChicksCaught:
            return GameLayer::_result[2];
        default:
            return std::nullopt;
    }
}

// The record's value behind one concrete key, as a number (flags 0 or 1).
double recordValue(const GameLayer& g, SaveId id, int i) {
    if (const std::optional<double> shared = sharedValue(id, i)) return *shared;
    switch (id) {
        case SaveId::InfoBoardOpen:
            return g.infoBoardOpen;
        case SaveId::TutorialStage:
            return g.tutorialStage;
        case SaveId::BgOwned:
            return g.bgOwned[i];
        case SaveId::GachaGuide:
            return g.gachaGuidePending;
        case SaveId::SocketShown:
            return g.socketShown;
        case SaveId::LightOn:
            return g.lightOn;
        case SaveId::BonusAdd:
            return g.bonusAdd[i];
        case SaveId::BonusMul:
            return g.bonusMul[i];
        case SaveId::ChickRate:
            return g.hiyoRate;
        case SaveId::ChickMul:
            return g.hiyoMul;
        case SaveId::BonusPerLevel:
            return g.bonusPerLevel[i];
        case SaveId::BonusAll:
            return g.bonusAll;
        case SaveId::SoundVolume:
            return g.soundVolume;
        case SaveId::NumberStyle:
            return g.numberStyle;
        case SaveId::BgChoice:
            return g.bgChoice;
        case SaveId::NekoStage:
            return g.nekoOwned[i];
        case SaveId::CenterNeko:
            return g.centerNeko;
        case SaveId::GachaCount1:
            return g.gachaCount1;
        case SaveId::GachaCount2:
            return g.gachaCount2;
        case SaveId::GachaCount3:
            return g.gachaCount3;
        case SaveId::AchieveCleared:
            return g.achievements[i].cleared;
        case SaveId::ItemOnSale:
            return g.items[i].onSale;
        case SaveId::ItemBought:
            return g.items[i].bought;
        default:
            return 0;  // Version and saveTime are not values of the record
    }
}

std::int16_t asShort(double v) {
    return static_cast<std::int16_t>(v);
}

void setRecordValue(GameLayer& g, SaveId id, int i, double v) {
    switch (id) {
        case SaveId::InfoBoardOpen:
            g.infoBoardOpen = v != 0;
            break;
        case SaveId::TutorialStage:
            g.tutorialStage = asShort(v);
            break;
        case SaveId::Watts:
            GameLayer::_watnow = v;
            break;
        case SaveId::PerTap:
            GameLayer::_plustap = v;
            break;
        case SaveId::PerSecond:
            GameLayer::_plussec = v;
            break;
        case SaveId::VideoBonus:
            GameLayer::_dougatime = asShort(v);
            break;
        case SaveId::BgOwned:
            g.bgOwned[i] = v != 0;
            break;
        case SaveId::GachaGuide:
            g.gachaGuidePending = v != 0;
            break;
        case SaveId::SocketShown:
            g.socketShown = v != 0;
            break;
        case SaveId::LightOn:
            g.lightOn = v != 0;
            break;
        case SaveId::NewAchievement:
            GameLayer::_markflg = v != 0;
            break;
        case SaveId::SellItems:
            GameLayer::_sellitem = asShort(v);
            break;
        case SaveId::FacilityLevel:
            GameLayer::_shisetsu[i].level = asShort(v);
            break;
        case SaveId::FacilityCost:
            GameLayer::_shisetsu[i].cost = v;
            break;
        case SaveId::FacilityBaseCost:
            GameLayer::_shisetsu[i].baseCost = v;
            break;
        case SaveId::BonusAdd:
            g.bonusAdd[i] = v;
            break;
        case SaveId::BonusMul:
            g.bonusMul[i] = v;
            break;
        case SaveId::ChickRate:
            g.hiyoRate = v;
            break;
        case SaveId::ChickMul:
            g.hiyoMul = v;
            break;
        case SaveId::BonusPerLevel:
            g.bonusPerLevel[i] = v;
            break;
        case SaveId::BonusAll:
            g.bonusAll = v;
            break;
        case SaveId::TotalWatts:
            GameLayer::_result[0] = v;
            break;
        case SaveId::PettingWatts:
            GameLayer::_result[1] = v;
            break;
        case SaveId::ChicksCaught:
            GameLayer::_result[2] = v;
            break;
        case SaveId::SoundVolume:
            g.soundVolume = v;
            break;
        case SaveId::NumberStyle:
            g.numberStyle = asShort(v);
            break;
        case SaveId::BgChoice:
            g.bgChoice = asShort(v);
            break;
        case SaveId::NekoStage:
            g.nekoOwned[i] = asShort(v);
            break;
        case SaveId::CenterNeko:
            g.centerNeko = asShort(v);
            break;
        case SaveId::GachaCount1:
            g.gachaCount1 = v;
            break;
        case SaveId::GachaCount2:
            g.gachaCount2 = v;
            break;
        case SaveId::GachaCount3:
            g.gachaCount3 = v;
            break;
        case SaveId::AchieveCleared:
            g.achievements[i].cleared = v != 0;
            break;
        case SaveId::ItemOnSale:
            g.items[i].onSale = v != 0;
            break;
        case SaveId::ItemBought:
            g.items[i].bought = v != 0;
            break;
        case SaveId::Version:
        case SaveId::SaveTime:
            break;
    }
}

// The keys a load had to change, so they can be written back at once.
using Repairs = std::vector<std::pair<SaveId, int>>;

// The alternative of px::StoreValue that an encoding reads.
std::size_t storeIndexReadBy(SaveEncoding encoding) {
    switch (encoding) {
        case SaveEncoding::Flag:
            return 0;  // bool
        case SaveEncoding::Real:
            return 2;  // double
        case SaveEncoding::Seconds:
            return 1;  // int64
        case SaveEncoding::ShortText:
        case SaveEncoding::Text:
            break;
    }
    return 3;  // string
}

// Whether the store holds a key with the type its encoding reads. A key
// that is missing, or that another type took (an edited or foreign file),
// reads as nothing the game wrote.
bool storedAsWritten(const SaveEntry& entry, int i, std::string& found) {
    const auto& values = store().all();
    const auto it = values.find(saveKey(entry, i));
    if (it == values.end()) {
        found = "missing";
        return false;
    }
    if (it->second.index() == storeIndexReadBy(entry.encoding)) return true;
    found = std::string("a ") + px::storeTypeName(it->second);
    return false;
}

// A key the save should hold but does not hold as written takes the new-game
// value (never a reading of 0: a missing multiplier would stop a facility).
bool loadUnwrittenKey(GameLayer& g, const SaveEntry& entry, int i) {
    std::string found;
    if (storedAsWritten(entry, i, found)) return false;
    const double used = newGameValue(entry, i);
    px::engine().log().printf(px::Log::Level::Warn, kLogTag, "%s: %s -> %g", saveKey(entry, i).c_str(),
                              found.c_str(), used);
    setRecordValue(g, entry.id, i, used);
    return true;
}

// The background in use must exist and be owned; otherwise the default one,
// which every game owns, is used.
std::int16_t loadBackgroundChoice(GameLayer& g, Repairs& repairs) {
    const SaveEntry& entry = saveEntry(SaveId::BgChoice);
    std::string found;
    const bool written = storedAsWritten(entry, 0, found);
    const std::int16_t saved = written ? asShort(readSaveKey(SaveId::BgChoice)) : std::int16_t{0};
    std::int16_t used = asShort(repairedValue(entry, 0, saved));
    if (!g.bgOwned[used]) used = 0;
    if (!written) {
        px::engine().log().printf(px::Log::Level::Warn, kLogTag, "%s: %s -> %d", entry.pattern, found.c_str(),
                                  used);
    } else if (used != saved) {
        logRepair(entry.pattern, saved, used);
    }
    if (!written || used != saved) repairs.emplace_back(SaveId::BgChoice, 0);
    if (used == 0 && !g.bgOwned[0]) {
        logRepair(saveKey(SaveId::BgOwned, 0), 0, 1);
        g.bgOwned[0] = true;
        repairs.emplace_back(SaveId::BgOwned, 0);
    }
    return used;
}

// One key read back into the record, brought into its legal range. True
// when what the store holds is not what the record now holds.
bool loadKey(GameLayer& g, const SaveEntry& entry, int i) {
    if (loadUnwrittenKey(g, entry, i)) return true;
    const double stored = readSaveKey(entry.id, i);
    const double used = repairedValue(entry, i, stored);
    if (used != stored) {
        if (entry.encoding == SaveEncoding::ShortText) {
            logRepair(saveKey(entry, i), static_cast<int>(stored), static_cast<int>(used));
        } else {
            logRepair(saveKey(entry, i), stored, used);
        }
    }
    setRecordValue(g, entry.id, i, used);
    // NaN never equals itself: a repaired NaN counts as changed.
    return !(used == stored);
}

// One step of the full save: the keys of the step's row. saveDatIndex counts
// the numbered "DAT" keys written so far.
void writeFullSaveStep(GameLayer& g, int step) {
    for (const SaveEntry& entry : saveLayout()) {
        for (int i = 0; i < entry.count; ++i) {
            if (fullSaveStepOf(entry, i) != step) continue;
            writeSaveKey(g, entry.id, i);
            if (std::string_view(entry.pattern).starts_with("DAT")) ++g.saveDatIndex;
        }
    }
}

}  // namespace

// ---- one key ------------------------------------------------------------------

namespace {

bool writable(const SaveEntry& entry, int index) {
    if (index < 0 || index >= entry.count) return false;
    return !isFacilityKey(entry.id) || index < facilityCount();
}

void writeValue(const SaveEntry& entry, int index, double value) {
    const std::string key = saveKey(entry, index);
    px::KeyValueStore& kv = store();
    switch (entry.encoding) {
        case SaveEncoding::Flag:
            kv.setBool(key, value != 0);
            break;
        case SaveEncoding::Real:
            kv.setDouble(key, value);
            break;
        case SaveEncoding::ShortText:
            kv.setString(key, shortText(static_cast<int>(value)));
            break;
        case SaveEncoding::Seconds:
            kv.setInt64(key, px::engine().platform().now());
            break;
        case SaveEncoding::Text:
            kv.setString(key, kSaveVersion);
            break;
    }
}

}  // namespace

void writeSaveKey(const GameLayer& g, SaveId id, int index) {
    const SaveEntry& entry = saveEntry(id);
    if (writable(entry, index)) writeValue(entry, index, recordValue(g, id, index));
}

void writeSharedSaveKey(SaveId id, int index) {
    const SaveEntry& entry = saveEntry(id);
    if (!writable(entry, index)) return;
    if (id == SaveId::SaveTime) {
        writeValue(entry, index, 0);
    } else if (const std::optional<double> value = sharedValue(id, index)) {
        writeValue(entry, index, *value);
    }
}

void applyNewGameValues(GameLayer& g) {
    for (const SaveEntry& entry : saveLayout()) {
        switch (entry.id) {
            // Not values of the record, or catalogue flags that a new game
            // leaves to the data reset.
            case SaveId::Version:
            case SaveId::SaveTime:
            case SaveId::AchieveCleared:
            case SaveId::ItemOnSale:
            case SaveId::ItemBought:
                break;
            case SaveId::NekoStage:
                // Slots past the last cat belong to no cat and are left as they are.
                for (int i = 0; i < kNekoCount; ++i) setRecordValue(g, entry.id, i, newGameValue(entry, i));
                break;
            default:
                for (int i = 0; i < entry.count; ++i) {
                    if (writable(entry, i)) setRecordValue(g, entry.id, i, newGameValue(entry, i));
                }
        }
    }
}

SaveBatch::SaveBatch() {
    store().beginBatch();
}

SaveBatch::~SaveBatch() {
    if (!store().commitBatch())
        px::engine().log().error(kLogTag, "a save could not be written; it is retried with the next save");
}

std::int64_t readSavedTime() {
    return store().getInt64(saveKey(SaveId::SaveTime));
}

double readSaveKey(SaveId id, int index) {
    const SaveEntry& entry = saveEntry(id);
    const std::string key = saveKey(entry, index);
    const px::KeyValueStore& kv = store();
    switch (entry.encoding) {
        case SaveEncoding::Flag:
            return kv.getBool(key) ? 1.0 : 0.0;
        case SaveEncoding::Real:
            return kv.getDouble(key);
        case SaveEncoding::ShortText:
            return shortFromText(kv.getString(key));
        case SaveEncoding::Seconds:
            return static_cast<double>(kv.getInt64(key));
        case SaveEncoding::Text:
            break;  // not a number
    }
    return 0;
}

// ---- loading ------------------------------------------------------------

namespace {

// What stands where a complete save's "Version" should, for the log.
std::string describeVersion(const px::KeyValueStore& kv) {
    const std::string key = saveKey(SaveId::Version);
    if (!kv.has(key)) return "no \"" + key + "\"";
    const std::string version = kv.getString(key, "\x01");
    if (version == "\x01") return "a \"" + key + "\" that is not text";
    return "\"" + key + "\" \"" + version + "\"";
}

// A store that holds anything but a complete save of this layout version
// (another version, a damaged "Version") starts a new game, and the first
// save then writes over it. A copy is kept first, so what the player had is
// never lost, and the replacement is logged either way.
void keepUnusableSave(px::KeyValueStore& kv) {
    if (kv.all().empty()) return;  // a first start: nothing to keep
    px::Log& log = px::engine().log();
    const std::string found = describeVersion(kv);
    const std::string copy = kv.keepCopy("replaced");
    if (copy.empty()) {
        log.error(kLogTag, "the store holds " + found + ", not a version " + kSaveVersion +
                               " save; no copy could be kept, a new game replaces it");
        return;
    }
    log.warn(kLogTag, "the store holds " + found + ", not a version " + kSaveVersion + " save; kept as " +
                          copy + ", a new game replaces it");
}

// "SEL0" is derived from the items' flags: the items on sale and not bought.
// A save whose count fell behind its flags (an unlock killed before the count
// was written, by builds before the unlock saved both at once) heals here;
// otherwise the shop would lay out one icon fewer for good.
bool repairSaleCount(GameLayer& g) {
    const int derived = itemsOnSaleNotBought(g.items);
    if (derived == GameLayer::_sellitem) return false;
    logRepair(saveKey(SaveId::SellItems), GameLayer::_sellitem, derived);
    GameLayer::_sellitem = static_cast<std::int16_t>(derived);
    return true;
}

// The lamp lights with the first watts per second and the socket comes up
// with the first ソケットさん, and the main screen shows them from these flags
// alone: a save whose flags fell behind (a purchase killed before they were
// written, by builds before they were saved with it) would keep them off for
// good.
bool repairLampAndSocket(GameLayer& g) {
    bool repaired = false;
    if (!g.lightOn && GameLayer::_plussec > 0) {
        logRepair(saveKey(SaveId::LightOn), 0, 1);
        g.lightOn = true;
        repaired = true;
    }
    if (!g.socketShown && facilityCount() > kFacilityWithSocket &&
        GameLayer::_shisetsu[kFacilityWithSocket].level != 0) {
        logRepair(saveKey(SaveId::SocketShown), 0, 1);
        g.socketShown = true;
        repaired = true;
    }
    return repaired;
}

// The outputs per tap and per second follow from the levels and bonuses,
// which are loaded by now. An output the game can keep is taken as saved
// (every purchase writes it with what it follows from); a damaged one
// (missing, another type, NaN, out of range) is what they give, not its
// clamped or new-game value: 0 per second would stop the player earning
// until the next purchase.
void loadOutput(GameLayer& g, SaveId id, double derived, Repairs& repairs) {
    const SaveEntry& entry = saveEntry(id);
    const double used = repairedValue(entry, 0, derived);
    std::string found;
    if (!storedAsWritten(entry, 0, found)) {
        px::engine().log().printf(px::Log::Level::Warn, kLogTag, "%s: %s -> %g", entry.pattern, found.c_str(),
                                  used);
    } else if (const double stored = readSaveKey(id); !inSaveRange(entry, stored)) {
        logRepair(entry.pattern, stored, used);
    } else {
        setRecordValue(g, id, 0, stored);
        return;
    }
    setRecordValue(g, id, 0, used);
    repairs.emplace_back(id, 0);
}

// A load that had to repair the save keeps the save as it was beside it,
// then writes the repaired keys back in one commit: nothing the player had
// is lost, and the store is sound from this start on, not only from the
// next full save (which only a data reset runs).
void healRepairedSave(const GameLayer& g, const Repairs& repairs) {
    if (repairs.empty()) return;
    px::Log& log = px::engine().log();
    const std::string copy = store().keepCopy("repaired");
    if (copy.empty()) {
        log.warn(kLogTag, "the save was repaired; no copy of it as it was could be kept");
    } else {
        log.warn(kLogTag, "the save was repaired; as it was, it is kept as " + copy);
    }
    const SaveBatch batch;
    for (const auto& [id, i] : repairs) writeSaveKey(g, id, i);
}

}  // namespace

void GameLayer::dataload() {
    px::KeyValueStore& kv = store();
    const std::int64_t now = px::engine().platform().now();
    if (now < readSavedTime()) clockBackPending = true;

    if (kv.getString(saveKey(SaveId::Version)) != kSaveVersion) {
        noSaveData = true;
        keepUnusableSave(kv);
        return;
    }
    noSaveData = false;

    Repairs repairs;
    for (const SaveEntry& entry : saveLayout()) {
        switch (entry.id) {
            case SaveId::Version:
                break;  // read above
            case SaveId::SaveTime:
                // Every time is legal, but a save without one has none to credit from.
                if (std::string found; !storedAsWritten(entry, 0, found)) {
                    px::engine().log().warn(kLogTag, saveKey(entry, 0) + ": " + found + " -> now");
                    repairs.emplace_back(entry.id, 0);
                }
                break;
            case SaveId::BgChoice:
                bgChoice = loadBackgroundChoice(*this, repairs);
                break;
            case SaveId::PerTap:
            case SaveId::PerSecond:
                break;  // once the levels and bonuses they follow from are in
            default:
                for (int i = 0; i < entry.count; ++i) {
                    if ((!isFacilityKey(entry.id) || i < facilityCount()) && loadKey(*this, entry, i))
                        repairs.emplace_back(entry.id, i);
                }
        }
    }
    const FacilityOutputInputs in = outputInputs();
    loadOutput(*this, SaveId::PerTap, tapOutput(in), repairs);
    loadOutput(*this, SaveId::PerSecond, perSecondOutput(in), repairs);
    if (repairSaleCount(*this)) repairs.emplace_back(SaveId::SellItems, 0);
    // After the outputs: the lamp follows the watts per second.
    if (repairLampAndSocket(*this)) {
        repairs.emplace_back(SaveId::LightOn, 0);
        repairs.emplace_back(SaveId::SocketShown, 0);
    }
    healRepairedSave(*this, repairs);
}

// ---- the stepwise full save ---------------------------------------------

void GameLayer::all_save() {
    px::KeyValueStore& kv = store();
    if (saveStep == 0) {
        // A full save becomes durable as a whole or not at all. It is the only
        // batch that spans frames (a SaveBatch ends with its function), so a
        // batch still open here is a full save that was restarted before its
        // end: drop it.
        if (kv.inBatch()) {
            px::engine().log().warn(kLogTag, "full save restarted; the unfinished one is dropped");
            kv.rollbackBatch();
        }
        kv.beginBatch();
        saveDatIndex = 0;
    }

    writeSaveKey(*this, SaveId::SaveTime);
    kv.flush();

    if (saveStep >= kFullSaveSteps) {
        if (kv.inBatch()) {
            // Only a step counter moved past the end by hand gets here with the
            // batch open; an incomplete save must not become durable.
            px::engine().log().warn(kLogTag, "full save ended before its last step; it is dropped");
            kv.rollbackBatch();
        }
        loadStep = 2;
        return;
    }

    writeFullSaveStep(*this, saveStep);
    ++saveStep;
    kv.flush();

    if (saveStep == kFullSaveSteps && kv.inBatch() && !kv.commitBatch()) {
        px::engine().log().error(kLogTag, "full save could not be written; it is retried with the next save");
    }
}

// ---- the small save functions -----------------------------------------------
// Each writes the keys its rule has changed and commits them at once.

namespace {

void writeKeys(const GameLayer& g, std::initializer_list<SaveId> ids, int index = 0) {
    for (const SaveId id : ids) writeSaveKey(g, id, index);
}

// Outputs are stored, never recomputed at load, so every purchase that
// changes them saves them too: otherwise a process killed before the next
// background save would reload outputs that lag behind the levels bought.
// A shop purchase changes watts, the outputs, the sale count, the global
// bonus and the item's bought flag.
void writeItemPurchase(const GameLayer& g, int i) {
    writeKeys(g, {SaveId::Watts, SaveId::PerTap, SaveId::PerSecond, SaveId::SellItems, SaveId::BonusAll});
    writeSaveKey(g, SaveId::ItemBought, i);
}

}  // namespace

void GameLayer::shisetsu_save(int f) {
    if (f < 0 || f >= facilityCount()) return;
    writeKeys(*this, {SaveId::Watts, SaveId::PerTap, SaveId::PerSecond});
    writeKeys(*this, {SaveId::FacilityLevel, SaveId::FacilityCost, SaveId::FacilityBaseCost}, f);
    store().flush();
}

void GameLayer::flg_save() {
    writeKeys(*this, {SaveId::SocketShown, SaveId::LightOn});
    store().flush();
}

void GameLayer::neko_save(int c) {
    if (c < 0 || c >= kNekoCount) return;
    writeSaveKey(*this, SaveId::NekoStage, c);
    store().flush();
}

void GameLayer::gacha_save() {
    writeKeys(*this, {SaveId::Watts, SaveId::GachaCount1, SaveId::GachaCount2, SaveId::GachaCount3});
    store().flush();
}

// An unlock changes the row's flags, the new-item mark and the count on
// sale together; one commit keeps a killed process from reloading the item
// on sale with the count one short.
void GameLayer::achive_save(int a) {
    if (a < 0 || a >= kAchieveCount) return;
    writeKeys(*this, {SaveId::AchieveCleared, SaveId::ItemOnSale}, a);
    writeKeys(*this, {SaveId::NewAchievement, SaveId::SellItems});
    store().flush();
}

void GameLayer::item_save(int i) {
    if (i < 0 || i >= kItemCount) return;
    writeItemPurchase(*this, i);
    store().flush();
}

void GameLayer::item_save2(int i, int f) {
    if (i < 0 || i >= kItemCount) return;
    writeItemPurchase(*this, i);
    if (f >= 0 && f < kShisetsuCount) writeKeys(*this, {SaveId::BonusAdd, SaveId::BonusMul}, f);
    store().flush();
}

void GameLayer::item_save3(int i, int f) {
    if (i < 0 || i >= kItemCount) return;
    writeItemPurchase(*this, i);
    if (f >= 0 && f < kShisetsuCount) writeSaveKey(*this, SaveId::BonusPerLevel, f);
    store().flush();
}

void GameLayer::bg_save(int b) {
    if (b < 0 || b >= kBackgroundCount) return;
    writeSaveKey(*this, SaveId::BgOwned, b);
    store().flush();
}

void GameLayer::hiyo_save() {
    writeKeys(*this, {SaveId::ChickRate, SaveId::ChickMul});
    store().flush();
}

void GameLayer::option_save() {
    writeKeys(*this, {SaveId::NumberStyle, SaveId::BgChoice});
    store().flush();
}

void GameLayer::center_save() {
    writeSaveKey(*this, SaveId::CenterNeko);
    store().flush();
}

void GameLayer::tuto_save() {
    writeKeys(*this, {SaveId::InfoBoardOpen, SaveId::TutorialStage, SaveId::GachaGuide});
    store().flush();
}

void GameLayer::sound_save() {
    writeSaveKey(*this, SaveId::SoundVolume);
    store().flush();
}

}  // namespace purrlux
