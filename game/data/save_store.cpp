// The save store: every saved value lives under its own key in the engine's
// key-value store. 16-bit values are kept as "%d" texts, doubles and flags
// with their typed operations, "saveTime" as an int. `dataload` reads the
// whole save once at start, `all_save` writes it in 26 steps (one a frame),
// and the small save functions write just the keys a rule has changed.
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
#include <limits>
#include <string>

#include "game/data/game_layer.h"
#include "game/data/registry.h"
#include "px/engine.h"

namespace purrlux {

namespace {

constexpr const char* kSaveVersion = "001";
constexpr const char* kLogTag = "save";

constexpr int kFullSaveSteps = 26;
constexpr int kCatsPerStep = 50;
constexpr int kAchievementsPerStep = 20;

// Legal ranges of loaded values besides the table sizes (facility levels stop
// at kMaxFacilityLevel because they index costGrowth); anything outside them
// leaves the game in a state no rule can reach.
constexpr int kMaxSellItems = kItemCount;

px::KeyValueStore& store() {
    return px::engine().store();
}

// Keys of a family are short ("ACH95buy"), so a stack buffer is enough.
std::string indexedKey(const char* format, int index) {
    char key[24];
    std::snprintf(key, sizeof key, format, index);
    return key;
}

void setShort(const std::string& key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    store().setString(key, text);
}

// Leading decimal digits of the text (after blanks and an optional sign), as
// atoi reads them but without its overflow: an absent or non-numeric text is 0.
int leadingInt(const std::string& text) {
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
    return static_cast<int>(value);
}

// A "%d" key read back and narrowed to 16 bits the way a short takes an int.
std::int16_t getShort(const std::string& key) {
    return static_cast<std::int16_t>(leadingInt(store().getString(key)));
}

void logRepair(const std::string& key, int bad, int used) {
    px::engine().log().printf(px::Log::Level::Warn, kLogTag, "%s: %d -> %d", key.c_str(), bad, used);
}

void logRepair(const std::string& key, double bad, double used) {
    px::engine().log().printf(px::Log::Level::Warn, kLogTag, "%s: %g -> %g", key.c_str(), bad, used);
}

std::int16_t clampedShort(const std::string& key, std::int16_t value, int low, int high) {
    const int used = std::clamp<int>(value, low, high);
    if (used != value) logRepair(key, value, used);
    return static_cast<std::int16_t>(used);
}

// Doubles that cannot be shown or computed with fall back to their new-game
// value.
double finiteDouble(const std::string& key, double fallback) {
    const double value = store().getDouble(key);
    if (std::isfinite(value)) return value;
    logRepair(key, value, fallback);
    return fallback;
}

// How many facilities the record holds, at most the ten that are saved.
int facilityCount() {
    return static_cast<int>(std::min<std::size_t>(kShisetsuCount, GameLayer::_shisetsu.size()));
}

void writeFacility(int f) {
    setShort(indexedKey("SHI%dlev", f), GameLayer::_shisetsu[f].level);
    store().setDouble(indexedKey("SHI%dcos", f), GameLayer::_shisetsu[f].cost);
    store().setDouble(indexedKey("SHI%dcok", f), GameLayer::_shisetsu[f].baseCost);
}

void writeAchievementFlags(const GameLayer& g, int a) {
    store().setBool(indexedKey("ACH%dclr", a), g.achievements[a].cleared);
    store().setBool(indexedKey("ACH%dsel", a), g.items[a].onSale);
    store().setBool(indexedKey("ACH%dbuy", a), g.items[a].bought);
}

// Outputs are stored, never recomputed at load, so every purchase that
// changes them saves them too: otherwise a process killed before the next
// background save would reload outputs that lag behind the levels bought.
void writeOutputs() {
    store().setDouble("DAT1", GameLayer::_plustap);
    store().setDouble("DAT2", GameLayer::_plussec);
}

// The keys every shop purchase changes: watts, the outputs, the sale count,
// the global bonus and the item's bought flag.
void writeItemPurchase(const GameLayer& g, int i) {
    store().setDouble("DAT0", GameLayer::_watnow);
    writeOutputs();
    setShort("SEL0", GameLayer::_sellitem);
    store().setDouble("BOT0", g.bonusAll);
    store().setBool(indexedKey("ACH%dbuy", i), g.items[i].bought);
}

// The background in use must exist and be owned; otherwise the default one,
// which every game owns, is used.
std::int16_t loadBackgroundChoice(GameLayer& g) {
    const std::int16_t saved = getShort("OPT1");
    std::int16_t used = static_cast<std::int16_t>(std::clamp<int>(saved, 0, kBackgroundCount - 1));
    if (!g.bgOwned[used]) used = 0;
    if (used != saved) logRepair("OPT1", saved, used);
    if (used == 0 && !g.bgOwned[0]) {
        logRepair("BG0", 0, 1);
        g.bgOwned[0] = true;
    }
    return used;
}

// One step of the full save: the keys of the step's row.
void writeFullSaveStep(GameLayer& g, int step) {
    px::KeyValueStore& kv = store();
    auto nextDatKey = [&g] { return indexedKey("DAT%d", g.saveDatIndex++); };
    switch (step) {
        case 0:
            kv.setString("Version", kSaveVersion);
            break;
        case 1:
            kv.setBool("TUT0", g.infoBoardOpen);
            setShort("TUT1", g.tutorialStage);
            break;
        case 2:
            kv.setDouble(nextDatKey(), GameLayer::_watnow);
            kv.setDouble(nextDatKey(), GameLayer::_plustap);
            kv.setDouble(nextDatKey(), GameLayer::_plussec);
            setShort(nextDatKey(), GameLayer::_dougatime);
            break;
        case 3:
            for (int i = 0; i < kBackgroundCount; ++i) kv.setBool(indexedKey("BG%d", i), g.bgOwned[i]);
            break;
        case 4:
            kv.setBool("FGA0", g.gachaGuidePending);
            kv.setBool("SOC0", g.socketShown);
            kv.setBool("LIG0", g.lightOn);
            break;
        case 5:
            kv.setBool("MAR0", GameLayer::_markflg);
            setShort("SEL0", GameLayer::_sellitem);
            break;
        case 6:
            for (int i = 0; i < facilityCount(); ++i) writeFacility(i);
            break;
        case 7:
            for (int i = 0; i < kShisetsuCount; ++i) kv.setDouble(indexedKey("BOP%d", i), g.bonusAdd[i]);
            break;
        case 8:
            for (int i = 0; i < kShisetsuCount; ++i) kv.setDouble(indexedKey("BOK%d", i), g.bonusMul[i]);
            break;
        case 9:
            kv.setDouble("HIY0", g.hiyoRate);
            kv.setDouble("HIY1", g.hiyoMul);
            break;
        case 10:
            for (int i = 0; i < kShisetsuCount; ++i) kv.setDouble(indexedKey("BOS%d", i), g.bonusPerLevel[i]);
            break;
        case 11:
            kv.setDouble("BOT0", g.bonusAll);
            for (int i = 0; i < 3; ++i) kv.setDouble(nextDatKey(), GameLayer::_result[i]);
            break;
        case 12:
            kv.setDouble("SOU0", g.soundVolume);
            setShort("OPT0", g.numberStyle);
            setShort("OPT1", g.bgChoice);
            break;
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18: {
            const int first = (step - 13) * kCatsPerStep;
            for (int i = first; i < first + kCatsPerStep; ++i)
                setShort(indexedKey("CAT%d", i), g.nekoOwned[i]);
            break;
        }
        case 19:
            setShort("CEN0", g.centerNeko);
            break;
        case 20:
            kv.setDouble("GCH0", g.gachaCount1);
            kv.setDouble("GCH1", g.gachaCount2);
            kv.setDouble("GCH2", g.gachaCount3);
            break;
        case 21:
        case 22:
        case 23:
        case 24:
        case 25: {
            const int first = (step - 21) * kAchievementsPerStep;
            const int last = std::min(first + kAchievementsPerStep, kAchieveCount);
            for (int i = first; i < last; ++i) writeAchievementFlags(g, i);
            break;
        }
        default:
            break;  // no such step: only the counter moves on
    }
}

}  // namespace

// ---- loading ------------------------------------------------------------

void GameLayer::dataload() {
    px::KeyValueStore& kv = store();
    const std::int64_t now = px::engine().platform().now();
    if (now < kv.getInt("saveTime")) clockBackPending = true;

    if (kv.getString("Version") != kSaveVersion) {
        noSaveData = true;
        return;
    }
    noSaveData = false;

    infoBoardOpen = kv.getBool("TUT0");
    tutorialStage = clampedShort("TUT1", getShort("TUT1"), 0, kTutorialFinished);

    // Watts may legitimately be negative (a clock set back charges the lost
    // time), so only a non-finite value is repaired.
    _watnow = finiteDouble("DAT0", 0.0);
    _plustap = finiteDouble("DAT1", shisetsuOutput[0]);
    _plussec = finiteDouble("DAT2", 0.0);
    _dougatime = clampedShort("DAT3", getShort("DAT3"), 0, std::numeric_limits<std::int16_t>::max());

    for (int i = 0; i < kBackgroundCount; ++i) bgOwned[i] = kv.getBool(indexedKey("BG%d", i));
    gachaGuidePending = kv.getBool("FGA0");
    socketShown = kv.getBool("SOC0");
    lightOn = kv.getBool("LIG0");
    _markflg = kv.getBool("MAR0");
    _sellitem = clampedShort("SEL0", getShort("SEL0"), 0, kMaxSellItems);

    for (int i = 0; i < facilityCount(); ++i) {
        const std::string levelKey = indexedKey("SHI%dlev", i);
        _shisetsu[i].level = clampedShort(levelKey, getShort(levelKey), 0, kMaxFacilityLevel);
        _shisetsu[i].cost = finiteDouble(indexedKey("SHI%dcos", i), shisetsuBaseCost[i]);
        _shisetsu[i].baseCost = finiteDouble(indexedKey("SHI%dcok", i), shisetsuBaseCost[i]);
    }
    for (int i = 0; i < kShisetsuCount; ++i) bonusAdd[i] = finiteDouble(indexedKey("BOP%d", i), 0.0);
    for (int i = 0; i < kShisetsuCount; ++i) bonusMul[i] = finiteDouble(indexedKey("BOK%d", i), 1.0);
    hiyoRate = finiteDouble("HIY0", 1.4);
    hiyoMul = finiteDouble("HIY1", 1.0);
    for (int i = 0; i < kShisetsuCount; ++i) bonusPerLevel[i] = finiteDouble(indexedKey("BOS%d", i), 0.0);
    bonusAll = finiteDouble("BOT0", 0.0);
    for (int i = 0; i < 3; ++i) _result[i] = finiteDouble(indexedKey("DAT%d", 4 + i), 0.0);

    soundVolume = finiteDouble("SOU0", 0.7);
    if (soundVolume < 0.0 || soundVolume > 1.0) {
        const double used = std::clamp(soundVolume, 0.0, 1.0);
        logRepair("SOU0", soundVolume, used);
        soundVolume = used;
    }
    numberStyle = getShort("OPT0");  // every value is a style: 0 commas, others units
    bgChoice = loadBackgroundChoice(*this);
    for (int i = 0; i < kNekoOwnedSlots; ++i) {
        const std::string key = indexedKey("CAT%d", i);
        nekoOwned[i] = clampedShort(key, getShort(key), 0, kMaxCatStage);
    }
    const std::int16_t center = getShort("CEN0");
    centerNeko = (center == kNone || (center >= 0 && center < kNekoCount)) ? center : kNone;
    if (centerNeko != center) logRepair("CEN0", center, kNone);

    gachaCount1 = finiteDouble("GCH0", 0.0);
    gachaCount2 = finiteDouble("GCH1", 0.0);
    gachaCount3 = finiteDouble("GCH2", 0.0);
    for (int i = 0; i < kAchieveCount; ++i) {
        achievements[i].cleared = kv.getBool(indexedKey("ACH%dclr", i));
        items[i].onSale = kv.getBool(indexedKey("ACH%dsel", i));
        items[i].bought = kv.getBool(indexedKey("ACH%dbuy", i));
    }
    // The outputs per tap and per second are taken as saved, not recomputed.
}

// ---- the stepwise full save ---------------------------------------------

void GameLayer::all_save() {
    px::KeyValueStore& kv = store();
    if (saveStep == 0) {
        // A full save becomes durable as a whole or not at all. The full save
        // is the only user of store batches, so a batch still open here is a
        // full save that was restarted before its end: drop it.
        if (kv.inBatch()) {
            px::engine().log().warn(kLogTag, "full save restarted; the unfinished one is dropped");
            kv.rollbackBatch();
        }
        kv.beginBatch();
        saveDatIndex = 0;
    }

    kv.setInt("saveTime", static_cast<int>(px::engine().platform().now()));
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

void GameLayer::shisetsu_save(int f) {
    if (f < 0 || f >= facilityCount()) return;
    store().setDouble("DAT0", _watnow);
    writeOutputs();
    writeFacility(f);
    store().flush();
}

void GameLayer::flg_save() {
    store().setBool("SOC0", socketShown);
    store().setBool("LIG0", lightOn);
    store().flush();
}

void GameLayer::neko_save(int c) {
    if (c < 0 || c >= kNekoCount) return;
    setShort(indexedKey("CAT%d", c), nekoOwned[c]);
    store().flush();
}

void GameLayer::gacha_save() {
    px::KeyValueStore& kv = store();
    kv.setDouble("DAT0", _watnow);
    kv.setDouble("GCH0", gachaCount1);
    kv.setDouble("GCH1", gachaCount2);
    kv.setDouble("GCH2", gachaCount3);
    kv.flush();
}

void GameLayer::achive_save(int a) {
    if (a < 0 || a >= kAchieveCount) return;
    store().setBool(indexedKey("ACH%dclr", a), achievements[a].cleared);
    store().setBool(indexedKey("ACH%dsel", a), items[a].onSale);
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
    if (f >= 0 && f < kShisetsuCount) {
        store().setDouble(indexedKey("BOP%d", f), bonusAdd[f]);
        store().setDouble(indexedKey("BOK%d", f), bonusMul[f]);
    }
    store().flush();
}

void GameLayer::item_save3(int i, int f) {
    if (i < 0 || i >= kItemCount) return;
    writeItemPurchase(*this, i);
    if (f >= 0 && f < kShisetsuCount) store().setDouble(indexedKey("BOS%d", f), bonusPerLevel[f]);
    store().flush();
}

void GameLayer::bg_save(int b) {
    if (b < 0 || b >= kBackgroundCount) return;
    store().setBool(indexedKey("BG%d", b), bgOwned[b]);
    store().flush();
}

void GameLayer::hiyo_save() {
    store().setDouble("HIY0", hiyoRate);
    store().setDouble("HIY1", hiyoMul);
    store().flush();
}

void GameLayer::option_save() {
    setShort("OPT0", numberStyle);
    setShort("OPT1", bgChoice);
    store().flush();
}

void GameLayer::center_save() {
    setShort("CEN0", centerNeko);
    store().flush();
}

void GameLayer::tuto_save() {
    store().setBool("TUT0", infoBoardOpen);
    setShort("TUT1", tutorialStage);
    store().setBool("FGA0", gachaGuidePending);
    store().flush();
}

void GameLayer::sound_save() {
    store().setDouble("SOU0", soundVolume);
    store().flush();
}

}  // namespace purrlux
