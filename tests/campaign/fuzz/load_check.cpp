#include "tests/campaign/fuzz/load_check.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "app/script/state_fields.h"
#include "game/data/game_layer.h"
#include "game/data/save_check.h"
#include "game/data/save_layout.h"
#include "px/engine.h"
#include "tests/campaign/common/save_legality.h"
#include "tests/campaign/common/state_invariants.h"
#include "tests/campaign/fuzz/store_text.h"

namespace purrlux::campaign {

namespace {

constexpr std::int64_t kNow = 1767225600;

// A process start as far as the save is concerned: statics as at launch, a
// layer built as start-up builds it, then the load.
std::shared_ptr<GameLayer> startAndLoad() {
    sim::resetStatics();
    auto layer = std::make_shared<GameLayer>();
    layer->shisetsuInit();
    layer->dataload();
    return layer;
}

void fullSave(GameLayer& layer) {
    layer.saveStep = 0;
    layer.saveDatIndex = 0;
    for (int i = 0; i < kFullSaveSteps; ++i) layer.all_save();
}

// The layout keys a complete save holds in a form the game cannot keep.
std::vector<std::string> damagedKeys(const px::KeyValueStore& store) {
    std::vector<std::string> keys;
    forEachSaveKey([&](const std::string& key, const SaveEntry& entry, int) {
        if (entry.id == SaveId::Version) return;
        const auto it = store.all().find(key);
        const std::optional<px::StoreValue> value =
            it == store.all().end() ? std::nullopt : std::optional<px::StoreValue>(it->second);
        if (!legalForTheGame(entry, value)) keys.push_back(key);
    });
    return keys;
}

bool mentions(const std::deque<px::Log::Line>& lines, const std::string& needle) {
    for (const px::Log::Line& line : lines)
        if (line.tag == "save" && line.text.find(needle) != std::string::npos) return true;
    return false;
}

// Equal values; a NaN the game left alone (under a key it does not keep)
// counts as the same NaN.
bool sameValue(const px::StoreValue& a, const px::StoreValue& b) {
    const double* x = std::get_if<double>(&a);
    const double* y = std::get_if<double>(&b);
    if (x && y && std::isnan(*x) && std::isnan(*y)) return true;
    return a == b;
}

std::vector<std::string> repairLines(px::Log& log) {
    std::vector<std::string> lines;
    for (const px::Log::Line& line : log.takeRecent())
        if (line.tag == "save") lines.push_back(line.text);
    return lines;
}

void addAll(std::vector<std::string>& out, const std::string& prefix, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out.push_back(prefix + line);
}

}  // namespace

std::vector<std::string> loadStoreAndCheck(std::string_view storeText) {
    px::EngineParts parts;
    parts.platform = std::make_unique<px::ScriptedPlatform>(kNow);
    px::Engine engine(std::move(parts));
    engine.log().setEchoToStderr(false);
    readStoreText(storeText, engine.store());
    engine.store().flush();

    const std::vector<std::string> damaged = damagedKeys(engine.store());
    std::vector<std::string> problems;
    std::shared_ptr<GameLayer> first = startAndLoad();
    if (!first->noSaveData) {
        for (const std::string& key : damaged) {
            if (!mentions(engine.log().recent(), key + ":"))
                problems.push_back("the load did not report the damaged key " + key);
        }
    }
    addAll(problems, "after the load: ", stateProblems(*first));
    fullSave(*first);
    // An output kept as saved may disagree with damaged levels or bonuses; a
    // damaged one is computed again from them and must agree.
    const auto damagedOutput = [&](const std::string& key) {
        return isOutput(key) && std::find(damaged.begin(), damaged.end(), key) != damaged.end();
    };
    for (const SaveProblem& bad : checkSave(engine.store())) {
        if (!isStaleOutput(bad) || damagedOutput(bad.key))
            problems.push_back("the save made after the load: " + bad.key + ": " + bad.what);
    }
    const std::map<std::string, px::StoreValue> saved = engine.store().all();
    first.reset();
    engine.log().takeRecent();

    std::shared_ptr<GameLayer> second = startAndLoad();
    addAll(problems, "the second load repaired: ", repairLines(engine.log()));
    fullSave(*second);
    for (const auto& [key, value] : engine.store().all()) {
        const auto before = saved.find(key);
        if (before == saved.end() || !sameValue(before->second, value))
            problems.push_back("the second load and save changed " + key);
    }
    return problems;
}

}  // namespace purrlux::campaign
