// The consistency checker: see save_check.h.
#include "game/data/save_check.h"

#include <cmath>
#include <optional>
#include <variant>

#include "game/data/catalogue_data.h"
#include "game/data/facility_rules.h"
#include "game/data/registry.h"
#include "game/data/save_layout.h"

namespace purrlux {

namespace {

// Completes the "is not ..." message of checkLayout, so each result carries its article. ShortText
// and Text share a case because both are stored as strings. The "?" is reached only by a value
// that is none of the listed encodings.
const char* typeName(SaveEncoding encoding) {
    switch (encoding) {
        case SaveEncoding::Flag:
            return "a bool";
        case SaveEncoding::Real:
            return "a double";
        case SaveEncoding::ShortText:
        case SaveEncoding::Text:
            return "a string";
        case SaveEncoding::Seconds:
            return "an int";
    }
    return "?";
}

// The match is exact, with no numeric conversion: an integer stored under a Real key fails even if
// its value would fit. A true result is the precondition of numberOf, whose std::get throws when
// the variant holds another type.
bool hasType(const px::StoreValue& value, SaveEncoding encoding) {
    switch (encoding) {
        case SaveEncoding::Flag:
            return std::holds_alternative<bool>(value);
        case SaveEncoding::Real:
            return std::holds_alternative<double>(value);
        case SaveEncoding::ShortText:
        case SaveEncoding::Text:
            return std::holds_alternative<std::string>(value);
        case SaveEncoding::Seconds:
            return std::holds_alternative<std::int64_t>(value);
    }
    return false;
}

// The value as the game reads it (16-bit texts decoded); nullopt for text.
std::optional<double> numberOf(const px::StoreValue& value, SaveEncoding encoding) {
    switch (encoding) {
        case SaveEncoding::Flag:
            return std::get<bool>(value) ? 1.0 : 0.0;
        case SaveEncoding::Real:
            return std::get<double>(value);
        case SaveEncoding::ShortText:
            return shortFromText(std::get<std::string>(value));
        case SaveEncoding::Seconds:
            return static_cast<double>(std::get<std::int64_t>(value));
        case SaveEncoding::Text:
            break;
    }
    return std::nullopt;
}

// Reads a key the layout check found present and well typed; 0 otherwise.
double readNumber(const px::KeyValueStore& store, SaveId id, int index = 0) {
    const SaveEntry& entry = saveEntry(id);
    const auto it = store.all().find(saveKey(entry, index));
    // The type test must come before numberOf. Since a missing or mistyped key reads as 0, one
    // damaged key can also bring a follow-up problem from the checks that use this: an item on
    // sale whose bought flag is missing counts as not bought.
    if (it == store.all().end() || !hasType(it->second, entry.encoding)) return 0;
    return numberOf(it->second, entry.encoding).value_or(0);
}

void checkLayout(const px::KeyValueStore& store, std::vector<SaveProblem>& problems) {
    // Walks the keys of the layout, not those of the store, so a stray key in the store goes
    // unreported. Each return leaves only the lambda and the walk goes on with the next key; a key
    // therefore gets at most one problem here.
    forEachSaveKey([&](const std::string& key, const SaveEntry& entry, int) {
        const auto it = store.all().find(key);
        if (it == store.all().end()) {
            problems.push_back({key, "missing"});
            return;
        }
        if (!hasType(it->second, entry.encoding)) {
            problems.push_back({key, std::string("is not ") + typeName(entry.encoding)});
            return;
        }
        const std::optional<double> number = numberOf(it->second, entry.encoding);
        // Text entries give no number and so have no range to break.
        if (number && !inSaveRange(entry, *number))
            problems.push_back({key, "out of range: " + std::to_string(*number)});
    });
}

void checkSaleCount(const px::KeyValueStore& store, std::vector<SaveProblem>& problems) {
    int onSale = 0;
    for (int i = 0; i < kItemCount; ++i) {
        // An item stays on sale after it is bought, so both flags are needed: with three items on
        // sale and one of them bought, the saved count must be 2.
        if (readNumber(store, SaveId::ItemOnSale, i) != 0 && readNumber(store, SaveId::ItemBought, i) == 0)
            ++onSale;
    }
    const double saved = readNumber(store, SaveId::SellItems);
    if (saved != onSale)
        problems.push_back({saveKey(SaveId::SellItems), "is " + std::to_string(static_cast<int>(saved)) +
                                                            ", but " + std::to_string(onSale) +
                                                            " items are on sale and not bought"});
}

// The lamp and the socket come on in the commit of the purchase that brings
// them (the first watts per second, the first ソケットさん).
void checkLampAndSocket(const px::KeyValueStore& store, std::vector<SaveProblem>& problems) {
    // The rule runs one way: a lamp that is on while the rate is 0 passes. The socket below is
    // treated alike.
    if (readNumber(store, SaveId::PerSecond) > 0 && readNumber(store, SaveId::LightOn) == 0)
        problems.push_back({saveKey(SaveId::LightOn), "is off, but the facilities give watts per second"});
    if (readNumber(store, SaveId::FacilityLevel, kFacilityWithSocket) > 0 &&
        readNumber(store, SaveId::SocketShown) == 0)
        problems.push_back(
            {saveKey(SaveId::SocketShown), "is off, but facility 3 (the socket's) has a level"});
}

bool sameOutput(double saved, double derived) {
    // The tolerance is relative above 1 and absolute below it, so rounding in the sums is forgiven
    // at any size: a derived 5,000,000 may differ by 0.005, a derived 0.2 by 1e-9. A NaN on either
    // side compares false and counts as different.
    return std::fabs(saved - derived) <= 1e-9 * std::max(1.0, std::fabs(derived));
}

// The background in use is one the player owns: a load falls back to the
// default one otherwise, and the choice would be lost.
void checkBackground(const px::KeyValueStore& store, std::vector<SaveProblem>& problems) {
    const int chosen = static_cast<int>(readNumber(store, SaveId::BgChoice));
    // Must precede the ownership lookup, which uses the choice as a key index.
    if (chosen < 0 || chosen >= kBackgroundCount) return;  // out of range: reported with the layout
    if (readNumber(store, SaveId::BgOwned, chosen) == 0)
        problems.push_back(
            {saveKey(SaveId::BgChoice), "is background " + std::to_string(chosen) + ", which is not owned"});
}

// Rebuilds both outputs with tapOutput and perSecondOutput from one set of inputs. Levels and
// bonuses come from the store.
void checkOutputs(const px::KeyValueStore& store, std::vector<SaveProblem>& problems) {
    FacilityOutputInputs in;
    for (int i = 0; i < kShisetsuCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        in.levels[k] = static_cast<int>(readNumber(store, SaveId::FacilityLevel, i));
        // The output per level comes from the facility table, not from the save, so changing that
        // table makes existing saves with levels in that facility disagree with their stored
        // outputs.
        in.output[k] = kFacilityRows[i].output;
        in.bonusAdd[k] = readNumber(store, SaveId::BonusAdd, i);
        in.bonusMul[k] = readNumber(store, SaveId::BonusMul, i);
        in.bonusPerLevel[k] = readNumber(store, SaveId::BonusPerLevel, i);
    }
    in.bonusAll = readNumber(store, SaveId::BonusAll);
    const struct {
        SaveId id;
        double derived;
    } outputs[] = {{SaveId::PerTap, tapOutput(in)}, {SaveId::PerSecond, perSecondOutput(in)}};
    for (const auto& output : outputs) {
        const double saved = readNumber(store, output.id);
        if (!sameOutput(saved, output.derived))
            problems.push_back({saveKey(output.id), "is " + std::to_string(saved) +
                                                        ", but the levels and bonuses give " +
                                                        std::to_string(output.derived)});
    }
}

}  // namespace

std::vector<SaveProblem> checkSave(const px::KeyValueStore& store) {
    std::vector<SaveProblem> problems;
    const std::string versionKey = saveKey(SaveId::Version);
    if (!store.has(versionKey)) return problems;
    // With another version the remaining rules are not applied, and this is the single problem
    // returned.
    if (store.getString(versionKey) != kSaveVersion) {
        problems.push_back({versionKey, std::string("is not \"") + kSaveVersion + "\""});
        return problems;
    }
    // These four run regardless of what the earlier ones found, so one call gathers their problems
    // together, layout problems first.
    checkLayout(store, problems);
    checkSaleCount(store, problems);
    checkLampAndSocket(store, problems);
    checkBackground(store, problems);
    // Outputs computed from values out of range (NaN, say) say nothing more.
    if (problems.empty()) checkOutputs(store, problems);
    return problems;
}

// Every line ends in a newline, the last one too; an empty list gives an empty string.
std::string describeProblems(const std::vector<SaveProblem>& problems) {
    std::string text;
    for (const SaveProblem& problem : problems) text += problem.key + ": " + problem.what + "\n";
    return text;
}

// Applies the rule of checkSaleCount to item records instead of stored flags; the two must change
// together, or a count made here would fail that check.
int itemsOnSaleNotBought(std::span<const Item> items) {
    int count = 0;
    for (const Item& item : items)
        if (item.onSale && !item.bought) ++count;
    return count;
}

}  // namespace purrlux
